// Going home and coming out: a Zibbi climbs an onion's leg in and shrinks to
// nothing over the leg's last quarter, or waits by the ship and jumps in,
// shrinking as it flies; one leaving an onion climbs down a leg growing from
// nothing and pops out.
#include <cmath>

#include "Game/Creature.h"
#include "Game/PlayData/PlayData.h"
#include "Game/ZibbiAI/ActEnter.h"
#include "Game/ZibbiAI/ActExit.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiSound.h"
#include "brain_fixture.h"
#include "onyon_fixture.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "zibbi_action_fixture.h"

namespace {

using actiontest::ZibbiActionTest;
using onyontest::FakeOnyon;
using namespace ZibbiAI;

float ratioOn(CollPart* part, const Vector3f& point) {
    Sys::Tube tube;
    part->getTube(tube);
    return tube.getRatio(point);
}

// The leg a seed's first draw picks: int(3 r).
int legOfSeed(uint32_t seed) {
    pc_srand(seed);
    const int leg = int(3.0f * (float(pc_rand()) / 32768.0f));
    pc_srand(seed);
    return leg;
}

struct EnterTest : ZibbiActionTest {
    int startEnter(Game::Creature* onyon) {
        CreatureActionArg arg(onyon);
        enter.init(&arg);
        return enter.startResult();
    }
    // Puts the Zibbi where its walk goes, so that it arrives on the next frame.
    void arriveNow() { zibbi.position = enter.mGotoPos.mTarget; }

    ActEnter enter{&zibbi};
};

TEST_F(EnterTest, IntoAnOnionUpALegShrinkingToNothingOverItsLastQuarter) {
    setFrameTime(0.1f); // 5 along a leg of 100 each frame
    FakeOnyon onyon;
    const int leg = legOfSeed(7);
    EXPECT_EQ(startEnter(&onyon), ACTEXEC_Success);
    ASSERT_EQ(enter.mLeg, onyon.getLeg(leg));
    ASSERT_EQ(enter.mFoot, onyon.getFoot(leg));
    EXPECT_EQ(enter.mState, ActEnter::kWalkToFoot);

    arriveNow();
    EXPECT_EQ(enter.exec(), ACTEXEC_Continue);
    EXPECT_EQ(enter.mState, ActEnter::kClimbLeg);
    EXPECT_EQ(zibbi.stickTarget, &onyon);
    EXPECT_EQ(zibbi.stickPart, enter.mLeg);
    EXPECT_EQ(zibbi.mSound->last.id, ActEnter::kClimbSound);

    const float base = zibbi.getBaseScale();
    int frames = 0;
    int result = ACTEXEC_Continue;
    while (result == ACTEXEC_Continue && frames < 100) {
        result = enter.exec();
        ++frames;
        if (result != ACTEXEC_Continue) break;
        const float p = ratioOn(enter.mLeg, zibbi.position);
        const float expected = p < 0.25f ? base * 4.0f * p : base;
        EXPECT_NEAR(zibbi.scale.x, expected, 1e-4f) << "ratio " << p;
    }
    EXPECT_EQ(result, ACTEXEC_Success);
    EXPECT_GE(frames, 20); // 100 down to just below the start
    EXPECT_LE(frames, 21);
    EXPECT_FALSE(zibbi.isStickTo());
    EXPECT_EQ(zibbi.mSound->last.id, ActEnter::kInSound);
    ASSERT_EQ(onyon.takenIn.size(), 1u);
    EXPECT_EQ(onyon.takenIn[0], &zibbi);
    EXPECT_GE(zibbi.scale.x, 0.0f); // past the start it stays at nothing
}

// The take-in of the onyon itself: counted into the play data's store by
// colour and head stage, then gone, quietly.
TEST_F(EnterTest, TheOnyonCountsTheZibbiByColourAndStageAndKillsIt) {
    Game::ZibbiContainer& stock = Game::playData().mZibbiContainer;
    stock.clear();
    Game::Onyon onyon;
    zibbi.changeShape(Game::Zibbi::Yellow);
    zibbi.changeHappa(Game::Zibbi::Flower);
    onyon.takeIn(&zibbi);
    EXPECT_EQ(stock.getCount(Game::Zibbi::Yellow, Game::Zibbi::Flower), 1);
    EXPECT_EQ(stock.getTotalSum(), 1);
    EXPECT_FALSE(zibbi.Creature::isAlive());
}

struct ShipTest : EnterTest {
    static constexpr float kEntryHeight = 50.0f;

    // The ship's entry point straight ahead of the Zibbi, `distance` away
    // across; the Zibbi has walked to its spot and waits.
    void waitBeside(float distance) {
        ship.entryPoint = Vector3f(0, kEntryHeight, 0);
        startEnter(&ship);
        ASSERT_EQ(enter.mState, ActEnter::kWalkToShip);
        zibbi.position = Vector3f(0, 0, -distance);
        enter.mGotoPos.mTarget = zibbi.position;
        EXPECT_EQ(enter.exec(), ACTEXEC_Continue);
        ASSERT_EQ(enter.mState, ActEnter::kWait);
    }

    FakeOnyon ship{Vector3f(), Game::Onyon::kKindShip};
};

TEST_F(ShipTest, TheWalkGoesToASpotWithin34OfTheEntryPoint) {
    ship.entryPoint = Vector3f(100, 20, -40);
    for (uint32_t seed : {1u, 2u, 99u, 12345u}) {
        pc_srand(seed);
        startEnter(&ship);
        const Vector3f d = enter.mGotoPos.mTarget - ship.entryPoint;
        EXPECT_EQ(d.y, 0.0f);
        EXPECT_LT(std::sqrt(d.x * d.x + d.z * d.z), ActEnter::kShipRing) << seed;
        EXPECT_EQ(enter.mGotoPos.mRadius, ActEnter::kShipArrival);
    }
}

// 1.3 s of waiting: with frames of 0.65 s the jump starts on the second,
// with frames of 0.25 s on the sixth (1.25 s is not yet enough).
TEST_F(ShipTest, ItWaitsOnePointThreeSecondsFacingTheEntryPointBeforeItJumps) {
    const struct {
        float frameTime;
        int waitFrames;
    } cases[] = {{0.65f, 2}, {0.25f, 6}, {0.5f, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frameTime);
        setFrameTime(c.frameTime);
        waitBeside(100.0f);
        EXPECT_FALSE(zibbi.turnsToTargetVelocity());
        int frames = 0;
        while (enter.mState == ActEnter::kWait && frames < 20) {
            zibbi.targetVelocity = Vector3f(5, 0, 5);
            EXPECT_EQ(enter.exec(), ACTEXEC_Continue);
            EXPECT_EQ(zibbi.targetVelocity, Vector3f()); // it stands while it waits
            ++frames;
        }
        EXPECT_EQ(frames, c.waitFrames);
        EXPECT_EQ(enter.mState, ActEnter::kJump);
        EXPECT_EQ(zibbi.mSound->last.id, ActEnter::kJumpSound);
        EXPECT_TRUE(zibbi.isMotion(ActEnter::kJumpMotion));
        enter.cleanup();
    }
}

// The way across is 110.01 and each frame of 1/8 s covers 13.75 of it: after
// the 8th frame 0.01 is left, whose square root share would be below 0.05.
TEST_F(ShipTest, DuringTheJumpTheScaleFallsAsTheRootOfTheShareLeftNeverBelowFiveHundredths) {
    setFrameTime(0.125f);
    const float distance = 110.01f;
    waitBeside(distance);
    enter.mWaitTimer = 0.0f;
    EXPECT_EQ(enter.exec(), ACTEXEC_Continue); // the jump starts
    ASSERT_EQ(enter.mState, ActEnter::kJump);
    const float length = enter.mJumpLength;
    EXPECT_NEAR(length, distance, 1e-3f);
    EXPECT_FLOAT_EQ(enter.mJumpHeight, kEntryHeight - ActEnter::kJumpDrop);

    float expectedScale = 1.0f;
    float t = -length;
    int frames = 0;
    while (ship.takenIn.empty() && frames < 20) {
        const int result = enter.exec();
        ++frames;
        // The scale of the frame before is applied with the frame's place.
        const float h = enter.mJumpHeight;
        EXPECT_NEAR(zibbi.position.z, t, 1e-3f) << frames;
        EXPECT_NEAR(zibbi.position.y, h - h / (length * length) * t * t, 1e-3f) << frames;
        EXPECT_NEAR(zibbi.scale.x, expectedScale, 1e-5f) << frames;
        t += 13.75f;
        expectedScale = t < 0.0f ? std::fmax(std::sqrt(-t / length), ActEnter::kMinScale) : expectedScale;
        EXPECT_EQ(result, t >= 0.0f ? ACTEXEC_Success : ACTEXEC_Continue) << frames;
    }
    EXPECT_EQ(frames, 9);
    EXPECT_FLOAT_EQ(enter.mScale, ActEnter::kMinScale); // 0.01 left: the floor
    ASSERT_EQ(ship.takenIn.size(), 1u);
    EXPECT_EQ(zibbi.mSound->last.id, ActEnter::kInSound);

    enter.cleanup();
    EXPECT_EQ(zibbi.scale.x, zibbi.getBaseScale());
    EXPECT_TRUE(zibbi.isCollisionActive());
}

// Right under the entry point there is no way across to divide by: the
// Zibbi lands at once, and nothing but numbers reach its body.
TEST_F(ShipTest, AJumpFromRightUnderTheEntryPointLandsAtOnceWithoutNaN) {
    setFrameTime(0.125f);
    waitBeside(0.0f);
    enter.mWaitTimer = 0.0f;
    EXPECT_EQ(enter.exec(), ACTEXEC_Continue);
    ASSERT_EQ(enter.mState, ActEnter::kJump);
    EXPECT_EQ(enter.mJumpLength, 0.0f);
    EXPECT_EQ(enter.exec(), ACTEXEC_Success);
    EXPECT_TRUE(actiontest::isFinite(zibbi.position));
    EXPECT_TRUE(actiontest::isFinite(zibbi.scale));
    EXPECT_TRUE(actiontest::isFinite(zibbi.velocity));
    EXPECT_EQ(ship.takenIn.size(), 1u);
}

TEST_F(EnterTest, OnlyAnOnionOrTheShipCanBeEntered) {
    Game::ItemPlant::Plant plant;
    EXPECT_DEATH(startEnter(&plant), "aiEnter\" on line 119");
    EXPECT_DEATH(startEnter(nullptr), "aiEnter\" on line 119");
    EXPECT_DEATH(enter.init(nullptr), "aiEnter\" on line 119");
}

struct ExitTest : ZibbiActionTest {
    void startExit(Game::Creature* onyon) {
        CreatureActionArg arg(onyon);
        leave.init(&arg);
    }
    ActExit leave{&zibbi};
};

// A leg of 100 climbed down at 100 a second in frames of 1/20 s: the ratio
// goes 0.05, 0.10 ... and the Zibbi is full size from 0.25 on.
TEST_F(ExitTest, OutOfAnOnionFromNothingAtTheLegsStartToFullSizeAtAQuarterDown) {
    setFrameTime(0.05f);
    FakeOnyon onyon;
    const int leg = legOfSeed(3);
    startExit(&onyon);
    ASSERT_EQ(leave.mLeg, onyon.getLeg(leg));
    EXPECT_EQ(zibbi.position, leave.mLeg->center);
    EXPECT_EQ(zibbi.stickPart, leave.mLeg);
    EXPECT_EQ(zibbi.scale, Vector3f());
    EXPECT_EQ(zibbi.baseMatrix[0][0], 0.0f);
    EXPECT_EQ(zibbi.mSound->last.id, ActExit::kOutSound);

    const float base = zibbi.getBaseScale();
    int frames = 0;
    int result = ACTEXEC_Continue;
    while (result == ACTEXEC_Continue && frames < 100) {
        result = leave.exec();
        ++frames;
        const float p = ratioOn(leave.mLeg, zibbi.position);
        EXPECT_NEAR(zibbi.scale.x, p < 0.25f ? base * 4.0f * p : base, 1e-4f) << "ratio " << p;
    }
    EXPECT_EQ(result, ACTEXEC_Success);
    EXPECT_GE(frames, 20);
    EXPECT_LE(frames, 21);

    // At the bottom it pops up by up to 300 a second: 240 and a draw up to
    // 60 more, times how far down the leg it came.
    const float p = ratioOn(leave.mLeg, zibbi.position);
    leave.cleanup();
    EXPECT_FALSE(zibbi.isStickTo());
    EXPECT_TRUE(zibbi.turnsToTargetVelocity());
    EXPECT_EQ(zibbi.scale.x, base);
    EXPECT_EQ(zibbi.velocity.x, 0.0f);
    EXPECT_GE(zibbi.velocity.y, 240.0f * p);
    EXPECT_LT(zibbi.velocity.y, 300.0f * p);
}

TEST_F(ExitTest, OnlyAnOnionCanBeLeft) {
    FakeOnyon ship(Vector3f(), Game::Onyon::kKindShip);
    EXPECT_DEATH(startExit(&ship), "aiEnter\" on line 517");
    EXPECT_DEATH(startExit(nullptr), "aiEnter\" on line 517");
}

// Run by the brain, the Zibbi that goes in is counted and gone at the end of
// the climb; the brain is left with nothing running and starts nothing more.
class EnterBrainTest : public braintest::ZibbiFixture {};

TEST_F(EnterBrainTest, TheBrainsZibbiGoesIntoTheOnionAndIsCountedThere) {
    Game::Zibbi z;
    birth(z, Game::Zibbi::Red);
    Game::playData().mZibbiContainer.clear();
    FakeOnyon onyon;
    onyon.reallyTakesIn = true;
    CreatureActionArg arg(&onyon);
    z.mBrain->start(ACT_Enter, &arg);
    auto* enter = static_cast<ActEnter*>(z.mBrain->getCurrAction());
    ASSERT_EQ(z.mBrain->getCurrActionID(), ACT_Enter);
    z.position = enter->mGotoPos.mTarget;
    for (int frame = 0; frame < 200 && z.Creature::isAlive(); ++frame) z.mBrain->exec();
    EXPECT_FALSE(z.Creature::isAlive());
    EXPECT_EQ(Game::playData().mZibbiContainer.getCount(Game::Zibbi::Red, Game::Zibbi::Leaf), 1);
    EXPECT_EQ(z.mBrain->getCurrAction(), nullptr);
    EXPECT_FALSE(z.isStickTo());
    EXPECT_EQ(onyon.firstSticker, nullptr);
}

} // namespace
