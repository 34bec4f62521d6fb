// Rigid bodies: damping, integration in upright mode, contact impulses, the
// particle pool, sweeps, friction and the checks on a broken pose.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Game/DynCreature.h"
#include "Game/DynParticle.h"
#include "Game/Map/MapMgr.h"
#include "Game/Map/PlatMgr.h"
#include "Sys/Sphere.h"
#include "System.h"
#include "tests/support/null_map.h"
#include "tests/support/stand_in_system.h"

namespace {

using Game::DynBody;
using Game::DynCreature;

// The least a concrete creature needs here: a dynamics step that adds nothing, so the velocities
// and forces read back come from the code under test, and a count of the bounce callbacks.
struct Body final : DynCreature {
    void onDynamicsStep() override {}
    void bounceCallback(Sys::Triangle*) override { ++bounces; }
    int bounces = 0;
};

// Notes every sphere the dynamics sweeps and, when asked, reports one
// contact under it.
struct TraceMap final : zbtest::NullMap {
    int traceMove(Game::MoveInfo& info, float) override {
        // Radius and mode are noted as handed in. The radius is the swept one, the particle's own
        // plus the distance of the step, so the sweep tests can read the cap from it.
        radii.push_back(info.sphere->radius);
        modes.push_back(info.testMode);
        *info.velocity = Vector3f(); // a trace may reflect its own copy
        if (contact) {
            // The reported contact is the lowest point of the swept sphere with the normal
            // straight up, as flat ground would give it.
            Vector3f point = info.sphere->center - Vector3f(0, info.sphere->radius, 0);
            Vector3f normal(0, 1, 0);
            info.hitCallback->invoke(point, normal);
        }
        return 0;
    }
    std::vector<float> radii;
    std::vector<uint8_t> modes;
    bool contact = false;
};

class DynTest : public ::testing::Test {
protected:
    // The test's own parameter set stands in for the process-wide one while
    // it runs; the one an earlier test's game system made is put back after,
    // not lost.
    void SetUp() override {
        // Read before the new set is made, so that TearDown has the earlier pointer to put back.
        previous = dynamicsParms;
        parms = new DynamicsParms;
        Game::dynParticleMgr = &pool;
        Game::mapMgr = &map;
        Game::platMgr = nullptr;
    }
    void TearDown() override {
        // The pool and the map are members of the fixture and die with it, so the globals must let
        // go of them here. The bodies are locals of the tests and are already gone by now.
        Game::mapMgr = nullptr;
        Game::dynParticleMgr = nullptr;
        delete parms;
        dynamicsParms = previous;
    }
    // A body standing at the origin with one particle at its centre.
    void place(Body& b, int particles = 1) {
        b.onSetPosition(Vector3f(0, 0, 0));
        // A failed ASSERT returns from this helper only, not from the test that called it.
        ASSERT_TRUE(b.allocParticles(particles));
    }

    DynamicsParms* parms = nullptr;
    DynamicsParms* previous = nullptr;
    Game::DynParticleMgr pool{Game::DynParticleMgr::kDefaultCount};
    TraceMap map;
};

// Clearing the forces is also what damps the spin: each call keeps 95 percent of the angular
// momentum, so 10 becomes 10 x 0.774 = 7.74 after five calls.
TEST_F(DynTest, FiveClearsLeaveNinetyFivePercentToTheFifthOfTheMomentum) {
    DynBody body;
    body.reset(Vector3f(), Vector3f());
    body.states[0].angularMomentum = Vector3f(10, -4, 2);
    for (int i = 0; i < 5; ++i) body.clearForces(0);
    const float share = std::pow(0.95f, 5.0f);
    EXPECT_NEAR(body.states[0].angularMomentum.x, 10 * share, 1e-4f);
    EXPECT_NEAR(body.states[0].angularMomentum.y, -4 * share, 1e-4f);
    parms->angularDamp.value = 0.0f;
    body.clearForces(0);
    EXPECT_NEAR(body.states[0].angularMomentum.x, 10 * share, 1e-4f) << "no damping at 0";
}

// Five clears at 1/30 s and ten at 1/60 s both cover 1/6 s. To end alike, the share kept per clear
// must follow the frame time: 0.95 at thirty frames, its square root, about 0.975, at sixty. Both
// runs take 8 down to about 6.19.
TEST_F(DynTest, TheDampingPerTickEndsAlikeAtThirtyAndSixtyFramesASecond) {
    System* saved = sys;
    float ends[2];
    const struct {
        float frameTime;
        int clears;
    } rates[] = {{1.0f / 30.0f, 5}, {1.0f / 60.0f, 10}};
    for (int r = 0; r < 2; ++r) {
        sys = zbtest::standInSystem(rates[r].frameTime);
        DynBody body;
        body.reset(Vector3f(), Vector3f());
        body.states[0].angularMomentum = Vector3f(0, 8, 0);
        for (int i = 0; i < rates[r].clears; ++i) body.clearForces(0);
        ends[r] = body.states[0].angularMomentum.y;
    }
    sys = saved;
    EXPECT_NEAR(ends[0], 8 * std::pow(0.95f, 5.0f), 1e-4f);
    EXPECT_NEAR(ends[1], ends[0], 1e-4f);
}

TEST_F(DynTest, AnExhaustedPoolGivesEveryParticleBack) {
    Body b;
    // A request the pool of 512 cannot meet leaves nothing half taken: the chain is null and the
    // free count is whole again.
    EXPECT_FALSE(b.allocParticles(600));
    EXPECT_EQ(b.particles, nullptr);
    EXPECT_EQ(pool.freeCount(), 512);
    ASSERT_TRUE(b.allocParticles(512));
    EXPECT_EQ(pool.freeCount(), 0);
    // No slot is free at this point, so this can only succeed if the body returns its 512 before
    // it asks for 3.
    ASSERT_TRUE(b.allocParticles(3)) << "the old chain goes back before the new one is taken";
    EXPECT_EQ(pool.freeCount(), 509);
    EXPECT_EQ(b.particleAt(2)->next, nullptr);
    b.freeParticles();
    EXPECT_EQ(pool.freeCount(), 512);
    // With the chain gone the walk meets null at once, and the accessor stops with a message
    // instead of returning null.
    EXPECT_DEATH(b.particleAt(0), "p is null n is 0");
}

// The pool hands out the lowest free slot; full, it births none; emptied, it
// starts again at slot 0.
TEST_F(DynTest, AFullPoolBirthsNoneAndAClearedOneStartsAtSlotZero) {
    Game::DynParticleMgr small(3);
    Game::DynParticle* first = small.birth();
    ASSERT_EQ(first, small.getAt(0));
    EXPECT_EQ(small.birth(), small.getAt(1));
    EXPECT_EQ(small.birth(), small.getAt(2));
    EXPECT_EQ(small.birth(), nullptr);
    EXPECT_EQ(small.liveCount, 3);
    small.kill(small.getAt(1));
    // Slot 1 was just killed, so a walk over the live particles must step from 0 straight to 2.
    EXPECT_EQ(small.getNext(indexCookie(0)), indexCookie(2)) << "the walk skips the free slot";
    small.freeAll();
    EXPECT_EQ(small.liveCount, 0);
    // Start equal to end is how an empty pool makes a loop over it run zero times.
    EXPECT_EQ(small.getStart(), small.getEnd());
    EXPECT_EQ(small.birth(), small.getAt(0));
}

// The swept radius is the particle's radius plus speed x time, with the travel limited to 50. At
// 10000 units a second the step would cover 333, so the sweep is 50 + 1 = 51; at 300 it covers 10,
// giving 10 + 2 = 12.
TEST_F(DynTest, SweepsAreCappedAtFiftyUnitsAStep) {
    const struct {
        float speed, radius, swept;
    } cases[] = {
        {10000.0f, 1.0f, 51.0f}, // not 333 + 1
        {300.0f, 2.0f, 12.0f},   // 10 units in 1/30 s
        {0.0f, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        Body b;
        place(b);
        b.particles->radius = c.radius;
        b.setVelocity(Vector3f(c.speed, 0, 0));
        map.radii.clear();
        b.stepBody(1.0f / 30.0f);
        ASSERT_EQ(map.radii.size(), 1u);
        EXPECT_NEAR(map.radii[0], c.swept, 1e-3f);
        EXPECT_EQ(map.modes[0], 1) << "the map is traced front side only";
        // The map zeroes the velocity it is handed, so an unchanged speed shows that the body's
        // own was never passed.
        EXPECT_FLOAT_EQ(b.getVelocity().x, c.speed) << "the trace worked on a copy";
        b.freeParticles();
    }
}

TEST_F(DynTest, AContactAnswersWithAnImpulseAndIsCountedOnce) {
    Body b;
    place(b);
    b.setVelocity(Vector3f(0, -10, 0));
    map.contact = true;
    b.stepBody(1.0f / 30.0f);
    // -(1 + 0.3) (-10) / 1: the fall turns into a rise of 3.
    EXPECT_NEAR(b.getVelocity().y, 3.0f, 1e-4f);
    EXPECT_EQ(b.hasContact, 1);
    EXPECT_EQ(b.particles->inContact, 1);
    EXPECT_EQ(b.bounces, 1);
    // The map still reports the contact in this step. What rules it out is the velocity, now 3
    // along the normal, and both contact marks must be cleared rather than kept from the step
    // before.
    b.stepBody(1.0f / 30.0f); // now moving away: no impulse, no contact
    EXPECT_EQ(b.hasContact, 0);
    EXPECT_EQ(b.particles->inContact, 0);
    EXPECT_EQ(b.bounces, 1);
}

TEST_F(DynTest, ABodyThatCannotBePushedTakesNoImpulse) {
    DynBody body;
    body.reset(Vector3f(), Vector3f());
    body.states[0].velocity = Vector3f(0, -5, 0);
    const struct {
        const char* what;
        float invMass;
        bool applied;
        float vy;
    } cases[] = {
        {"resting contact: zero impulse, still a contact", 1.0f, true, -5.0f},
        {"no inverse mass, contact on the normal's line", 0.0f, false, -5.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        body.invMass = c.invMass;
        // The first case slides along the surface, so its speed into the normal is 0 and so is the
        // impulse. The second falls straight in, but with no inverse mass and a contact arm
        // parallel to the normal the impulse's divisor is 0; the contact must be refused before
        // dividing, which the finite check below would reveal.
        body.states[0].velocity = Vector3f(c.invMass > 0 ? 5.0f : 0.0f, c.invMass > 0 ? 0.0f : -5.0f, 0);
        const bool applied = body.resolveContact(0, Vector3f(0, -1, 0), Vector3f(0, 1, 0), 0.3f);
        EXPECT_EQ(applied, c.applied);
        EXPECT_TRUE(std::isfinite(body.states[0].velocity.y));
    }
}

TEST_F(DynTest, FrictionIsStaticBelowTenUnitsASecondAndSlidingAbove) {
    const struct { float speed, force; } cases[] = {{5.0f, -140.0f}, {20.0f, -100.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        Body b;
        place(b);
        b.particles->inContact = 1;
        b.particles->contactNormal = Vector3f(0, 1, 0);
        b.setVelocity(Vector3f(c.speed, 0, 0));
        b.body.clearForces(0);
        // The coefficient passed is 0, yet a force is expected: under the default parameters the
        // friction does not come from this argument.
        b.applyContactFriction(0.0f);
        EXPECT_FLOAT_EQ(b.body.states[0].force.x, c.force);
        EXPECT_FLOAT_EQ(b.body.states[0].torque.x, 0.0f);
        b.freeParticles();
    }
}

TEST_F(DynTest, TheOldRuleSharesItsForceByTheTouchingParticles) {
    parms->newFriction.value = false;
    parms->noFrictionTorque.value = false;
    Body b;
    place(b, 2);
    b.particleAt(0)->inContact = 1;
    b.particleAt(0)->contactNormal = Vector3f(0, 1, 0);
    b.particleAt(0)->worldPosition = Vector3f(0, -1, 0);
    b.setVelocity(Vector3f(3, 0, 0));
    b.body.clearForces(0);
    b.applyContactFriction(7.0f); // the fixed coefficient 100 wins over 7
    // -100 x (1 of 2 touching) x the unit tangent, and r x F as torque.
    EXPECT_FLOAT_EQ(b.body.states[0].force.x, -50.0f);
    EXPECT_FLOAT_EQ(b.body.states[0].torque.z, -50.0f);
    parms->fixedFriction.value = false;
    // Cleared so that the next reading holds the second call's force alone: 7 x 1/2 = 3.5.
    b.body.clearForces(0);
    b.applyContactFriction(7.0f);
    EXPECT_FLOAT_EQ(b.body.states[0].force.x, -3.5f);
}

// The body leaning by `degrees` about z and turning further that way.
float leanAfterSteps(DynBody& body, float degrees, int steps) {
    body.reset(Vector3f(), Vector3f());
    body.setUprightMode(true);
    // A quaternion holds half the angle, hence 360 rather than 180 in the change to radians.
    const float half = degrees * 3.1415927f / 360.0f;
    body.states[0].orientation = Quat(std::cos(half), 0, 0, std::sin(half));
    for (int i = 0; i < steps; ++i) {
        // Set anew before every step, which also overwrites any righting momentum the last step
        // left; only the final step's answer can be read afterwards.
        body.states[0].angularMomentum = Vector3f(0, 0, 3.0f); // keeps tipping it
        body.integrate(1.0f / 30.0f, 0);
    }
    const Quat& q = body.states[0].orientation;
    // The y part of the body's up axis, which is the cosine of the lean: at 40 degrees, 1 - 2 x
    // sin(20)^2 = 0.766. Rounding may lift it just above 1, where acos has no answer, so it is
    // capped below.
    const float upY = 1 - 2 * (q.x * q.x + q.z * q.z);
    return std::acos(std::fmin(1.0f, upY)) * 180.0f / 3.1415927f;
}

TEST_F(DynTest, UprightModeLetsSmallLeansGoAndHoldsLargeOnesWithinFortyFiveDegrees) {
    DynBody body;
    // 20 degrees: integrates freely, 3 rad/s for 1/30 s adds about 5.7.
    EXPECT_NEAR(leanAfterSteps(body, 20.0f, 1), 25.73f, 0.1f);
    // 40 degrees, still falling: righting momentum every step, never past 45.
    float worst = 0.0f;
    // The helper reports only the lean it ends with and starts afresh on each call, so running 1,
    // 2, up to 20 steps looks at every moment on the way.
    for (int steps = 1; steps <= 20; ++steps) worst = std::fmax(worst, leanAfterSteps(body, 40.0f, steps));
    EXPECT_LE(worst, 45.0f);
    // Run once more for the momentum it leaves in the body. The righting is reckoned from the 40
    // degrees before the step; the lean after a free step, about 45.7, would give some -713
    // instead of -640.
    leanAfterSteps(body, 40.0f, 1);
    // 1000 x (up x y) with up = (-sin 40, cos 40, 0): -643 about z, back upright.
    EXPECT_NEAR(body.states[0].angularMomentum.z, 3.0f - 1000.0f * std::sin(40.0f * 3.1415927f / 180.0f), 0.5f);
}

TEST_F(DynTest, TheCountsNobodyCallsStopWithTheirSignatures) {
    Body b;
    // The expected text is a regular expression, so the signature's parentheses are escaped.
    EXPECT_DEATH(b.getParticleNum(), "function reached: int Game::DynCreature::getParticleNum\\(\\)");
    EXPECT_DEATH(b.getContactParticleNum(), "int Game::DynCreature::getContactParticleNum\\(\\)");
}

TEST_F(DynTest, ABrokenPoseStopsTheStepBeforeTheTrace) {
    const struct {
        const char* what;
        Vector3f position, velocity;
    } cases[] = {
        {"out of range while moving", Vector3f(130000, 0, 0), Vector3f(1, 0, 0)},
        {"NaN position", Vector3f(std::numeric_limits<float>::quiet_NaN(), 0, 0), Vector3f()},
        {"NaN speed", Vector3f(), Vector3f(std::numeric_limits<float>::quiet_NaN(), 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Body b;
        place(b);
        b.baseMatrix.setTranslation(c.position);
        b.setVelocity(c.velocity);
        // The step dies in a child process, so this process's body is untouched and its particle
        // is still there to be freed.
        EXPECT_DEATH(b.stepBody(1.0f / 30.0f), "simulate error");
        b.freeParticles();
    }
    Body resting;
    place(resting);
    resting.baseMatrix.setTranslation(Vector3f(130000, 0, 0));
    map.radii.clear();
    // The same position as the first case but with no speed: the step goes through and reaches the
    // trace.
    resting.stepBody(1.0f / 30.0f);
    EXPECT_EQ(map.radii.size(), 1u) << "a body at rest is not range-checked";
}

} // namespace
