// The course list: its records, the start matrix, look-ups by name and cave,
// and files that are missing, cut or out of key order.
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "Game/PlayData/gameStages.h"
#include "hooks/game.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/generator_fixture.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/assets_tree.h"
#include "tests/support/course_files.h"

using namespace zbtest;

namespace {

// Reads a course list from text in memory. The members are built in the order declared and the
// constructor body runs last, so both the stream and the empty list exist when read() is called.
struct ReadList {
    explicit ReadList(const std::string& text) : file(text) { list.read(file.stream); }
    gentest::TextStream file;
    // The Empty tag gives a list with no courses yet; a list built without it loads the file at
    // Stages::kPath, as the tests on damaged files do.
    Game::Stages list{Game::Stages::Empty{}};
};

// A record with every key, a start without an angle, one limited and two looping generators and
// two caves. It is returned by value, so a test may change its copy; the expected numbers in the
// tests below come from here.
CourseRecord fullCourse() {
    CourseRecord c;
    c.keys = {{"name", "forest"},         {"folder", "map/forest"},  {"yovan_folder", "data/forest"},
              {"model", "model.bmd"},     {"collision", "grid.bin"}, {"waterbox", "waterbox.txt"},
              {"mapcode", "mapcode.bin"}, {"farm", "farm"},          {"route", "route.txt"}};
    c.hasStart = true;
    c.start[0] = 10;
    c.start[1] = 20;
    c.start[2] = 30;
    c.nonloop = {{"early.txt", 1, 3, 4}};
    c.loop = {{"wave.txt", 5, 9, 10}, {"late.txt", 20, 25, 26}};
    c.caves = {{"tc01", 7, "tc01.txt"}, {"tc02", 3, "tc02.txt"}};
    c.counterLimit = 12;
    return c;
}

bool isIdentity(const Matrix34f& m) {
    const Matrix34f id;
    // Compares bytes without any tolerance. A start matrix that was never touched passes, while
    // one computed again with a rounding error or a negative zero would not.
    return std::memcmp(&m, &id, sizeof m) == 0;
}

TEST(CourseList, RecordWithOnlyANameHasNoPathsAndTheIdentityStart) {
    CourseRecord c;
    c.keys = {{"name", "lone"}};
    // The full record comes second on purpose: it reads right only if the short one, which lacks
    // nearly all keys, left the stream exactly at its end.
    ReadList r(stagesText({c, fullCourse()}));
    ASSERT_EQ(r.list.getCourseCount(), 2);
    Game::CourseInfo* lone = r.list.getCourseInfo(0);
    EXPECT_EQ(lone->courseName, "lone");
    EXPECT_STREQ(lone->name, "lone");
    EXPECT_TRUE(lone->folder.empty() && lone->model.empty() && lone->route.empty());
    EXPECT_TRUE(isIdentity(lone->startMatrix));
    EXPECT_EQ(lone->getCaveNum(), 0);

    Game::CourseInfo* forest = r.list.getCourseInfo(1);
    EXPECT_EQ(forest->courseIndex, 1);
    EXPECT_EQ(forest->yovanFolder, "data/forest");
    EXPECT_EQ(forest->route, "route.txt");
    EXPECT_EQ(forest->startPosition, Vector3f(10, 20, 30));
    // A start without an angle leaves the matrix alone.
    EXPECT_TRUE(isIdentity(forest->startMatrix));
    // An ASSERT, because getLoopGen(1) below needs the second entry.
    ASSERT_EQ(forest->loopGenCount, 2);
    EXPECT_EQ(forest->getLoopGen(1)->fileName, "late.txt");
    EXPECT_STREQ(forest->getLoopGen(1)->name, "late.txt");
    // The last of the four values written for early.txt.
    EXPECT_EQ(forest->getLimitGen(0)->dayLimit, 4);
    EXPECT_EQ(forest->courseCounterLimit, 12);
}

TEST(CourseList, MapPathsJoinTheFoldersAndTheNamedFiles) {
    CourseRecord partial;
    partial.keys = {{"name", "half"}, {"folder", "map/half"}, {"model", "model.bmd"}, {"route", "route.txt"}};
    ReadList r(stagesText({fullCourse(), partial}));
    const Game::CourseInfo::MapPaths full = r.list.getCourseInfo(0)->getMapPaths();
    EXPECT_EQ(full.model, "map/forest/model.bmd");
    EXPECT_EQ(full.mapcode, "map/forest/mapcode.bin");
    EXPECT_EQ(full.farm, "map/forest/farm");
    // The route is joined to the data folder, while the model, mapcode and farm paths use the map
    // folder.
    EXPECT_EQ(full.route, "data/forest/route.txt");
    const Game::CourseInfo::MapPaths half = r.list.getCourseInfo(1)->getMapPaths();
    EXPECT_EQ(half.model, "map/half/model.bmd");
    // A file the record does not name gives an empty path and not the bare folder.
    EXPECT_EQ(half.collision, "");
    EXPECT_EQ(half.route, "/route.txt"); // no data folder: the route path still names the file
}

TEST(CourseList, StartAngleNinetyTurnsTheStartAQuarterAboutY) {
    CourseRecord c = fullCourse();
    c.hasAngle = true;
    c.angle = 90;
    // The word that ends the keyed part has no meaning of its own, so an arbitrary one has to do.
    c.closing = "anyword";
    ReadList r(stagesText({c}));
    const Matrix34f& m = r.list.getCourseInfo(0)->startMatrix;
    // A quarter turn about Y has cos 90 = 0 on the diagonal, sin 90 = 1 at [0][2] and -1 at
    // [2][0]. The tolerance takes up the rounding of the angle and its sine and cosine.
    EXPECT_NEAR(m[0][0], 0.0f, 1e-3f);
    EXPECT_NEAR(m[0][2], 1.0f, 1e-3f);
    EXPECT_NEAR(m[2][0], -1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(m[1][1], 1.0f);
    // The last column holds the position, which the turn must leave as it was written.
    EXPECT_EQ(Vector3f(m[0][3], m[1][3], m[2][3]), Vector3f(10, 20, 30));
    // The word after the angle closed the keyed part: the counts read right.
    EXPECT_EQ(r.list.getCourseInfo(0)->getCaveNum(), 2);
}

TEST(CourseList, NamesAreFoundByTheirFirstLetters) {
    CourseRecord a, b;
    a.keys = {{"name", "tutorial"}};
    b.keys = {{"name", "forest"}};
    ReadList r(stagesText({a, b}));
    // The text asked for has to be a beginning of the stored name: "for" finds "forest", but the
    // longer "forestry" does not.
    EXPECT_EQ(r.list.getCourseInfoByName("for"), r.list.getCourseInfo(1));
    EXPECT_EQ(r.list.getCourseInfoByName("tutorial"), r.list.getCourseInfo(0));
    EXPECT_EQ(r.list.getCourseInfoByName("forestry"), nullptr);
}

TEST(CourseList, CaveLookUps) {
    ReadList r(stagesText({fullCourse()}));
    Game::CourseInfo* c = r.list.getCourseInfo(0);
    EXPECT_STREQ(c->getCaveID(1).getStr(), "tc02");
    // Two caves have the indices 0 and 1, so 2 is the first one past the end. An index on either
    // side gives the ID "none" and does not stop the program.
    EXPECT_STREQ(c->getCaveID(2).getStr(), "none");
    EXPECT_STREQ(c->getCaveID(-1).getStr(), "none");
    EXPECT_EQ(c->getCaveIndex(ID32(makeID32("tc02"))), 1);
    EXPECT_EQ(c->getCaveIndex(ID32(makeID32("zz99"))), -1);
    EXPECT_EQ(c->getCaveTreasureNum(ID32(makeID32("tc01"))), 7);
    EXPECT_EQ(c->getCaveTreasureNum(ID32(makeID32("zz99"))), -1);
    // The overload that takes an index: cave 1 is tc02, with 3 treasures.
    EXPECT_EQ(c->getCaveTreasureNum(1), 3);
    EXPECT_STREQ(c->getCaveFileName(ID32(makeID32("tc01"))), "tc01.txt");
    // Unlike the look-ups above, which answer an unknown cave with -1, asking for its file name is
    // a failed assertion.
    EXPECT_TRUE(panicsWith([&] { c->getCaveFileName(ID32(makeID32("zz99"))); }, "Z2Assert"));
}

TEST(CourseList, AKeyAfterALaterKeyClosesTheRecord) {
    TextFileWriter w;
    // Writes "folder" before "name", the reverse of the order in which the reader expects them.
    // Once "folder" is read, "name" can no longer be a key, so it ends the keyed part and "late"
    // is taken as the first count.
    w.num(1).eol().word("folder").word("map/x").eol().word("name").word("late").eol();
    w.raw("0 0 0 5\r\n");
    // Capturing has to start before ReadList is built, since the message is printed during the
    // read.
    testing::internal::CaptureStdout();
    ReadList r(w.str());
    const std::string out = testing::internal::GetCapturedStdout();
    Game::CourseInfo* c = r.list.getCourseInfo(0);
    EXPECT_EQ(c->folder, "map/x");
    EXPECT_EQ(c->courseName, "noname"); // "name" was the closing word
    EXPECT_EQ(c->limitGenCount, 0);     // "late" stood where the count belongs
    // The list says so, once.
    EXPECT_EQ(out, "[Stages] course list: \"late\" stands where a count belongs; read as 0\n");
}

TEST(CourseList, ListFileOnDiscIsReadAtStartUp) {
    AssetsTree tree;
    tree.write(Game::Stages::kPath, stagesText({fullCourse()}));
    // Runs in a child process, so the root heap and the global stageList made here do not reach
    // other tests.
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        game_load_startup_lists();
        HCHECK(Game::stageList != nullptr);
        // Leaves before the checks below would use a null list.
        if (!Game::stageList) return;
        HCHECK_EQ(Game::stageList->getCourseCount(), 1);
        HCHECK_EQ(Game::stageList->getCourseInfo(0)->getCaveNum(), 2);
    }));
}

// A damaged list stops the start-up, and the player is told which file it
// is and how to repair it (ZIBBET_TEST_HIDDEN keeps the message box away).
TEST(CourseList, DamagedFileStopsInReachedEofNamingTheFile) {
    const std::string whole = stagesText({fullCourse()});
    // Replaces the first word of the text, the course count, and keeps everything from the first
    // separator on. The count is then far larger than the one record that follows, and reading
    // runs into the end of the file.
    const std::string count = "2147483647" + whole.substr(whole.find_first_of(" \r\n#"));
    std::string nul = whole;
    // std::string carries the NUL and all text after it, so the file keeps its full length.
    nul[whole.size() / 3] = '\0';
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"two bytes", whole.substr(0, 2)},
        {"half", whole.substr(0, whole.size() / 2)},
        {"before the last count", whole.substr(0, whole.rfind("12 #"))},
        {"a count of 2147483647", count},
        {"a NUL in the middle", nul},
    };
    for (const auto& c : cases) {
        AssetsTree tree;
        tree.write(Game::Stages::kPath, c.text);
        // Building the list is expected to end the process, hence the child. Reaching return 0
        // would mean that the damaged text was accepted.
        const ChildResult r = run_forked([] {
            heaptest::makeRoot(4u << 20);
            Game::Stages list;
            return 0;
        });
        // A damaged game file ends in an exit with its own status, not in an abort as a failed
        // assertion does.
        EXPECT_TRUE(r.exited_with(kGameFileStopStatus)) << c.name;
        EXPECT_NE(r.err.find("Reached EOF"), std::string::npos) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find("the game file "), std::string::npos) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find("user/Yovan/stages.txt is damaged"), std::string::npos) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find("To repair it, install the game again from your disc: "), std::string::npos) << c.name;
    }
}

// A cave's file name with a damaged byte would send the game to a cave list
// the disc never held: the course list is the damaged file.
TEST(CourseList, ACaveFileNameThatIsNoneIsDamaged) {
    CourseRecord course = fullCourse();
    // The hex escape ends at the dot, which is no hex digit, so the name holds the single byte 1
    // between "tc" and ".txt".
    course.caves = {{"tc01", 7, "tc\x01.txt"}};
    AssetsTree tree;
    tree.write(Game::Stages::kPath, stagesText({course}));
    const ChildResult r = run_forked([] {
        heaptest::makeRoot(4u << 20);
        Game::Stages list;
        return 0;
    });
    EXPECT_TRUE(r.exited_with(kGameFileStopStatus)) << r.err;
    EXPECT_NE(r.err.find("a cave file name that is none"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("user/Yovan/stages.txt is damaged"), std::string::npos) << r.err;
}

// A list whose course count cannot be read (damaged bytes where it
// stands, or none at all) names no course: nothing could be played from
// it, so it stops the start-up as a damaged file.
TEST(CourseList, AListWithoutACourseIsDamaged) {
    const std::string whole = stagesText({fullCourse()});
    const std::string rest = whole.substr(whole.find_first_of(" \r\n#"));
    // The first text has bytes that are no digits where the count belongs; the second has a
    // readable count of 0. Both must end in the same message.
    for (const std::string& text : {std::string("\xff\xff\xff\xff") + rest, "0" + rest}) {
        AssetsTree tree;
        tree.write(Game::Stages::kPath, text);
        const ChildResult r = run_forked([] {
            heaptest::makeRoot(4u << 20);
            Game::Stages list;
            return 0;
        });
        EXPECT_TRUE(r.exited_with(kGameFileStopStatus)) << text;
        EXPECT_NE(r.err.find("a course list without a course"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("user/Yovan/stages.txt is damaged"), std::string::npos) << r.err;
    }
}

TEST(CourseList, MissingFileStopsTheListButNotTheStartUp) {
    // Nothing is written to the tree, so the list file is absent for both checks.
    AssetsTree tree;
    EXPECT_TRUE(stopsForGameFile(
        [] {
            heaptest::makeRoot(4u << 20);
            Game::Stages list;
        },
        "stages.txt not found"));
    // The start-up function goes on without the file, leaves stageList null and prints a line
    // about it, so code that uses the list after start-up has to allow for null.
    const ChildResult r = heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        game_load_startup_lists();
        HCHECK(Game::stageList == nullptr);
    });
    EXPECT_CHILD_OK(r);
    EXPECT_NE(r.out.find("[PC Port] course list user/Yovan/stages.txt not on the disc"), std::string::npos) << r.out;
}

} // namespace
