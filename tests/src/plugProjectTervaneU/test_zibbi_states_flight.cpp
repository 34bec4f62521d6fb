/*
 * Throws a Zibbi and steps it through flight, hip drop and landing, checking the state it ends in,
 * its velocity, its sounds and the action it takes up. A test calls thrown() to enter the flying
 * state, may overwrite the velocity to reach the top or the fall at once, and then either runs
 * frame() or calls the current state's hit callbacks by hand. Target creatures are filed in the
 * installed cell pyramid, where the hip drop finds what lies beneath it. Settings, captain and
 * parameters are shared with the fixture, so loops set afresh what each pass depends on.
 */
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "FrameTiming.h"
#include "CollInfo.h"
#include "Game/Zibbi/AIConstants.h"
#include "Game/CellPyramid.h"
#include "Game/Enemies/EnemyBase.h"
#include "tests/support/test_enemy.h"
#include "Game/Interaction.h"
#include "Game/Map/PlatMgr.h"
#include "Game/Zibbi/ZibbiParms.h"
#include "ID32.h"
#include "System.h"
#include "tests/src/plugProjectTervaneU/zibbi_states_fixture.h"
#include "tests/support/cell_filing.h"

namespace {

using Game::Zibbi;
using Game::ZibbiFlyingState;
using Game::ZibbiHipDropState;
using statetest::ZibbiStatesTest;

// A living creature that notes which messages reach it and takes them or not.
struct Target : zbtest::TestEnemy {
    Target() {
        typeID = kTypeTeki;
        setAlive(true);
    }
    Vector3f getPosition() override { return at; }
    // The radius of 5 is the same one place() files the target under, so the search and the sphere
    // agree on its size.
    void getBoundingSphere(Sys::Sphere& out) override { out = Sys::Sphere(at, 5.0f); }
    // Messages are counted before the answer is given, so a refused press still shows in presses.
    // With takes left at false the creature refuses every message, which is what leads a falling
    // Zibbi on to the question of sticking.
    bool stimulate(Game::Interaction& message) override {
        if (dynamic_cast<Game::InteractEarthquake*>(&message)) ++quakes;
        if (dynamic_cast<Game::InteractPress*>(&message)) ++presses;
        return takes;
    }
    bool isAttackable() override { return attackable; }
    Vector3f at;
    bool takes = false;
    bool attackable = true;
    int quakes = 0;
    int presses = 0;
};

class FlightTest : public ZibbiStatesTest {
protected:
    // Thrown upwards by its captain.
    void thrown(int kind = Zibbi::Blue, int happa = Zibbi::Leaf) {
        // A new birth happens just for a kind or happa other than blue leaf. With the defaults the
        // Zibbi stays what it was before, so a test that mixes kinds has to throw the blue one
        // first.
        if (kind != Zibbi::Blue || happa != Zibbi::Leaf) birth(zibbi, kind, happa);
        // The captain must be set before the state is entered, since entering it stops the hold
        // sound on that captain.
        zibbi.mCaptain = &captain;
        zibbi.velocity = Vector3f(30.0f, 200.0f, 40.0f);
        enter(Zibbi::kStateFlying);
    }
    // Both casts are unchecked, so the state ID has to be known before either accessor is used.
    ZibbiFlyingState& flying() { return static_cast<ZibbiFlyingState&>(current()); }
    ZibbiHipDropState& hipDrop() { return static_cast<ZibbiHipDropState&>(current()); }
    void place(Target& target, const Vector3f& at) {
        target.at = at;
        zbtest::fileInPyramid(cells.pyramid, target, 5.0f);
    }
    Game::ZibbiParmSet& parms() { return zibbi.zibbiParms().zibbiParms; }

    zbtest::InstalledPyramid cells;
};

// Each frame() here counts as one tick: after 239 the Zibbi is still flying, and the 240th puts it
// into walking with the free action, although no ground hit was ever reported.
TEST_F(FlightTest, AFlightThatNeverMeetsTheGroundLandsAfter240Ticks) {
    thrown();
    for (int i = 0; i < 239; ++i) frame();
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateFlying);
    frame();
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateWalk);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].id, ZibbiAI::ACT_Free);
    EXPECT_EQ(lastSound(), 10244u);
    // The bit sits in the Zibbi's own moverFlags and not in the state, so it would outlast the
    // flight if it were still set here.
    EXPECT_EQ(zibbi.moverFlags & ZibbiFlyingState::kNoGroundTurn, 0u);
}

// Leaving the hand, the Zibbi ends the hold sound it started at its captain:
// a Gloamlet's own, another colour's the common one.
TEST_F(FlightTest, AThrownZibbiStopsItsHoldSoundOnItsCaptain) {
    for (const auto& [kind, hold] : {std::pair{int(Zibbi::Blue), 10242u}, std::pair{int(Zibbi::Gloamlet), 10347u}}) {
        // The same captain serves both passes and its counter keeps rising, so the count is read
        // anew before each throw.
        const int stops = captain.playSounds.stops;
        thrown(kind);
        EXPECT_EQ(captain.playSounds.stops, stops + 1) << kind;
        EXPECT_EQ(captain.playSounds.lastStopped, hold) << kind;
    }
}

// At 120 Hz every other display frame completes a game tick.
TEST_F(FlightTest, Above60HzOnlyTickFramesCountTowardsTheLanding) {
    frame_timing::setFpsMode(2);
    sys->deltaTime = 1.0f / 120.0f;
    thrown();
    int frames = 0;
    // The bound of 1000 makes a flight that never lands fail at the count below instead of hanging
    // the test run.
    while (zibbi.getStateID() == Zibbi::kStateFlying && frames < 1000) {
        // The timing has to be advanced before each frame, because it settles whether that frame
        // completes a tick.
        System::updateFrameTiming();
        frame();
        ++frames;
    }
    // 240 ticks at two display frames each make 480.
    EXPECT_EQ(frames, 480);
    // The frame timing is global, so it is put back for the tests that follow.
    frame_timing::resetForTest();
}

// The first frame still rises from the thrown 200 and changes nothing. Setting the vertical speed
// to 0 stands for the top of the arc, and the next frame switches to the hip drop, where a flower
// of another colour would start to glide. The sideways 30 and 40 are dropped on the switch.
TEST_F(FlightTest, ABlackZibbiTurnsIntoHipDropAtTheTopEvenWithAFlower) {
    thrown(Zibbi::Purple, Zibbi::Flower);
    frame();
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateFlying);
    zibbi.velocity.y = 0.0f;
    frame();
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateHipDrop);
    EXPECT_EQ(zibbi.velocity.x, 0.0f);
    EXPECT_EQ(zibbi.velocity.z, 0.0f);
}

// The creature is 60 away, and even its near edge at 55 is out of the reach of 50. After 8 frames,
// about 0.27 s, the hover of 0.25 s is over; 7 frames would be about 0.23 s and still too few.
TEST_F(FlightTest, HipDropWithNobodyWithin50FallsStraightDown) {
    Target far;
    place(far, Vector3f(60.0f, 0.0f, 0.0f));
    thrown(Zibbi::Purple);
    zibbi.velocity.y = 0.0f;
    frame();
    ASSERT_EQ(zibbi.getStateID(), Zibbi::kStateHipDrop);
    for (int i = 0; i < 8; ++i) frame(); // 0.25 s of hover at 30 frames a second
    EXPECT_EQ(hipDrop().mPhase, ZibbiHipDropState::kDive);
    EXPECT_EQ(zibbi.velocity.x, 0.0f);
    EXPECT_EQ(zibbi.velocity.z, 0.0f);
    EXPECT_FLOAT_EQ(zibbi.velocity.y, -0.5f * Game::aiGravity());
}

// The two targets lie on different axes, so the direction of the dive tells which one was chosen.
// The one 30 away along z wins over the one 40 away along x. The sideways speed is 120 whatever
// the distance: a target 40 away gives the same value in the test of creatures that are no target.
TEST_F(FlightTest, HipDropDivesAtTheNearestLivingCreatureInReach) {
    Target nearer, farther;
    place(nearer, Vector3f(0.0f, 0.0f, 30.0f));
    place(farther, Vector3f(40.0f, 0.0f, 0.0f));
    thrown(Zibbi::Purple);
    zibbi.velocity.y = 0.0f;
    frame();
    for (int i = 0; i < 8; ++i) frame();
    EXPECT_NEAR(zibbi.velocity.x, 0.0f, 1e-4f);
    EXPECT_NEAR(zibbi.velocity.z, 120.0f, 1e-3f);
}

// Ground and platform can both report a hit for one landing. The second report finds the state
// still in place, so the state itself has to remember that it has thudded. The hits come straight
// after the switch, before any dive, and the landing counts all the same.
TEST_F(FlightTest, TwoLandingsInHipDropThudOnce) {
    Target beside;
    place(beside, Vector3f(20.0f, 0.0f, 0.0f));
    thrown(Zibbi::Purple);
    zibbi.velocity.y = 0.0f;
    frame();
    current().onGroundHit(&zibbi, nullptr);
    Game::PlatEvent platform;
    current().onPlatformHit(&zibbi, platform);
    EXPECT_EQ(beside.quakes, 1);
    EXPECT_EQ(rumble.count, 1);
    EXPECT_EQ(rumble.last.type, 11);
    EXPECT_EQ(Game::CameraMgr::sLast.type, 6);
    EXPECT_EQ(lastSound(), 10318u);
    // 0.3 s later it walks again, at the enemy beside it.
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateWalk);
    EXPECT_EQ(zibbi.getCurrActionID(), ZibbiAI::ACT_Attack);
}

// Rejoining needs both the setting and a living captain; with either one missing the Zibbi becomes
// free.
TEST_F(FlightTest, BetterPathfindingRejoinsALivingCaptainsSquad) {
    struct Case {
        bool setting;
        bool captainAlive;
        int action;
    };
    for (const Case& c : {Case{true, true, ZibbiAI::ACT_Formation}, Case{true, false, ZibbiAI::ACT_Free},
                          Case{false, true, ZibbiAI::ACT_Free}}) {
        settings_store.betterPathfinding = c.setting;
        captain.setAlive(c.captainAlive);
        // The list of started actions grows from throw to throw, so it is emptied for the check of
        // exactly one start.
        starts.clear();
        thrown();
        current().onGroundHit(&zibbi, nullptr);
        EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateWalk);
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].id, c.action) << c.setting << c.captainAlive;
        if (c.action == ZibbiAI::ACT_Formation) {
            EXPECT_EQ(starts[0].creature, &captain);
            EXPECT_EQ(starts[0].flags, 0);
        }
    }
}

// A flower Zibbi glides once it falls; a yellow one takes its throw height
// from p054, the others from p024.
TEST_F(FlightTest, AFlowerGlidesFromItsColoursThrowHeight) {
    captainParms.naviParms.throwHeightMax.value = 150.0f;
    captainParms.naviParms.throwHeightYellow.value = 300.0f;
    const float g = Game::aiGravity();
    const float rate = parms().flowerGravityRate.value;
    const float landing = captainParms.naviParms.landingTime.value;
    for (int kind : {int(Zibbi::Blue), int(Zibbi::Yellow)}) {
        thrown(kind, Zibbi::Flower);
        // The vertical speed of 0 replaces the thrown 200, so the very next frame begins the
        // glide.
        zibbi.velocity = Vector3f(30.0f, 0.0f, 40.0f);
        frame();
        ASSERT_TRUE(flying().mGliding);
        const float height = kind == Zibbi::Yellow ? 300.0f : 150.0f;
        const float ratio = ZibbiFlyingState::glideRatio(g, rate, height, landing);
        EXPECT_FLOAT_EQ(zibbi.velocity.x, 30.0f * ratio) << kind;
        EXPECT_FLOAT_EQ(zibbi.targetVelocity.z, 40.0f * ratio) << kind;
        EXPECT_EQ(zibbi.velocity.y, 0.0f);
        // Then it sinks slower than the mover's gravity pulls it.
        frame();
        EXPECT_GT(zibbi.velocity.y, 0.0f);
        // One frame of full gravity takes g / 30 from the vertical speed. The state gives back
        // more than 0 but less than that, so the sum of both is still a slow fall.
        EXPECT_LT(zibbi.velocity.y, g / 30.0f);
    }
    // Without this difference the loop would pass even if both colours used the same throw height.
    EXPECT_NE(ZibbiFlyingState::glideRatio(g, rate, 150.0f, landing),
              ZibbiFlyingState::glideRatio(g, rate, 300.0f, landing));
}

// A flower gravity of 0 (where its range starts) gives no glide time: the
// flower keeps its speed rather than taking 0/0 into the mover.
TEST_F(FlightTest, AFlowerGravityOfZeroKeepsTheThrownSpeed) {
    // The ratio is 1 for a rate of zero and for one just below it, so the thrown speed is
    // multiplied by 1 and stays 30 and 40 exactly.
    EXPECT_EQ(ZibbiFlyingState::glideRatio(980.0f, 0.0f, 150.0f, 1.0f), 1.0f);
    EXPECT_EQ(ZibbiFlyingState::glideRatio(980.0f, -0.01f, 150.0f, 1.0f), 1.0f);
    parms().flowerGravityRate.value = 0.0f;
    thrown(Zibbi::Blue, Zibbi::Flower);
    zibbi.velocity = Vector3f(30.0f, 0.0f, 40.0f);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(zibbi.velocity.x, 30.0f);
    EXPECT_EQ(zibbi.velocity.z, 40.0f);
    EXPECT_TRUE(std::isfinite(zibbi.velocity.y));
}

// The sign of the vertical speed decides: at 10 upwards the contact sends no press, at 10
// downwards it sends one. The creature accepts the press, so the question of sticking does not
// come up.
TEST_F(FlightTest, AFallingZibbiPressesALivingThingAndALandingOneDoesNot) {
    Target enemy;
    enemy.takes = true;
    thrown();
    Game::CollEvent hit;
    hit.other = &enemy;
    zibbi.velocity.y = 10.0f;
    current().onCreatureHit(&zibbi, hit);
    EXPECT_EQ(enemy.presses, 0);
    thrown();
    zibbi.velocity.y = -10.0f;
    current().onCreatureHit(&zibbi, hit);
    EXPECT_EQ(enemy.presses, 1);
}

// Refused both the press and the bump, a falling Zibbi holds on to the
// creature's stickable part.
TEST_F(FlightTest, AFallingZibbiRefusedByAnEnemySticksToItsStickablePart) {
    Target enemy;
    CollPart part;
    part.specialTag = makeID32("slot");
    thrown();
    Game::CollEvent hit;
    hit.other = &enemy;
    hit.otherPart = &part;
    zibbi.velocity.y = -10.0f;
    current().onCreatureHit(&zibbi, hit);
    EXPECT_EQ(enemy.presses, 1);
    EXPECT_TRUE(zibbi.isStickTo());
    EXPECT_EQ(zibbi.stickTarget, &enemy);
    zibbi.endStick();
    part.specialTag = makeID32("body");
    thrown();
    current().onCreatureHit(&zibbi, hit);
    EXPECT_FALSE(zibbi.isStickTo());
}

// What is no target for Zibbis (a plant, a rock, a Pom) is no place to
// stick: the Zibbi falls off its stickable part, and a hip drop's hover
// dives past it at the target beyond.
TEST_F(FlightTest, NoZibbiSticksToOrDivesAtACreatureThatIsNoTarget) {
    Target plant;
    // This creature refuses the press just as the enemy in the sticking test does, and its part
    // has the same stickable tag. Being no target is the one difference, so that alone keeps the
    // Zibbi off.
    plant.attackable = false;
    CollPart part;
    part.specialTag = makeID32("slot");
    thrown();
    Game::CollEvent hit;
    hit.other = &plant;
    hit.otherPart = &part;
    zibbi.velocity.y = -10.0f;
    current().onCreatureHit(&zibbi, hit);
    EXPECT_FALSE(zibbi.isStickTo());

    Target beyond;
    // The plant at 30 is nearer than the target at 40, so a search by distance alone would dive
    // along z; the dive along x shows that the plant was passed over.
    place(plant, Vector3f(0.0f, 0.0f, 30.0f));
    place(beyond, Vector3f(40.0f, 0.0f, 0.0f));
    thrown(Zibbi::Purple);
    zibbi.velocity.y = 0.0f;
    frame();
    for (int i = 0; i < 8; ++i) frame();
    EXPECT_NEAR(zibbi.velocity.x, 120.0f, 1e-3f);
    EXPECT_NEAR(zibbi.velocity.z, 0.0f, 1e-4f);
}

// The held Zibbi's queries: it passes through captains and Zibbis.
TEST_F(FlightTest, AThrownZibbiPassesThroughCaptainsAndZibbisOnly) {
    thrown();
    Zibbi other;
    Target enemy;
    EXPECT_TRUE(current().ignoresCollisionWith(&zibbi, &captain));
    EXPECT_TRUE(current().ignoresCollisionWith(&zibbi, &other));
    EXPECT_FALSE(current().ignoresCollisionWith(&zibbi, &enemy));
    EXPECT_FALSE(current().callable());
    EXPECT_FALSE(current().throwable());
}

} // namespace
