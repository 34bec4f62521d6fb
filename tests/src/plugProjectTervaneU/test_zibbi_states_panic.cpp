/*
 * Sets a Zibbi on fire, drowns, gasses, frightens or lures it, and checks how that panic sounds,
 * steers, ends and can be interrupted. A test enters the state with a kind, and that kind decides
 * the voice, the effect worn, the cutscene and whether the end is a counted death. Frames run the
 * panic's clock down, while a whistle can end it early. Between rounds the current state is
 * cleared and the walk started afresh, because a panicking Zibbi refuses many ordinary changes of
 * state. The last group covers fleeing from nearby creatures.
 */
#include <string>

#include <gtest/gtest.h>

#include "Game/CellPyramid.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "efx/TZbkEffect.h"
#include "Game/ZibbiStates/Panic.h"
#include "Game/Zibbi/ZibbiParms.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/src/plugProjectTervaneU/brain_fixture.h"
#include "tests/src/plugProjectTervaneU/zhurt_fixture.h"
#include "tests/src/sysCommonU/panic_expect.h"

namespace {

namespace DeathMgr = Game::DeathMgr;
using Game::ZibbiPanicState;
using hurttest::Zibbi;

struct PanicTest : hurttest::HurtTest {
    // The kind is the whole argument and is passed on unchecked, so a test can also send one out
    // of range.
    void panic(int kind) {
        Game::PanicStateArg arg(kind);
        enter(Zibbi::kStatePanic, &arg);
    }
    // The reference is to the state object itself, so a test can read its timer and direction or
    // change its kind in place.
    ZibbiPanicState& panicState() { return state<ZibbiPanicState>(Zibbi::kStatePanic); }
    // Frames until the panic ends (the Zibbi leaves PANIC), at most `limit`.
    int framesInPanic(int limit) {
        // Returns the number of the frame on which the panic was left, or -1 if it outlasts the
        // limit. It does not say where the Zibbi went, so callers check that separately.
        for (int i = 1; i <= limit; ++i) {
            step();
            if (zibbi.getStateID() != Zibbi::kStatePanic) return i;
        }
        return -1;
    }
    Game::Navi captain;
};

// Fire and water kill with their causes, gas with its own and the gassed
// death motion; a frightened Zibbi calms down, a lured one dies uncounted.
TEST_F(PanicTest, TheEndOfThePanicTimeByKind) {
    struct Case {
        int kind;
        int endState;
        int cause; // -1: none counted
    } const cases[] = {
        {ZibbiPanicState::kFire, Zibbi::kStateDying, DeathMgr::Burnt},
        {ZibbiPanicState::kBubble, Zibbi::kStateDying, DeathMgr::Drowned},
        {ZibbiPanicState::kGas, Zibbi::kStateDying, DeathMgr::Poisoned},
        {ZibbiPanicState::kFright, Zibbi::kStateWalk, -1},
        {ZibbiPanicState::kLured, Zibbi::kStateDying, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        DeathMgr::clear();
        enter(Zibbi::kStateWalk);
        // This dying state keeps the argument it was entered with. A new one is installed for each
        // row, so what it holds cannot come from an earlier kind.
        auto* dying = new braintest::ArgState<Game::DyingStateArg>(Zibbi::kStateDying);
        braintest::replaceState(zibbi, dying);
        // At 30 frames a second, 3 s plus a tenth is 3.3 s, or 99 frames. The limit of 200 leaves
        // plenty for the kinds that look up first.
        panic(c.kind);
        // 3 s of p055, at most a tenth more; kinds 3 and 4 first look up.
        EXPECT_GT(framesInPanic(200), 0);
        EXPECT_EQ(zibbi.getStateID(), c.endState);
        // The total is checked beside the single cause, so that the frightened and lured rows
        // prove no death was booked anywhere.
        EXPECT_EQ(allDeaths(), c.cause < 0 ? 0 : 1);
        if (c.cause >= 0) {
            EXPECT_EQ(deaths(c.cause), 1);
        }
        if (c.kind == ZibbiPanicState::kGas) {
            // The argument must exist before its motion number is read on the next line.
            ASSERT_TRUE(dying->last.has_value());
            EXPECT_EQ(dying->last->first, 62);
        }
        zibbi.mCurrentState = nullptr;
        zibbi.mFsm->start(&zibbi, Zibbi::kStateWalk, nullptr);
    }
}

// Each kind calls out on channel 7, again at every turn of its run.
TEST_F(PanicTest, TheVoiceOfEachKind) {
    // Indexed by the panic's kind, 0 to 4; the last three share one voice.
    const uint32_t voices[] = {10252, 10315, 10362, 10362, 10362};
    for (int kind = 0; kind <= ZibbiPanicState::kLured; ++kind) {
        SCOPED_TRACE(kind);
        // The sound count starts over for each kind, so earlier calls do not carry into this
        // round.
        zibbi.mSound->count = 0;
        panic(kind);
        EXPECT_EQ(lastSound(), voices[kind]);
        EXPECT_EQ(lastChannel(), 7);
        // Dying is one of the states a panic may be left for. The lines after it then put the
        // Zibbi back to walking without asking the state.
        enter(Zibbi::kStateDying);
        zibbi.mCurrentState = nullptr;
        zibbi.mFsm->start(&zibbi, Zibbi::kStateWalk, nullptr);
    }
    // The gassed Zibbi's hop says its own line.
    panic(ZibbiPanicState::kGas);
    step();
    EXPECT_EQ(lastSound(), 10320u);
}

TEST_F(PanicTest, PanicTimeIsP055WithUpToATenthMore) {
    // A value other than the usual 3 s shows that the time is read from the parameter. With r at
    // 0.5 the panic would last 6 * 1.05 = 6.3 s.
    zibbi.zibbiParms().zibbiParms.fireDeathTime.value = 6.0f;
    pc_srand(5);
    const float r = float(pc_rand()) / 32768.0f;
    // Seeding again makes the panic draw the number just read into r, as long as the time is its
    // first draw.
    pc_srand(5);
    panic(ZibbiPanicState::kFire);
    EXPECT_FLOAT_EQ(panicState().mPanicTime, 6.0f * (1.0f + 0.1f * r));
}

TEST_F(PanicTest, ABurningZibbiWhistledInTimeSurvivesWithItsFireOut) {
    panic(ZibbiPanicState::kFire);
    EXPECT_TRUE(zibbi.mEffect->mFlags & efx::TZbkEffect::kMoe);
    // One second at 30 frames a second, well inside the burning time.
    step(30);
    current().onWhistle(&zibbi, &captain);
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateWalk);
    EXPECT_FALSE(zibbi.mEffect->mFlags & efx::TZbkEffect::kMoe);
    // Putting the fire out starts the smoke: its counter is set and its context gains a parent,
    // while the first fire context loses its own.
    EXPECT_EQ(zibbi.mEffect->mSmokeCounter, 60);
    EXPECT_NE(zibbi.mEffect->mSmokeContext.parent, nullptr);
    EXPECT_EQ(zibbi.mEffect->mFireContexts[0].parent, nullptr);
    // Twice as long as the longest panic, so a clock still running after the rescue would have
    // killed the Zibbi by now.
    step(200);
    EXPECT_TRUE(zibbi.isAlive());
    EXPECT_EQ(allDeaths(), 0);
}

// A Zibbi dies of its panic wearing what killed it.
TEST_F(PanicTest, DyingKeepsTheEffectsLeavingOtherwiseStopsThem) {
    panic(ZibbiPanicState::kBubble);
    EXPECT_TRUE(zibbi.mEffect->mFlags & efx::TZbkEffect::kBubble);
    enter(Zibbi::kStateDying);
    EXPECT_TRUE(zibbi.mEffect->mFlags & efx::TZbkEffect::kBubble);

    zibbi.mCurrentState = nullptr;
    zibbi.mFsm->start(&zibbi, Zibbi::kStateWalk, nullptr);
    panic(ZibbiPanicState::kFire);
    // Drowning is also a permitted way out of a panic, but unlike dying it takes the fire off.
    enter(Zibbi::kStateDrown);
    EXPECT_FALSE(zibbi.mEffect->mFlags & efx::TZbkEffect::kMoe);
}

TEST_F(PanicTest, AGassedZibbiSavedByTheWhistleIsImmuneForNinetyTicks) {
    zibbi.changeShape(Zibbi::Red);
    panic(ZibbiPanicState::kGas);
    current().onWhistle(&zibbi, &captain);
    EXPECT_FALSE(zibbi.mEffect->mFlags & efx::TZbkEffect::kGas);
    Game::InteractGas gas(nullptr, 0.0f);
    // After 89 ticks the gas is still refused; the ninetieth, further down, ends the protection
    // and the same gas then works.
    for (int tick = 0; tick < 89; ++tick) zibbi.tickSearchPause();
    EXPECT_FALSE(zibbi.stimulate(gas));
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateWalk);
    zibbi.tickSearchPause();
    EXPECT_TRUE(zibbi.stimulate(gas));
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStatePanic);
}

TEST_F(PanicTest, WhatAPanickingZibbiMayLeaveFor) {
    panic(ZibbiPanicState::kFire);
    // Two separate questions are put to the state. transittable lists where a burning Zibbi may
    // go, while acceptsTransit decides which requests are let through; a second panic passes the
    // first and fails the second, and the walk does the reverse.
    ZibbiPanicState& s = panicState();
    for (Zibbi::StateID id :
         {Zibbi::kStateHanged, Zibbi::kStateFlying, Zibbi::kStateDrown, Zibbi::kStateSwallowed, Zibbi::kStatePressed,
          Zibbi::kStatePanic, Zibbi::kStateDenkiDying, Zibbi::kStateDying, Zibbi::kStateSuikomi})
        EXPECT_TRUE(s.transittable(id)) << id;
    for (Zibbi::StateID id :
         {Zibbi::kStateWalk, Zibbi::kStateKokeDamage, Zibbi::kStateBlow, Zibbi::kStateEmotion, Zibbi::kStateDead})
        EXPECT_FALSE(s.transittable(id)) << id;
    for (Zibbi::StateID id : {Zibbi::kStatePanic, Zibbi::kStateFallMeck, Zibbi::kStateBlow})
        EXPECT_FALSE(s.acceptsTransit(&zibbi, id)) << id;
    EXPECT_TRUE(s.acceptsTransit(&zibbi, Zibbi::kStateWalk));
    // A frightened Zibbi may leave for anything.
    s.mKind = ZibbiPanicState::kFright;
    EXPECT_TRUE(s.transittable(Zibbi::kStateWalk));
    // A second panic, a fall or a blow is dropped.
    Game::PanicStateArg gas(ZibbiPanicState::kGas);
    s.mKind = ZibbiPanicState::kFire;
    // The request carries gas, so a kind still reading fire shows that the state was not entered
    // again.
    enter(Zibbi::kStatePanic, &gas);
    EXPECT_EQ(s.mKind, ZibbiPanicState::kFire);
}

TEST_F(PanicTest, EvenAndOddZibbisTurnOppositeWays) {
    float turned[2];
    for (int number : {0, 1}) {
        zibbi.mCreatureID = number;
        zibbi.faceDir = 1.0f;
        // Seed, facing and kind are the same in both rounds, so the creature's number is the only
        // difference. The turns must then be equal in size and opposite in sign.
        pc_srand(11);
        panic(ZibbiPanicState::kFire);
        step(5); // the first turn comes after 0.1 s
        turned[number] = angleDifference(panicState().mRunDirection, 1.0f);
        zibbi.mCurrentState = nullptr;
        zibbi.mFsm->start(&zibbi, Zibbi::kStateWalk, nullptr);
    }
    EXPECT_GT(turned[0], 0.0f);
    EXPECT_LT(turned[1], 0.0f);
    EXPECT_FLOAT_EQ(turned[0], -turned[1]);
}

// The game system is reached through a global, so it is set for these tests and cleared before the
// member dies. Cutscenes need active play, hence the flag.
struct PanicCutsceneTest : PanicTest {
    void SetUp() override {
        PanicTest::SetUp();
        Game::gameSystem = &system;
        system.mFlags |= Game::GAMESYS_ACTIVE_PLAY;
    }
    void TearDown() override {
        Game::gameSystem = nullptr;
        PanicTest::TearDown();
    }
    // Starts another panic without going through the first one's exit, and leaves the save's flags
    // alone, since they are what the repeat is about.
    void again(int kind) {
        zibbi.mCurrentState = nullptr;
        zibbi.mFsm->start(&zibbi, Zibbi::kStateWalk, nullptr);
        panic(kind);
    }
    Game::MoviePlayer movies;
    Game::GameSystem system{nullptr};
};

TEST_F(PanicCutsceneTest, TheFirstPanicOfEachKindShowsItsCutsceneTwoSecondsIn) {
    // Quarter-second frames add up exactly in floating point: seven make 1.75 s, still too early,
    // and the eighth reaches 2 s.
    setFrameTime(0.25f);
    panic(ZibbiPanicState::kFire);
    step(7);
    EXPECT_EQ(movies.mRequests, 0);
    step();
    ASSERT_EQ(movies.mRequests, 1);
    EXPECT_STREQ(movies.mLastRequest, "x16_hiba");
    EXPECT_EQ(movies.focusCreature, &zibbi);
    EXPECT_TRUE(Game::playData().isDemoFlag(47));
    // Once per kind and save.
    again(ZibbiPanicState::kFire);
    // 2.5 s goes past the cutscene's moment but stays short of the panic's 3 s, so the Zibbi is
    // still panicking.
    step(10);
    EXPECT_EQ(movies.mRequests, 1);
    again(ZibbiPanicState::kGas);
    step(8);
    EXPECT_EQ(movies.mRequests, 2);
    EXPECT_TRUE(Game::playData().isDemoFlag(52));
    // The frightened kinds have none.
    again(ZibbiPanicState::kFright);
    step(10);
    EXPECT_EQ(movies.mRequests, 2);
}

TEST_F(PanicCutsceneTest, NoCutsceneOutsideStoryPlay) {
    setFrameTime(0.25f);
    system.mMode = Game::GAME_MODE_VERSUS;
    panic(ZibbiPanicState::kBubble);
    step(10);
    EXPECT_EQ(movies.mRequests, 0);
    // The flag stays unset as well, so the first showing is not used up by a versus game.
    EXPECT_FALSE(Game::playData().isDemoFlag(51));
}

// The Zibbi is placed before the state is entered, so the distances in the tests count from (500,
// 0, 500).
struct EscapeTest : PanicTest {
    void SetUp() override {
        PanicTest::SetUp();
        zibbi.position = Vector3f(500, 0, 500);
        enter(Zibbi::kStateEscape);
    }
    hurttest::TestPyramid cells;
    Game::Creature enemy;
};

TEST_F(EscapeTest, WithNoCreatureWithinReachTheZibbiDoesNotSteer) {
    // 210 units away, which is out of reach; the nearer creature in the next test is at 100. The
    // odd target velocity set below would show even a small attempt to steer.
    cells.file(enemy, Game::Creature::kTypeTeki, Vector3f(500, 0, 710));
    zibbi.targetVelocity = {1.0f, 2.0f, 3.0f};
    step(5);
    EXPECT_EQ(zibbi.targetVelocity, Vector3f(1.0f, 2.0f, 3.0f));
    cells.takeOut(enemy);
}

TEST_F(EscapeTest, ANearCreatureIsFled) {
    cells.file(enemy, Game::Creature::kTypeTeki, Vector3f(500, 0, 600));
    step();
    EXPECT_NE(zibbi.targetVelocity, Vector3f(0.0f, 0.0f, 0.0f));
    // The flight is level, whatever direction is chosen.
    EXPECT_EQ(zibbi.targetVelocity.y, 0.0f);
    cells.takeOut(enemy);
}

TEST_F(PanicTest, WithoutItsKindThePanicStops) {
    // The kind comes from the argument, so there is no panic to begin without one.
    EXPECT_TRUE(panicsWith([&] { enter(Zibbi::kStatePanic); }, "Z2Assert"));
    // A kind the tables do not know would read past them.
    for (int kind : {-1, 5})
        EXPECT_TRUE(panicsWith([&] { panic(kind); }, "unknown panic kind " + std::to_string(kind)));
}

} // namespace
