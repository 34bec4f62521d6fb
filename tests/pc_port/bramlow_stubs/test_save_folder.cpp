// Where the save folder is, where a card found in an older location goes, and
// what happens when the game folder cannot be written. Each resolution runs in
// a forked child with its own environment and working folder.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "pc_port/bramlow_stubs/card/pc_save_folder.h"
#include "tests/support/card_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using namespace zbtest;

namespace {

// Runs the save folder rules in forked children and checks three things: the folder they chose,
// what they printed, and what they left on disk. Each test lays out cards under a temporary
// folder, builds the child's environment with options(), and calls resolve(), which returns a
// Resolution. The child chooses the folder, but the files it makes or copies stay on disk, so the
// parent inspects them afterwards and a second resolve() acts as the next start of the game. The
// last test instead runs the whole program again, because the remembered folder belongs to a
// process.
struct Resolution {
    std::string folder; // what the rules chose
    std::string log;    // what they printed
};

class SaveFolder : public TempDirTest {
protected:
    // Only the folder the child starts in has to exist beforehand. The game folder is left out on
    // purpose, so a test can tell that the resolver made it.
    void SetUp() override { fs::create_directories(work); }

    // Game installed at game/, user folders local/ and roaming/, started in work/.
    ChildOptions options() const {
        ChildOptions o;
        o.env["SAPPHEL_EXECUTABLE_PATH"] = exe.string();
        o.env["XDG_DATA_HOME"] = local.string();
        o.env["XDG_CONFIG_HOME"] = roaming.string();
        // Values from the shell that runs the tests would change the outcome, so both are removed.
        // A test that sets one of them also replaces this list, so that the name is not in both.
        o.unset_env = {"SAPPHEL_SAVE_DIR", "ZIBBET_EXECUTABLE_PATH"};
        o.cwd = work.string();
        return o;
    }

    // The two results travel on separate streams: the folder on stderr, the resolver's own
    // messages on stdout. Anything else written to stderr ends up in `folder` and makes the
    // comparison fail.
    static Resolution resolve(const ChildOptions& o) {
        auto r = run_forked(
            [] {
                const fs::path folder = pc_card_resolve_save_folder();
                // stdout is buffered when it is not a terminal, so the messages are pushed out
                // here rather than left to the way the child ends.
                std::fflush(stdout);
                std::fputs(folder.c_str(), stderr);
                return 0;
            },
            o);
        // An EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(r.exited_with(0)) << r.err;
        return {r.err, r.out};
    }
    Resolution resolve() const { return resolve(options()); }

    // The marker is the whole content of the data file, so reading it back from the game folder
    // tells which location the card came from.
    static void put_card(const fs::path& save, const std::string& marker) {
        writeFile(save / "card0" / "Zibbet2_SaveData", marker);
        writeFile(save / "card0" / ".meta_Zibbet2_SaveData", std::string(108, 'm'));
    }

    // The full text is compared, so `from` must be spelled as the resolver saw it: a candidate
    // relative to the working folder is printed as a relative path.
    static std::string moved_line(const fs::path& from, const fs::path& to) {
        return "[PC Port] Moved your memory card into the game folder:\n  from " + from.string() + "\n  to   " +
               to.string() + "\n";
    }

    // A regular file: folders "below" it can never be created, even by root.
    fs::path blocker() const {
        const fs::path b = tmp / "blocker";
        if (!fs::exists(b)) writeFile(b, "x");
        return b;
    }

    // Members are initialised in the order they are declared, and these build on one another:
    // `exe` and `g` need `game`, `local_save` needs `local`. Keep each one below those it uses.
    const fs::path game = tmp / "game";
    const fs::path exe = game / "zibbet2_pc";
    const fs::path g = game / "save";
    const fs::path local = tmp / "local";
    const fs::path roaming = tmp / "roaming";
    const fs::path work = tmp / "work";
    const fs::path local_save = local / "Sapphel" / "save";
    const fs::path roaming_save = roaming / "DuviDudadiz" / "save";
};

TEST_F(SaveFolder, OverrideIsUsedUnchangedWhenSetAndNotEmpty) {
    ChildOptions set = options();
    // Not even the parent exists, so the test shows that an override is neither checked nor
    // created before it is handed back.
    set.env["SAPPHEL_SAVE_DIR"] = (tmp / "no" / "such").string();
    set.unset_env = {"ZIBBET_EXECUTABLE_PATH"};
    Resolution r = resolve(set);
    EXPECT_EQ(r.folder, (tmp / "no" / "such").string());
    EXPECT_EQ(r.log, "");
    EXPECT_FALSE(fs::exists(tmp / "no")) << "the override is not created";
    EXPECT_FALSE(fs::exists(g));

    ChildOptions empty = options();
    empty.env["SAPPHEL_SAVE_DIR"] = "";
    empty.unset_env = {"ZIBBET_EXECUTABLE_PATH"};
    // An empty override counts as none. The first pass finds no game folder and makes it; the
    // second finds the one left by the first, and the answer must be the same.
    for (const ChildOptions& o : {empty, options()}) {
        r = resolve(o);
        EXPECT_EQ(r.folder, g.string());
        EXPECT_EQ(r.log, "");
        EXPECT_TRUE(fs::is_directory(g)) << "the write test made the game folder";
        EXPECT_FALSE(fs::exists(g / ".write_test"));
    }
}

TEST_F(SaveFolder, ExecutableFolderComesFromTheFirstPathVariable) {
    ChildOptions both = options();
    both.env["ZIBBET_EXECUTABLE_PATH"] = (tmp / "other" / "zibbet2_pc").string();
    EXPECT_EQ(resolve(both).folder, g.string());

    ChildOptions second = options();
    // Erasing the entry alone would let a value from the test runner's own environment through to
    // the child, so the name also goes on the unset list below.
    second.env.erase("SAPPHEL_EXECUTABLE_PATH");
    second.env["ZIBBET_EXECUTABLE_PATH"] = (tmp / "other" / "zibbet2_pc").string();
    second.unset_env = {"SAPPHEL_SAVE_DIR", "SAPPHEL_EXECUTABLE_PATH"};
    EXPECT_EQ(resolve(second).folder, (tmp / "other" / "save").string());
}

TEST_F(SaveFolder, GameFolderCardWinsOverOlderLocations) {
    put_card(g, "game");
    put_card(local_save, "local");
    Resolution r = resolve();
    EXPECT_EQ(r.folder, g.string());
    EXPECT_EQ(r.log, "");
    // The log shows that no move was announced; this shows that the card in the game folder was
    // not overwritten either.
    EXPECT_EQ(read_bytes(g / "card0" / "Zibbet2_SaveData"), "game");
}

TEST_F(SaveFolder, CardInLocalDataMovesIntoGameFolderOnceThenStartsAreSilent) {
    put_card(local_save, "local");
    // These two files lie outside card0: the move takes the whole save tree, not just the card.
    writeFile(local_save / "randomizer" / "card0" / "Zibbet2_SaveData", "rnd");
    writeFile(local_save / "speedrun" / "records.txt", "old records");
    // The game folder already exists without a card, holding speedrun files.
    writeFile(g / "speedrun" / "mine.txt", "kept");

    Resolution r = resolve();
    EXPECT_EQ(r.folder, g.string());
    EXPECT_EQ(r.log, moved_line(local_save, g));
    EXPECT_EQ(read_bytes(g / "card0" / "Zibbet2_SaveData"), "local");
    EXPECT_EQ(read_bytes(g / "card0" / ".meta_Zibbet2_SaveData"), std::string(108, 'm'));
    EXPECT_EQ(read_bytes(g / "randomizer" / "card0" / "Zibbet2_SaveData"), "rnd");
    EXPECT_EQ(read_bytes(g / "speedrun" / "records.txt"), "old records");
    // The move merges into a game folder that already exists, so a file the old location does not
    // have must survive it.
    EXPECT_EQ(read_bytes(g / "speedrun" / "mine.txt"), "kept");
    EXPECT_EQ(read_bytes(local_save / "card0" / "Zibbet2_SaveData"), "local") << "the old copy stays";
    // The executable is only a path and never a file here, so the single entry in the game folder
    // is `save` itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(game), fs::directory_iterator()), 1) << "no staging left";

    // The old copy is still there, but the card now in the game folder is found first, so nothing
    // is copied or printed again.
    r = resolve();
    EXPECT_EQ(r.folder, g.string());
    EXPECT_EQ(r.log, "");
}

TEST_F(SaveFolder, OlderLocationsAreTriedInOrder) {
    struct Case {
        bool in_work, in_local, in_roaming;
        std::string expect_marker;
    };
    const Case cases[] = {
        {true, true, true, "work"},
        {false, true, true, "local"},
        {false, false, true, "roaming"},
    };
    for (const Case& c : cases) {
        // Each row starts clean. The card moved by the row before would otherwise win from the
        // game folder, and the older locations would not be tried.
        fs::remove_all(g);
        fs::remove_all(work / "save");
        fs::remove_all(local);
        fs::remove_all(roaming);
        if (c.in_work) put_card(work / "save", "work");
        if (c.in_local) put_card(local_save, "local");
        if (c.in_roaming) put_card(roaming_save, "roaming");
        Resolution r = resolve();
        EXPECT_EQ(r.folder, g.string()) << c.expect_marker;
        EXPECT_EQ(read_bytes(g / "card0" / "Zibbet2_SaveData"), c.expect_marker);
        // The child starts in work/, so that candidate is reported as plain `save`. In the third
        // row only the roaming card exists, and its absolute path is expected.
        const fs::path from = c.in_work ? fs::path("save") : c.in_local ? local_save : roaming_save;
        EXPECT_EQ(r.log, moved_line(from, g));
    }
}

TEST_F(SaveFolder, StartedInTheGameFolderTheRelativeCandidateIsTheGameFolder) {
    ChildOptions o = options();
    o.cwd = game.string();
    fs::create_directories(game);
    // Here `./save` and the game folder's save are one folder. It must not be announced as a move
    // onto itself, whether or not it exists at the start.
    for (bool g_exists : {false, true}) {
        if (g_exists) fs::create_directories(g);
        Resolution r = resolve(o);
        EXPECT_EQ(r.folder, g.string());
        EXPECT_EQ(r.log, "");
    }
}

TEST_F(SaveFolder, CopyThatFailsHalfWayIsNeverTakenForTheSaveFolder) {
    put_card(local_save, "local");
    // A named pipe cannot be copied: the copy fails after some files went over.
    ASSERT_EQ(mkfifo((local_save / "card0" / "pipe").c_str(), 0600), 0);
    // The second start matters most: it would take a half-copied card in the game folder for the
    // real one, had the first start left it there.
    for (int start = 0; start < 2; ++start) {
        Resolution r = resolve();
        EXPECT_EQ(r.folder, local_save.string());
        EXPECT_EQ(r.log, "");
        EXPECT_FALSE(fs::exists(g / "card0")) << "start " << start;
        // The game folder may be missing or empty. The existence check comes first because
        // is_empty throws for a path that does not exist.
        EXPECT_FALSE(fs::exists(game) && !fs::is_empty(game)) << "no staging left";
    }
    // Once the card can be copied, the next start moves it.
    fs::remove(local_save / "card0" / "pipe");
    Resolution r = resolve();
    EXPECT_EQ(r.folder, g.string());
    EXPECT_EQ(read_bytes(g / "card0" / "Zibbet2_SaveData"), "local");
}

TEST_F(SaveFolder, LeftoversOfAnInterruptedCopyDoNotReachTheSave) {
    put_card(local_save, "local");
    writeFile(game / "save.migrating" / "card0" / "Zibbet2_SaveData", "half");
    // This file has no counterpart in the real card, so it would show up in the result if the copy
    // went on from the old staging folder instead of starting afresh.
    writeFile(game / "save.migrating" / "card0" / "stale", "junk");
    Resolution r = resolve();
    EXPECT_EQ(r.folder, g.string());
    EXPECT_EQ(read_bytes(g / "card0" / "Zibbet2_SaveData"), "local");
    EXPECT_FALSE(fs::exists(g / "card0" / "stale"));
    EXPECT_FALSE(fs::exists(game / "save.migrating"));
}

TEST_F(SaveFolder, UnwritableGameFolder) {
    ChildOptions o = options();
    const fs::path locked_game = blocker() / "game"; // cannot be created
    const fs::path locked_g = locked_game / "save";
    o.env["SAPPHEL_EXECUTABLE_PATH"] = (locked_game / "zibbet2_pc").string();

    // No card anywhere: the save goes to the local data folder.
    Resolution r = resolve(o);
    EXPECT_EQ(r.folder, local_save.string());
    EXPECT_EQ(r.log, "[PC Port] Game folder is not writable; memory card lives in " + local_save.string() + "\n");
    EXPECT_TRUE(fs::is_directory(local_save));

    // A card in the local data folder cannot be copied over: it stays in use, silently.
    put_card(local_save, "local");
    // Unlike the first start, this one finds a card in the local folder, so it is chosen as an
    // existing save and not as a fallback, and no message is due.
    r = resolve(o);
    EXPECT_EQ(r.folder, local_save.string());
    EXPECT_EQ(r.log, "");

    // Nothing writable at all: the game folder all the same.
    fs::remove_all(local);
    // Both the game folder and the local data folder now lie below a regular file, so neither can
    // be made.
    o.env["XDG_DATA_HOME"] = (blocker() / "local").string();
    r = resolve(o);
    EXPECT_EQ(r.folder, locked_g.string());
    EXPECT_EQ(r.log, "");
}

TEST_F(SaveFolder, WriteTest) {
    // Neither `a` nor `a/b` exists. The check makes the whole chain and has to remove its own
    // probe file, hence the empty folder afterwards.
    const fs::path fresh = tmp / "a" / "b";
    EXPECT_TRUE(pc_card_folder_is_writable(fresh));
    EXPECT_TRUE(fs::is_directory(fresh));
    EXPECT_TRUE(fs::is_empty(fresh));
    EXPECT_FALSE(pc_card_folder_is_writable(blocker() / "c"));
    EXPECT_FALSE(pc_card_folder_is_writable(blocker()));
}

// The remembered folder, in a fresh program: resolved once, then unchanged.
TEST(SaveFolderOnce, ResolvedOnceAndHandedOutAsText) {
    // This body runs twice: the parent starts the program again for this one test, and that child
    // takes this branch. The folder is remembered for the life of a process, so the first call
    // needs a process in which nobody has asked yet.
    if (is_child()) {
        std::vector<fs::path> seen(8);
        std::vector<std::thread> threads;
        // Eight threads race for the first call. The vector has its full size before they start
        // and each writes its own element, so the test needs no lock of its own.
        for (auto& s : seen) threads.emplace_back([&s] { s = pc_card_get_save_folder(); });
        for (auto& t : threads) t.join();
        for (const auto& s : seen) EXPECT_EQ(s, fs::path("rel/saves"));
        // This has to come before the speedrun folder is asked for, since that call creates it,
        // and `rel/saves` along with it.
        EXPECT_FALSE(fs::exists("rel")) << "nothing is created before it is needed";

        setenv("SAPPHEL_SAVE_DIR", "/elsewhere", 1);
        EXPECT_EQ(pc_card_get_save_folder(), fs::path("rel/saves"));
        // The text form is absolute although the remembered path is relative to the working
        // folder.
        EXPECT_EQ(pc_card_save_folder_utf8(), (fs::current_path() / "rel/saves").string());
        EXPECT_EQ(pc_card_speedrun_folder(), "rel/saves/speedrun");
        EXPECT_TRUE(fs::is_directory("rel/saves/speedrun"));
        // Without this return the child would go on to start itself again.
        return;
    }
    TempDir dir;
    ChildOptions o;
    o.env["SAPPHEL_SAVE_DIR"] = "rel/saves";
    o.cwd = dir.path().string();
    auto r = run_self("SaveFolderOnce.ResolvedOnceAndHandedOutAsText", o);
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    // A run whose filter matches no test also exits with 0, so the summary line is what proves
    // that the child's checks ran.
    EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
}

} // namespace
