// The high five and the step up: which Zibbi a hand may call, how the WALK
// state walks it there, and when its collision with other creatures is off.
#include <cmath>
#include <string>

#include "Game/Zibbi/ZibbiVr.h"
#include "zibbi_vr_fixture.h"

namespace {

using Game::ZibbiMgr;
using vrtest::ZibbiVrTest;

class HighFiveTest : public ZibbiVrTest {
protected:
    // The WALK state's step for the walk-up alone.
    void walkFrame(Game::Zibbi* z) { ZibbiMgr::updateHighFiveWalkUp(*z); }
    int ask(int hand, Game::Zibbi* z, float x = 0.0f, float zz = 0.0f) {
        return ZibbiMgr::setHighFiveWalkUp(hand, indexOf(z), 1, x, zz, 0.0f, -50.0f);
    }
};

TEST_F(HighFiveTest, AThirdHandIsRefused) {
    Game::Zibbi* z = squad(Vector3f(30, 0, 0));
    EXPECT_EQ(ask(2, z), 0);
    EXPECT_EQ(ZibbiMgr::highFiveRecord(0).zibbiIndex, -1);
    EXPECT_EQ(ZibbiMgr::highFiveRecord(1).zibbiIndex, -1);
}

TEST_F(HighFiveTest, OneZibbiWalksUpToOneHandOnly) {
    Game::Zibbi* z = squad(Vector3f(30, 0, 0));
    EXPECT_EQ(ask(0, z), 1);
    EXPECT_EQ(ask(1, z), 0);
    EXPECT_EQ(ZibbiMgr::highFiveRecord(0).zibbiIndex, indexOf(z));
    EXPECT_EQ(ZibbiMgr::highFiveRecord(1).zibbiIndex, -1);
}

// 60 beyond 20 units, 30 within; collision off inside 25; there at 1.5,
// and walking again only beyond 4.
TEST_F(HighFiveTest, TheWalkUpSlowsStopsAndKeepsItsPlace) {
    Game::Zibbi* z = squad(Vector3f(30, 0, 0));
    ASSERT_EQ(ask(0, z), 1);
    walkFrame(z);
    EXPECT_FLOAT_EQ(z->targetVelocity.length(), 60.0f);
    EXPECT_TRUE(z->isCollisionActive());
    z->position = Vector3f(24, 0, 0);
    walkFrame(z);
    EXPECT_FALSE(z->isCollisionActive());
    EXPECT_FLOAT_EQ(z->targetVelocity.length(), 60.0f);
    z->position = Vector3f(15, 0, 0);
    walkFrame(z);
    EXPECT_FLOAT_EQ(z->targetVelocity.length(), 30.0f);
    EXPECT_FLOAT_EQ(z->targetVelocity.x, -30.0f);
    z->position = Vector3f(1.5f, 0, 0);
    walkFrame(z);
    EXPECT_EQ(z->targetVelocity.length(), 0.0f);
    EXPECT_EQ(ask(0, z), 2);
    z->position = Vector3f(4, 0, 0);
    walkFrame(z);
    EXPECT_EQ(ask(0, z), 2);
    z->position = Vector3f(4.01f, 0, 0);
    walkFrame(z);
    EXPECT_EQ(ask(0, z), 1);
    EXPECT_FLOAT_EQ(z->targetVelocity.length(), 30.0f);
}

TEST_F(HighFiveTest, EndingLogsWhereTheZibbiWasAndGivesItsCollisionBack) {
    Game::Zibbi* z = squad(Vector3f(1, 0, 0));
    ASSERT_EQ(ask(0, z), 1);
    walkFrame(z);
    ASSERT_FALSE(z->isCollisionActive());
    testing::internal::CaptureStdout();
    EXPECT_EQ(ZibbiMgr::setHighFiveWalkUp(0, indexOf(z), 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(ZibbiMgr::setHighFiveWalkUp(0, indexOf(z), 0, 0, 0, 0, 0), 0); // empty: no line
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, "[Brimwater] high five: Zibbet 0 stops walking up to the hand (it was there)\n");
    EXPECT_TRUE(z->isCollisionActive());
}

TEST_F(HighFiveTest, AStageChangeEmptiesBothRecords) {
    Game::Zibbi* z = squad(Vector3f(1, 0, 0));
    ASSERT_EQ(ask(1, z), 1);
    ZibbiMgr::raiseStageSerial();
    ZibbiMgr::syncVrStage();
    EXPECT_EQ(ZibbiMgr::highFiveRecord(1).zibbiIndex, -1);
}

// --- step up ---------------------------------------------------------------------

class StepUpTest : public ZibbiVrTest {
protected:
    // The hand at the origin, the player `playerBack` units behind it in -z.
    int hold(int hand = 0, int kind = -1, float radius = 30.0f, float playerBack = 50.0f) {
        return bw_stepup_update_hand(hand, 1, 0.0f, 0.0f, 0.0f, -playerBack, kind, radius);
    }
};

// A section on another floor is another scene: both step-up records go,
// while the same floor keeps them; leaving the section (-2) clears them too.
TEST_F(StepUpTest, AnotherFloorEmptiesTheRecords) {
    struct FloorSection : Game::BaseGameSection {
        int floor = 0;
        int getCurrFloor() override { return floor; }
    } cave;
    Game::Zibbi* z = squad(Vector3f(0, 0, 10));
    ASSERT_EQ(hold(), 1);
    system.mSection = &cave; // floor 0 after the base section's -1
    EXPECT_EQ(bw_stepup_hand_zibbi(0), -1);
    ASSERT_EQ(hold(), 1);
    EXPECT_EQ(bw_stepup_hand_zibbi(0), indexOf(z));
    cave.floor = 1;
    EXPECT_EQ(bw_stepup_hand_zibbi(0), -1);
    ASSERT_EQ(hold(), 1);
    system.mSection = nullptr;
    EXPECT_EQ(bw_stepup_hand_zibbi(0), -1);
    system.mSection = &section;
}

// With kind 2 only a yellow Zibbi comes, though a blue one stands nearer.
TEST_F(StepUpTest, AColourAsksOnlyForThatColour) {
    squad(Vector3f(0, 0, 5));
    Game::Zibbi* yellow = squad(Vector3f(0, 0, 10), Game::Zibbi::Yellow);
    EXPECT_EQ(hold(0, Game::Zibbi::Yellow), 1);
    EXPECT_EQ(bw_stepup_hand_zibbi(0), indexOf(yellow));
}

// A squad Zibbi 20 units from the hand, straight on from the player, beats
// one 12 units from it whose direction from the player is 90 degrees off:
// 20 against 24.
TEST_F(StepUpTest, AheadBeatsNearerToTheSide) {
    squad(Vector3f(std::sqrt(144.0f - 25.0f), 0, -5));
    Game::Zibbi* ahead = squad(Vector3f(0, 0, 20));
    EXPECT_EQ(hold(0, -1, 30.0f, 5.0f), 1);
    EXPECT_EQ(bw_stepup_hand_zibbi(0), indexOf(ahead));
}

// A free Zibbi that would not join is left out for one second of calls.
TEST_F(StepUpTest, ARefusingFreeZibbiIsLeftOutForASecond) {
    free(Vector3f(0, 0, 5)); // unmarked: the first captain's whistle does not reach it yet
    testing::internal::CaptureStdout();
    EXPECT_EQ(hold(), 0);
    int calls = 1;
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("an idle kind 0 Zibbet 5 units away would not join"), std::string::npos) << log;
    testing::internal::CaptureStdout();
    for (; calls < 30; ++calls) hold();
    log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("would not join"), std::string::npos);
    testing::internal::CaptureStdout();
    for (; calls < 33; ++calls) hold();
    log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("would not join"), std::string::npos);
}

TEST_F(StepUpTest, NobodyWithinIsLoggedOnTheFirstEmptySearchAndEvery120th) {
    testing::internal::CaptureStdout();
    for (int i = 0; i < 241; ++i) EXPECT_EQ(hold(), 0);
    const std::string log = testing::internal::GetCapturedStdout();
    int lines = 0;
    for (size_t at = log.find("nobody within 30 units"); at != std::string::npos;
         at = log.find("nobody within 30 units", at + 1))
        ++lines;
    EXPECT_EQ(lines, 3);
    EXPECT_NE(log.find("(the nearest that could come is -1 units away)"), std::string::npos);
}

TEST_F(StepUpTest, LiftingTheHandSendsTheZibbiBack) {
    Game::Zibbi* z = squad(Vector3f(0, 0, 10));
    ASSERT_EQ(hold(), 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(bw_stepup_update_hand(0, 0, 0, 0, 0, 0, -1, 30), 0);
    EXPECT_EQ(bw_stepup_update_hand(0, 0, 0, 0, 0, 0, -1, 30), 0);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, "[Brimwater] step up: the hand's Zibbet goes back to the squad\n");
    EXPECT_EQ(bw_stepup_hand_zibbi(0), -1);
    EXPECT_TRUE(z->isCollisionActive());
}

// The WALK state walks the step-up Zibbi: 60 beyond 30 units, 25 within,
// its collision off inside 25, there at 1.2.
TEST_F(StepUpTest, TheWalkStateWalksTheZibbiUnderTheHand) {
    Game::Zibbi* z = squad(Vector3f(0, 0, 40));
    ASSERT_EQ(hold(0, -1, 50.0f), 1);
    auto walk = [&](float at) {
        z->position = Vector3f(0, 0, at);
        z->mFsm->exec(z);
    };
    walk(40);
    EXPECT_NEAR(z->targetVelocity.z, -60.0f, 1e-4f);
    walk(28);
    EXPECT_NEAR(z->targetVelocity.z, -25.0f, 1e-4f);
    EXPECT_TRUE(z->isCollisionActive());
    walk(24);
    EXPECT_FALSE(z->isCollisionActive());
    walk(1.0f);
    EXPECT_EQ(z->targetVelocity.length(), 0.0f);
    EXPECT_EQ(hold(0, -1, 50.0f), 2);
}

// A step-up Zibbi is not free for a high five.
TEST_F(StepUpTest, AStepUpZibbiCannotWalkUpForAHighFive) {
    Game::Zibbi* z = squad(Vector3f(0, 0, 10));
    ASSERT_EQ(hold(1), 1);
    EXPECT_EQ(ZibbiMgr::setHighFiveWalkUp(0, indexOf(z), 1, 0, 0, 0, 0), 0);
}

} // namespace
