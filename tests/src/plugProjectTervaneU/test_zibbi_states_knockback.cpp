/*
 * Throws a Zibbi off its feet and follows it until it walks again, lies down, dies or becomes a
 * sprout. A test enters a state with an argument built on the spot, then sends the events that
 * state waits for: a ground hit, a whistle, an animation key or a plain frame. The checks read the
 * state reached, its inner fields, the last sound, and the death or sprout counts. Order matters
 * in the random cases: the seed is set just before the state is entered, so that the state's own
 * draws can be repeated.
 */
#include <algorithm>
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "Game/CellPyramid.h"
#include "Game/PlayData/GameStat.h"
#include "Game/Items/ItemZibbihead.h"
#include "Game/Navi/Navi.h"
#include "Game/ZibbiStates/KnockBack.h"
#include "Sys/Triangle.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"
#include "tests/src/plugProjectTervaneU/brain_fixture.h"
#include "tests/src/plugProjectTervaneU/zhurt_fixture.h"
#include "tests/src/sysCommonU/panic_expect.h"

namespace {

namespace DeathMgr = Game::DeathMgr;
using Game::BlowStateArg;
using Game::ZibbiKokeDamageState;
using hurttest::Zibbi;

// The states get the attacker, captain and ground by address, so these live in the fixture and
// outlast whatever state a test enters.
struct KnockBackTest : hurttest::HurtTest {
    // The argument is a local and is gone once this returns, so later checks read the state, not
    // the argument. By default nothing but the chance given in headLoss can cost the Zibbi its
    // head.
    void blow(float headLoss, int flags = 0, bool kills = false, Vector3f velocity = {30.0f, 50.0f, 40.0f}) {
        BlowStateArg arg(velocity, headLoss, flags, &attacker, kills);
        enter(Zibbi::kStateBlow, &arg);
    }
    // Calls the current state's landing handler directly, with no falling simulated. The state may
    // change inside the call, so a reference to the old state no longer describes the Zibbi
    // afterwards.
    void land() { current().onGroundHit(&zibbi, &ground); }
    // Puts a recorder in the action's place; it writes entries such as "formation:init" to the
    // shared log. The pointer is returned so that a test can compare it with the action now
    // running.
    braintest::Recorder* watch(int action, const char* tag) {
        return braintest::install(zibbi, action, new braintest::Recorder(&zibbi, tag, log));
    }
    // Frames until the Zibbi walks again, at most `limit`.
    int framesUntilWalking(int limit) {
        // The step comes before the check, so a Zibbi already walking gives 1, not 0. A result of
        // -1 means the limit ran out, which lets callers test for success with "greater than 0".
        for (int i = 1; i <= limit; ++i) {
            step();
            if (zibbi.getStateID() == Zibbi::kStateWalk) return i;
        }
        return -1;
    }

    Game::Creature attacker;
    Game::Navi captain;
    Sys::Triangle ground;
    braintest::Log log;
};

TEST_F(KnockBackTest, TheHeadLossChanceOnLanding) {
    struct Case {
        float chance;
        int happaAfter;
    } const cases[] = {{1.0f, Zibbi::Leaf}, {0.0f, Zibbi::Flower}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chance);
        // The first row leaves a leaf behind, so the flower is put back to give the second row a
        // head it could lose.
        zibbi.changeHappa(Zibbi::Flower);
        blow(c.chance);
        land();
        EXPECT_EQ(zibbi.mHappa, c.happaAfter);
        EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateKokeDamage);
        EXPECT_FLOAT_EQ(state<ZibbiKokeDamageState>(Zibbi::kStateKokeDamage).mLyingTimer, 1.0f);
        // Leaves the lying state so that the next row's blow starts from walking, as the first one
        // did.
        enter(Zibbi::kStateWalk);
    }
}

// The blown Zibbi's cry, or with its head lost at once the petals' sound;
// the trips' voices by their kind; a sigh when it gets up on its own.
TEST_F(KnockBackTest, TheVoicesOfTheKnockBack) {
    blow(0.0f);
    EXPECT_EQ(lastSound(), 10324u);
    // There must be a head to lose, or the petals' sound would have no cause.
    zibbi.changeHappa(Zibbi::Flower);
    blow(0.0f, Game::ZibbiBlowState::kLoseHeadAtOnce);
    EXPECT_EQ(lastSound(), 10310u);
    // With no lying time the Zibbi has nothing to wait for; entering the walk is what brings the
    // sigh.
    Game::KokeDamageStateArg lying(0, 0.0f);
    enter(Zibbi::kStateKokeDamage, &lying);
    enter(Zibbi::kStateWalk);
    EXPECT_EQ(lastSound(), 10303u);
    // The kind of trip is drawn at random, so the expectations follow the kind drawn: kind 1 plays
    // motion 60 and says 10307, another kind plays a different motion and says 10308. Key 200 is
    // the moment of the voice.
    for (uint32_t seed : {1u, 2u, 3u}) {
        pc_srand(seed);
        enter(Zibbi::kStateKoke);
        const bool longFall = state<Game::ZibbiKokeState>(Zibbi::kStateKoke).mKind == 1;
        EXPECT_EQ(zibbi.isMotion(60), longFall);
        key(200);
        EXPECT_EQ(lastSound(), longFall ? 10307u : 10308u);
        enter(Zibbi::kStateWalk);
    }
}

TEST_F(KnockBackTest, FlagFourLosesTheHeadAtOnce) {
    zibbi.changeHappa(Zibbi::Bud);
    // The chance is zero and nothing lands here, so the flag alone must turn the bud into a leaf.
    blow(0.0f, Game::ZibbiBlowState::kLoseHeadAtOnce);
    EXPECT_EQ(zibbi.mHappa, Zibbi::Leaf);
}

TEST_F(KnockBackTest, TheBlownZibbiFacesTheBlowAndRisesByUpToATenthMore) {
    // The same seed is set twice: once to read the first number drawn, once so that the blow draws
    // the same number. This holds only while the rise is the blow's first draw. With r at 0.5, an
    // upward speed of 80 becomes 80 * 1.05 = 84.
    pc_srand(3);
    const float r = float(pc_rand()) / 32768.0f;
    pc_srand(3);
    blow(0.0f, 0, false, {0.0f, 80.0f, 50.0f});
    EXPECT_FLOAT_EQ(zibbi.velocity.y, 80.0f * (1.0f + 0.1f * r));
    // The push runs along +z, so facing the blow means looking back along the flight, half a turn
    // away.
    EXPECT_NEAR(zibbi.faceDir, kPi, 0.01f);
    step();
    // In flight the sideways speed is kept exactly; the slowing belongs to the slide that follows.
    EXPECT_EQ(zibbi.velocity.z, 50.0f);
}

// The kill flag counts a blown-up death, unless an enemy leads the Zibbi.
TEST_F(KnockBackTest, TheKillFlagCountsCauseFiveForThePlayersZibbisOnly) {
    for (bool lured : {false, true}) {
        SCOPED_TRACE(lured);
        // A fresh Zibbi for each row, since the landing kills it.
        Zibbi other;
        zbtest::giveMotions(other, &anims.mgr);
        other.init(nullptr);
        if (lured) other.moverFlags |= Zibbi::kFlagEnemyBorn;
        DeathMgr::clear();
        // No attacker is given, so neither the blow nor the death count may depend on one.
        BlowStateArg arg({0, 10, 0}, 0.0f, 0, nullptr, true);
        other.mFsm->transit(&other, Zibbi::kStateBlow, &arg);
        other.getCurrState()->onGroundHit(&other, &ground);
        EXPECT_EQ(other.getStateID(), Zibbi::kStateDead);
        // The qualified name calls the base class's own check and bypasses any override in Zibbi.
        EXPECT_FALSE(other.Game::Creature::isAlive());
        EXPECT_EQ(deaths(DeathMgr::BlownUp), lured ? 0 : 1);
        // The total is compared as well, so a death booked under a different cause would also
        // fail.
        EXPECT_EQ(allDeaths(), lured ? 0 : 1);
        // Drops the state without running its exit code, as the dead Zibbi is about to go out of
        // scope.
        other.mCurrentState = nullptr;
    }
}

// Cut short by its end key, the flight slides on a motion no key tells the
// end of: its last frame does.
TEST_F(KnockBackTest, ABlowThatNeverLandsWalksWhenItsSlideEnds) {
    blow(0.0f);
    key(1000);
    // Phase 1 is the slide.
    EXPECT_EQ(state<Game::ZibbiBlowState>(Zibbi::kStateBlow).mPhase, 1);
    // 39 frames to the last of its 40, seen on the next.
    EXPECT_EQ(framesUntilWalking(100), 40);
}

// Sliding, the blow's speed falls by a tenth per thirtieth of a second.
TEST_F(KnockBackTest, SlidingSlowsByATenthPerThirtieth) {
    blow(0.0f, 0, false, {20.0f, 0.0f, -10.0f});
    key(1000);
    // Set after the key, so the random rise at the start of the blow cannot disturb the numbers.
    // One frame of a thirtieth turns 20 into 18 and -10 into -9, while the vertical 5 stays.
    zibbi.velocity = {20.0f, 5.0f, -10.0f};
    step();
    EXPECT_EQ(zibbi.velocity.x, 20.0f * 0.9f);
    EXPECT_EQ(zibbi.velocity.z, -10.0f * 0.9f);
    EXPECT_EQ(zibbi.velocity.y, 5.0f);

    // A 60 Hz frame is half a thirtieth, whatever the frame pacing's own
    // scale says.
    setFrameTime(1.0f / 60.0f);
    // Half a thirtieth takes the square root of the factor: 20 * 0.9487 is about 18.97, and two
    // such frames give the same 18 as one long frame.
    zibbi.velocity = {20.0f, 5.0f, -10.0f};
    step();
    EXPECT_FLOAT_EQ(zibbi.velocity.x, 20.0f * std::sqrt(0.9f));
}

TEST_F(KnockBackTest, AWhistledBlownZibbiJoinsTheSquadWhenItGetsUp) {
    braintest::Recorder* formation = watch(Zibbi::kActionFormation, "formation");
    blow(0.0f);
    // The whistle comes in mid-air, before there is a lying state to hear it. The landing must
    // therefore hand it on, which the kWhistled flag checked below shows.
    current().onWhistle(&zibbi, &captain);
    land();
    auto& lying = state<ZibbiKokeDamageState>(Zibbi::kStateKokeDamage);
    EXPECT_TRUE(lying.mFlags & ZibbiKokeDamageState::kWhistled);
    // Whistled, it gets up at once: down, then up, no lying.
    EXPECT_GT(framesUntilWalking(200), 0);
    EXPECT_EQ(zibbi.mCaptain, &captain);
    // The whole log is compared, so a second start of the formation would fail too.
    EXPECT_EQ(log, (braintest::Log{"formation:init"}));
    EXPECT_EQ(formation, zibbi.getCurrAction());
}

TEST_F(KnockBackTest, AWhistledLyingZibbiGetsUpAtOnce) {
    // A lying time of 100 seconds cannot run out in the few frames stepped here, so only the
    // whistle can explain the rise.
    Game::KokeDamageStateArg arg(0, 100.0f);
    enter(Zibbi::kStateKokeDamage, &arg);
    auto& lying = state<ZibbiKokeDamageState>(Zibbi::kStateKokeDamage);
    // The end key of the fall moves the state from phase 0 to phase 1, lying. Phase 2, checked
    // further down, is getting up.
    key(1000);
    EXPECT_EQ(lying.mPhase, 1);
    step(10);
    EXPECT_EQ(lying.mPhase, 1);
    lying.onWhistle(&zibbi, &captain);
    step();
    EXPECT_EQ(lying.mPhase, 2);
    EXPECT_TRUE(zibbi.isMotion(14));
}

// Getting up: free with flag 0x2 (never a Gloamlet), an emotion with 0x8.
TEST_F(KnockBackTest, WhatFollowsGettingUp) {
    struct Case {
        int kind;
        int16_t flags;
        int endState;
        bool free;
    } const cases[] = {
        {Zibbi::Blue, ZibbiKokeDamageState::kFreeAfter, Zibbi::kStateWalk, true},
        {Zibbi::Gloamlet, ZibbiKokeDamageState::kFreeAfter, Zibbi::kStateWalk, false},
        {Zibbi::Blue, 0, Zibbi::kStateWalk, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.flags);
        log.clear();
        zibbi.changeShape(c.kind);
        watch(Zibbi::kActionFree, "free");
        Game::KokeDamageStateArg arg(c.flags, 0.0f);
        enter(Zibbi::kStateKokeDamage, &arg);
        // The bound of 200 frames turns a Zibbi that never gets up into a failed check instead of
        // an endless loop.
        for (int i = 0; i < 200 && zibbi.getStateID() == Zibbi::kStateKokeDamage; ++i) step();
        EXPECT_EQ(zibbi.getStateID(), c.endState);
        EXPECT_EQ(std::count(log.begin(), log.end(), "free:init"), c.free ? 1 : 0);
        // Each row begins from a newly started walk, whatever action or state the row before ended
        // in.
        zibbi.mCurrentState = nullptr;
        zibbi.mFsm->start(&zibbi, Zibbi::kStateWalk, nullptr);
    }
}

// The getting-up motion's end key walks on; a getting-up cut short by
// another motion leads into the emotion the blow asked for.
TEST_F(KnockBackTest, AnEmotionAfterGettingUpWhenTheMotionIsCutShort) {
    Game::KokeDamageStateArg arg(ZibbiKokeDamageState::kEmotionAfter, 0.0f);
    enter(Zibbi::kStateKokeDamage, &arg);
    auto& lying = state<ZibbiKokeDamageState>(Zibbi::kStateKokeDamage);
    key(1000);
    step();
    // The rest only has meaning while the Zibbi is getting up, so the test ends here if it is not.
    ASSERT_EQ(lying.mPhase, 2);
    // Another motion takes over and no end key arrives. The state has to notice the change itself
    // on the next frame.
    zibbi.startMotion(31, 31, nullptr, nullptr);
    step();
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateEmotion);
    EXPECT_TRUE(zibbi.isMotion(49));
}

// Loop keys until the motion is told to stop at its end.
int loopsUntilStop(Zibbi& z, hurttest::HurtTest& test) {
    // Counts the key that brings the stop, so a stop on the first loop gives 1. If 300 keys bring
    // none, the result is -1.
    for (int loops = 1; loops <= 300; ++loops) {
        test.key(1);
        if (z.mainAnimator.flags & SysShape::Animator::kFinishing) return loops;
    }
    return -1;
}

TEST_F(KnockBackTest, ATripStrugglesThreeToSixLoops) {
    std::set<int> seen;
    // There are 119 seeds for four possible lengths, enough for each to turn up. A trip that never
    // stopped would put -1 in the set and fail the comparison.
    for (uint32_t seed = 1; seed < 120; ++seed) {
        pc_srand(seed);
        enter(Zibbi::kStateKoke);
        seen.insert(loopsUntilStop(zibbi, *this));
        enter(Zibbi::kStateWalk);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));
}

TEST_F(KnockBackTest, AWhistleEndsTheTripAfterTheCurrentLoop) {
    enter(Zibbi::kStateKoke);
    current().onWhistle(&zibbi, &captain);
    // Without the whistle a trip lasts at least three loops, so a count of 1 can only come from
    // it.
    EXPECT_EQ(loopsUntilStop(zibbi, *this), 1);
    key(1000);
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateWalk);
}

// The sprout manager is reached through a global pointer, while the manager itself is a member
// here. The pointer is therefore cleared in TearDown, before the member is destroyed.
struct FallMeckTest : KnockBackTest {
    void SetUp() override {
        KnockBackTest::SetUp();
        Game::ItemZibbihead::mgr = &sprouts;
    }
    void TearDown() override {
        Game::ItemZibbihead::mgr = nullptr;
        KnockBackTest::TearDown();
    }
    void fall(bool bury) {
        Game::IntStateArg arg(bury ? 1 : 0);
        enter(Zibbi::kStateFallMeck, &arg);
    }
    // All the Zibbis are booked under one colour after a clear, so the total equals the count
    // passed in.
    static void walkingOnTheMap(int count) {
        Game::GameStat::mFieldZibbis.clear();
        Game::GameStat::mFieldZibbis.mCounts[Zibbi::Red] = count;
    }
    int sproutsUsed() { return sprouts.usedCount(); }
    Game::ItemZibbihead::Mgr sprouts;
};

TEST_F(FallMeckTest, NinetyNineWalkingZibbisLeaveNoRoomForASprout) {
    struct Case {
        int walking;
        bool buries;
    } const cases[] = {{99, false}, {98, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.walking);
        sprouts.clear();
        walkingOnTheMap(c.walking);
        Zibbi other;
        zbtest::giveMotions(other, &anims.mgr);
        other.init(nullptr);
        other.changeShape(Zibbi::Yellow);
        // Set a second time because making and recolouring the Zibbi may change the counts. The
        // landing has to see exactly 99, which is full, or 98, which leaves one place.
        walkingOnTheMap(c.walking);
        Game::IntStateArg arg(1);
        other.mFsm->transit(&other, Zibbi::kStateFallMeck, &arg);
        other.getCurrState()->onGroundHit(&other, &ground);
        EXPECT_EQ(sproutsUsed(), c.buries ? 1 : 0);
        EXPECT_EQ(other.Game::Creature::isAlive(), !c.buries);
        if (c.buries) {
            ASSERT_NE(sprouts.getUsed(0), nullptr);
            // Yellow differs from the red used for the crowd, so the sprout's colour must come
            // from the buried Zibbi.
            EXPECT_EQ(sprouts.getUsed(0)->colour, Zibbi::Yellow);
        } else {
            EXPECT_EQ(other.getStateID(), Zibbi::kStateWalk);
        }
        other.mCurrentState = nullptr;
    }
}

// A fall told to bury does not ask the floor; one that is not does.
TEST_F(FallMeckTest, TheBuryFlagSkipsTheFloorsBurialCode) {
    ground.code = MapCode::Code(0x40); // unburiable
    // Ten is far below the limit of 99, so lack of room cannot be what prevents the burial.
    walkingOnTheMap(10);
    fall(false);
    land();
    EXPECT_EQ(sproutsUsed(), 0);
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateWalk);
    fall(true);
    land();
    EXPECT_EQ(sproutsUsed(), 1);
    EXPECT_FALSE(zibbi.Game::Creature::isAlive());
    zibbi.mCurrentState = nullptr;
}

// The floor is asked only without the bury flag; near a hole it says no.
TEST_F(FallMeckTest, NextToAHoleOnlyAFallToldToBuryBuries) {
    hurttest::TestPyramid cells;
    Game::Creature hole;
    // The hole lies 50 units along x from where the Zibbi is put.
    cells.file(hole, Game::Creature::kTypeHole, Vector3f(550, 0, 500));
    zibbi.position = Vector3f(500, 0, 500);
    walkingOnTheMap(10);
    fall(false);
    land();
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateWalk);
    EXPECT_EQ(sproutsUsed(), 0);
    fall(true);
    land();
    EXPECT_EQ(sproutsUsed(), 1);
    zibbi.mCurrentState = nullptr;
    // Taken out while both objects exist: the hole was declared last and is destroyed first, and
    // the cells must not be left listing it.
    cells.takeOut(hole);
}

TEST_F(FallMeckTest, NoSproutManagerOrNoFloorMeansWalking) {
    // Both falls are told to bury, so the walk comes from the lack of a floor in the first and of
    // a manager in the second.
    fall(true);
    current().onGroundHit(&zibbi, nullptr);
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateWalk);
    Game::ItemZibbihead::mgr = nullptr;
    fall(true);
    land();
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateWalk);
    EXPECT_EQ(sproutsUsed(), 0);
}

TEST_F(KnockBackTest, ABlowWithoutItsArgumentAndAnyFlickStop) {
    // The blow reads its speed and flags from the argument, so entering it without one must stop
    // with this exact message.
    EXPECT_TRUE(panicsWith([&] { enter(Zibbi::kStateBlow); }, "flick needs ZibbiBlowInitArg !\n"));
    EXPECT_TRUE(panicsWith([&] { enter(Zibbi::kStateFlick); }, "flick:init:erase\n"));
}

} // namespace
