/*
 * Runs the Zibbi's reactions: emotions, drinking a honey drop, being sprayed, and the carrot with
 * its fuse. The helpers pack the kind or the drop into a state argument and enter the state; the
 * tests then push it on with frames, with key events, or by calling the state machine directly
 * when one call has to equal one update. CarrotTest adds its own entry on top of the same fixture.
 * Frame timing and the random seed are global, so tests that depend on them set them first.
 */
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "FrameTiming.h"
#include "Game/Items/ItemHoney.h"
#include "Game/Navi/Navi.h"
#include "Game/ZibbiStates/Reaction.h"
#include "System.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/src/plugProjectTervaneU/brain_fixture.h"
#include "tests/src/plugProjectTervaneU/zhurt_fixture.h"
#include "tests/src/sysCommonU/panic_expect.h"

namespace {

using Game::ZibbiAbsorbState;
using Game::ZibbiCarrotState;
using hurttest::Zibbi;

// The drop and the captain are members because the states are given their addresses and still work
// with them after the helper has returned. The argument structs are locals and are gone by then.
struct ReactionTest : hurttest::HurtTest {
    void emotion(int kind) {
        Game::EmotionStateArg arg{int16_t(kind)};
        enter(Zibbi::kStateEmotion, &arg);
    }
    void drink() {
        drop.state = Game::ItemHoney::Item::kWait;
        Game::AbsorbStateArg arg(&drop);
        enter(Zibbi::kStateAbsorb, &arg);
    }
    Game::ItemHoney::Item drop;
    Game::Navi captain;
    braintest::Log log;
};

TEST_F(ReactionTest, EmotionKindNineWalksOnTheNextFrameWithoutAMotion) {
    // Motion 31 is started beforehand so that the check after emotion(9) can show that this kind
    // leaves the running motion alone.
    zibbi.startMotion(31, 31, nullptr, nullptr);
    emotion(9);
    EXPECT_TRUE(zibbi.isMotion(31));
    step();
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateWalk);
}

// Each kind's motion, over many draws for the kinds that choose.
TEST_F(ReactionTest, EmotionMotionsByKind) {
    struct Case {
        int kind;
        std::set<int> motions;
    } const cases[] = {
        {0, {50, 51, 52}}, {1, {50, 51, 52}}, {2, {53, 54}}, {3, {12}}, {4, {12, 54}}, {5, {49}}, {6, {51}}, {7, {31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::set<int> seen;
        // Reseeding before each draw makes the 59 results repeatable. The sets are compared for
        // equality, so a listed motion that never turns up fails the test just as an unlisted one
        // does.
        for (uint32_t seed = 1; seed < 60; ++seed) {
            pc_srand(seed);
            emotion(c.kind);
            seen.insert(Game::FakeZibbi::motionId(zibbi.mainAnimator));
            // Leaves the emotion again, so the next seed gets a fresh entry and a new draw.
            enter(Zibbi::kStateWalk);
        }
        EXPECT_EQ(seen, c.motions);
    }
}

TEST_F(ReactionTest, EmotionEndsWithItsMotionAndTheRetiredKindStops) {
    emotion(5);
    // Still in the emotion after 39 frames and walking after 41, so the motion's end falls on one
    // of the two frames between.
    step(39);
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateEmotion);
    step(2);
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateWalk);
    EXPECT_TRUE(panicsWith([&] { emotion(8); }, "rapCnt の使い方がよくなので凍結中! (RAPTURE)\n"));
    // The kind has no default: entering without an argument stops at the assertion.
    EXPECT_TRUE(panicsWith([&] { enter(Zibbi::kStateEmotion); }, "Z2Assert"));
}

// The drink's start key never comes: past 180 game ticks the Zibbi counts
// as having drunk, and grows when its motion ends.
TEST_F(ReactionTest, ADrinkWithoutItsStartKeyIsTakenAfter180Ticks) {
    drink();
    auto& absorb = state<ZibbiAbsorbState>(Zibbi::kStateAbsorb);
    // Calling the state machine directly makes one call one tick. After 180 calls the counter
    // stands at 180 and the drink is still open; the 181st call takes the drink and leaves the
    // counter where it is.
    for (int tick = 0; tick < 180; ++tick) zibbi.mFsm->exec(&zibbi);
    EXPECT_FALSE(absorb.mDrunk);
    EXPECT_EQ(absorb.mTicks, 180);
    zibbi.mFsm->exec(&zibbi);
    EXPECT_TRUE(absorb.mDrunk);
    EXPECT_EQ(absorb.mTicks, 180);
    key(1000);
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateGrowUp);
}

// At 120 Hz every other display frame completes a game tick.
TEST_F(ReactionTest, Above60HzOnlyTickFramesCountTowardsTheDrink) {
    frame_timing::setFpsMode(2);
    sys->deltaTime = 1.0f / 120.0f;
    drink();
    auto& absorb = state<ZibbiAbsorbState>(Zibbi::kStateAbsorb);
    int frames = 0;
    // The bound of 1000 ends the loop if the drink is never taken, so the test fails instead of
    // hanging.
    while (!absorb.mDrunk && frames < 1000) {
        // Has to come before exec(), because it settles whether this display frame completes a
        // game tick. Two frames make one tick, so 181 ticks take 362 frames.
        System::updateFrameTiming();
        zibbi.mFsm->exec(&zibbi);
        ++frames;
    }
    // The 181st tick, on the 362nd display frame.
    EXPECT_EQ(frames, 362);
    // The mode is global and would leak into later tests. The check above is an EXPECT, which does
    // not return on failure, so this line is reached either way.
    frame_timing::resetForTest();
}

TEST_F(ReactionTest, ADrinkCutShortWalksOn) {
    drink();
    // Another motion takes the place of the drinking one, which the state notices on its next
    // update and gives up the drink.
    zibbi.startMotion(31, 31, nullptr, nullptr);
    zibbi.mFsm->exec(&zibbi);
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateWalk);
}

TEST_F(ReactionTest, TheDrinkStartKeyDrinksOnceAndTheShrinkingDropKeepsTheZibbiDrinking) {
    drink();
    auto& absorb = state<ZibbiAbsorbState>(Zibbi::kStateAbsorb);
    drop.state = Game::ItemHoney::Item::kShrink;
    // While the Zibbi has not drunk, the loop key leaves the phase at 0 even though the drop is
    // already shrinking. The same key moves it to phase 2 once the start key has made it drink.
    key(1);
    EXPECT_EQ(absorb.mPhase, 0);
    key(0);
    zibbi.mFsm->exec(&zibbi);
    EXPECT_TRUE(absorb.mDrunk);
    // Drunk, the loop key ends the drinking at the motion's end.
    key(1);
    EXPECT_EQ(absorb.mPhase, 2);
    EXPECT_TRUE(zibbi.mainAnimator.flags & SysShape::Animator::kFinishing);
}

TEST_F(ReactionTest, ADrinkNeedsItsDrop) {
    // Both ways of lacking a drop are refused: no argument at all, and an argument that holds a
    // null drop.
    EXPECT_TRUE(panicsWith([&] { enter(Zibbi::kStateAbsorb); }, "Z2Assert"));
    EXPECT_TRUE(panicsWith(
        [&] {
            Game::AbsorbStateArg none(nullptr);
            enter(Zibbi::kStateAbsorb, &none);
        },
        "Z2Assert"));
}

TEST_F(ReactionTest, ASprayedZibbiWhistledMeanwhileJoinsTheWhistlersSquad) {
    // The recorder takes the formation action's place and logs its calls, so the join can be
    // counted at the end.
    braintest::install(zibbi, Zibbi::kActionFormation, new braintest::Recorder(&zibbi, "formation", log));
    Game::IntStateArg spray(1);
    enter(Zibbi::kStateDope, &spray);
    // The whistle comes during the pause, before the spray motion. The squad is joined once, with
    // the spray carried through first.
    current().onWhistle(&zibbi, &captain);
    // A pause of under 0.3 s, then the spray motion.
    step(10);
    EXPECT_TRUE(zibbi.isMotion(18));
    key(2);
    EXPECT_TRUE(zibbi.isDoped());
    key(1000);
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateWalk);
    EXPECT_EQ(zibbi.mCaptain, &captain);
    EXPECT_EQ(std::count(log.begin(), log.end(), "formation:init"), 1);
}

struct CarrotTest : ReactionTest {
    void carrot() { zibbi.mFsm->start(&zibbi, Zibbi::kStateCarrot, nullptr); }
};

// Never landed, the carrot still bursts when its fuse of 10 to 13 s runs out.
TEST_F(CarrotTest, TheFuseRunsOutWithinTenToThirteenSeconds) {
    setFrameTime(0.25f);
    for (uint32_t seed : {1u, 77u, 901u}) {
        SCOPED_TRACE(seed);
        zibbi.mCurrentState = nullptr;
        zibbi.init(nullptr);
        // The fuse is drawn on entry, so the seed has to be set before carrot().
        pc_srand(seed);
        carrot();
        const float fuse = state<ZibbiCarrotState>(Zibbi::kStateCarrot).mFuse;
        EXPECT_GE(fuse, 10.0f);
        EXPECT_LT(fuse, 13.0f);
        const int frames = stepsUntilDead(100);
        // At 0.25 s a frame, 10 s take 40 frames and 13 s take 52. A fuse of 12.8 s, for example,
        // is passed on frame 52.
        EXPECT_GE(frames, 40);
        EXPECT_LE(frames, 52);
        EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateCarrot);
    }
}

TEST_F(CarrotTest, AnyRequestBurstsTheCarrotOnce) {
    for (auto id : {Zibbi::kStateWalk, Zibbi::kStateDead, Zibbi::kStateBlow}) {
        SCOPED_TRACE(id);
        zibbi.mCurrentState = nullptr;
        zibbi.init(nullptr);
        carrot();
        // The total is read after the carrot is set up and compared after two requests, so exactly
        // one Zibbi may leave the field count.
        const int fieldBefore = Game::GameStat::mFieldZibbis.total();
        enter(id);
        // The qualified call bypasses virtual dispatch and asks the base class, whatever Zibbi
        // itself would answer.
        EXPECT_FALSE(zibbi.Game::Creature::isAlive());
        EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateCarrot);
        // A second request finds it burst already: nothing is counted again.
        enter(id);
        EXPECT_EQ(Game::GameStat::mFieldZibbis.total(), fieldBefore - 1);
    }
}

TEST_F(CarrotTest, ALandedCarrotStaysAtItsLandingPoint) {
    carrot();
    zibbi.position = {10.0f, 20.0f, 30.0f};
    current().onGroundHit(&zibbi, nullptr);
    // Moved away after the landing on purpose: the next frame must put it back at the point where
    // onGroundHit() found it and clear the velocity.
    zibbi.position = {50.0f, 0.0f, 0.0f};
    zibbi.velocity = {1.0f, 2.0f, 3.0f};
    step();
    EXPECT_EQ(zibbi.position, Vector3f(10.0f, 20.0f, 30.0f));
    EXPECT_EQ(zibbi.velocity, Vector3f(0.0f, 0.0f, 0.0f));
}

// The carrot flies tip first: its up axis against the velocity.
TEST_F(CarrotTest, AFlyingCarrotPointsAgainstItsVelocity) {
    carrot();
    // The velocity points along +z, so the up axis, column 1 of the matrix, points along -z. With
    // a scale of 2 it becomes (0, 0, -2), while column 3 still holds the position.
    zibbi.velocity = {0.0f, 0.0f, 10.0f};
    zibbi.scale = {2.0f, 2.0f, 2.0f};
    step();
    EXPECT_NEAR(zibbi.baseMatrix.m[2][1], -2.0f, 1e-5f);
    EXPECT_NEAR(zibbi.baseMatrix.m[0][1], 0.0f, 1e-5f);
    EXPECT_EQ(zibbi.baseMatrix.m[0][3], zibbi.position.x);
}

} // namespace
