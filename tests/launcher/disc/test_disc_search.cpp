// The search for the user's copy: its roots, what it walks and skips, what it
// recognises, its order of preference and its limits.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "launcher/disc/disc_search.h"
#include "tests/support/child_process.h"
#include "tests/support/disc_writer.h"
#include "tests/support/temp_dir.h"

using namespace zibbet::launcher;
using namespace zbtest;
namespace fs = std::filesystem;

namespace {

constexpr uint64_t kMiB = 1024 * 1024;

std::vector<uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

// A folder to search in, with the helpers that fill it.
struct Tree {
    TempDir tmp;

    // A sparse image of `size` bytes that holds `id` at its start.
    fs::path image(const std::string& rel, std::string_view id, uint64_t size = kMinimumCopySize) const {
        fs::path p = tmp / rel;
        writeSparseFile(p, size, {{0, bytesOf(id)}});
        return p;
    }
    fs::path folder(const std::string& rel) const {
        fs::create_directories(tmp / rel);
        return tmp / rel;
    }
    // Creates the folder if it isn't there, so a root made here exists on disk, and uses the
    // relative path as its label, which is what Outcome::where is compared with.
    SearchRoot root(const std::string& rel, int depth = 2) const { return {folder(rel), depth, rel}; }

    // The search over the roots: the found path relative to the folder
    // (empty when nothing was found), with its label and id.
    struct Outcome {
        std::string path, where, gameId;
    };
    Outcome search(const std::vector<SearchRoot>& roots, int budgetMs = 3000,
                   const std::atomic<bool>* stop = nullptr) const {
        DiscCandidate c;
        c.path = "untouched";
        if (!findDiscCopy(roots, budgetMs, stop, c)) {
            EXPECT_EQ(c.path, "untouched");
            return {};
        }
        return {c.path.lexically_relative(tmp.path()).string(), c.where, c.gameId};
    }
};

} // namespace

TEST(DiscSearch, WhatTheWalkFindsAndWhatItLeavesAlone) {
    // Each row is searched to a depth of 2: the root's entries and those of its direct subfolders.
    // So r/sub/copy.iso is found and r/sub/sub2/copy.iso is not. An image must have a known id; a
    // GCZ is taken by its name, which has to contain the game's word and the 2, and its id stays
    // empty.
    const struct {
        const char* name;
        std::function<void(Tree&)> arrange;
        std::string found; // relative path; empty: nothing
        std::string gameId;
    } cases[] = {
        {"one level below the root", [](Tree& t) { t.image("r/sub/copy.iso", "KRWE5Q"); }, "r/sub/copy.iso", "KRWE5Q"},
        {"two levels below the root", [](Tree& t) { t.image("r/sub/sub2/copy.iso", "KRWE5Q"); }, "", ""},
        {"a Europe copy alone", [](Tree& t) { t.image("r/Zibbet 2 (Europe).gcm", "KRWP5Q"); },
         "r/Zibbet 2 (Europe).gcm", "KRWP5Q"},
        {"a GCZ named like the game", [](Tree& t) { writeSparseFile(t.tmp / "r/Zibbet 2 copy.gcz", 1024 * kMiB, {}); },
         "r/Zibbet 2 copy.gcz", ""},
        {"a GCZ without the 2", [](Tree& t) { writeSparseFile(t.tmp / "r/zibbet copy.gcz", 32 * kMiB, {}); }, "", ""},
        {"a GCZ without the game's word", [](Tree& t) { writeSparseFile(t.tmp / "r/game 2.gcz", 32 * kMiB, {}); }, "",
         ""},
        {"one byte short of 16 MiB", [](Tree& t) { t.image("r/copy.iso", "KRWE5Q", kMinimumCopySize - 1); }, "", ""},
        {"16 MiB exactly, upper-case extension", [](Tree& t) { t.image("r/COPY.ISO", "KRWE5Q"); }, "r/COPY.ISO",
         "KRWE5Q"},
        {"another extension", [](Tree& t) { t.image("r/copy.bin", "KRWE5Q", 64 * kMiB); }, "", ""},
        {"another game", [](Tree& t) { t.image("r/other.iso", "GXYE01"); }, "", ""},
        {"an id that is not letters and digits", [](Tree& t) { t.image("r/odd.iso", "KRW-5Q"); }, "", ""},
        {"a hidden folder", [](Tree& t) { t.image("r/.cache/copy.iso", "KRWE5Q"); }, "", ""},
        {"a dollar folder", [](Tree& t) { t.image("r/$Recycle.Bin/copy.iso", "KRWE5Q"); }, "", ""},
        {"a system folder in any case", [](Tree& t) { t.image("r/AppData/copy.iso", "KRWE5Q"); }, "", ""},
        {"a linked folder",
         [](Tree& t) {
             // The copy itself lies outside the root, so the link is the one way to reach it; an
             // empty result means that the link was not followed.
             t.image("elsewhere/copy.iso", "KRWE5Q");
             t.folder("r");
             fs::create_directory_symlink(t.tmp / "elsewhere", t.tmp / "r/linked");
         },
         "", ""},
        {"a linked file",
         [](Tree& t) {
             t.image("elsewhere/copy.iso", "KRWE5Q");
             t.folder("r");
             fs::create_symlink(t.tmp / "elsewhere/copy.iso", t.tmp / "r/copy.iso");
         },
         "", ""},
        {"a FIFO named like an image beside a copy",
         [](Tree& t) {
             t.folder("r/a");
             // Opening a FIFO for reading normally blocks until a writer appears, and here none
             // does. A plain open of x.iso would hang the search, which has to get past it to the
             // copy in the folder beside it.
             ASSERT_EQ(mkfifo((t.tmp / "r/a/x.iso").c_str(), 0600), 0);
             t.image("r/b/copy.iso", "KRWE5Q");
         },
         "r/b/copy.iso", "KRWE5Q"},
    };
    for (const auto& c : cases) {
        Tree t; // each case in a folder of its own
        c.arrange(t);
        Tree::Outcome o = t.search({t.root("r")});
        EXPECT_EQ(o.path, c.found) << c.name;
        EXPECT_EQ(o.gameId, c.gameId) << c.name;
        if (!c.found.empty()) {
            EXPECT_EQ(o.where, "r") << c.name;
        }
    }
}

TEST(DiscSearch, TheSupportedDiscWinsOverKeptCopiesWhereverItIs) {
    Tree t;
    t.image("downloads/Zibbet 2 (Europe).iso", "KRWP5Q");
    writeSparseFile(t.tmp / "downloads/Zibbet 2.gcz", 32 * kMiB, {});
    t.image("drive/games/Zibbet 2 (USA).iso", "KRWE5Q");
    // Both kept copies are in the first root and the supported disc is in the second, so the
    // search may not stop at the first usable file. It has to hold on to the best one while it
    // goes through the remaining roots.
    Tree::Outcome o = t.search({t.root("downloads"), t.root("drive")});
    EXPECT_EQ(o.path, "drive/games/Zibbet 2 (USA).iso");
    EXPECT_EQ(o.where, "drive");

    // Without it, the first Europe copy met beats the GCZ, then the GCZ.
    fs::remove(t.tmp / "drive/games/Zibbet 2 (USA).iso");
    t.image("drive/second europe.iso", "KRWP5Q");
    o = t.search({t.root("downloads"), t.root("drive")});
    EXPECT_EQ(o.path, "downloads/Zibbet 2 (Europe).iso");
    fs::remove(t.tmp / "downloads/Zibbet 2 (Europe).iso");
    fs::remove(t.tmp / "drive/second europe.iso");
    o = t.search({t.root("downloads"), t.root("drive")});
    EXPECT_EQ(o.path, "downloads/Zibbet 2.gcz");
    EXPECT_EQ(o.gameId, "");
}

TEST(DiscSearch, ADepthOfOneSeesOnlyTheRootsOwnEntries) {
    Tree t;
    t.image("launcher/sub/copy.iso", "KRWE5Q");
    EXPECT_EQ(t.search({t.root("launcher", 1)}).path, "");
    // The first root passes through launcher without going into sub. That visit must not mark the
    // folder as done for the second root, which starts one level higher and needs its depth of 3
    // to get to the file: launcher, then sub, then copy.iso.
    EXPECT_EQ(t.search({t.root("launcher", 1), {t.tmp.path(), 3, "above"}}).path, "launcher/sub/copy.iso");
}

TEST(DiscSearch, StopAndTheBudgetEndItBeforeTheNextEntry) {
    Tree t;
    t.image("r/Zibbet 2 (Europe).iso", "KRWP5Q");
    std::atomic<bool> stop{true};
    // The flag is already set when the search starts, so nothing is found. The same folder gives
    // its copy below once the flag is false, which rules out that the pointer alone ends the
    // search.
    EXPECT_EQ(t.search({t.root("r")}, 3000, &stop).path, "");
    // A budget of 0 ms is used up at once; it doesn't mean no limit.
    EXPECT_EQ(t.search({t.root("r")}, 0).path, "");
    stop = false;
    EXPECT_EQ(t.search({t.root("r")}, 3000, &stop).path, "r/Zibbet 2 (Europe).iso");
    // Roots that are missing, files or links are passed over.
    t.tmp.write("file", "x");
    // The link leads to r, which does hold a copy, so the empty result shows that a root that is
    // itself a link isn't entered.
    fs::create_directory_symlink(t.tmp / "r", t.tmp / "linked root");
    EXPECT_EQ(t.search({{t.tmp / "missing", 2, "m"}, {t.tmp / "file", 2, "f"}, {t.tmp / "linked root", 2, "l"}}).path,
              "");
}

TEST(DiscSearchIds, TheGameIdIsReadWhereTheFormatKeepsIt) {
    TempDir tmp;
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string id;
    } cases[] = {
        {"plain", bytesOf("KRWE5Q\x00\x01"), "KRWE5Q"},
        {"CISO",
         [] {
             auto b = Ciso::header(0x8000, {1});
             // The CISO keeps the id after the 32768-byte header, at the start of its first stored
             // block, and not at offset 0.
             auto id = bytesOf("KRWP5Q");
             b.insert(b.end(), id.begin(), id.end());
             return b;
         }(),
         "KRWP5Q"},
        {"WIA",
         [] {
             auto b = compressedCopyHeader("WIA", 0x57058000);
             auto id = bytesOf("KRWE5Q");
             b.resize(0x60);
             // WIA and RVZ files keep the first disc bytes at 0x58 of the file, so the six id
             // bytes fill 0x58 to 0x5D and a length of 0x60 is enough to hold them.
             std::copy(id.begin(), id.end(), b.begin() + 0x58);
             return b;
         }(),
         "KRWE5Q"},
        {"RVZ",
         [] {
             auto b = compressedCopyHeader("RVZ", 0x57058000);
             auto id = bytesOf("GXYE01");
             b.resize(0x60);
             std::copy(id.begin(), id.end(), b.begin() + 0x58);
             return b;
         }(),
         "GXYE01"},
        {"WIA without its version byte is read as plain",
         bytesOf("WIA\x02"
                 "ABCD"),
         ""},
        {"three bytes", bytesOf("KRW"), ""},
        {"four bytes", bytesOf("KRWE"), ""},
        {"CISO too short for its id", bytesOf("CISO"), ""},
        {"a blank in the id", bytesOf("KRW E5Q"), ""},
    };
    for (const auto& c : cases) {
        // The case name is the file name and has no extension, so the format has to be told from
        // the first bytes.
        fs::path p = tmp / c.name;
        writeFile(p, c.bytes);
        EXPECT_EQ(peekGameId(p), c.id) << c.name;
    }
    EXPECT_EQ(peekGameId(tmp / "missing"), "");
    ASSERT_EQ(mkfifo((tmp / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(peekGameId(tmp / "fifo"), ""); // not opened for reading, so it cannot block
}

TEST(DiscSearchLog, TheLineSaysWhatWasFoundWhereAndHowLongItTook) {
    EXPECT_EQ(discSearchReport(true, {"/d/x.iso", "Downloads", "KRWE5Q"}, 12),
              "disc search: KRWE5Q found in Downloads (12 ms)\n");
    EXPECT_EQ(discSearchReport(true, {"/d/x.gcz", "Downloads", ""}, 3001),
              "disc search: a GCZ named Zibbet 2 found in Downloads (3001 ms)\n");
    EXPECT_EQ(discSearchReport(false, {}, 3000), "disc search: nothing found (3000 ms)\n");
}

TEST(DiscSearchRoots, TheTestVariableAloneDefinesTheRoots) {
    TempDir tmp;
    // setenv changes the whole process, so the call runs in a forked child and the environment of
    // the other tests stays as it is. Each check returns its own number, which tells from the exit
    // status which one failed.
    auto r = run_forked([&] {
        // The value is a list split at |, and the empty item between the two bars is dropped: four
        // items give three roots. The folder one is not created, so a root is listed without
        // having to exist.
        setenv("SAPPHEL_LAUNCHER_TEST_DISC_ROOTS", (tmp.path().string() + "/one|/b/two||/c/").c_str(), 1);
        auto roots = discSearchRoots("/launcher/folder");
        if (roots.size() != 3) return 1;
        if (roots[0].path != tmp.path() / "one" || roots[0].label != "one" || roots[0].depth != 2) return 2;
        if (roots[1].path != "/b/two" || roots[1].label != "two" || roots[1].depth != 2) return 3;
        if (roots[2].path != "/c/" || roots[2].label != "") return 4; // a trailing separator has no name
        return 0;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.status;
}

TEST(DiscSearchRoots, WithoutItTheUsersFoldersComeFirstThenTheLaunchersThenTheDrives) {
    TempDir tmp;
    // The names Dl, Desk and Docs differ from the usual ones, so the roots match just when this
    // file is read and $HOME is replaced with the value set below.
    tmp.write("config/user-dirs.dirs",
              "XDG_DOWNLOAD_DIR=\"$HOME/Dl\"\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    auto r = run_forked([&] {
        setenv("SAPPHEL_LAUNCHER_TEST_DISC_ROOTS", "", 1); // empty: the default roots
        setenv("HOME", tmp.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (tmp / "config").c_str(), 1);
        auto expect = [](const SearchRoot& root, const fs::path& path, int depth, const char* label) {
            return root.path == path && root.depth == depth && root.label == label;
        };
        auto roots = discSearchRoots(tmp / "dl/launcher");
        if (roots.size() < 5) return 1;
        if (!expect(roots[0], tmp / "Dl", 2, "Downloads")) return 2;
        if (!expect(roots[1], tmp / "Desk", 2, "the Desktop")) return 3;
        if (!expect(roots[2], tmp / "Docs", 2, "Documents")) return 4;
        if (!expect(roots[3], tmp / "dl/launcher", 1, "the launcher's folder")) return 5;
        if (!expect(roots[4], tmp / "dl", 1, "the folder above the launcher")) return 6;
        // Which drives exist depends on the machine, so their number is left open and just the
        // depth and the start of the label are checked.
        for (size_t i = 5; i < roots.size(); ++i)
            if (roots[i].depth != 2 || !roots[i].label.starts_with("drive ")) return 7;
        // Without a launcher folder the drives follow Documents.
        roots = discSearchRoots({});
        // An empty path adds neither the launcher's folder nor a parent for it, so index 3 is the
        // first drive, if there is one.
        if (roots.size() < 3 || (roots.size() > 3 && !roots[3].label.starts_with("drive "))) return 8;
        return 0;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.status;
}
