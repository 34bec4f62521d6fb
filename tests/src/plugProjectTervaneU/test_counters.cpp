/*
 * Checks the birth and death counters for today, for a cave and for the lifetime record, and how
 * counts move between them. Counters and game clock are global, so the fixture resets them around
 * each test. The clock's inCave decides whether inc raises the cave or today's count; accountCave
 * then adds the cave to today, and accountDay adds today to the record, so the cave has to be
 * accounted first to be part of that day.
 */
#include <gtest/gtest.h>

#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/PlayData/PlayData.h"
#include "play_data_fixture.h"
#include "tests/support/child_process.h"

namespace {

namespace Birth = Game::BirthMgr;
namespace Death = Game::DeathMgr;

class CountersTest : public ::testing::Test {
protected:
    void SetUp() override { playtest::resetWorld(); }
    void TearDown() override { playtest::resetWorld(); }
};

TEST_F(CountersTest, BirthIndexFiveIsTheSumOfTheColoursAndColoursFiveAndSixAreIgnored) {
    // 0, 2, 2 and 4 count while 5, 6 and 9 are dropped, which makes the sum 4.
    for (int colour : {0, 2, 2, 4, 5, 6, 9}) Birth::inc(colour);
    EXPECT_EQ(Birth::getToday(2), 2);
    EXPECT_EQ(Birth::getToday(5), 4);
    Birth::dec(2);
    EXPECT_EQ(Birth::getToday(5), 3); // asked again: never a stale sum
    Game::gameSystemClock().inCave = true;
    Birth::inc(1);
    EXPECT_EQ(Birth::getCave(5), 1);
    EXPECT_EQ(Birth::getToday(5), 3);
}

TEST_F(CountersTest, DeathIndexSevenIsTheSumOfTheCausesAndTheTotalSlotOnlyRaisesTheRunningCount) {
    Death::inc(Death::Drowned);
    Death::inc(Death::Poisoned);
    Death::inc(Death::TotalSlot);
    EXPECT_EQ(Death::getToday(7), 2);
    EXPECT_EQ(Death::getRunningCount(), 3);
    // Clears the running count alone: the next death makes today's sum 3 but the running count 1.
    Death::resetRunningCount();
    Death::inc(Death::Burnt);
    EXPECT_EQ(Death::getToday(7), 3);
    EXPECT_EQ(Death::getRunningCount(), 1);
}

TEST_F(CountersTest, WhileTheDayEndRunsOnlyLeftOutsideAndTheTotalSlotCount) {
    Game::gameSystemClock().flags = 0x10;
    Death::inc(Death::Drowned);
    EXPECT_EQ(Death::getToday(3), 0);
    EXPECT_EQ(Death::getRunningCount(), 0);
    Death::inc(Death::LeftOutside);
    EXPECT_EQ(Death::getToday(1), 1);
    EXPECT_EQ(Death::getRunningCount(), 1);
}

TEST_F(CountersTest, PushNegativesMovesNegativeCountsIntoTheLifetimeRecord) {
    Birth::dec(0);
    Birth::dec(0);
    Birth::inc(3);
    // Colour 0 stands at -2, so it moves to the record and restarts at 0. Colour 3 stands at 1 and
    // stays in today.
    Birth::pushNegatives();
    EXPECT_EQ(Birth::getToday(0), 0);
    EXPECT_EQ(Birth::getTotal(0), -2);
    EXPECT_EQ(Birth::getToday(3), 1);
    EXPECT_EQ(Birth::getTotal(3), 0);
}

TEST_F(CountersTest, CaveCountsMoveAboveGroundAndTheDayIntoTheLifetimeRecord) {
    Game::gameSystemClock().inCave = true;
    Birth::inc(1);
    Death::inc(Death::Electrocuted);
    Game::gameSystemClock().inCave = false;
    Birth::inc(1);
    Birth::accountCave();
    Death::accountCave();
    EXPECT_EQ(Birth::getCave(1), 0);
    EXPECT_EQ(Birth::getToday(1), 2);
    EXPECT_EQ(Death::getToday(4), 1);
    Birth::accountDay();
    Death::accountDay();
    // One birth in the cave and one above ground.
    EXPECT_EQ(Birth::getTotal(5), 2);
    EXPECT_EQ(Death::getTotal(7), 1);
    EXPECT_EQ(Death::getToday(7), 0);
}

TEST_F(CountersTest, ACauseAboveTheTotalSlotStopsTheProgram) {
    // Runs in a child process because the call is expected to abort.
    auto r = zbtest::run_forked([] {
        Death::inc(8);
        return 0;
    });
    EXPECT_TRUE(r.aborted());
    EXPECT_NE(r.err.find("plugProjectTervaneU/gameDeathCount"), std::string::npos) << r.err;
}

} // namespace
