#include <string>

#include <gtest/gtest.h>

#include "QSystem/QUtility/QUTException.h"
#include "pc_port/bramlow_stubs/disc/missing_game_file.h"
#include "tests/support/child_process.h"

using zbtest::run_forked;

TEST(QUTExceptionPanic, PrintsOnBothStreamsAndAborts) {
    auto r = run_forked([] {
        QUTException::panic("src/game/thing.cpp", 42, "bad %s %d", "value", 7);
        return 0;
    });
    EXPECT_TRUE(r.aborted());
    const std::string line = "[PC Port] PANIC: bad value 7 in \"src/game/thing.cpp\" on line 42\n";
    EXPECT_EQ(r.err.substr(0, line.size()), line);
    EXPECT_EQ(r.out, line);
}

TEST(QUTExceptionPanic, PlainMessageIsPrintedUnchanged) {
    auto r = run_forked([]() -> int { QUTException::panic("a.cpp", 1, "Z2Assert"); });
    EXPECT_TRUE(r.aborted());
    EXPECT_EQ(r.out, "[PC Port] PANIC: Z2Assert in \"a.cpp\" on line 1\n");
}

TEST(QUTExceptionPanic, LongMessageIsCutAt254Characters) {
    const std::string text(300, 'x');
    auto r = run_forked([&]() -> int { QUTException::panic("long.cpp", 300, "%s", text.c_str()); });
    EXPECT_TRUE(r.aborted());
    EXPECT_EQ(r.out, "[PC Port] PANIC: " + std::string(254, 'x') + " in \"long.cpp\" on line 300\n");
    EXPECT_EQ(r.err.substr(0, r.out.size()), r.out);
}

// A game file the installation lacks or holds damaged is a clean stop: the
// player's sentence, then the stop's own status, not an abort (which the
// crash handling would report as a crash).
TEST(QUTExceptionPanic, AStopForAGameFileEndsWithItsOwnStatus) {
    zbtest::ChildOptions o;
    o.env = {{"ZIBBET_TEST_HIDDEN", "1"}};
    struct Case {
        const char* name;
        int (*stop)();
    } const cases[] = {
        {"missing file",
         []() -> int { QUTException::panicMissingFile("a.cpp", 7, "/user/Yovan/sample/route.txt", "Z2Assert"); }},
        {"a stop while reading",
         []() -> int {
             const QUTException::ReadingGameFile reading("/user/Yovan/sample/route.txt");
             QUTException::panic("a.cpp", 7, "Z2Assert");
         }},
    };
    for (const Case& c : cases) {
        const zbtest::ChildResult r = run_forked(c.stop, o);
        EXPECT_TRUE(r.exited_with(kGameFileStopStatus)) << c.name << ": " << r.out << r.err;
        EXPECT_EQ(r.out.find("[PC Port] PANIC: Z2Assert in \"a.cpp\" on line 7\n"), 0u) << c.name << ": " << r.out;
        EXPECT_NE(r.out.find("had to stop: the game file "), std::string::npos) << c.name << ": " << r.out;
        EXPECT_NE(r.out.find("assets/user/Yovan/sample/route.txt is missing."), std::string::npos) << r.out;
    }
}

// Once a reader has refused a damaged file, a later stop with no file being
// read names that one (the first refused), in the game; a program that has
// not asked for it aborts as ever.
TEST(QUTExceptionPanic, AStopAfterARefusedFileNamesIt) {
    zbtest::ChildOptions o;
    o.env = {{"ZIBBET_TEST_HIDDEN", "1"}};
    const zbtest::ChildResult kept = run_forked(
        []() -> int {
            pc_keep_refused_game_files();
            pc_note_refused_game_file("/enemy/data/Mar/model.szs");
            pc_note_refused_game_file("/enemy/data/Tank/model.szs");
            QUTException::panic("enemyMgrBase.cpp", 815, "EnemyMgrBase:Can not make mdlData");
        },
        o);
    EXPECT_TRUE(kept.exited_with(kGameFileStopStatus)) << kept.out << kept.err;
    EXPECT_NE(kept.out.find("assets/enemy/data/Mar/model.szs is missing."), std::string::npos) << kept.out;
    EXPECT_EQ(kept.out.find("Tank"), std::string::npos) << kept.out;
    const zbtest::ChildResult plain = run_forked(
        []() -> int {
            pc_note_refused_game_file("/enemy/data/Mar/model.szs");
            QUTException::panic("enemyMgrBase.cpp", 815, "EnemyMgrBase:Can not make mdlData");
        },
        o);
    EXPECT_TRUE(plain.aborted()) << plain.out << plain.err;
    EXPECT_EQ(plain.out.find("had to stop"), std::string::npos) << plain.out;
}

// A file missing after a damaged one was refused was named by the damaged
// one: that is the file the player is told of.
TEST(QUTExceptionPanic, AFileMissingAfterARefusedOneNamesTheRefusedOne) {
    zbtest::ChildOptions o;
    o.env = {{"ZIBBET_TEST_HIDDEN", "1"}};
    const zbtest::ChildResult r = run_forked(
        []() -> int {
            pc_keep_refused_game_files();
            pc_note_refused_game_file("/user/Yovan/stages.txt");
            QUTException::panicMissingFile("gameCaveInfo.cpp", 283, "user/Dorrit/mapunits/caveinfo/x\x01.txt",
                                           "not found !");
        },
        o);
    EXPECT_TRUE(r.exited_with(kGameFileStopStatus)) << r.out << r.err;
    EXPECT_NE(r.out.find("is missing after /user/Yovan/stages.txt was refused as damaged"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("assets/user/Yovan/stages.txt is missing."), std::string::npos) << r.out;
}
