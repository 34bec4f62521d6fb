// The frogs: their parameter groups, the leap's reach and arc, the press,
// the way home, the sounds on land and in water, and the captain preference.
#include <gtest/gtest.h>

#include <cmath>

#include "Game/Zibbi/AIConstants.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "sysMath.h"
#include "tests/src/plugProjectBrasselU/kabuto_fixture.h"
#include "tests/support/live_emitters.h"
// The creatures of this program make their effect requests of a Zibbi
// effect manager, as in play (one source of the program says so).
#include "tests/support/creature_effects_present.h"

using namespace Game;
using zbtest::BossWorld;
using zbtest::kFrame30;
using zbtest::kFrame90;

namespace {

// Key handed to frame() for the end of an animation. States that wait for it change on that frame,
// while frame() without a key only lets time pass.
constexpr int kEnd = 1000;

// Both enemy groups hold an entry tagged fp01, so only the group name tells the two values apart.
// Every other entry is left out and keeps its default.
std::string frogParmText(const char* commonFp01, const char* ownFp01) {
    zbtest::ParamTextWriter w;
    w.begin("Creature::Property").end();
    w.begin("EnemyParmsBase").entry("fp01", 4, commonFp01).end();
    w.begin("FrogParms").entry("fp01", 4, ownFp01).end();
    return w.str();
}

// Leaves y out: the 400 of upward speed at take-off would swamp the ground speed the leap tests
// compare.
float horizontalSpeed(const Vector3f& v) { return std::hypot(v.x, v.z); }

} // namespace

TEST(Frog, TheOwnGroupsAirTimeIsNotTheCommonCollisionRadius) {
    Frog::Parms parms;
    // Two different values, so a reader that mixes up the groups fails on either check below.
    std::string text = frogParmText("12.000000", "2.500000");
    zbtest::TextStream stream(text);
    EXPECT_TRUE(parms.readChecked(stream));
    EXPECT_EQ(parms.proper.airTime.value, 2.5f);
    EXPECT_EQ(parms.general.mapCollRadius.value, 12.0f);
    // The text has no entry for these three, so they show that reading a partial group leaves the
    // defaults alone.
    EXPECT_EQ(parms.proper.jumpSpeed.value, 400.0f);
    EXPECT_EQ(parms.proper.failChance.value, 0.2f);
    EXPECT_EQ(parms.proper.fallSpeed.value, 300.0f);
}

TEST(Frog, AZibbiCloseInFrontIsLeaptAtWithASpeedThatNeverRises) {
    BossWorld world(kFrame90);
    zbtest::TestFrog f;
    f.bear();
    zbtest::InteractionStub zibbi = zbtest::zibbiStub();
    zibbi.at = Vector3f(0.0f, 0.0f, 50.0f);
    f.seen = &zibbi;
    ASSERT_EQ(f.state(), Frog::kWait);
    f.frame(kEnd);
    ASSERT_EQ(f.state(), Frog::kJump);
    EXPECT_EQ(f.jumpTarget.z, 50.0f);
    // Key 2 is the take-off: it sets the launch velocity and starts the flying step.
    f.frame(2);
    EXPECT_TRUE(f.statusFlags & EnemyBase::Underground) << "the flying step runs";
    float speed = horizontalSpeed(f.velocity);
    // A speed that falls evenly to zero over the air time covers half of speed times time. To
    // cover 50 in 1.5 s it must start at 2 * 50 / 1.5, about 66.7.
    EXPECT_NEAR(speed, 2.0f * 50.0f / 1.5f, 0.01f);
    EXPECT_EQ(f.velocity.y, 400.0f);

    // The flight at 90 frames a second: the speed only falls, and the frog
    // comes to rest above the Zibbi as the air time runs out.
    for (int i = 0; i < 200 && f.airTimer < 1.5f; ++i) {
        // simulateFlying updates the velocity, and the test moves the position itself. An air time
        // of 1.5 s is about 135 steps at 90 a second, so the bound of 200 only matters if airTimer
        // stops growing.
        f.simulateFlying(kFrame90);
        f.position += f.velocity * kFrame90;
        const float now = horizontalSpeed(f.velocity);
        ASSERT_LE(now, speed + 1e-3f) << "frame " << i;
        speed = now;
    }
    EXPECT_NEAR(f.position.z, 50.0f, 2.0f);
    // One step past the air time, both the ground speed and the rise must be exactly zero, not
    // merely small.
    f.simulateFlying(kFrame90);
    EXPECT_EQ(horizontalSpeed(f.velocity), 0.0f);
    EXPECT_EQ(f.velocity.y, 0.0f) << "it hangs at the top";
}

TEST(Frog, AnAirTimeOfZeroGivesNoReachAndOneLine) {
    BossWorld world(kFrame30);
    zbtest::TestFrog f;
    f.bear();
    // The launch speed is twice the distance over the air time, so zero here would give an
    // infinite speed. The target stays 50 away so that the distance is not zero as well.
    f.parmSet.proper.airTime.value = 0.0f;
    f.jumpTarget = Vector3f(0.0f, 0.0f, 50.0f);
    testing::internal::CaptureStdout();
    // Launched twice, so that a message printed at each launch would show up as two lines.
    f.launchJump();
    f.launchJump();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(horizontalSpeed(f.velocity), 0.0f);
    EXPECT_TRUE(std::isfinite(f.velocity.x));
    EXPECT_LE(std::count(out.begin(), out.end(), '\n'), 1) << out;
}

TEST(Frog, ThePressReachesOnlyGroundedCaptainsAndZibbisAndNeverWhilePetrified) {
    BossWorld world(kFrame30);
    zbtest::TestFrog f;
    f.bear();
    // Only its address is used: a floorTriangle that is not null marks a creature as grounded.
    Sys::Triangle floor;
    struct Case {
        const char* what;
        bool pressing;
        bool grounded;
        bool petrified;
        int kind;
        int presses;
    };
    // Each case that expects no press differs from one of the first two in a single condition, so
    // a failure names the condition that broke.
    const Case cases[] = {
        {"a grounded captain", true, true, false, Creature::kTypeNavi, 1},
        {"a grounded Zibbi", true, true, false, Creature::kTypeZibbi, 1},
        {"an airborne Zibbi", true, false, false, Creature::kTypeZibbi, 0},
        {"petrified", true, true, true, Creature::kTypeNavi, 0},
        {"not falling", false, true, false, Creature::kTypeNavi, 0},
        {"another kind", true, true, false, Creature::kTypeTeki, 0},
    };
    for (const Case& c : cases) {
        zbtest::InteractionStub other(c.kind);
        other.floorTriangle = c.grounded ? &floor : nullptr;
        f.pressing = c.pressing;
        // One frog serves all the cases, so the flag has to be cleared as well as set, or the
        // petrified case would leak into those after it.
        f.statusFlags = c.petrified ? (f.statusFlags | EnemyBase::Petrified) : (f.statusFlags & ~EnemyBase::Petrified);
        // Cleared before each collision, otherwise the last check would pass on the flag left by
        // the case before.
        f.statusFlags &= ~uint32_t(EnemyBase::CollisionEventSet);
        CollEvent event;
        event.other = &other;
        f.collisionCallback(event);
        EXPECT_EQ(other.count(), c.presses) << c.what;
        EXPECT_TRUE(f.statusFlags & EnemyBase::CollisionEventSet) << c.what << ": recorded in every case";
        other.floorTriangle = nullptr;
    }
}

TEST(Frog, AFarLandingLeadsHomeAndALongHopMovesTheHomeAhead) {
    BossWorld world(kFrame30);
    zbtest::TestFrog f;
    f.bear();
    f.homePosition = Vector3f(0.0f, 0.0f, 0.0f);
    // 300 from home is far enough to send the frog back after landing; the 100 used at the end of
    // this test is not.
    f.position = Vector3f(0.0f, 0.0f, 300.0f);
    f.transitTo(Frog::kAttack);
    f.frame(kEnd);
    ASSERT_EQ(f.state(), Frog::kTurnToHome);
    // The turn chooses the next state once the frog faces home, but the state itself changes only
    // at the end key that follows.
    for (int i = 0; i < 300 && f.nextState < 0; ++i) f.frame();
    EXPECT_EQ(f.nextState, Frog::kGoHome);
    f.frame(kEnd);
    ASSERT_EQ(f.state(), Frog::kGoHome);
    // Key 2 opens a hop and key 3 closes it. hopping and StoneDeferred are set and cleared
    // together.
    f.frame(2);
    EXPECT_TRUE(f.hopping);
    EXPECT_TRUE(f.statusFlags & EnemyBase::StoneDeferred);
    // 300 frames at 30 a second are 10 s, enough to run past the limit on the way home.
    for (int i = 0; i < 300; ++i) f.frame();
    // 7.5 s passed without arriving: the new home lies just ahead.
    EXPECT_LT(distance2D(f.homePosition.x, f.homePosition.z, f.position.x, f.position.z),
              f.parmSet.general.homeRadius.value);
    EXPECT_EQ(f.nextState, Frog::kWait);
    f.frame(3);
    EXPECT_FALSE(f.hopping);
    EXPECT_FALSE(f.statusFlags & EnemyBase::StoneDeferred);

    // A near landing waits.
    f.position = Vector3f(0.0f, 0.0f, 100.0f);
    f.transitTo(Frog::kAttack);
    f.frame(kEnd);
    EXPECT_EQ(f.state(), Frog::kWait);
}

TEST(Frog, TakeOffAndLandingSoundsOnLandAndInWater) {
    struct Case {
        bool water;
        uint32_t takeOff, landing;
    };
    const Case cases[] = {{false, 0x5825, 0x5827}, {true, 0x582C, 0x582D}};
    for (const Case& c : cases) {
        BossWorld world(kFrame30);
        zbtest::TestFrog f;
        f.bear();
        f.waterBox = c.water ? world.map.water : nullptr;
        f.transitTo(Frog::kJump);
        // The take-off sound comes with key 2, while the landing sound below is there as soon as
        // attack is entered, with no frame between.
        f.frame(2);
        EXPECT_EQ(f.sound.lastSound, c.takeOff) << c.water;
        f.transitTo(Frog::kAttack);
        EXPECT_EQ(f.sound.lastSound, c.landing) << c.water;
        f.waterBox = nullptr;
    }
}

TEST(Frog, AnEndEventWithNoNextStateKeepsTheState) {
    BossWorld world(kFrame30);
    zbtest::TestFrog f;
    f.bear();
    f.transitTo(Frog::kTurnToHome);
    f.homePosition = Vector3f(0.0f, 0.0f, -500.0f); // behind: no choice yet
    f.frame();
    ASSERT_EQ(f.nextState, -1);
    // nextState is still -1, which is no state at all, so the end key must not be turned into a
    // transition.
    f.frame(kEnd);
    EXPECT_EQ(f.state(), Frog::kTurnToHome);
}

TEST(Frog, ANewFrogIsCalmAndTheMaroFrogHasItsOwnType) {
    BossWorld world(kFrame30);
    zbtest::TestFrog f;
    f.bear();
    // A new frog starts with its alert timer at 128, and at that value it searches with the plain
    // sight angle.
    EXPECT_EQ(f.alertTimer, 128.0f);
    EXPECT_EQ(f.getSearchAngle(), f.parmSet.general.sightAngle.value);
    zbtest::TestMaroFrog m;
    EXPECT_EQ(m.getEnemyTypeID(), 18);
    EXPECT_EQ(f.getEnemyTypeID(), 17);
}

// The last living captain in the manager's order within fp20 and fp21 of
// the facing becomes the MaroFrog's jump target; the frog keeps its own.
TEST(Frog, TheMaroFrogPrefersACaptainInReach) {
    BossWorld world(kFrame30);
    Game::NaviMgr navis;
    navis.alloc(2);
    Game::Navi* first = navis.birth();
    Game::Navi* second = navis.birth();
    first->init(nullptr);
    second->init(nullptr);
    // The frog finds captains through this global. It points at a local manager, so it is set back
    // to null before the test returns.
    Game::naviMgr = &navis;
    first->setPosition(Vector3f(5.0f, 0.0f, 40.0f), false);
    // The second captain is farther off than the first, 60 against 40 ahead, so its win shows that
    // order decides and not distance.
    second->setPosition(Vector3f(-5.0f, 0.0f, 60.0f), false);

    zbtest::TestMaroFrog m;
    m.bear();
    zbtest::InteractionStub zibbi = zbtest::zibbiStub();
    zibbi.at = Vector3f(0.0f, 0.0f, 30.0f);
    m.seen = &zibbi;
    m.frame(kEnd);
    ASSERT_EQ(m.state(), Frog::kJump);
    EXPECT_EQ(m.jumpTarget.x, -5.0f) << "the last qualifying captain wins";
    EXPECT_EQ(m.jumpTarget.z, 60.0f);

    // Out of reach (beyond fp20) or aside (beyond fp21): the Zibbi stays.
    second->setPosition(Vector3f(0.0f, 0.0f, 80.0f), false);
    // 40 aside and 20 ahead is about 63 degrees off the facing, though only about 45 away, so the
    // angle alone rules this captain out.
    first->setPosition(Vector3f(40.0f, 0.0f, 20.0f), false);
    // The jump above left the captain's position here, so the target is put back to the Zibbi
    // before adjustJumpTarget is called directly.
    m.jumpTarget = zibbi.at;
    m.adjustJumpTarget();
    EXPECT_EQ(m.jumpTarget.z, 30.0f);

    zbtest::TestFrog f;
    f.bear();
    f.jumpTarget = zibbi.at;
    // Straight ahead and nearer than the captain the MaroFrog chose, so neither angle nor distance
    // explains why the frog ignores it.
    first->setPosition(Vector3f(0.0f, 0.0f, 40.0f), false);
    f.adjustJumpTarget();
    EXPECT_EQ(f.jumpTarget.z, 30.0f) << "the frog has no preference";

    Game::naviMgr = nullptr;
    delete[] navis.objects;
    delete[] navis.freeFlags;
}

// The drip under a frog runs from its take-off until it lands, is killed or
// turns to stone, once each way; a cutscene or a drop birth hides it and the
// cutscene's end or the stationary mode shows it again.
TEST(Frog, TheDripRunsFromTakeOffUntilLandingKillOrStone) {
    constexpr int kDrip = 98;
    struct Case {
        const char* why;
        void (*stop)(zbtest::TestFrog&);
    } cases[] = {
        {"killed", [](zbtest::TestFrog& f) { f.onKill(nullptr); }},
        {"turned to stone", [](zbtest::TestFrog& f) { f.clearTargetVelocity(); }},
        {"landed, its press over", [](zbtest::TestFrog& f) { f.transitTo(Frog::kAttack), f.transitTo(Frog::kTurn); }},
    };
    for (const Case& c : cases) {
        BossWorld world(kFrame30);
        // Made before the frog so that its effect requests have a manager to go to, and new for
        // each case so that the counts start at zero.
        zbtest::effects::TestWorldEffects effects;
        zbtest::TestFrog f;
        f.bear();
        zbtest::InteractionStub zibbi = zbtest::zibbiStub();
        zibbi.at = Vector3f(0.0f, 0.0f, 50.0f);
        f.seen = &zibbi;
        f.frame(kEnd);
        ASSERT_EQ(f.state(), Frog::kJump) << c.why;
        // One plain frame in the jump is enough to start the drip; no key is needed.
        f.frame();
        EXPECT_EQ(zbtest::effects::keptWithId(kDrip), 1) << c.why;
        c.stop(f);
        // The second stop must find nothing running. If it faded the drip again, the fading count
        // below would be 2.
        c.stop(f);
        EXPECT_EQ(zbtest::effects::keptWithId(kDrip), 0) << c.why;
        EXPECT_EQ(zbtest::effects::fadingWithId(kDrip), 1) << c.why << ": faded once";
        EXPECT_FALSE(f.potaRunning) << c.why;
    }
    // This frog is never born and no drip runs, so hiding is shown to be a flag of its own, apart
    // from potaRunning.
    zbtest::TestFrog f;
    f.doStartMovie();
    EXPECT_TRUE(f.potaHidden);
    f.doEndMovie();
    EXPECT_FALSE(f.potaHidden);
    f.doStartDrop();
    EXPECT_TRUE(f.potaHidden);
    f.startStationaryMode();
    EXPECT_FALSE(f.potaHidden);
}

// Carried dead, the frog's carcass sphere sits off its root; the rest of the
// body's answers are every enemy's.
TEST(Frog, TheCarcassSphereSitsAheadAndBelowTheRoot) {
    BossWorld world(kFrame90);
    zbtest::TestFrog f;
    // Asked through the PelletView base, so the calls reach the frog's answers by virtual
    // dispatch. The frog is not born, so none of them may depend on birth.
    PelletView& view = f;
    EXPECT_EQ(view.viewGetCollTreeOffset(), Vector3f(20.0f, -15.0f, 0.0f));
    EXPECT_EQ(view.viewGetCollTreeJointIndex(), 0);
    EXPECT_EQ(view.viewGetShape(), f.model);
}
