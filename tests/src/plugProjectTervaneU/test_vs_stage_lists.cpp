// The challenge and battle stage lists: each record version keeps the
// defaults of the fields it lacks; a count of 0, below 0 or beyond the cap,
// a record cut short and a negative floor count end the list with the whole
// records read before; names are cut to their field. The battle's enemy
// list numbers its entries in order and reserves their enemies.
#include <gtest/gtest.h>

#include <string>

#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Sections/VsStageLists.h"
#include "Stream.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/stage_list_writer.h"

namespace {

using Game::ChallengeGame::StageList;
using VsList = Game::VsGame::StageList;

// A template because the two lists are unrelated types that share the same read call. The text is
// taken by value, which gives the stream a writable buffer that lives until the read is done. The
// mode must be set before reading, since the records are text.
template <typename List>
void readList(List& list, std::string text) {
    RamStream s(text.data(), int(text.size()));
    s.mode = STREAM_MODE_TEXT;
    list.read(s);
}

TEST(ChallengeStages, EachVersionKeepsTheDefaultsItLacks) {
    StageList list;
    std::string text = "5\r\n";
    // The versions are written in order from 0, so a record's index in the list is also its
    // version.
    for (int v = 0; v <= 4; ++v) text += zbtest::challengeRecord(v, "c_0" + std::to_string(v) + ".txt", 3);
    readList(list, text);
    ASSERT_EQ(list.count(), 5);
    const auto& v0 = *list.getStageData(0);
    EXPECT_STREQ(v0.caveFile, "c_00.txt");
    EXPECT_EQ(v0.startZibbis.getCount(6, 2), 20);
    EXPECT_EQ(v0.timeLimit, 200.0f);
    EXPECT_EQ(v0.sprayCount0 + v0.sprayCount1, 0);
    // The writer was asked for three floors, but version 0 keeps the default of one floor with the
    // value 100.
    EXPECT_EQ(v0.floorCount, 1);
    EXPECT_EQ(v0.floorValues[0], 100.0f);
    const auto& v2 = *list.getStageData(2);
    EXPECT_EQ(v2.timeLimit, 150.5f);
    EXPECT_EQ(v2.sprayCount1, 3);
    EXPECT_EQ(v2.sprayCount0, 4);
    // Version 2 takes its floor count from the file but not the floor values, so even the third
    // floor holds the default 100. The version 4 record below reads 10 to 30 instead.
    EXPECT_EQ(v2.floorCount, 3);
    EXPECT_EQ(v2.floorValues[2], 100.0f);
    EXPECT_EQ(v2.stageNumber, 0);
    const auto& v4 = *list.getStageData(4);
    EXPECT_EQ(v4.stageNumber, 6);
    EXPECT_EQ(v4.floorValues[0], 10.0f);
    EXPECT_EQ(v4.floorValues[2], 30.0f);
}

TEST(BattleStages, EachVersionKeepsTheDefaultsItLacks) {
    VsList list;
    std::string text = "4\r\n";
    // Battle versions start at 1 here, so the index is the version minus 1.
    for (int v = 1; v <= 4; ++v) text += zbtest::battleRecord(v, "vs.txt", "layout_a", 3);
    readList(list, text);
    ASSERT_EQ(list.count(), 4);
    const auto& v1 = *list.getStageData(0);
    EXPECT_EQ(v1.timerValue, 120.0f);
    EXPECT_EQ(v1.sprayCount1, 1);
    EXPECT_EQ(v1.sprayCount0, 2);
    EXPECT_EQ(v1.version2Value, 0);
    const auto& v2 = *list.getStageData(1);
    EXPECT_EQ(v2.version2Value, 8);
    EXPECT_STREQ(v2.layoutName, "random");
    const auto& v3 = *list.getStageData(2);
    EXPECT_STREQ(v3.layoutName, "layout_a");
    // Version 3 keeps the default of 7 although 3 was passed to the writer; version 4 takes the 3.
    EXPECT_EQ(v3.yellowMarbles, 7);
    EXPECT_EQ(list.getStageData(3)->yellowMarbles, 3);
}

TEST(StageListFaults, BadCountsAndCutRecordsKeepTheWholeRecordsBefore) {
    const std::string one = zbtest::battleRecord(4, "a.txt", "b", 2);
    const struct {
        const char* what;
        std::string text;
        int kept;
    } cases[] = {
        {"empty", "0\r\n" + one, 0},
        {"negative", "-3\r\n" + one, 0},
        {"no count", "", 0},
        {"more than given", "3\r\n" + one + one, 2},
        {"huge", "2000000000\r\n" + one, 1},
        {"cut inside", "2\r\n" + one + one.substr(0, one.size() / 2), 1},
    };
    for (const auto& c : cases) {
        VsList list;
        readList(list, c.text);
        EXPECT_EQ(list.count(), c.kept) << c.what;
    }
}

TEST(StageListFaults, ANegativeFloorCountEndsTheChallengeList) {
    StageList list;
    // The second record is complete apart from its count of -1, so it is the negative count that
    // drops it, while the first keeps its two floors.
    readList(list, "2\r\n" + zbtest::challengeRecord(2, "a.txt", 2) + zbtest::challengeRecord(2, "b.txt", -1));
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.getStageData(0)->floorCount, 2);
}

TEST(StageListFaults, ANameLongerThan63IsCut) {
    VsList list;
    // Version 3 is used because it reads a layout name, which version 2 does not. Names of 80 and
    // 70 characters both come back as 63, and comparing them as strings also shows that the cut
    // name is still terminated.
    readList(list, "1\r\n" + zbtest::battleRecord(3, std::string(80, 'c'), std::string(70, 'l'), 1));
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(std::string(list.getStageData(0)->caveFile), std::string(63, 'c'));
    EXPECT_EQ(std::string(list.getStageData(0)->layoutName), std::string(63, 'l'));
}

TEST(StageListFaults, AnIndexOutsideTheListStops) {
    StageList list;
    readList(list, "0\r\n");
    // An empty list has no valid index, so even 0 stops, and a negative index is caught as well.
    EXPECT_TRUE(panicsWith([&] { list.getStageData(0); }, "illegal stage index 0"));
    EXPECT_TRUE(panicsWith([&] { list.getStageData(-1); }, "illegal stage index -1"));
}

TEST(TekiList, EntriesAreNumberedInOrderAndReserveTheirEnemies) {
    Game::GeneralEnemyMgr enemies;
    // Must be set before the first entry, because entries reserve their enemies through this
    // global. It is nulled at the end, before the local manager goes out of scope.
    Game::generalEnemyMgr = &enemies;
    Game::VsGame::TekiList list;
    list.entry(1, 3);
    list.entry(8, 2);
    list.entry(1, 1);
    ASSERT_EQ(list.count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list.getNode(i)->id, i);
    EXPECT_EQ(list.getNode(2)->type, 1);
    // Past the end this list answers null, where the stage lists stop the program.
    EXPECT_EQ(list.getNode(3), nullptr);
    // The two entries of type 1 add up: 3 + 1 = 4.
    EXPECT_EQ(enemies.getEnemyNum(1, false), 4u);
    // 5 is neither an entry number nor a type in this list, so nothing is born.
    EXPECT_EQ(list.birth(5, Vector3f(0, 0, 0), true), nullptr);
    Game::generalEnemyMgr = nullptr;
}

} // namespace
