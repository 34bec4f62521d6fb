/*
 * Checks what an idle Zibbi does: boredom, which runs gestures and rests as sub-actions, and each
 * of those two on its own. The actions are driven by hand through init(), exec() and onKeyEvent(),
 * so a motion ends when the test sends its end event. An action watches the motion it started: the
 * end event leads to success, and another motion in its place makes it fail. Random choices are
 * tested over many seeds or draws.
 */
#include <map>

#include <gtest/gtest.h>

#include "Game/ZibbiAI/ActBore.h"
#include "tests/src/plugProjectTervaneU/zibbi_states_fixture.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/anim_list_fixture.h"

namespace {

using statetest::ZibbiStatesTest;
using ZibbiAI::ActBore;
using ZibbiAI::ActOneshot;
using ZibbiAI::ActRest;

constexpr int kVoiceKey = 200;

// These are the four motions that chooseGesture() can return.
bool isGesture(int motion) { return motion == 0 || motion == 3 || motion == 54 || motion == 21; }

class IdleTest : public ZibbiStatesTest {
protected:
    int playing() { return Game::FakeZibbi::motionId(zibbi.mainAnimator); }
    ActBore bore{&zibbi};
};

TEST_F(IdleTest, GesturesComeUpByTheirWeights) {
    // With 20000 draws the share of the commonest gesture, 0.40, has a standard deviation of about
    // 0.0035, so the tolerance of 0.015 is more than four of them wide.
    constexpr int kDraws = 20000;
    std::map<int, int> counts;
    for (int i = 0; i < kDraws; ++i) counts[ActBore::chooseGesture()]++;
    // The size is checked before the loop below, since looking up a missing motion with [] would
    // add it to the map.
    ASSERT_EQ(counts.size(), 4u);
    const std::pair<int, double> expected[] = {{0, 0.05}, {3, 0.35}, {54, 0.40}, {21, 0.20}};
    for (auto [motion, share] : expected) EXPECT_NEAR(double(counts[motion]) / kDraws, share, 0.015) << motion;
}

// Whatever the first draw, the boredom begins with a gesture.
TEST_F(IdleTest, TheFirstIdleIsAlwaysAGesture) {
    for (uint32_t seed = 0; seed < 40; ++seed) {
        pc_srand(seed);
        // Motion 31 is no gesture. Starting it first keeps a gesture left from the seed before
        // from passing the check.
        zibbi.startMotion(31, 31, nullptr, nullptr);
        bore.init(nullptr);
        EXPECT_EQ(bore.mCurrent, ActBore::kOneshot) << seed;
        EXPECT_TRUE(isGesture(playing())) << seed << " " << playing();
        EXPECT_GE(bore.mSwitchTimer, 6.0f);
        EXPECT_LT(bore.mSwitchTimer, 12.0f);
    }
}

// In the first 2 s a gesture that ends is followed by another gesture.
TEST_F(IdleTest, DuringTheWarmupOnlyGesturesFollow) {
    for (uint32_t seed = 0; seed < 20; ++seed) {
        pc_srand(seed);
        bore.init(nullptr);
        // The end event goes straight to the gesture, with no time passed since init(), so the
        // exec() that picks the next idle is still within the 2 s.
        bore.mSubActions[ActBore::kOneshot]->onKeyEvent(zbtest::keyEvent(SysShape::KeyEvent::kAnimEnd));
        EXPECT_EQ(bore.exec(), ZibbiAI::ACTEXEC_Continue);
        EXPECT_EQ(bore.mCurrent, ActBore::kOneshot) << seed;
    }
}

TEST_F(IdleTest, AFinishedBoredomEndsWithItsIdleAtDoubleRate) {
    bore.init(nullptr);
    // Finishing raises the motion rate at once, and the next exec() already reports success
    // without an end event.
    bore.finish();
    EXPECT_EQ(zibbi.motionRate, 60.0f);
    EXPECT_EQ(bore.exec(), ZibbiAI::ACTEXEC_Success);
}

TEST_F(IdleTest, AGestureStartedWithoutItsMotionStopsTheGame) {
    ActOneshot shot(&zibbi);
    // The motion comes in the argument, so a null one is caught by an assertion instead of being
    // read.
    EXPECT_TRUE(panicsWith([&] { shot.init(nullptr); }, "Z2Assert"));
}

TEST_F(IdleTest, OnlyGestureZeroSpeaksAndOnlyInACalmGameScene) {
    // The voice needs all three at once: gesture 0, a calm scene, and a scene at all. Each later
    // case takes away one of them.
    struct Case {
        int gesture;
        bool calm;
        bool scene;
        bool voice;
    };
    for (const Case& c : {Case{0, true, true, true}, Case{0, false, true, false}, Case{0, true, false, false},
                          Case{3, true, true, false}}) {
        ZSGame::ZibSceneMgr::resetForTest();
        ZSGame::ZibSceneMgr::sScene.calm = c.calm;
        ZSGame::ZibSceneMgr::sHasScene = c.scene;
        ActOneshot shot(&zibbi);
        ZibbiAI::ActOneshotArg arg(c.gesture);
        shot.init(&arg);
        // The count is taken after init(), so a sound made at the start would not be mistaken for
        // the voice.
        const int before = zibbi.mSound->count;
        shot.onKeyEvent(zbtest::keyEvent(kVoiceKey));
        EXPECT_EQ(zibbi.mSound->count - before, c.voice ? 1 : 0) << c.gesture << c.calm << c.scene;
        if (c.voice) {
            EXPECT_EQ(lastSound(), 10292u);
        }
    }
    // The scene data is static and would otherwise carry over into other tests.
    ZSGame::ZibSceneMgr::resetForTest();
}

TEST_F(IdleTest, AGestureEndsWithItsMotionOrIsInterrupted) {
    ActOneshot shot(&zibbi);
    ZibbiAI::ActOneshotArg arg(54);
    shot.init(&arg);
    EXPECT_EQ(shot.exec(), ZibbiAI::ACTEXEC_Continue);
    // Another motion has replaced the gesture's own, so its end event can no longer be waited for
    // and the action fails.
    zibbi.startMotion(3, 3, nullptr, nullptr);
    EXPECT_EQ(shot.exec(), ZibbiAI::ACTEXEC_Fail);
    // The same object can be started again after a failure, and the earlier result does not stick.
    shot.init(&arg);
    shot.onKeyEvent(zbtest::keyEvent(SysShape::KeyEvent::kAnimEnd));
    EXPECT_EQ(shot.exec(), ZibbiAI::ACTEXEC_Success);
}

TEST_F(IdleTest, ARestInterruptedByAnotherMotionEndsOtherwise) {
    ActRest rest(&zibbi);
    rest.init(nullptr);
    EXPECT_EQ(playing(), ActRest::kMotion);
    EXPECT_GE(rest.mPoseTimer, 5.0f);
    EXPECT_LT(rest.mPoseTimer, 9.0f);
    EXPECT_EQ(rest.exec(), ZibbiAI::ACTEXEC_Continue);
    zibbi.startMotion(3, 3, nullptr, nullptr);
    EXPECT_EQ(rest.exec(), ZibbiAI::ACTEXEC_Fail);
}

// Asked to finish from the second rest motion, it plays it out, goes back
// to the first, plays that out and is done.
TEST_F(IdleTest, AFinishedRestGetsUpByWayOfItsFirstMotion) {
    ActRest rest(&zibbi);
    rest.init(nullptr);
    // Pose and motion are set by hand to skip the wait for the pose timer. They have to match,
    // because a rest that finds another motion playing fails.
    rest.mPose = ActRest::kResting2;
    zibbi.startMotion(ActRest::kMotion2, ActRest::kMotion2, &rest, &rest);
    rest.finish();
    EXPECT_EQ(zibbi.motionRate, 60.0f);
    EXPECT_EQ(rest.exec(), ZibbiAI::ACTEXEC_Continue);
    // The request to finish is kept as a flag, and exec() goes on until the end events have led
    // through both motions: second rest, first rest, standing.
    EXPECT_NE(rest.mRestFlags & ActRest::kEnding, 0);
    rest.onKeyEvent(zbtest::keyEvent(SysShape::KeyEvent::kAnimEnd));
    EXPECT_EQ(rest.mPose, ActRest::kResting);
    EXPECT_EQ(playing(), ActRest::kMotion);
    EXPECT_EQ(rest.exec(), ZibbiAI::ACTEXEC_Continue);
    rest.onKeyEvent(zbtest::keyEvent(SysShape::KeyEvent::kAnimEnd));
    EXPECT_EQ(rest.mPose, ActRest::kStanding);
    EXPECT_EQ(rest.exec(), ZibbiAI::ACTEXEC_Success);
}

} // namespace
