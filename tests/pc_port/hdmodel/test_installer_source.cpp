// The zip and folder sources: opening, the matching of names, member reads
// and their four failures, on archives the tests write.
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_port/hdmodel/installer_source.h"
#include "pc_port/platform/bytes.h"
#include "pc_port/platform/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_writer.h"

using namespace hdmodels;
namespace fs = std::filesystem;

namespace {

// Returns the message of the Error thrown by the read, or an empty string when the read succeeds.
// The bytes read are dropped, and an exception of another type passes through and fails the test.
std::string errorOfRead(Source& source, const std::string& name) {
    try {
        source.read(name);
    } catch (const Error& e) {
        return e.message;
    }
    return "";
}

std::string textOf(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

} // namespace

class InstallerSourceTest : public zbtest::TempDirTest {
protected:
    fs::path zip(const std::string& name, const zbtest::ZipWriter& w) { return tmp.write(name, w.str()); }
};

TEST_F(InstallerSourceTest, OpensByTheEndRecordAndItsSize) {
    // A writer with no entries produces just the end-of-central-directory record, whose fixed part
    // is 22 bytes. Cutting one byte off therefore gives the longest input that still cannot hold a
    // record.
    const std::string emptyEnd = zbtest::ZipWriter().str();
    ASSERT_EQ(emptyEnd.size(), 22u);
    // A comment of 65,535 bytes is the longest its 16-bit length field can state. It puts the
    // start of the end record 22 + 65,535 = 65,557 bytes before the end of the file, the furthest
    // back a search has to look.
    struct Case {
        const char* label;
        std::string bytes;
        bool opens;
    } cases[] = {
        {"22 bytes: an empty end record", emptyEnd, true},
        {"21 bytes", emptyEnd.substr(0, 21), false},
        {"no end record", std::string(100, 'x'), false},
        {"a 65,535-byte comment", zbtest::ZipWriter().file("a.txt", "A").comment(std::string(65535, 'c')).str(), true},
        {"an empty file", "", false},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so the source is gone before the next case overwrites
        // case.zip.
        ZipSource source;
        EXPECT_EQ(source.open(tmp.write("case.zip", c.bytes)), c.opens) << c.label;
    }
    ZipSource withComment;
    // Index 3 is the long-comment case, so this line depends on the order of the table. Reading a
    // member shows that the directory was found too, not just the end record.
    ASSERT_TRUE(withComment.open(tmp.write("c.zip", cases[3].bytes)));
    EXPECT_EQ(textOf(withComment.read("a.txt")), "A");
    ZipSource missing;
    EXPECT_FALSE(missing.open(tmp / "none.zip"));
}

TEST_F(InstallerSourceTest, NamesMatchWholeOrAfterASlash) {
    ZipSource source;
    // The first and third names become equal once backslashes turn into slashes and case is
    // dropped. The second has the same letters without a separator.
    ASSERT_TRUE(source.open(zip("m.zip", zbtest::ZipWriter()
                                             .file("Foo\\Model.DAE", "first")
                                             .file("foomodel.dae", "other")
                                             .file("FOO/model.dae", "second"))));
    ASSERT_EQ(source.entries().size(), 3u);
    EXPECT_EQ(source.entries()[0].name, "Foo/Model.DAE");
    EXPECT_EQ(source.entries()[0].lowerName, "foo/model.dae");
    struct Case {
        const char* query;
        bool found;
    } cases[] = {{"model.dae", true},      {"foo/model.dae", true}, {"MODEL.DAE", true},
                 {"odel.dae", false},      {"foomodel.dae", true},  {"", false},
                 {"foo\\model.dae", false}};
    // A query matches a whole name or the part after a slash, with case ignored. "odel.dae" fails
    // because an "m" stands before it, not a slash. Backslashes are converted in entry names but
    // not in queries, so "foo\\model.dae" finds nothing.
    for (const Case& c : cases) EXPECT_EQ(source.contains(c.query), c.found) << c.query;
    // The first match in directory order wins.
    EXPECT_EQ(textOf(source.read("model.dae")), "first");

    // Needs an archive of its own: in the one above, "model.dae" would be found through the other
    // entries.
    ZipSource onlyJoined;
    ASSERT_TRUE(onlyJoined.open(zip("j.zip", zbtest::ZipWriter().file("foomodel.dae", "x"))));
    EXPECT_FALSE(onlyJoined.contains("model.dae"));

    ZipSource withFolder;
    ASSERT_TRUE(withFolder.open(zip("f.zip", zbtest::ZipWriter().folder("Sub").file("Sub/a.png", "p"))));
    // The folder entry's name ends in a slash with nothing after it, so an empty query matches by
    // the after-a-slash rule. In the first archive no name ended that way, and the same query
    // failed.
    EXPECT_TRUE(withFolder.contains(""));
}

TEST_F(InstallerSourceTest, ReadsStoredDeflatedAndDuplicateEntries) {
    const std::string big(100000, 'z');
    ZipSource source;
    ASSERT_TRUE(source.open(zip("d.zip", zbtest::ZipWriter()
                                             .file("a.txt", "stored")
                                             .deflated("b.txt", big)
                                             .file("dup.txt", "one")
                                             .file("DUP.txt", "two")
                                             .file("empty.txt", ""))));
    EXPECT_EQ(textOf(source.read("a.txt")), "stored");
    EXPECT_EQ(textOf(source.read("b.txt")), big);
    // The two names differ in case alone, so both match, and the earlier entry is the one read.
    EXPECT_EQ(textOf(source.read("dup.txt")), "one");
    // A member of zero length is a successful read with no bytes, not an error.
    EXPECT_TRUE(source.read("empty.txt").empty());
    EXPECT_EQ(errorOfRead(source, "c.txt"), "The archive is missing c.txt.");
    EXPECT_EQ(source.displayName(), "d.zip");
}

// An archive written by a streaming tool: deflated members whose local
// headers leave the sizes to a data descriptor after the data.
TEST_F(InstallerSourceTest, ReadsMembersWithADataDescriptor) {
    const fs::path bsdtar = pcplat::find_program_on_path("bsdtar");
    if (bsdtar.empty()) GTEST_SKIP() << "bsdtar is not installed";
    tmp.write("in/Model.dae", std::string(5000, 'm'));
    const fs::path out = tmp / "dd.zip";
    pcplat::Process p;
    pcplat::SpawnOptions options;
    // Running inside the folder lets the member be named "Model.dae", with no "in/" in front of
    // it.
    options.working_dir = tmp / "in";
    ASSERT_EQ(
        p.start(bsdtar, {"--format", "zip", "--options", "zip:compression=deflate", "-cf", out.string(), "Model.dae"},
                options),
        0);
    ASSERT_TRUE(p.wait());
    ASSERT_EQ(p.status().code, 0);
    const std::string bytes = zbtest::TempDir::read(out);
    // 30 bytes is the fixed part of a local file header, so the flag read at offset 6 below stays
    // inside the string.
    ASSERT_GE(bytes.size(), 30u);
    // The general-purpose flags are at offset 6 of the local header. Bit 3, value 8, says that the
    // CRC and sizes follow the data. Without this check the test could pass on an archive that
    // never exercises the case.
    ASSERT_NE(pcplat::read_le16(bytes.data() + 6) & 8, 0) << "no data descriptor";
    ZipSource source;
    ASSERT_TRUE(source.open(out));
    EXPECT_EQ(textOf(source.read("model.dae")), std::string(5000, 'm'));
}

TEST_F(InstallerSourceTest, DamagedEntriesGiveTheirSentence) {
    const std::string good = zbtest::ZipWriter().deflated("a.dae", std::string(4000, 'q')).str();
    // Where the member's data starts: a 30-byte local header, then the 5 letters of "a.dae", with
    // no extra field between.
    const std::size_t dataAt = 30 + 5;
    struct Case {
        const char* label;
        std::string bytes;
        std::string message;
    } cases[5];
    // Method 12 in both headers.
    zbtest::ZipWriter::Entry twelve{"a.dae", "data", zbtest::ZipWriter::kFileMode, std::nullopt, {}, {}, 12};
    cases[0] = {"method 12", zbtest::ZipWriter().entry(twelve).str(), "Unsupported zip compression for a.dae."};
    // A deflate stream with a reserved block type.
    std::string broken = good;
    // The low three bits of 0x07 are all set: the first marks the final block and the next two
    // give block type 3, which deflate reserves.
    broken[dataAt] = char(0x07);
    cases[1] = {"damaged deflate", broken, "Could not inflate a.dae."};
    // A CRC that does not match the data.
    std::string crc = good;
    // Offset 14 of the local header is the first byte of the CRC.
    crc[14] ^= 0x55;
    // The directory record is 46 bytes plus the 5-byte name, 51 in all, and the end record behind
    // it takes 22, so size - 73 is where it starts. Its CRC is at offset 16. Both copies get the
    // same change and still agree with each other, which leaves the data as the one thing that
    // contradicts them.
    crc[good.size() - 22 - 51 + 16] ^= 0x55;
    cases[2] = {"bad CRC", crc, "Corrupt zip entry a.dae."};
    // Stored data cut off: the file ends before the member's bytes do.
    const std::string stored = zbtest::ZipWriter().file("a.dae", std::string(4000, 's')).str();
    std::string cut = stored;
    const std::size_t storedDirectoryAt = stored.size() - 22 - 51;
    // Nothing is removed from the file. The directory record's compressed size (offset 20) and
    // full size (offset 24) are raised to 4,000,000, while the whole archive is 35 + 4000 + 51 +
    // 22 = 4108 bytes. Both are changed because a stored member has equal sizes.
    pcplat::write_le32(cut.data() + storedDirectoryAt + 20, 4000000);
    pcplat::write_le32(cut.data() + storedDirectoryAt + 24, 4000000);
    cases[3] = {"data past the end", cut, "Truncated zip entry a.dae."};
    // A local-header offset past the end of the file.
    std::string local = good;
    // Offset 42 of the directory record holds the position of the local header. 0x00FFFFFF is
    // about 16.7 million, far beyond this small file.
    pcplat::write_le32(local.data() + good.size() - 22 - 51 + 42, 0x00FFFFFF);
    cases[4] = {"local header past the end", local, "Corrupt zip entry a.dae."};
    for (const Case& c : cases) {
        ZipSource source;
        // The damage leaves the end record intact, so each archive must open and fail at the read.
        // A case that does not open is recorded and skipped, and the others still run.
        if (!source.open(tmp.write("bad.zip", c.bytes))) {
            ADD_FAILURE() << c.label << ": not opened";
            continue;
        }
        EXPECT_EQ(errorOfRead(source, "a.dae"), c.message) << c.label;
    }
}

TEST_F(InstallerSourceTest, RefusesADeclaredSizeOverTheLimitOrAnotherLength) {
    // The fourth value is the full size the headers declare in place of the real one, here 1 GiB
    // for four bytes of content. Method 8 is deflate.
    zbtest::ZipWriter::Entry huge{"big.bin", "tiny", zbtest::ZipWriter::kFileMode, 0x40000000u, {}, {}, 8};
    // The reverse case: the stream inflates to 3000 bytes but declares 100.
    zbtest::ZipWriter::Entry longer{"long.bin", std::string(3000, 'l'), zbtest::ZipWriter::kFileMode, 100u, {}, {}, 8};
    // 100 MiB from a few bytes of deflate: more than deflate can make of them.
    zbtest::ZipWriter::Entry bomb{"bomb.bin", "tiny", zbtest::ZipWriter::kFileMode, 100u << 20, {}, {}, 8};
    ZipSource source;
    ASSERT_TRUE(source.open(zip("h.zip", zbtest::ZipWriter().entry(huge).entry(longer).entry(bomb))));
    // 100 MiB gets the inflate message, not the size message, so it lies within the size limit,
    // while the 1 GiB of big.bin lies over it.
    EXPECT_EQ(errorOfRead(source, "bomb.bin"), "Could not inflate bomb.bin.");
    EXPECT_EQ(errorOfRead(source, "big.bin"), "The zip entry big.bin is too large to install.");
    EXPECT_EQ(errorOfRead(source, "long.bin"), "Could not inflate long.bin.");
}

TEST_F(InstallerSourceTest, FolderSourceMatchesAndTimesItsModelFiles) {
    const fs::path model = tmp.write("pack/Sub/Model.DAE", "<a/>");
    const fs::path texture = tmp.write("pack/tex.png", "png");
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
    fs::last_write_time(model, old);
    // The texture is made an hour newer than the model, so the two times can be told apart below.
    fs::last_write_time(texture, old + std::chrono::hours(1));
    DirSource source;
    ASSERT_TRUE(source.open(tmp / "pack"));
    EXPECT_TRUE(source.contains("model.dae"));
    EXPECT_TRUE(source.contains("sub/model.dae"));
    // "sub/model.dae" does end in "b/model.dae", but the character before that is "u", not a
    // slash.
    EXPECT_FALSE(source.contains("b/model.dae"));
    EXPECT_EQ(textOf(source.read("SUB/model.dae")), "<a/>");
    // Equals the model's time although the texture is newer: textures do not count.
    EXPECT_EQ(source.modifiedTime(), old);
    EXPECT_EQ(source.displayName(), "pack/");
    EXPECT_EQ(errorOfRead(source, "x.png"), "The folder is missing x.png.");

    DirSource noModel;
    tmp.write("tex/a.png", "png");
    // A folder without a model file still opens, unlike the empty one below. Its time is the
    // smallest there is, so it never looks newer than anything.
    ASSERT_TRUE(noModel.open(tmp / "tex"));
    EXPECT_EQ(noModel.modifiedTime(), fs::file_time_type::min());
    DirSource empty;
    fs::create_directories(tmp / "empty");
    EXPECT_FALSE(empty.open(tmp / "empty"));
}

// A folder tree deeper than the walk's limit: a file inside as many
// folders as the limit is read, one a folder deeper is not, and one line
// says where the walk stopped.
TEST_F(InstallerSourceTest, FolderSourceStopsAtItsDepthLimit) {
    std::string nest;
    // Builds "d/d/.../" with exactly kMaxDepth folders. near.dae sits in the last of them and
    // far.dae one folder further down.
    for (int i = 0; i < DirSource::kMaxDepth; ++i) nest += "d/";
    tmp.write("deep/" + nest + "near.dae", "<a/>");
    tmp.write("deep/" + nest + "d/far.dae", "<b/>");
    tmp.write("deep/top.png", "png");
    DirSource source;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(source.open(tmp / "deep"));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(source.contains("near.dae"));
    EXPECT_TRUE(source.contains("top.png"));
    EXPECT_FALSE(source.contains("far.dae"));
    EXPECT_EQ(source.files().size(), 2u);
    const std::string line =
        "[HD Models] deep/: files inside more than " + std::to_string(DirSource::kMaxDepth) + " folders are not read (";
    EXPECT_NE(out.find(line), std::string::npos) << out;
    // The last "[HD Models]" in the output is where the expected line first starts, so no further
    // line follows it. The check above must come first: if neither text were found, both searches
    // would return npos and compare equal.
    EXPECT_EQ(out.find(line), out.rfind("[HD Models]")) << "one line: " << out;
}
