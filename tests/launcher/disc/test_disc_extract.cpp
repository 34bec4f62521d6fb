// Extracting the disc's file table: the table checks, the name rules, the
// folder walk, verification and what failures leave behind.
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include "launcher/disc/disc_extract.h"
#include "launcher/platform/interrupt.h"
#include "tests/support/child_process.h"
#include "tests/support/disc_writer.h"
#include "tests/support/temp_dir.h"

using namespace zibbet::launcher;
using zbtest::DiscBuilder;
using zbtest::FstTable;
using zbtest::listTree;
namespace fs = std::filesystem;

namespace {

std::string pattern(size_t n, uint8_t seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = char(uint8_t(i * 13 + seed) | 1);
    return s;
}

// A progress callback that runs `act` once, when the entry named `rel` is
// about to be written (the first report that names it).
ExtractProgress beforeEntry(std::string rel, std::function<void()> act) {
    auto done = std::make_shared<bool>(false);
    return [rel = std::move(rel), act = std::move(act), done](uint64_t, uint64_t, const std::string& name) {
        if (*done || name != rel) return;
        *done = true;
        act();
    };
}

size_t openDescriptors() {
    size_t n = 0;
    for (auto it = fs::directory_iterator("/proc/self/fd"); it != fs::directory_iterator(); ++it) ++n;
    return n;
}

class ExtractTest : public zbtest::TempDirTest {
protected:
    fs::path out() const { return tmp / "work" / "assets.partial"; }

    bool run(const std::vector<uint8_t>& image, bool verify = true, const ExtractProgress& progress = {}) {
        auto path = tmp / "disc.iso";
        zbtest::writeFile(path, image);
        err = "unchanged";
        return extractDiscFilesFromImage(path, out(), err, progress, verify);
    }
    // Runs on an in-memory image whose claimed size may differ from its length.
    bool runStream(const std::vector<uint8_t>& image, uint64_t claimedSize) {
        std::istringstream in(std::string(image.begin(), image.end()));
        err = "unchanged";
        return extractDiscFiles(in, claimedSize, out(), err, {}, true);
    }
    std::string read(const std::string& rel) const { return zbtest::TempDir::read(out() / rel); }

    std::string err;
};

} // namespace

TEST_F(ExtractTest, ExtractsNestedFoldersAndReportsEachEntry) {
    DiscBuilder disc;
    disc.file("gameConfig.ini", "config")
        .enter("user")
        .enter("a")
        .enter("b")
        .enter("c")
        .file("deep.bin", pattern(3000, 1))
        .leave()
        .leave()
        .leave()
        .file("back.bin", pattern(10, 2)) // three levels up at once
        .leave()
        .file("empty.bin", "")
        .file("top.bin", pattern(1048576 + 17, 3));
    std::vector<std::tuple<uint64_t, uint64_t, std::string>> calls;
    ASSERT_TRUE(run(disc.image(), true, [&](uint64_t done, uint64_t total, const std::string& rel) {
        calls.emplace_back(done, total, rel);
    })) << err;
    EXPECT_EQ(err, "unchanged");
    EXPECT_EQ(listTree(out()),
              (std::vector<std::string>{"empty.bin", "gameConfig.ini", "top.bin", "user/", "user/a/", "user/a/b/",
                                        "user/a/b/c/", "user/a/b/c/deep.bin", "user/back.bin"}));
    EXPECT_EQ(read("user/a/b/c/deep.bin"), pattern(3000, 1));
    EXPECT_EQ(read("user/back.bin"), pattern(10, 2));
    EXPECT_EQ(read("top.bin"), pattern(1048576 + 17, 3));
    EXPECT_EQ(fs::file_size(out() / "empty.bin"), 0u);
    // Bytes written before each entry, against the bytes of every file of
    // the table; the last report, after the last file, is the whole.
    using Call = std::tuple<uint64_t, uint64_t, std::string>;
    const uint64_t all = 6 + 3000 + 10 + 0 + 1048576 + 17;
    EXPECT_EQ(calls, (std::vector<Call>{{0, all, "gameConfig.ini"},
                                        {6, all, "user"},
                                        {6, all, "user/a"},
                                        {6, all, "user/a/b"},
                                        {6, all, "user/a/b/c"},
                                        {6, all, "user/a/b/c/deep.bin"},
                                        {3006, all, "user/back.bin"},
                                        {3016, all, "empty.bin"},
                                        {3016, all, "top.bin"},
                                        {all, all, "top.bin"}}));
}

TEST_F(ExtractTest, OnlyTheRootCreatesTheFolder) {
    ASSERT_TRUE(run(DiscBuilder().image())) << err;
    EXPECT_TRUE(fs::is_directory(out()));
    EXPECT_TRUE(listTree(out()).empty());
}

TEST_F(ExtractTest, DamagedTablesAreRefused) {
    const std::string notValid = "The disc's file table is not valid.";
    const std::string badRoot = "The root of the disc's file table is not valid.";
    const std::string badDir = "The disc's file table contains an invalid directory.";
    DiscBuilder base;
    base.enter("d").file("f", "x").leave();
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        std::string sentence;
    };
    auto setWord = [](std::vector<uint8_t>& v, size_t at, uint32_t w) {
        v[at] = uint8_t(w >> 24);
        v[at + 1] = uint8_t(w >> 16);
        v[at + 2] = uint8_t(w >> 8);
        v[at + 3] = uint8_t(w);
    };
    const size_t fst = 0x2440;
    std::vector<Case> cases = {
        {"size 11", [&](auto& v) { setWord(v, 0x428, 11); }, notValid},
        {"offset past the disc", [&](auto& v) { setWord(v, 0x424, uint32_t(v.size() + 1)); }, notValid},
        {"reaching past the disc", [&](auto& v) { setWord(v, 0x428, uint32_t(v.size() - fst + 1)); }, notValid},
        {"root type 2", [&](auto& v) { v[fst] = 2; }, badRoot},
        {"root type 0", [&](auto& v) { v[fst] = 0; }, badRoot},
        {"root next 0", [&](auto& v) { setWord(v, fst + 8, 0); }, badRoot},
        {"more entries than bytes", [&](auto& v) { setWord(v, fst + 8, 1000); }, badRoot},
        {"dir next is itself", [&](auto& v) { setWord(v, fst + 12 + 8, 1); }, badDir},
        {"dir next beyond count", [&](auto& v) { setWord(v, fst + 12 + 8, 4); }, badDir},
    };
    for (const Case& c : cases) {
        auto image = base.image();
        c.damage(image);
        EXPECT_FALSE(run(image)) << c.what;
        EXPECT_EQ(err, c.sentence) << c.what;
        EXPECT_FALSE(fs::exists(out())) << c.what;
    }
    EXPECT_FALSE(run(std::vector<uint8_t>(1067, 1)));
    EXPECT_EQ(err, "Could not read the disc's file table header.");
    EXPECT_FALSE(runStream(base.image(), 0));
    EXPECT_EQ(err, "That file is empty.");
    auto image = base.image();
    image.resize(0x2440 + 5); // the table itself is cut off, the claimed size still covers it
    EXPECT_FALSE(runStream(image, 0x10000));
    EXPECT_EQ(err, "Could not read the disc's file table.");
}

// The 256 MiB bound on the table, on sparse images.
TEST_F(ExtractTest, TableSizeLimit) {
    auto headerWith = [](uint32_t fstOffset, uint32_t fstSize) {
        zbtest::BeWriter w;
        w.u32(fstOffset).u32(fstSize);
        return w.data();
    };
    const uint64_t size = 0x10000000ull + 0x10000;
    zbtest::writeSparseFile(tmp / "big.iso", size, {{0x424, headerWith(0x8000, 0x10000001)}});
    err.clear();
    EXPECT_FALSE(extractDiscFilesFromImage(tmp / "big.iso", out(), err, {}, true));
    EXPECT_EQ(err, "The disc's file table is not valid.");
    // Exactly 256 MiB is read (and found to hold no root).
    zbtest::writeSparseFile(tmp / "big.iso", size, {{0x424, headerWith(0x8000, 0x10000000)}});
    EXPECT_FALSE(extractDiscFilesFromImage(tmp / "big.iso", out(), err, {}, true));
    EXPECT_EQ(err, "The root of the disc's file table is not valid.");
}

TEST_F(ExtractTest, NameRules) {
    const std::string prefix = "The disc's file table contains an unsafe or invalid file name: ";
    struct Case {
        std::string name;
        std::string why;
    };
    const std::string reserved = "CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9 are reserved device names";
    std::vector<Case> refused = {
        {"aux.bin", reserved},
        {"Com3", reserved},
        {"lpt9.txt", reserved},
        {"con .dat", reserved},
        {"nul", reserved},
        {"a:b", "it contains the character ':'"},
        {"x.", "it ends in a dot or a space"},
        {"dir ", "it ends in a dot or a space"},
        {"..", "it names a folder itself or its parent"},
        {".", "it names a folder itself or its parent"},
        {"a/b", "it contains a path separator"},
        {"/etc", "it contains a path separator"},
        {"..\\up", "it contains a path separator"},
        {"tab\there", "it contains a control character"},
        {"q?", "it contains the character '?'"},
        {"p|q", "it contains the character '|'"},
        {"\"q\"", "it contains the character '\"'"},
    };
    for (const Case& c : refused) {
        DiscBuilder disc;
        disc.file("before.bin", "ok").enter("files").file(c.name, "data").leave();
        EXPECT_FALSE(run(disc.image())) << c.name;
        std::string shown = c.name == "tab\there" ? "tab\\x09here" : c.name;
        EXPECT_EQ(err, prefix + "\"files/" + shown + "\" (" + c.why + ").");
        // Nothing lands outside the destination, and the entries before stay.
        EXPECT_EQ(listTree(tmp.path()),
                  (std::vector<std::string>{"disc.iso", "work/", "work/assets.partial/",
                                            "work/assets.partial/before.bin", "work/assets.partial/files/"}))
            << c.name;
        fs::remove_all(tmp / "work");
    }
    DiscBuilder empty;
    empty.file("", "x");
    EXPECT_FALSE(run(empty.image()));
    EXPECT_EQ(err, prefix + "entry 1 (the name is empty).");
    fs::remove_all(tmp / "work");

    DiscBuilder accepted;
    for (const char* n : {"COM0", "COM10", "CONSOLE", "LPT", "caf\xc3\xa9", "icon.bin", ".hidden", "a..b"})
        accepted.file(n, n);
    ASSERT_TRUE(run(accepted.image())) << err;
    EXPECT_EQ(read("COM10"), "COM10");
    EXPECT_EQ(read("caf\xc3\xa9"), "caf\xc3\xa9");
    EXPECT_EQ(listTree(out()).size(), 8u);
}

TEST_F(ExtractTest, NamesOutsideTheNameTable) {
    const std::string prefix = "The disc's file table contains an unsafe or invalid file name: ";
    DiscBuilder disc;
    disc.file("a", "1").file("b", "2");
    FstTable t = disc.table();
    t.entries[2].nameOffset = uint32_t(t.names.size()); // just past the table's end
    EXPECT_FALSE(run(disc.image(t)));
    EXPECT_EQ(err, prefix + "entry 2 (its name lies outside the file table).");
    fs::remove_all(tmp / "work");
    t = disc.table();
    t.names.back() = 'b'; // the last name loses its NUL
    EXPECT_FALSE(run(disc.image(t)));
    EXPECT_EQ(err, prefix + "entry 2 (its name has no end inside the file table).");
    EXPECT_EQ(read("a"), "1");
}

// Two entries that would land on one path: the second is refused and the
// first stays as it was.
TEST_F(ExtractTest, DuplicatesAreRefused) {
    const std::string prefix = "The disc's file table contains an unsafe or invalid file name: ";
    DiscBuilder twice;
    twice.enter("d").file("same.bin", "first").file("same.bin", "second!").leave();
    EXPECT_FALSE(run(twice.image()));
    EXPECT_EQ(err, prefix + "\"d/same.bin\" (the table names it twice in one folder).");
    EXPECT_EQ(read("d/same.bin"), "first");
    fs::remove_all(tmp / "work");

    DiscBuilder fileThenDir;
    fileThenDir.file("x", "file").enter("x").file("inner", "y").leave();
    EXPECT_FALSE(run(fileThenDir.image()));
    EXPECT_EQ(err, prefix + "\"x\" (the table names it twice in one folder).");
    EXPECT_EQ(read("x"), "file");
    fs::remove_all(tmp / "work");

    // One name as UTF-8, the other as the byte-for-byte reading: same path.
    DiscBuilder decodedAlike;
    decodedAlike.file("\xc2\xa0", "utf8").file("\xa0", "latin1");
    EXPECT_FALSE(run(decodedAlike.image()));
    EXPECT_EQ(err, prefix + "\"\xc2\xa0\" (the table names it twice in one folder).");
    fs::remove_all(tmp / "work");

    // Something already in the destination is not replaced either.
    fs::create_directories(out());
    zbtest::writeFile(out() / "keep.bin", {'k'});
    DiscBuilder one;
    one.file("keep.bin", "new");
    EXPECT_FALSE(run(one.image()));
    EXPECT_EQ(err, prefix + "\"keep.bin\" (something of that name is in the destination already).");
    EXPECT_EQ(read("keep.bin"), "k");

    DiscBuilder sameNameElsewhere;
    sameNameElsewhere.enter("a").file("n", "1").leave().enter("b").file("n", "2").leave();
    fs::remove_all(tmp / "work");
    ASSERT_TRUE(run(sameNameElsewhere.image())) << err;
}

TEST_F(ExtractTest, ShiftJisNamesBecomeUtf8) {
    DiscBuilder disc;
    disc.enter("\x83\x65\x83\x58\x83\x67")     // テスト
        .file("\x93\xfa\x96\x7b.bin", "nihon") // 日本.bin
        .leave()
        .file("x\xa0", "neither")          // neither UTF-8 nor Shift-JIS: byte for byte
        .file("\xe6\x97\xa5.txt", "utf8"); // 日 in UTF-8 stays as it is
    std::vector<std::string> seen;
    ASSERT_TRUE(run(disc.image(), true, [&](uint32_t, uint32_t, const std::string& rel) { seen.push_back(rel); }))
        << err;
    EXPECT_EQ(read("\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88/\xe6\x97\xa5\xe6\x9c\xac.bin"), "nihon");
    EXPECT_EQ(read("x\xc2\xa0"), "neither");
    EXPECT_EQ(read("\xe6\x97\xa5.txt"), "utf8");
    EXPECT_EQ(seen[1], "\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88/\xe6\x97\xa5\xe6\x9c\xac.bin");

    // The rules look at raw bytes: a second byte of 0x5C or 0x7C is refused.
    const std::string prefix = "The disc's file table contains an unsafe or invalid file name: ";
    for (auto [raw, why] : {std::pair{"\x83\x5c.bin", "it contains a path separator"},     // ソ
                            std::pair{"\x83\x7c.bin", "it contains the character '|'"}}) { // ポ
        fs::remove_all(tmp / "work");
        DiscBuilder bad;
        bad.file(raw, "x");
        EXPECT_FALSE(run(bad.image()));
        EXPECT_EQ(err.substr(0, prefix.size()), prefix);
        EXPECT_NE(err.find(std::string("(") + why + ")."), std::string::npos) << err;
    }
}

TEST_F(ExtractTest, FileDataMustLieInsideTheImage) {
    DiscBuilder probe;
    probe.file("tail.bin", "").file("over.bin", "");
    uint64_t size = probe.dataStart() + 0x1000;

    DiscBuilder exact;
    exact.minSize(size).fileRef("tail.bin", uint32_t(size - 100), 100);
    ASSERT_TRUE(run(exact.image())) << err;
    EXPECT_EQ(read("tail.bin"), std::string(100, '\0'));
    fs::remove_all(tmp / "work");

    DiscBuilder over;
    over.minSize(size).fileRef("\x83\x65.bin", uint32_t(size - 100), 101);
    EXPECT_FALSE(run(over.image()));
    EXPECT_EQ(err, "The file table points outside the image: \x83\x65.bin");

    DiscBuilder far;
    far.minSize(size).fileRef("far.bin", uint32_t(size + 1), 0);
    EXPECT_FALSE(run(far.image()));
    EXPECT_EQ(err, "The file table points outside the image: far.bin");

    // Data the stream cannot deliver although the claimed size covers it.
    DiscBuilder claimed;
    claimed.fileRef("gone.bin", 0x8000, 0x100);
    EXPECT_FALSE(runStream(claimed.image(), 0x9000));
    EXPECT_EQ(err, "Lectura incompleta al extraer gone.bin.");
}

// Read-back verification, with the written file swapped for a link between
// the name check and the write.
TEST_F(ExtractTest, VerificationReadsEveryFileBack) {
    DiscBuilder disc;
    disc.file("a.bin", pattern(5000, 4)).file("b.bin", pattern(70000, 5));
    auto plant = [&](const char* target) {
        return beforeEntry("b.bin", [this, target] { fs::create_symlink(target, out() / "b.bin"); });
    };
    EXPECT_FALSE(run(disc.image(), true, plant("/dev/zero")));
    EXPECT_EQ(err,
              "b.bin was written incorrectly.\n\nWhat was read back from the destination does not match the "
              "image. That usually means a problem with the storage -- a failing USB stick, a drive with errors "
              "-- or that it ran out of room. Try installing to another drive.");
    fs::remove_all(tmp / "work");
    EXPECT_FALSE(run(disc.image(), true, plant("/dev/null")));
    EXPECT_EQ(err, "No se pudo releer b.bin completo para verificarlo.");
    fs::remove_all(tmp / "work");
    // Without verification nothing is read back, so the swap goes unnoticed.
    EXPECT_TRUE(run(disc.image(), false, plant("/dev/zero"))) << err;
    EXPECT_EQ(read("a.bin"), pattern(5000, 4));
}

TEST_F(ExtractTest, FilesLargerThanTheWholeFileBufferAreVerifiedToo) {
    // Past 32 MiB a file is reported piece by piece as it is copied.
    const size_t big = (32u << 20) + 4097;
    DiscBuilder disc;
    disc.file("small.bin", pattern(3000, 1)).file("huge.bin", pattern(big, 2));
    // The progress moves through the large file and reaches its total only
    // once it is written, so a percentage shows 100 only at the end.
    std::vector<std::pair<uint64_t, uint64_t>> seen;
    ASSERT_TRUE(run(disc.image(), true, [&](uint64_t done, uint64_t total, const std::string& rel) {
        seen.emplace_back(done, total);
        if (done == total) {
            EXPECT_EQ(read("huge.bin"), pattern(big, 2)) << "reported as done before it was";
        }
        EXPECT_TRUE(rel == "small.bin" || rel == "huge.bin") << rel;
    })) << err;
    EXPECT_EQ(read("huge.bin"), pattern(big, 2));
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen.back(), std::make_pair(uint64_t(3000 + big), uint64_t(3000 + big)));
    for (size_t i = 0; i + 1 < seen.size(); ++i) {
        EXPECT_LT(seen[i].first * 100 / seen[i].second, 100u) << "report " << i;
        if (i > 0) {
            EXPECT_GT(seen[i].first, seen[i - 1].first) << "report " << i;
        }
    }
    EXPECT_GT(seen[seen.size() - 2].first, 3000u + big / 2); // reports inside the large file
    for (const char* target : {"/dev/zero", "/dev/null"}) {
        fs::remove_all(tmp / "work");
        EXPECT_FALSE(run(disc.image(), true,
                         beforeEntry("huge.bin", [this, target] { fs::create_symlink(target, out() / "huge.bin"); })))
            << target;
        EXPECT_EQ(err, std::string(target) == "/dev/null"
                           ? "No se pudo releer huge.bin completo para verificarlo."
                           : "huge.bin was written incorrectly.\n\nWhat was read back from the destination does not "
                             "match the image. That usually means a problem with the storage -- a failing USB stick, a "
                             "drive with errors -- or that it ran out of room. Try installing to another drive.")
            << target;
    }
}

// A large file is read back piece by piece while it is written: a byte
// changed in the file, or the file cut short, once a piece is written is
// found in the file rather than trusted from the bytes still in memory.
TEST_F(ExtractTest, ALargeFileChangedWhileItIsWrittenIsCaught) {
    const size_t big = (32u << 20) + 4097;
    const std::string bytes = pattern(big, 2);
    DiscBuilder disc;
    disc.file("first.bin", "f").file("huge.bin", bytes);
    struct Case {
        const char* name;
        std::function<void(const fs::path&, uint64_t written)> change;
        std::string sentence;
    };
    const std::vector<Case> cases = {
        {"a byte changed",
         [&](const fs::path& file, uint64_t written) {
             std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
             f.seekp(std::streamoff(written - 2));
             f.put(char(bytes[written - 2] ^ 0x40));
         },
         "huge.bin was written incorrectly.\n\nWhat was read back from the destination does not match the image. "
         "That usually means a problem with the storage -- a failing USB stick, a drive with errors -- or that it "
         "ran out of room. Try installing to another drive."},
        {"cut short", [](const fs::path& file, uint64_t written) { fs::resize_file(file, written - 2); },
         "No se pudo releer huge.bin completo para verificarlo."},
    };
    for (const Case& c : cases) {
        fs::remove_all(tmp / "work");
        bool changed = false;
        EXPECT_FALSE(run(disc.image(), true, [&](uint64_t done, uint64_t, const std::string& rel) {
            // Once the second piece of the large file is written (one byte
            // of the first file before it).
            if (rel != "huge.bin" || done < 1 + 2 * 1048576 || changed) return;
            changed = true;
            c.change(out() / "huge.bin", done - 1);
        })) << c.name;
        EXPECT_TRUE(changed) << c.name;
        EXPECT_EQ(err, c.sentence) << c.name;
    }
}

TEST_F(ExtractTest, FoldersAndFilesThatCannotBeMade) {
    DiscBuilder disc;
    disc.file("f.bin", "x").enter("d").file("g.bin", "y").leave();
    // A folder where the file goes, a file where the folder goes.
    EXPECT_FALSE(run(disc.image(), true, beforeEntry("f.bin", [&] { fs::create_directory(out() / "f.bin"); })));
    EXPECT_EQ(err, "Could not write " + (out() / "f.bin").string() + " (Is a directory).");
    fs::remove_all(tmp / "work");
    EXPECT_FALSE(run(disc.image(), true, beforeEntry("d", [&] { zbtest::writeFile(out() / "d", {'z'}); })));
    EXPECT_EQ(err.rfind("No se pudo crear " + (out() / "d").string() + ": ", 0), 0u) << err;
    EXPECT_GT(err.size(), ("No se pudo crear " + (out() / "d").string() + ": ").size());

    zbtest::writeFile(tmp / "blocker", {'b'});
    err.clear();
    EXPECT_FALSE(extractDiscFilesFromImage(tmp / "disc.iso", tmp / "blocker" / "assets", err, {}, true));
    EXPECT_EQ(err.rfind("Could not create the game data folder: ", 0), 0u) << err;
    EXPECT_FALSE(extractDiscFilesFromImage(tmp / "nothing.iso", out(), err, {}, true));
    EXPECT_EQ(err, "Could not open your copy of Zibbet 2, " + (tmp / "nothing.iso").string() +
                       ": No such file or directory.");
}

TEST_F(ExtractTest, CisoImagesExtractZerosWhereNothingIsStored) {
    const uint32_t bs = 2048;
    DiscBuilder disc;
    disc.file("data.bin", pattern(3 * bs, 6), 0x10000)
        .file("zeros.bin", std::string(4 * bs, '\0'), 0x20000) // lies in blocks the CISO leaves out
        .fileRef("past.bin", 0x40000, 0x1000);                 // beyond the block map
    auto ciso = zbtest::Ciso::fromDisc(disc.image(), bs);
    zbtest::writeFile(tmp / "disc.ciso", ciso);
    ASSERT_TRUE(extractDiscFilesFromImage(tmp / "disc.ciso", out(), err, {}, true)) << err;
    EXPECT_EQ(read("data.bin"), pattern(3 * bs, 6));
    EXPECT_EQ(read("zeros.bin"), std::string(4 * bs, '\0'));
    EXPECT_EQ(read("past.bin"), std::string(0x1000, '\0'));

    // Cut inside the file's data: the missing tail reads as zeros.
    fs::remove_all(tmp / "work");
    auto cut = ciso;
    cut.resize(cut.size() - bs - 100);
    zbtest::writeFile(tmp / "cut.ciso", cut);
    ASSERT_TRUE(extractDiscFilesFromImage(tmp / "cut.ciso", out(), err, {}, true)) << err;
    std::string want = pattern(3 * bs, 6);
    std::fill(want.end() - bs - 100, want.end(), '\0');
    EXPECT_EQ(read("data.bin"), want);
}

// A destination that refuses to grow: a child process with a file-size limit
// (SIGXFSZ ignored, so the write fails instead of ending the process). The
// file that was too large is reported by name, every file before it is whole,
// and no descriptor is left open, so the caller can remove the folder.
TEST_F(ExtractTest, WriteFailuresMidExtraction) {
    DiscBuilder disc;
    disc.file("first.bin", pattern(3000, 7))
        .file("big.bin", pattern(200000, 8)) // written in one piece: the write fails
        .file("later.bin", pattern(10, 9));
    DiscBuilder buffered;
    buffered.file("first.bin", pattern(300, 7))
        .file("small.bin", pattern(900, 8)) // held in the stream's buffer until it is closed
        .file("later.bin", pattern(10, 9));
    struct Case {
        const char* name;
        std::vector<uint8_t> image;
        rlim_t limit;
        size_t first;
        std::string sentence;
    };
    std::vector<Case> cases = {
        {"direct", disc.image(), 100000, 3000, "Escritura incompleta al extraer big.bin (File too large)."},
        {"at close", buffered.image(), 512, 300,
         "Could not finish writing small.bin (File too large): comprueba el espacio libre en el destino."},
    };
    for (const Case& c : cases) {
        fs::remove_all(tmp / "work");
        zbtest::writeFile(tmp / "disc.iso", c.image);
        auto child = zbtest::run_forked([&]() {
            size_t before = openDescriptors();
            signal(SIGXFSZ, SIG_IGN);
            rlimit lim{c.limit, c.limit};
            if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return 3;
            std::string e;
            bool ok = extractDiscFilesFromImage(tmp / "disc.iso", out(), e, {}, true);
            std::printf("%s\n%zu\n", e.c_str(), openDescriptors() - before);
            return ok ? 1 : 0;
        });
        ASSERT_TRUE(child.exited_with(0)) << c.name << ": " << child.out << child.err;
        EXPECT_EQ(child.out, c.sentence + "\n0\n") << c.name;
        // The files before are whole; the one being written is removed with
        // the folder by the caller.
        EXPECT_EQ(read("first.bin"), pattern(c.first, 7));
        EXPECT_FALSE(fs::exists(out() / "later.bin"));
        fs::remove_all(out());
        EXPECT_FALSE(fs::exists(out()));
    }
}

// A name the file system cannot hold is refused with the system's reason.
TEST_F(ExtractTest, ANameTooLongForTheFileSystemSaysSo) {
    const std::string longName(300, 'n');
    DiscBuilder disc;
    disc.file(longName, "x");
    EXPECT_FALSE(run(disc.image()));
    EXPECT_EQ(err, "Could not write " + (out() / longName).string() + " (File name too long).");
}

// An interrupt ends the run before the next entry or piece (in a child: the
// flag stays raised for the rest of the process).
TEST_F(ExtractTest, AnInterruptEndsTheRunBetweenPieces) {
    const size_t big = (32u << 20) + 4097;
    DiscBuilder disc;
    disc.file("small.bin", "s").file("huge.bin", pattern(big, 2)).file("after.bin", "a");
    zbtest::writeFile(tmp / "disc.iso", disc.image());
    auto child = zbtest::run_forked([&] {
        std::string e;
        int reports = 0;
        bool ok = extractDiscFilesFromImage(
            tmp / "disc.iso", out(), e,
            [&](uint64_t done, uint64_t, const std::string& rel) {
                if (rel == "huge.bin" && done > 1) requestInterrupt(); // a piece of it is written
                ++reports;
            },
            true);
        std::printf("%s|%d\n", e.c_str(), reports);
        return ok ? 1 : 0;
    });
    ASSERT_TRUE(child.exited_with(0)) << child.out << child.err;
    EXPECT_EQ(child.out, std::string(kExtractionCancelled) + "|3\n");
    EXPECT_LT(fs::file_size(out() / "huge.bin"), big);
    EXPECT_FALSE(fs::exists(out() / "after.bin"));
}
