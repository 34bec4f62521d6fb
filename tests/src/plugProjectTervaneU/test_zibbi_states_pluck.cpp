/*
 * Pulls sprouted Zibbis out of the ground, by a captain or on their own, and lets those in a squad
 * bloom. Entering a pull stores the captain and starts the motion, the action key marks the
 * lift-off or the blooming, and the end key finishes it. The next action is then read from a
 * shared list of starts: formation when there is a captain, free when there is none. The game
 * system and cutscene player are globals, so they are set up and cleared around each test.
 */
#include <gtest/gtest.h>

#include "Game/Sections/BaseGameSection.h"
#include "Game/GameSystem.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/gameCPlate.h"
#include "tests/src/plugProjectTervaneU/zibbi_states_fixture.h"
#include "tests/src/sysCommonU/panic_expect.h"

namespace {

using Game::Zibbi;
using statetest::ZibbiStatesTest;

constexpr int kKeyAction = 2;

// A section that notes the Zibbis of colours met for the first time.
struct ColourSection : Game::BaseGameSection {
    // Notes the Zibbi at the moment of the call, so a test can tell an early report from one made
    // after the squad was joined.
    void onZibbiFirstPluck(Zibbi* zibbi) override { joined.push_back(zibbi); }
    std::vector<Zibbi*> joined;
};

class PluckTest : public ZibbiStatesTest {
protected:
    void SetUp() override {
        ZibbiStatesTest::SetUp();
        Game::gameSystem = &system;
        // No cutscene player unless a test brings its own, so the states also have to work without
        // one.
        Game::moviePlayer = nullptr;
    }
    void TearDown() override {
        Game::gameSystem = nullptr;
        Game::moviePlayer = nullptr;
        ZibbiStatesTest::TearDown();
    }
    // The chain number picks the pull motion: 0 is a first pluck, 1 the one that follows it.
    void plucked(uint8_t chain = 0) {
        Game::NukareStateArg arg(chain, &captain);
        enter(Zibbi::kStateNukare, &arg);
    }

    // Declared before the system, which is given its address: members are built in this order and
    // destroyed in reverse.
    ColourSection section;
    Game::GameSystem system{&section};
};

TEST_F(PluckTest, PluckingWithoutItsArgumentStopsTheGame) {
    EXPECT_TRUE(panicsWith([&] { enter(Zibbi::kStateNukare); }, "Z2Assert"));
}

// The pull's lift-off moment needs the captain the pluck stored.
TEST_F(PluckTest, ALiftOffWithoutACaptainStopsTheGame) {
    plucked();
    EXPECT_TRUE(panicsWith(
        [&] {
            // The pluck itself stored the captain, so he has to be removed by hand before the key
            // for the missing-captain stop to be reached.
            zibbi.mCaptain = nullptr;
            key(kKeyAction);
        },
        "getNavi():Pull"));
}

// At the field limit only the pluck's birth, in the mode that may not be
// refused, makes a Zibbi; it enters the pull at once.
TEST_F(PluckTest, ThePlucksBirthAtTheLimitEntersThePull) {
    // The limit is 1 but the pool has 2 places, so the second birth is refused by the limit and
    // not for want of space.
    settings_store.zibbiLimit = 1;
    Game::ZibbiMgr pool(2);
    ASSERT_NE(pool.birth(nullptr), nullptr);
    EXPECT_EQ(pool.birth(nullptr), nullptr);
    Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
    Zibbi* sprout = pool.birth(nullptr);
    // The mode is static and would otherwise carry over into later births, so it is put back
    // straight after the one that needs it.
    Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
    ASSERT_NE(sprout, nullptr);
    // The motions must be in place before the state is entered, as the pull starts its motion at
    // once.
    zbtest::giveMotions(*sprout, &anims.mgr);
    Game::NukareStateArg arg(0, &captain);
    sprout->mFsm->transit(sprout, Zibbi::kStateNukare, &arg);
    EXPECT_EQ(sprout->getStateID(), Zibbi::kStateNukare);
    EXPECT_TRUE(sprout->isMotion(Game::ZibbiNukareState::kMotion));
    EXPECT_EQ(sprout->mCaptain, &captain);
}

// The legs play the pull too, but only the upper body's keys reach the
// Zibbi: a listener on both layers would hear the lift-off twice.
TEST_F(PluckTest, OnlyTheUpperBodyTellsThePullItsKeys) {
    plucked();
    EXPECT_EQ(zibbi.mainAnimator.listener, &zibbi);
    EXPECT_EQ(zibbi.lowerAnimator.listener, nullptr);
    EXPECT_TRUE(zibbi.isMotion(Game::ZibbiNukareState::kMotion));
}

TEST_F(PluckTest, AChainsSecondPluckPlaysTheNextPullMotion) {
    captain.faceDir = 1.25f;
    for (uint8_t chain : {0, 1}) {
        // Cleared so that the captain found afterwards must have been stored by this pluck and not
        // by the one before.
        zibbi.mCaptain = nullptr;
        zibbi.mFsm->start(&zibbi, Zibbi::kStateWalk, nullptr);
        plucked(chain);
        // Chain 0 plays motion 44 and chain 1 plays 45, both facing the way the captain faces.
        EXPECT_TRUE(zibbi.isMotion(44 + chain));
        EXPECT_EQ(zibbi.faceDir, 1.25f);
        EXPECT_EQ(zibbi.mCaptain, &captain);
    }
}

// The wind's request is dropped; the pull ends in the captain's squad, and a
// colour not met yet holds the clock at once and tells the section after
// the Zibbi has joined.
TEST_F(PluckTest, APluckIgnoresTheWindAndEndsInTheCaptainsSquad) {
    // The clock is held only for a colour not yet met, so the test depends on this being true.
    ASSERT_FALSE(Game::playData().hasMeetZibbi(Zibbi::Blue));
    plucked();
    EXPECT_NE(system.mFlags & Game::GAMESYS_HOLD_CLOCK, 0);
    EXPECT_TRUE(section.joined.empty());
    // The blow is requested without its argument, which would stop the game if the state were
    // really entered. The request therefore has to be dropped before that.
    enter(Zibbi::kStateBlow);
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateNukare);
    key(kKeyAction);
    EXPECT_EQ(rumble.last.type, 0);
    EXPECT_EQ(rumble.last.player, 1);
    // The flag is raised at the lift-off and must be gone once the Zibbi walks.
    EXPECT_NE(zibbi.moverFlags & Game::ZibbiNukareState::kLeavingGround, 0u);
    EXPECT_EQ(lastSound(), 10273u);
    key(SysShape::KeyEvent::kAnimEnd);
    // The end key is followed by a frame before the state is checked, so the pull may finish on
    // either.
    frame();
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateWalk);
    EXPECT_EQ(zibbi.moverFlags & Game::ZibbiNukareState::kLeavingGround, 0u);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].id, ZibbiAI::ACT_Formation);
    EXPECT_EQ(starts[0].creature, &captain);
    // A plucked Zibbi joins without the grace that one popping out by itself is given.
    EXPECT_EQ(starts[0].flags, 0);
    ASSERT_EQ(section.joined.size(), 1u);
    EXPECT_EQ(section.joined[0], &zibbi);
}

TEST_F(PluckTest, AMetColourNeitherHoldsTheClockNorTellsTheSection) {
    Game::playData().setMeetZibbi(Zibbi::Blue);
    plucked();
    key(SysShape::KeyEvent::kAnimEnd);
    frame();
    EXPECT_EQ(system.mFlags & Game::GAMESYS_HOLD_CLOCK, 0);
    EXPECT_TRUE(section.joined.empty());
}

// A pull motion replaced by another ends the pluck as its end would.
TEST_F(PluckTest, APluckWhoseMotionIsReplacedEndsAtOnce) {
    plucked();
    // No end key will come from the pull now; the state has to see that its motion is no longer
    // playing.
    zibbi.startMotion(3, 3, nullptr, nullptr);
    frame();
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateWalk);
}

TEST_F(PluckTest, ASproutWithoutACaptainPopsOutSilentlyAndGoesFree) {
    zibbi.mCaptain = nullptr;
    // The count is remembered because the last sound alone could not show that nothing new was
    // played.
    const int sounds = zibbi.mSound->count;
    enter(Zibbi::kStateAutoNuki);
    EXPECT_EQ(zibbi.mSound->count, sounds);
    EXPECT_TRUE(zibbi.isMotion(48));
    key(SysShape::KeyEvent::kAnimEnd);
    frame();
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateWalk);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].id, ZibbiAI::ACT_Free);
}

TEST_F(PluckTest, ASproutWithACaptainJoinsHimWithTheGrace) {
    zibbi.mCaptain = &captain;
    enter(Zibbi::kStateAutoNuki);
    EXPECT_EQ(lastSound(), 10273u);
    // Replacing the motion ends the pop-out as well, so joining the captain does not depend on the
    // end key.
    zibbi.startMotion(3, 3, nullptr, nullptr);
    frame();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].id, ZibbiAI::ACT_Formation);
    EXPECT_EQ(starts[0].flags, ZibbiAI::ActFormationInitArg::kJoinGrace);
}

TEST_F(PluckTest, ASeedFliesUnpushableAndGoesFreeWhereItLands) {
    enter(Zibbi::kStateTane);
    EXPECT_FALSE(zibbi.isPushable());
    // Both parts of the speed must shrink: x falls below 100, and the fall becomes slower than
    // -100, so the braking outweighs any gravity.
    zibbi.velocity = Vector3f(100.0f, -100.0f, 0.0f);
    frame();
    EXPECT_LT(zibbi.velocity.x, 100.0f);
    EXPECT_GT(zibbi.velocity.y, -100.0f);
    // The seed lands with no floor triangle, so its handler must not need one.
    current().onGroundHit(&zibbi, nullptr);
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateWalk);
    EXPECT_TRUE(zibbi.isPushable());
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].id, ZibbiAI::ACT_Free);
}

class GrowTest : public PluckTest {
protected:
    // In the captain's squad, counted on his plate at its head stage.
    void inSquad(int happa) {
        // The birth comes first because it sets the Zibbi up anew, and the probe has to go into
        // the brain that results.
        birth(zibbi, Zibbi::Blue, happa);
        // The old action is deleted before its slot is overwritten, or nothing would point to it
        // any more.
        delete zibbi.mBrain->mActions[ZibbiAI::ACT_Formation];
        zibbi.mBrain->mActions[ZibbiAI::ACT_Formation] =
            new statetest::StartProbe(&zibbi, ZibbiAI::ACT_Formation, starts);
        zibbi.mBrain->start(ZibbiAI::ACT_Formation, nullptr);
        zibbi.mCaptain = &captain;
        // The plate is filled in by hand with this one Zibbi, so a change of stage should move
        // exactly one from the old count to the new.
        captain.mPlate->mStageCounts[happa] = 1;
        system.mFlags |= Game::GAMESYS_ACTIVE_PLAY;
        enter(Zibbi::kStateGrowUp);
    }
};

TEST_F(GrowTest, AFlowerThatGrowsAgainChangesNothing) {
    inSquad(Zibbi::Flower);
    const int sounds = zibbi.mSound->count;
    // The key is the moment of blooming; a flower is already at the last stage, so head, sound,
    // plate and flag must all stay as they were.
    key(kKeyAction);
    EXPECT_EQ(zibbi.mHappa, Zibbi::Flower);
    EXPECT_EQ(zibbi.mSound->count, sounds);
    EXPECT_EQ(captain.mPlate->mStageCounts[Zibbi::Flower], 1);
    EXPECT_FALSE(Game::playData().isDemoFlag(20));
}

TEST_F(GrowTest, ALeafBloomsMovesItsPlateCountAndAsksForTheCutsceneOnce) {
    Game::MoviePlayer movies;
    // The player is a local, and TearDown clears the global pointer to it before another test can
    // use it.
    Game::moviePlayer = &movies;
    inSquad(Zibbi::Leaf);
    key(kKeyAction);
    // The leaf becomes a flower in one go, without stopping at the bud.
    EXPECT_EQ(zibbi.mHappa, Zibbi::Flower);
    EXPECT_EQ(lastSound(), 10309u);
    EXPECT_EQ(captain.mPlate->mStageCounts[Zibbi::Leaf], 0);
    EXPECT_EQ(captain.mPlate->mStageCounts[Zibbi::Flower], 1);
    EXPECT_EQ(movies.mRequests, 1);
    EXPECT_STREQ(movies.mLastRequest, "g34_yellow_extract");
    EXPECT_TRUE(Game::playData().isDemoFlag(20));
    key(SysShape::KeyEvent::kAnimEnd);
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateWalk);
    // A second Zibbi blooms with the flag already set, so the request count stays at 1.
    inSquad(Zibbi::Bud);
    key(kKeyAction);
    EXPECT_EQ(movies.mRequests, 1);
}

// Without a cutscene player the flag is set all the same.
TEST_F(GrowTest, TheFirstFlowersFlagIsSetWithoutACutscenePlayer) {
    inSquad(Zibbi::Bud);
    key(kKeyAction);
    EXPECT_TRUE(Game::playData().isDemoFlag(20));
}

} // namespace
