// Update packages: the digest, the ".sha256" beside the package, the ZIP
// pre-check and the tar listing, and unpacking into the update folder with
// every refusal a download never earns (sizes, entries, links, names that
// would land outside the folder) — nothing is ever written outside it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "launcher/platform/platform.h"
#include "launcher/update/archive_summary.h"
#include "launcher/update/update_package.h"
#include "tests/launcher/update_fixtures.h"
#include "tests/support/tar_writer.h"

using namespace zibbet::launcher;
using namespace zbtest;
namespace fs = std::filesystem;

namespace {

// It starts with a blank because it is appended straight after a finished sentence. kTooMuch and
// kNoLauncher go without it and end at their own full stop.
const std::string kAgain = " Download it again from projectbrimwater.example.";
const std::string kLinks =
    "That file holds links, which a Project Brimwater 2 download never does: it isn't one." + kAgain;
const std::string kTooMuch = "That file unpacks to far more than a Project Brimwater 2 download: it isn't one.";
const std::string kNoLauncher =
    "That file has no Project Brimwater 2 launcher in it: choose the Project Brimwater 2 download itself.";

// Builds the whole message around a short reason: unreadable("a damaged zip") gives "The download
// couldn't be read (a damaged zip)." followed by kAgain. The tests compare the full text, so a
// reworded message has to change here too.
std::string unreadable(const std::string& reason) { return "The download couldn't be read (" + reason + ")." + kAgain; }
// The name goes in exactly as the archive spells it, so "a/../../x" must be reported as it is and
// not in a resolved form.
std::string outside(const std::string& name) {
    return "That file holds an entry named \"" + name +
           "\" that would land outside its folder, which a Project Brimwater 2 download never does: it isn't one." +
           kAgain;
}

// The cache folder (and so the update folder) below the test's own folder.
class UpdatePackage : public TempDirTest {
protected:
    void SetUp() override {
        // update() spells out its path from this value, so the two must change together. The
        // variable is process-wide, which is why TearDown unsets it.
        setenv("SAPPHEL_LAUNCHER_TEST_DATA_DIR", (tmp / "data").c_str(), 1);
        // Set again before each case because the case without bsdtar points it at a folder that
        // doesn't exist, and TearDown doesn't put it back.
        setSystemFolder("/usr/bin");
    }
    void TearDown() override { unsetenv("SAPPHEL_LAUNCHER_TEST_DATA_DIR"); }

    fs::path update() const { return tmp / "data/cache/update"; }
    // Everything below the test folder except the package itself and the
    // update folder's own contents.
    std::vector<std::string> outsideUpdate() const {
        std::vector<std::string> out;
        // Both tests go by prefix: "pkgX.Zip" and "pkg.tgz" are left out as well as "pkg.zip". A
        // file that this list should show needs a name that starts differently.
        for (const std::string& p : listTree(tmp.path()))
            if (!p.starts_with("data/cache/update/") && !p.starts_with("pkg")) out.push_back(p);
        return out;
    }
};

// The return value and both output parameters of one unpackUpdatePackage call, kept together so
// that a case can check them all.
struct Unpacked {
    bool ok = false;
    std::string error;
    fs::path folder;
};

Unpacked unpack(const fs::path& package) {
    Unpacked u;
    // A value no real result has. A refusal must clear the folder, and a call that merely left it
    // alone would still show "stale" here.
    u.folder = "stale";
    u.ok = unpackUpdatePackage(package, "ProjectBrimwater2", u.folder, u.error);
    return u;
}

// The limit counts folders that are only implied by a file's name. downloadZip("") writes 8
// records, and "licenses/SDL2.txt" implies the ninth entry. So manyEntries(5000, "") has 4,999
// records and counts as 5,000, while the same call with "implied/" adds one more folder and counts
// as 5,001.
ZipWriter manyEntries(int files, const std::string& folder) {
    ZipWriter zip = downloadZip("");
    // downloadZip holds 9 entries.
    for (int i = 0; i < files - 9; ++i) zip.file(folder + "f" + std::to_string(i), "");
    return zip;
}

} // namespace

// Only the extension of the last path component counts: "d.zip/a.tgz" is no zip, "a.zip/" has no
// last name at all, and ".zip" alone is a name without an extension.
TEST(UpdatePackageNames, IsZipFileTakesAnyLetterCase) {
    const struct {
        const char* path;
        bool zip;
    } cases[] = {{"a.zip", true},   {"/d/Pack.ZIP", true}, {"X.Zip", true},   {".zip", false},
                 {"a.zip/", false}, {"zip", false},        {"a.zipx", false}, {"d.zip/a.tgz", false}};
    for (const auto& c : cases) EXPECT_EQ(isZipFile(c.path), c.zip) << c.path;
}

TEST(UpdatePackageNames, EntryNamesThatStayInsideTheFolder) {
    // Two dots matter only as a whole component, so "a..b", "..a" and "a/..b/c" must pass. A plain
    // search for ".." would wrongly refuse them.
    for (const char* name : {"a", "a/b", "dir/", "./a", "a..b", "..a", "a/..b/c", "a//b"})
        EXPECT_TRUE(isSafeEntryName(name)) << name;
    // Backslashes split names just as slashes do, and any colon is refused, whatever system the
    // test runs on. "a/.." is refused too, although it would only lead back to the folder itself.
    for (const char* name : {"", "/abs", "\\abs", "../x", "a/../../x", "a\\..\\x", "..", "a/..", "C:x", "C:\\x", "a:b",
                             "\\\\server\\share"})
        EXPECT_FALSE(isSafeEntryName(name)) << name;
}

TEST(UpdatePackageDigest, TheFileHashStreamsTheWholeFile) {
    TempDir tmp;
    std::string error;
    // The expected value is the well-known SHA-256 example for "abc". It checks the hash against a
    // constant, while the next check only compares two ways of feeding the same hash.
    EXPECT_EQ(fileSha256Hex(tmp.write("abc", "abc"), error),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The 17 bytes past 3 MiB keep the size off any larger power-of-two buffer size, so the last
    // read is a short one and must still be counted in.
    const std::string big = patternBytes(3 * 1024 * 1024 + 17, 5); // across several reads
    EXPECT_EQ(fileSha256Hex(tmp.write("big", big), error), sha256Hex(big));
    EXPECT_EQ(fileSha256Hex(tmp / "missing", error), "");
    EXPECT_EQ(error, "it can't be read");
    // On Linux a folder can be opened as a stream and fails only when it is read, so it reaches a
    // different message from the missing file.
    fs::create_directories(tmp / "folder");
    // Cleared so that the text checked below can only come from the call on the folder.
    error.clear();
    EXPECT_EQ(fileSha256Hex(tmp / "folder", error), "");
    EXPECT_EQ(error, "it can't be read to the end");
}

// The rows fix the order of the answers: a digest listed by the release wins even over a wrong
// ".sha256", and the file beside the package is asked only when the release doesn't list the
// digest.
TEST(UpdatePackageDigest, TheReleaseThenTheShaFileDecide) {
    TempDir tmp;
    const std::string bytes = "package bytes";
    const std::string digest = sha256Hex(bytes);
    std::string upper = digest;
    for (char& c : upper) c = char(std::toupper(c));
    ReleaseInfo listed;
    listed.packageSha256 = digest;
    ReleaseInfo other;
    // Well formed but not the package's digest, so the release counts as listing something else
    // and the decision passes on to the ".sha256".
    other.packageSha256 = std::string(64, 'a');
    const std::string wrong(64, 'b');
    const struct {
        const char* what;
        const std::string* shaFile; // null: none beside the package
        const ReleaseInfo* release;
        DigestMatch match;
    } cases[] = {
        {"listed, wrong .sha256", &wrong, &listed, DigestMatch::ListedByRelease},
        {"listed, no .sha256", nullptr, &listed, DigestMatch::ListedByRelease},
        {"upper case and two blanks", &upper, nullptr, DigestMatch::MatchesShaFile},
        {"another listed, .sha256 matches", &digest, &other, DigestMatch::MatchesShaFile},
        {"another digest beside it", &wrong, nullptr, DigestMatch::DiffersFromShaFile},
        {"no .sha256", nullptr, nullptr, DigestMatch::NothingToCompare},
        {"another listed, no .sha256", nullptr, &other, DigestMatch::NothingToCompare},
    };
    for (const auto& c : cases) {
        // The row's index goes into the file name (p0.zip, p1.zip and so on). With one shared
        // name, the ".sha256" written for row 0 would still lie beside the package in row 1, which
        // needs none.
        const fs::path p = writePackage(tmp, std::string("p") + std::to_string(&c - cases) + ".zip", bytes, c.shaFile);
        EXPECT_EQ(checkPackageDigest(p, digest, c.release), c.match) << c.what;
    }
    // The ".sha256" word itself: 63 digits, or not hex, compare with nothing.
    for (const std::string& word : {std::string(63, 'a'), std::string(64, 'g'), std::string(65, 'a'), std::string()}) {
        const fs::path p = tmp.write("w.zip", bytes);
        tmp.write("w.zip.sha256", word + " w.zip\n");
        EXPECT_EQ(checkPackageDigest(p, digest, nullptr), DigestMatch::NothingToCompare) << word;
    }
    // Leading line breaks, tabs and blanks are skipped, and an upper-case digest comes back in
    // lower case, ready for a plain comparison.
    std::istringstream leading("\n\t  " + upper + "\n");
    EXPECT_EQ(readShaFileDigest(leading), digest);
    // A listed digest is compared byte for byte: an empty one never matches.
    EXPECT_EQ(checkPackageDigest(tmp.write("e.zip", bytes), "", &listed), DigestMatch::NothingToCompare);
}

TEST(ZipPreCheck, HandMadeRecordsAreRead) {
    // The shortest ZIP: an end record of 0 entries.
    const std::string empty = std::string("PK\x05\x06", 4) + std::string(18, '\0');
    std::istringstream in(empty);
    ArchiveSummary s;
    std::string reason;
    ASSERT_TRUE(readZipDirectory(in, empty.size(), s, reason)) << reason;
    EXPECT_EQ(s.entries, 0u);
    // One directory header ("a", 7 bytes, a Unix link) at offset 0.
    std::string one = std::string("PK\x01\x02", 4) + std::string(20, '\0') + std::string("\x07\0\0\0", 4) +
                      std::string("\x01\0\0\0\0\0\0\0\0\0\0\0\0\xA1", 14) + std::string(4, '\0') + "a";
    // The directory size 0x2F is 47: a 46-byte header plus the one-letter name. With the 22-byte
    // end record the whole file has 69 bytes, and a longer name would need a new size here.
    one += std::string("PK\x05\x06\0\0\0\0\x01\0\x01\0", 12) + std::string("\x2F\0\0\0", 4) + std::string(6, '\0');
    std::istringstream in1(one);
    ASSERT_TRUE(readZipDirectory(in1, one.size(), s, reason)) << reason;
    EXPECT_EQ(s.entries, 1u);
    EXPECT_EQ(s.totalBytes, 7u);
    EXPECT_TRUE(s.hasLink);
    EXPECT_FALSE(s.hasUnsafeName);
    // Cut anywhere inside the directory: a clear reason.
    for (size_t cut = 1; cut < one.size(); ++cut) {
        std::string part = one.substr(0, cut);
        std::istringstream cutIn(part);
        EXPECT_FALSE(readZipDirectory(cutIn, part.size(), s, reason)) << cut;
        EXPECT_FALSE(reason.empty());
    }
}

TEST_F(UpdatePackage, PackagesAsOneTable) {
    const std::string good = downloadZip("").str();
    // 65,535 is the longest comment the 16-bit length field can state, which puts the start of the
    // end record 65,557 bytes from the end of the file, its own 22 included. The "longer tail" row
    // adds one byte and expects the record not to be found.
    std::string withComment = downloadZip("Project Brimwater 2/").comment(std::string(65535, 'c')).str();
    std::string goodLevels[4];
    for (int level = 0; level < 4; ++level) {
        std::string prefix;
        // Level 0 leaves the prefix empty and level 2 gives "d0/d1/". The table accepts the
        // launcher down to level 2 and refuses level 3.
        for (int i = 0; i < level; ++i) prefix += "d" + std::to_string(i) + "/";
        goodLevels[level] = downloadZip(prefix).str();
    }
    ZipWriter hugeEntry = downloadZip("");
    // In a 32-bit ZIP size field this value means that the real size is in a ZIP64 record. The row
    // expects the ZIP64 message, so the mark has to be noticed before the total is judged.
    hugeEntry.entry({"huge", "", ZipWriter::kFileMode, 0xFFFFFFFFu, {}, {}});
    ZipWriter oneGiBMore = downloadZip("");
    // The entry alone claims 1 GiB, so the download's own few files push the total over the limit.
    // It carries no data: the refusal has to come from the claimed size.
    oneGiBMore.entry({"big", "", ZipWriter::kFileMode, 1073741824u, {}, {}});
    ZipWriter justOneGiB = downloadZip("");
    // Taking off the bytes already in the zip makes the claimed total exactly 1 GiB, which is
    // still accepted. Together with the row above this pins both sides of the limit.
    justOneGiB.entry({"big", "", ZipWriter::kFileMode, uint32_t(1073741824u - justOneGiB.dataBytes()), {}, {}});
    ZipWriter real = downloadZip("");
    real.file("ProjectBrimwater2.real", "x");
    ZipWriter onlyReal;
    onlyReal.file("ProjectBrimwater2.real", "#!/bin/sh\n", ZipWriter::kProgramMode);
    // Kept const and copied with TarWriter(tarGood) wherever a row adds an entry, so no row
    // changes the archive another one uses.
    const TarWriter tarGood =
        TarWriter().folder("dl/").file("dl/ProjectBrimwater2", "#!/bin/sh\n", 0755).file("dl/README.txt", "read me");

    // An empty `error` marks a row that must unpack, and `folder` is read only then, relative to
    // the update folder. Otherwise `error` is the complete message expected.
    const struct {
        const char* what;
        const char* name;
        std::string bytes;
        std::string error; // empty: unpacked, the launcher in `folder`
        const char* folder;
    } cases[] = {
        {"zero bytes", "pkg.zip", "", "The file can't be read.", ""},
        {"good", "pkg.zip", good, "", ""},
        {"a 65,535-byte comment", "pkg.zip", withComment, "", "Project Brimwater 2"},
        {"a longer tail", "pkg.zip", withComment + "x", unreadable("not a zip (no central directory)"), ""},
        {"not a zip", "pkg.zip", std::string(100, 'x'), unreadable("not a zip (no central directory)"), ""},
        {"21 bytes", "pkg.zip", std::string(21, 'x'), unreadable("not a zip"), ""},
        {"0xFFFF entries", "pkg.zip", downloadZip("").claimEntries(0xFFFF).str(), unreadable("a ZIP64 or damaged zip"),
         ""},
        {"directory size 0xFFFFFFFF", "pkg.zip", downloadZip("").claimDirectorySize(0xFFFFFFFFu).str(),
         unreadable("a ZIP64 or damaged zip"), ""},
        {"directory offset 0xFFFFFFFF", "pkg.zip", downloadZip("").claimDirectoryOffset(0xFFFFFFFFu).str(),
         unreadable("a ZIP64 or damaged zip"), ""},
        {"directory past the end", "pkg.zip", downloadZip("").claimDirectorySize(100000).str(),
         unreadable("a ZIP64 or damaged zip"), ""},
        {"an entry of 0xFFFFFFFF bytes", "pkg.zip", hugeEntry.str(), unreadable("a ZIP64 zip"), ""},
        {"a lying count", "pkg.zip", downloadZip("").claimEntries(12).str(), unreadable("a damaged zip"), ""},
        {"a directory of 45 bytes", "pkg.zip", downloadZip("").claimDirectorySize(45).str(),
         unreadable("a damaged zip"), ""},
        {"an empty zip", "pkg.zip", ZipWriter().str(), kNoLauncher, ""},
        {"a link", "pkg.zip", downloadZip("").symlink("vr/link", "/etc").str(), kLinks, ""},
        {"more than 1 GiB", "pkg.zip", oneGiBMore.str(), kTooMuch, ""},
        {"exactly 1 GiB claimed", "pkg.zip", justOneGiB.str(), "", ""},
        {"5,000 entries", "pkg.zip", manyEntries(5000, "").str(), "", ""},
        {"5,001 entries", "pkg.zip", manyEntries(5001, "").str(), kTooMuch, ""},
        {"5,000 entries and a folder only implied", "pkg.zip", manyEntries(5000, "implied/").str(), kTooMuch, ""},
        {"launcher one level down", "pkg.zip", goodLevels[1], "", "d0"},
        {"launcher two levels down", "pkg.zip", goodLevels[2], "", "d0/d1"},
        {"launcher three levels down", "pkg.zip", goodLevels[3], kNoLauncher, ""},
        {"the launcher's .real", "pkg.zip", onlyReal.str(), "", ""},
        {"the launcher and its .real", "pkg.zip", real.str(), "", ""},
        {"X.Zip reads its directory", "pkgX.Zip", downloadZip("").symlink("l", "x").str(), kLinks, ""},
        {"X.Zip unpacks", "pkgX.Zip", good, "", ""},
        {"a tar.gz", "pkg.tar.gz", tarGood.gzip(), "", "dl"},
        {"a tar.gz with a link", "pkg.tgz", TarWriter(tarGood).symlink("dl/l", "/etc").gzip(), kLinks, ""},
        {"a tar.gz with a hard link", "pkg.tgz", TarWriter(tarGood).hardlink("dl/h", "dl/README.txt").gzip(), kLinks,
         ""},
        {"a damaged tar.gz", "pkg.tgz", tarGood.gzip().substr(0, 40), unreadable("an unreadable listing"), ""},
        {"a zip named .tgz", "pkg.tgz", good, unreadable("an unreadable listing"), ""},
        {"zip /abs", "pkg.zip", downloadZip("").file("/abs", "x").str(), outside("/abs"), ""},
        {"zip ../x", "pkg.zip", downloadZip("").file("../x", "x").str(), outside("../x"), ""},
        {"zip a/../../x", "pkg.zip", downloadZip("").file("a/../../x", "x").str(), outside("a/../../x"), ""},
        {"zip ..\\x", "pkg.zip", downloadZip("").file("..\\x", "x").str(), outside("..\\x"), ""},
        {"zip C:x", "pkg.zip", downloadZip("").file("C:x", "x").str(), outside("C:x"), ""},
        {"zip empty name", "pkg.zip", downloadZip("").file("", "x").str(), outside(""), ""},
        {"tar.gz /abs", "pkg.tar.gz", TarWriter(tarGood).file("/abs", "x").gzip(), outside("/abs"), ""},
        {"tar.gz ../x", "pkg.tar.gz", TarWriter(tarGood).file("../x", "x").gzip(), outside("../x"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path package = tmp.write(c.name, c.bytes);
        const std::vector<std::string> before = outsideUpdate();
        Unpacked u = unpack(package);
        EXPECT_EQ(u.ok, c.error.empty());
        EXPECT_EQ(u.error, c.error);
        if (c.error.empty()) {
            // The result is the folder that holds the launcher, not the update folder as such:
            // with the launcher at "d0/d1/" it must end in "d0/d1".
            EXPECT_EQ(u.folder, std::string(c.folder).empty() ? update() : update() / c.folder);
            EXPECT_TRUE(fs::is_regular_file(u.folder / "ProjectBrimwater2") ||
                        fs::is_regular_file(u.folder / "ProjectBrimwater2.real"));
        } else {
            EXPECT_TRUE(u.folder.empty());
            EXPECT_FALSE(fs::exists(update())); // gone, or never made
        }
        // Nothing lands beside the update folder, whatever the package holds.
        std::vector<std::string> after = outsideUpdate();
        std::erase(after, "data/cache/update/");
        std::vector<std::string> expected = before;
        std::erase(expected, "data/cache/update/");
        EXPECT_EQ(after, expected);
        fs::remove(package);
        // Each row has to start without an update folder, or one left by a row that unpacked could
        // fail the check that a refusal leaves none.
        removeUpdateFolder();
    }
}

TEST_F(UpdatePackage, TheSizeLimitIsExactly512MiB) {
    const fs::path exact = tmp / "pkg.zip";
    { std::ofstream(exact).put('\0'); }
    fs::resize_file(exact, 536870912);                                              // sparse: no disk space used
    EXPECT_EQ(unpack(exact).error, unreadable("not a zip (no central directory)")); // past the size check
    // One byte over the limit. The file is still no zip, so getting the size message shows that
    // the size is checked before the directory is looked for.
    fs::resize_file(exact, 536870913);
    EXPECT_EQ(unpack(exact).error,
              "That file is far larger than a Project Brimwater 2 download (they are well under 100 MB).");
    EXPECT_EQ(unpack(tmp / "missing.zip").error, "The file can't be read.");
}

TEST_F(UpdatePackage, AGoodPackageUnpacksWithItsProgramsRunnable) {
    Unpacked u = unpack(tmp.write("pkg.zip", downloadZip("Project Brimwater 2 0.2.0/").str()));
    ASSERT_TRUE(u.ok) << u.error;
    EXPECT_EQ(u.folder, update() / "Project Brimwater 2 0.2.0");
    EXPECT_EQ(TempDir::read(u.folder / "README.txt"), "read me 0.2.0");
    // The program's mode is stored in the ZIP, and the launcher can't be started unless the
    // owner's execute bit survives the extraction.
    EXPECT_TRUE((fs::status(u.folder / "ProjectBrimwater2").permissions() & fs::perms::owner_exec) != fs::perms::none);
    // The next unpacking starts from an empty folder.
    tmp.write("data/cache/update/left-over", "x");
    u = unpack(tmp.write("pkg.zip", downloadZip("").str()));
    ASSERT_TRUE(u.ok) << u.error;
    EXPECT_FALSE(fs::exists(update() / "left-over"));
    removeUpdateFolder();
    EXPECT_FALSE(fs::exists(update()));
    EXPECT_TRUE(fs::exists(tmp / "data/cache"));
}

TEST_F(UpdatePackage, TheTarListingTakesRealSizesAndLinkTypes) {
    const fs::path p = tmp.write(
        "a.tar.gz",
        TarWriter().folder("d/").file("d/one two", std::string(1000, 'x')).file("d/b", std::string(24, 'y')).gzip());
    // Deliberately wrong starting values: a listing that added to them, or left one unset, would
    // fail the checks below.
    std::uint64_t total = 9, count = 9;
    bool hasLink = true;
    std::string error;
    ASSERT_TRUE(listArchive(p, total, count, hasLink, error)) << error;
    // 1000 + 24, the real file sizes. Counting tar's 512-byte blocks would give 1024 + 512 for the
    // same files. The blank in "one two" also has to survive the reading of the listing.
    EXPECT_EQ(total, 1024u);
    EXPECT_EQ(count, 3u);
    EXPECT_FALSE(hasLink);
    // Uncompressed tar too.
    ASSERT_TRUE(listArchive(tmp.write("b.tar", TarWriter().symlink("l", "x").tar()), total, count, hasLink, error));
    EXPECT_TRUE(hasLink);
    EXPECT_FALSE(listArchive(tmp / "missing.tgz", total, count, hasLink, error));
    EXPECT_EQ(error, "an unreadable listing");
}

TEST_F(UpdatePackage, WithoutBsdtarTheExtractionSaysWhy) {
    // The ZIP itself is good, so the pre-check passes and the failure comes at extraction: the
    // message says "extracted" where the damaged packages say "read".
    setSystemFolder(tmp / "nothing here");
    Unpacked u = unpack(tmp.write("pkg.zip", downloadZip("").str()));
    EXPECT_EQ(u.error,
              "The download couldn't be extracted (this system has no bsdtar (Debian and Ubuntu: sudo apt install "
              "libarchive-tools))." +
                  kAgain);
    EXPECT_FALSE(fs::exists(update()));
}
