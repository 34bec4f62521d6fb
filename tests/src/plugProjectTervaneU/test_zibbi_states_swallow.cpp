/*
 * Covers the two ways an enemy takes a Zibbi in: sucked in through a suction part, and held in a
 * mouth. A sucked-in Zibbi flies to the part, or first slides along a tube, is held inside,
 * shrinks and is removed; it leaves early by walking when the sucker dies or by being blown out
 * when its holder is cleared. A swallowed one waits with its brain stopped until its stick ends.
 * The timed tests set the frame time before the Zibbi goes in and then count frames.
 */
#include <gtest/gtest.h>

#include "CollInfo.h"
#include "Game/Interaction.h"
#include "tests/src/plugProjectTervaneU/brain_fixture.h"
#include "tests/src/plugProjectTervaneU/zibbi_death_fixture.h"
#include "tests/src/sysCommonU/panic_expect.h"

namespace {

using deathtest::deaths;
using deathtest::near;
using deathtest::Sucker;
using Game::Zibbi;

// The suction part's bottom, where a sucked-in Zibbi flies.
const Vector3f kSuckCentre(0.0f, 30.0f, 0.0f);
// Ten units under the part's centre. The arrival distances in the tests are measured from this
// point, not from the centre.
const Vector3f kSuckBottom(0.0f, 20.0f, 0.0f);

struct SuikomiTest : deathtest::ZibbiStateTest {
    // The part handed over is the fixture's sucker's, even when another creature is named in by. A
    // null tube means a straight flight to the part.
    void suckIn(Game::Creature* by, CollPart* tube = nullptr) {
        Game::SuikomiStateArg arg(by, tube, sucker.suck);
        request(Zibbi::kStateSuikomi, &arg);
    }
    // Sucked in from right under the part: it is inside after one frame.
    void suckInside() {
        putAt(kSuckBottom + Vector3f(0.0f, 0.0f, 1.0f));
        suckIn(&sucker);
        step();
        // A failing ASSERT returns from this helper alone; the test that called it carries on.
        ASSERT_EQ(suikomi().mPhase, Game::ZibbiSuikomiState::kInside);
    }
    Game::ZibbiSuikomiState& suikomi() { return state<Game::ZibbiSuikomiState>(); }

    Sucker sucker{kSuckCentre};
};

TEST_F(SuikomiTest, ArrivesAtNineUnitsFliesAtSixHundredFromTen) {
    // Ten units out along +z, so the flight towards the part runs along -z: 600 units a second
    // gives (0, 0, -600). At 9 units, in the second half, the Zibbi counts as arrived without a
    // further flight.
    putAt(kSuckBottom + Vector3f(0.0f, 0.0f, 10.0f));
    suckIn(&sucker);
    step();
    EXPECT_EQ(suikomi().mPhase, Game::ZibbiSuikomiState::kFlyingIn);
    EXPECT_TRUE(near(zibbi.velocity, Vector3f(0.0f, 0.0f, -600.0f), 1e-3f));

    // Starts over with a fresh Zibbi, since the first half left it in flight.
    zibbi.init(nullptr);
    putAt(kSuckBottom + Vector3f(0.0f, 0.0f, 9.0f));
    suckIn(&sucker);
    step();
    EXPECT_EQ(suikomi().mPhase, Game::ZibbiSuikomiState::kInside);
    EXPECT_EQ(zibbi.mHolderPart, sucker.suck);
    EXPECT_EQ(motion(), 8);
    EXPECT_EQ(zibbi.mainAnimator.listener, &zibbi);
    EXPECT_FLOAT_EQ(suikomi().mTimer, 16.0f);
}

// 16 s held and 0.5 s shrinking from full size: removed on the frame that
// ends the 16.5 s after arriving, with one death of cause 0.
TEST_F(SuikomiTest, DiesSixteenAndAHalfSecondsAfterArriving) {
    setFrameTime(0.25f);
    suckInside();
    // 64 frames of 0.25 s use up the 16 s of holding, and the scale is still 1. The next frame is
    // half of the 0.5 s shrink, hence 0.5, and the one after it removes the Zibbi: 66 frames, or
    // 16.5 s.
    steps(64);
    EXPECT_EQ(suikomi().mPhase, Game::ZibbiSuikomiState::kShrinking);
    EXPECT_FLOAT_EQ(zibbi.scale.x, 1.0f);
    step();
    EXPECT_FLOAT_EQ(zibbi.scale.x, 0.5f);
    EXPECT_TRUE(present());
    EXPECT_EQ(deathtest::totalDeaths(), 0);
    step();
    EXPECT_FALSE(present());
    EXPECT_EQ(deaths(Game::DeathMgr::Killed), 1);
    // One more frame after the removal, to show that the death is not counted twice.
    step();
    EXPECT_EQ(deathtest::totalDeaths(), 1);
}

TEST_F(SuikomiTest, ALuredZibbiDiesInsideUncounted) {
    setFrameTime(0.5f);
    // Being enemy-born is what takes the Zibbi out of the death count; the assertion confirms that
    // before the suction starts.
    zibbi.moverFlags |= Zibbi::kFlagEnemyBorn;
    ASSERT_FALSE(zibbi.countsDeath());
    suckInside();
    // 40 frames of 0.5 s are 20 s, past the 16.5 s it takes to die.
    steps(40);
    EXPECT_FALSE(present());
    EXPECT_EQ(deaths(Game::DeathMgr::Killed), 0);
}

// The digestion waits while the sucker is out of health or marked dead.
TEST_F(SuikomiTest, TheCountdownStopsWhileTheSuckerIsDown) {
    setFrameTime(0.5f);
    suckInside();
    sucker.life = 0.0f;
    // 100 frames are 50 s, three times the holding time, and yet the timer has not moved from 16.
    steps(100);
    EXPECT_FLOAT_EQ(suikomi().mTimer, 16.0f);
    // Health is restored before the alive flag is cleared, so that each condition is shown to stop
    // the countdown by itself. With both back in order a single frame takes off 0.5 s.
    sucker.life = 5.0f;
    sucker.statusFlags &= ~uint32_t(Game::EnemyBase::Alive);
    steps(100);
    EXPECT_FLOAT_EQ(suikomi().mTimer, 16.0f);
    sucker.statusFlags |= Game::EnemyBase::Alive;
    step();
    EXPECT_FLOAT_EQ(suikomi().mTimer, 15.5f);
}

TEST_F(SuikomiTest, WalksAgainAtItsColourScaleWhenTheSuckerDies) {
    zibbi.changeShape(Zibbi::Purple);
    setFrameTime(0.25f);
    suckInside();
    // 64 frames of holding and one of shrinking, so there is a reduced scale to recover from. A
    // purple Zibbi must return to 1.2, not to 1.
    steps(65);
    ASSERT_LT(zibbi.scale.x, 1.0f);
    sucker.setAlive(false);
    step();
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateWalk);
    EXPECT_FLOAT_EQ(zibbi.scale.y, 1.2f);
    // The release motion is started first; WALK's entry then stands the Zibbi.
    EXPECT_EQ(motion(), 31);
    EXPECT_EQ(zibbi.mHolderPart, nullptr);
    EXPECT_TRUE(present());
}

TEST_F(SuikomiTest, LetGoInsideItIsBlownOut) {
    // Stands in for the blow state and keeps the argument it is entered with, so the launch values
    // can be read without the Zibbi flying off.
    auto* blow = new braintest::ArgState<Game::BlowStateArg>(Zibbi::kStateBlow);
    braintest::replaceState(zibbi, blow);
    suckInside();
    // Clearing the holder while the sucker still lives is what counts as letting go. The sucker's
    // death leads to walking instead.
    zibbi.mHolderPart = nullptr;
    step();
    ASSERT_EQ(blow->entered, 1);
    ASSERT_TRUE(blow->last.has_value());
    EXPECT_TRUE(near(blow->last->velocity, Vector3f(0.0f, -900.0f, 0.0f), 0.0f));
    EXPECT_FLOAT_EQ(blow->last->value, 0.0f);
    EXPECT_EQ(blow->last->kind, 0x000A);
    EXPECT_EQ(blow->last->sender, &sucker);
    EXPECT_FALSE(blow->last->flag);
}

// Along a tube first: stuck to it until the end, then held without a
// listener.
TEST_F(SuikomiTest, ATubeIsSlidAlongToItsEnd) {
    // The tube is a chain of two parts: its start at z 50 and, as the child, its end at z 10. The
    // start pointer is used again after parts has grown, so that container must keep its elements
    // in place.
    CollPart* start = sucker.addPart("tub0", Vector3f(0.0f, 0.0f, 50.0f), 5.0f, false);
    CollPart& end = sucker.parts.emplace_back();
    end.center = Vector3f(0.0f, 0.0f, 10.0f);
    start->add(&end);
    start->type = COLLTYPE_TUBE;
    putAt(Vector3f(0.0f, 0.0f, 55.0f));
    suckIn(&sucker, start);
    step();
    EXPECT_EQ(suikomi().mPhase, Game::ZibbiSuikomiState::kSliding);
    EXPECT_EQ(zibbi.stickTarget, &sucker);
    // Puts the Zibbi at z 9, just past the tube's end at z 10, so the next frame finishes the
    // slide. It then stops sticking to the sucker and is held by the suction part.
    putAt(Vector3f(0.0f, 0.0f, 9.0f));
    step();
    EXPECT_EQ(suikomi().mPhase, Game::ZibbiSuikomiState::kInside);
    EXPECT_FALSE(zibbi.isStickTo());
    EXPECT_EQ(zibbi.mHolderPart, sucker.suck);
    EXPECT_EQ(zibbi.mainAnimator.listener, nullptr);
}

TEST_F(SuikomiTest, SoundsInsideAndPassesOnlyThroughItsSucker) {
    suckInside();
    key(0);
    EXPECT_EQ(lastSound().id, 10313u);
    EXPECT_EQ(lastSound().channel, 4);
    enemytest::FakeEnemy other;
    EXPECT_TRUE(zibbi.getCurrState()->ignoresCollisionWith(&zibbi, &sucker));
    EXPECT_FALSE(zibbi.getCurrState()->ignoresCollisionWith(&zibbi, &other));
    EXPECT_FALSE(zibbi.getCurrState()->pressable());
}

// The suction interaction hands over its creature's 'suck' part; a creature
// without one has nowhere to hold the Zibbi.
TEST_F(SuikomiTest, TheSuctionInteractionTakesTheSuckPart) {
    // Has no parts at all, so the interaction is refused and the Zibbi goes on walking.
    enemytest::FakeEnemy bare;
    Game::InteractSuikomi_Test none(&bare, 0, nullptr);
    EXPECT_FALSE(zibbi.stimulate(none));
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateWalk);
    Game::InteractSuikomi_Test suck(&sucker, 0, nullptr);
    EXPECT_TRUE(zibbi.stimulate(suck));
    ASSERT_EQ(zibbi.getStateID(), Zibbi::kStateSuikomi);
    EXPECT_EQ(suikomi().mSuctionPart, sucker.suck);
    EXPECT_EQ(suikomi().mTubePart, nullptr);
}

TEST_F(SuikomiTest, ANonEnemySuckerAndAMissingArgumentStop) {
    // A plain creature can be named as the sucker, but the state needs an enemy and stops with the
    // creature's kind in the message.
    Game::Creature thing;
    EXPECT_TRUE(panicsWith(
        [&] {
            putAt(kSuckBottom);
            suckIn(&thing);
            steps(2);
        },
        "not teki (Creature)!"));
    EXPECT_TRUE(panicsWith([&] { request(Zibbi::kStateSuikomi); }, "Z2Assert"));
}

// --- SWALLOWED -------------------------------------------------------------------

struct SwallowedTest : deathtest::ZibbiStateTest {
    enemytest::FakeEnemy enemy;
    MouthCollPart mouth;
};

TEST_F(SwallowedTest, HeldInTheMouthItWaitsLetGoItWalks) {
    // Fixes the starting point: the brain runs its free action here, is stopped while the Zibbi is
    // swallowed, and must be back in that action at the end.
    ASSERT_EQ(zibbi.getCurrActionID(), Zibbi::kActionFree);
    // The Zibbi has to stick to the mouth before the state is entered, as an unstuck one is let go
    // on the first frame.
    zibbi.startStickMouth(&enemy, &mouth);
    // The argument picks the motion, here 12. Without an argument it is 8.
    Game::IntStateArg special(12);
    request(Zibbi::kStateSwallowed, &special);
    EXPECT_EQ(motion(), 12);
    EXPECT_EQ(zibbi.mainAnimator.listener, nullptr);
    EXPECT_EQ(zibbi.getCurrActionID(), -1);
    EXPECT_TRUE(zibbi.isStickToMouth());
    // Holding is silent; the sound comes on the frame after the stick has ended.
    const int sounds = soundCount();
    steps(3);
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateSwallowed);
    EXPECT_EQ(soundCount(), sounds);
    zibbi.endStick();
    step();
    EXPECT_EQ(lastSound().id, 10274u);
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateWalk);
    EXPECT_EQ(zibbi.getCurrActionID(), Zibbi::kActionFree);
}

TEST_F(SwallowedTest, WithoutArgumentMotionEight) {
    // Nothing holds this Zibbi, so it spends no more than one frame in the state. Until then it
    // counts neither as alive nor as callable.
    request(Zibbi::kStateSwallowed);
    EXPECT_EQ(motion(), 8);
    EXPECT_FALSE(zibbi.isAlive());
    EXPECT_FALSE(zibbi.getCurrState()->callable());
    step();
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateWalk);
}

} // namespace
