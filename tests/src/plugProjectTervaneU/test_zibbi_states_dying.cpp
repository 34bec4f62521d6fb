#include <gtest/gtest.h>

#include "tests/src/plugProjectTervaneU/zibbi_death_fixture.h"

namespace {

using deathtest::deaths;
using deathtest::totalDeaths;
using Game::Zibbi;

struct DyingTest : deathtest::ZibbiStateTest {};

TEST_F(DyingTest, DyingPlaysTheArgumentsMotionOrFive) {
    struct Case {
        const char* what;
        bool hasArg;
        int motion, flag;
        int expectMotion;
        bool battle;
    };
    const Case cases[] = {
        {"no argument", false, 0, 0, 5, false},
        {"motion -1", true, -1, 0, 5, false},
        {"own motion, battle", true, 7, 1, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zibbi.init(nullptr);
        zibbi.targetVelocity = Vector3f(10.0f, 0.0f, 3.0f);
        Game::DyingStateArg arg(c.motion, c.flag);
        request(Zibbi::kStateDying, c.hasArg ? &arg : nullptr);
        auto& dying = state<Game::ZibbiDyingState>();
        EXPECT_EQ(motion(), c.expectMotion);
        EXPECT_EQ(Game::FakeZibbi::motionId(zibbi.lowerAnimator), c.expectMotion);
        EXPECT_EQ(zibbi.mainAnimator.listener, &zibbi);
        EXPECT_EQ(dying.mBattle, c.battle);
        EXPECT_EQ(lastSound().id, 10253u);
        EXPECT_EQ(lastSound().channel, -1);
        EXPECT_FLOAT_EQ(zibbi.targetVelocity.x, 0.0f);
        zibbi.targetVelocity = Vector3f(5.0f, 0.0f, 0.0f);
        step();
        EXPECT_FLOAT_EQ(zibbi.targetVelocity.x, 0.0f);
        EXPECT_TRUE(present());
    }
}

// Two key events of the dying motion in one step: the Zibbi is removed by
// the first and the second does nothing (its death sound plays once).
TEST_F(DyingTest, TwoKeysInOneStepRemoveOnce) {
    request(Zibbi::kStateDying);
    const int before = soundCount();
    key(2);
    EXPECT_FALSE(present());
    EXPECT_EQ(lastSound().id, 10256u);
    EXPECT_EQ(soundCount(), before + 1);
    key(1000);
    EXPECT_EQ(soundCount(), before + 1);
}

// A Zibbi removed already is not removed again.
TEST_F(DyingTest, RemovingARemovedZibbiDoesNothing) {
    Game::removeZibbi(&zibbi);
    EXPECT_FALSE(present());
    const int sounds = soundCount();
    Game::removeZibbi(&zibbi);
    EXPECT_EQ(soundCount(), sounds);
}

// 0.3 s at 0.15 s frames: still there after the first frame, removed on the
// second with one electrocution counted and the shock voice; a further frame
// counts nothing more.
TEST_F(DyingTest, DenkiDyingRemovesAfterPointThreeSecondsWithOneCauseFourDeath) {
    setFrameTime(0.15f);
    zibbi.velocity = Vector3f(20.0f, 5.0f, 0.0f);
    request(Zibbi::kStateDenkiDying);
    EXPECT_EQ(motion(), 5);
    EXPECT_FLOAT_EQ(zibbi.velocity.x, 0.0f);
    step();
    EXPECT_TRUE(present());
    EXPECT_EQ(totalDeaths(), 0);
    zibbi.velocity = Vector3f(20.0f, 5.0f, 0.0f);
    const int sounds = soundCount();
    step();
    EXPECT_FALSE(present());
    EXPECT_FLOAT_EQ(zibbi.velocity.x, 0.0f);
    EXPECT_EQ(deaths(Game::DeathMgr::Electrocuted), 1);
    EXPECT_EQ(totalDeaths(), 1);
    // The shock voice on the Zibbi's own channel, then the death sound.
    EXPECT_EQ(soundCount(), sounds + 2);
    step();
    EXPECT_EQ(totalDeaths(), 1);
}

TEST_F(DyingTest, DenkiDyingTakesOnlyDeadOthersAreDropped) {
    for (auto id : {Zibbi::kStateWalk, Zibbi::kStatePanic, Zibbi::kStateBlow, Zibbi::kStateDying}) {
        request(Zibbi::kStateDenkiDying);
        request(id);
        EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateDenkiDying) << id;
    }
    request(Zibbi::kStateDead);
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateDead);
    zibbi.mFsm->start(&zibbi, Zibbi::kStateDying, nullptr);
    request(Zibbi::kStateDead);
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateDead);
}

// The manager's mass operations skip what reads as not alive.
TEST_F(DyingTest, TheThreeStatesReadAsNotAlive) {
    for (Zibbi::StateID id : {Zibbi::kStateDying, Zibbi::kStateDenkiDying, Zibbi::kStateDead}) {
        zibbi.mFsm->start(&zibbi, id, nullptr);
        EXPECT_FALSE(zibbi.isAlive()) << id;
        EXPECT_TRUE(present()) << id;
        EXPECT_FALSE(zibbi.getCurrState()->pressable()) << id;
    }
    step();
    EXPECT_TRUE(present());
}

} // namespace
