#include <cmath>

#include <gtest/gtest.h>

#include "tests/src/plugProjectTervaneU/zibbi_death_fixture.h"
#include "tests/src/sysCommonU/panic_expect.h"

namespace {

using deathtest::near;
using Game::Zibbi;

struct JumpTest : deathtest::ZibbiStateTest {
    // Frames of the current state until the delay drawn at entry is spent.
    void waitOutDelay(Game::ZibbiJumpBaseState& jump) {
        for (int i = 0; i < 100 && jump.mDelay > 0.0f; ++i) step();
    }
    int soundsOf(uint32_t id, int frames) {
        int n = 0;
        for (int i = 0; i < frames; ++i) {
            const int before = soundCount();
            step();
            if (soundCount() != before && lastSound().id == id) ++n;
        }
        return n;
    }
};

TEST_F(JumpTest, TheDelayIsTheFirstDrawOverThePointThreeSeconds) {
    pc_srand(77);
    const float expected = float(pc_rand()) / 32768.0f * 0.3f;
    pc_srand(77);
    Game::HoleInStateArg hole(Vector3f(100.0f, 0.0f, 0.0f));
    request(Zibbi::kStateHoleIn, &hole);
    EXPECT_FLOAT_EQ(state<Game::ZibbiHoleinState>().mDelay, expected);
    EXPECT_TRUE(zibbi.isMovieActor());
    EXPECT_TRUE(zibbi.isMovieMotion());
    EXPECT_EQ(motion(), 29);
}

// 100 units from the hole: h = 50, t from -50 to 75 at 80 per second; 40 up
// at t = 0, at rest within a step of 25 past the hole and 50 below the start,
// at about 0.15.
TEST_F(JumpTest, HoleInArcFromOneHundredUnits) {
    setFrameTime(1.0f / 16.0f); // 5 units of t a frame
    putAt(Vector3f(0.0f, 10.0f, 0.0f));
    Game::HoleInStateArg hole(Vector3f(100.0f, 0.0f, 0.0f));
    request(Zibbi::kStateHoleIn, &hole);
    auto& jump = state<Game::ZibbiHoleinState>();
    EXPECT_FLOAT_EQ(jump.mHalfLength, 50.0f);
    EXPECT_FLOAT_EQ(jump.mProgress, -50.0f);
    jump.mDelay = 0.0f;
    steps(11); // t = -50 ... 0
    EXPECT_TRUE(near(zibbi.getPosition(), Vector3f(50.0f, 50.0f, 0.0f), 1e-3f));
    EXPECT_FLOAT_EQ(zibbi.scale.x, 1.0f);
    int frames = 11;
    while (!jump.mLanded && frames < 100) {
        step();
        ++frames;
    }
    // t reaches 75 on the 25th frame, whose point (t = 70) is where it rests.
    EXPECT_EQ(frames, 25);
    EXPECT_FLOAT_EQ(jump.mProgress, 75.0f);
    const Vector3f rest(120.0f, 10.0f + 40.0f - 40.0f * 1.4f * 1.4f, 0.0f);
    EXPECT_TRUE(near(zibbi.getPosition(), rest, 1e-3f));
    EXPECT_NEAR(jump.mScale, 0.2f / 1.3f, 1e-5f);
    steps(5);
    EXPECT_TRUE(near(zibbi.getPosition(), rest, 1e-3f));
    EXPECT_NEAR(zibbi.scale.x, 0.2f / 1.3f, 1e-5f);
}

// The scale stays 1 to t = 0.2 h, then jumps to about 1.5 / 1.3.
TEST_F(JumpTest, HoleInScaleJumpsAboveOnePastTenthOfTheWay) {
    setFrameTime(1.0f / 800.0f); // 0.1 units of t a frame
    Game::HoleInStateArg hole(Vector3f(0.0f, 0.0f, 100.0f));
    request(Zibbi::kStateHoleIn, &hole);
    auto& jump = state<Game::ZibbiHoleinState>();
    jump.mDelay = 0.0f;
    while (jump.mProgress <= 10.0f) {
        EXPECT_FLOAT_EQ(jump.mScale, 1.0f);
        step();
    }
    EXPECT_NEAR(jump.mScale, 1.5f / 1.3f, 0.01f);
}

TEST_F(JumpTest, HoleInSoundsOncePerJumpFountainOnlyWhenItsDelayRunsOut) {
    Game::HoleInStateArg hole(Vector3f(100.0f, 0.0f, 0.0f));
    request(Zibbi::kStateHoleIn, &hole);
    state<Game::ZibbiHoleinState>().mDelay = 0.1f;
    EXPECT_EQ(soundsOf(10287, 120), 1);

    zibbi.init(nullptr);
    Game::FountainOnStateArg target(Vector3f(100.0f, 0.0f, 0.0f));
    request(Zibbi::kStateFountainOn, &target);
    state<Game::ZibbiFountainonState>().mDelay = 0.1f;
    EXPECT_EQ(soundsOf(10287, 10), 1);

    zibbi.init(nullptr);
    request(Zibbi::kStateFountainOn, &target);
    state<Game::ZibbiFountainonState>().mDelay = 0.0f;
    EXPECT_EQ(soundsOf(10287, 10), 0);
}

// The geyser 100 away: a hop along 40 units peaking 50 up, the shot sound
// at 0.4 h, then straight up at 400 per second.
TEST_F(JumpTest, FountainHopsThenShootsUp) {
    setFrameTime(1.0f / 20.0f); // 2 units of t a frame in the hop
    Game::FountainOnStateArg target(Vector3f(100.0f, 0.0f, 0.0f));
    request(Zibbi::kStateFountainOn, &target);
    auto& jump = state<Game::ZibbiFountainonState>();
    EXPECT_TRUE(near(jump.mCentre, Vector3f(40.0f, 0.0f, 0.0f), 1e-4f));
    EXPECT_FLOAT_EQ(jump.mHalfLength, 40.0f);
    jump.mDelay = 0.0f;
    steps(21); // t = -40 ... 0
    EXPECT_TRUE(near(zibbi.getPosition(), Vector3f(40.0f, 50.0f, 0.0f), 1e-3f));
    const int before = soundCount();
    steps(7); // on to t = 16 = 0.4 h
    EXPECT_EQ(soundCount(), before + 1);
    EXPECT_EQ(lastSound().id, 10330u);
    step();
    EXPECT_TRUE(near(zibbi.getPosition(), Vector3f(56.0f, 42.0f, 0.0f), 1e-3f));
    step();
    EXPECT_TRUE(near(zibbi.getPosition(), Vector3f(56.0f, 62.0f, 0.0f), 1e-3f));
}

// Standing right on the hole or the geyser's target there is no arc: the
// Zibbi goes to where the arc ends and the jump ends as it always does.
TEST_F(JumpTest, ARightOnTheSpotJumpGoesToTheArcsEnd) {
    putAt(Vector3f(30.0f, 5.0f, 30.0f));
    Game::HoleInStateArg hole(Vector3f(30.0f, 80.0f, 30.0f));
    request(Zibbi::kStateHoleIn, &hole);
    auto& holein = state<Game::ZibbiHoleinState>();
    holein.mDelay = 0.0f;
    step();
    EXPECT_TRUE(holein.mLanded);
    EXPECT_TRUE(actiontest::isFinite(zibbi.getPosition()));
    EXPECT_TRUE(near(zibbi.getPosition(), Vector3f(30.0f, -45.0f, 30.0f), 1e-3f));
    EXPECT_NEAR(holein.mScale, 0.2f / 1.3f, 1e-6f);
    steps(3);
    EXPECT_TRUE(near(zibbi.getPosition(), Vector3f(30.0f, -45.0f, 30.0f), 1e-3f));
    EXPECT_NEAR(zibbi.scale.x, 0.2f / 1.3f, 1e-6f);

    zibbi.init(nullptr);
    setFrameTime(0.1f);
    putAt(Vector3f(30.0f, 5.0f, 30.0f));
    Game::FountainOnStateArg target(Vector3f(30.0f, 5.0f, 30.0f));
    request(Zibbi::kStateFountainOn, &target);
    state<Game::ZibbiFountainonState>().mDelay = 0.0f;
    step();
    EXPECT_TRUE(near(zibbi.getPosition(), Vector3f(30.0f, 47.0f, 30.0f), 1e-3f));
    step();
    EXPECT_TRUE(near(zibbi.getPosition(), Vector3f(30.0f, 87.0f, 30.0f), 1e-3f));
}

TEST_F(JumpTest, TheJumpsTakeNoRequest) {
    Game::HoleInStateArg hole(Vector3f(100.0f, 0.0f, 0.0f));
    Game::FountainOnStateArg target(Vector3f(100.0f, 0.0f, 0.0f));
    for (auto id : {Zibbi::kStateHoleIn, Zibbi::kStateFountainOn}) {
        request(id, id == Zibbi::kStateHoleIn ? static_cast<Game::StateArg*>(&hole) : &target);
        for (auto other : {Zibbi::kStateWalk, Zibbi::kStateDead, Zibbi::kStatePanic}) request(other);
        EXPECT_EQ(zibbi.getStateID(), id);
        EXPECT_FALSE(zibbi.getCurrState()->callable());
        EXPECT_TRUE(zibbi.getCurrState()->isUnderSceneControl(&zibbi));
        zibbi.init(nullptr);
    }
}

TEST_F(JumpTest, AJumpWithoutItsPointStops) {
    EXPECT_TRUE(panicsWith([&] { request(Zibbi::kStateHoleIn); }, "need HoleinStateArg !\n"));
    EXPECT_TRUE(panicsWith([&] { request(Zibbi::kStateFountainOn); }, "need FountainonStateArg !\n"));
}

} // namespace
