// The enemy's movement: the velocity step, the map trace and its faults,
// landing after a drop, the push of a Zibbi walking into it, water entry and
// exit, the guards with their line limits and the fall out of the world; at
// 30 and 90 frames a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "CollInfo.h"
#include "Game/Zibbi/AIConstants.h"
#include "Game/Enemies/EnemyAnimatorBase.h"
#include "enemy_move_fixture.h"

using elifetest::MovingEnemy;
using elifetest::near;
using elifetest::World;
using Game::EnemyBase;

namespace {

int countOf(const std::string& text, const char* what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class EnemyMoveRates : public ::testing::TestWithParam<float> {};

// A Zibbi's body: one sphere, standing where the test puts it.
struct ZibbiBody : Game::Creature {
    ZibbiBody(const Vector3f& at, float radius) {
        typeID = kTypeZibbi;
        position = at;
        part.type = COLLTYPE_SPHERE;
        part.center = at;
        part.radius = part.baseRadius = radius;
        tree.root = &part;
        collTree = &tree;
    }
    ~ZibbiBody() override { collTree = nullptr; }
    Vector3f getPosition() override { return position; }

    Vector3f position;
    CollPart part;
    CollTree tree;
};

} // namespace

// The step factor is dt / accel: at 1/60 with accel 0.5 a thirtieth of the
// gap; y falls only by gravity × dt, three times that after a drop.
TEST_P(EnemyMoveRates, TheVelocityClosesOnTheTargetByDtOverAccel) {
    const float dt = GetParam();
    World world(dt);
    for (bool falling : {false, true}) {
        MovingEnemy enemy;
        enemy.bear(Vector3f(0.0f, 100.0f, 0.0f));
        enemy.targetVelocity = Vector3f(30.0f, 500.0f, -60.0f);
        enemy.velocity = Vector3f(0.0f, 0.0f, 0.0f);
        if (falling) enemy.physicsFlags |= EnemyBase::FallImpact;
        enemy.updateVelocity(dt);
        const float k = dt / 0.5f;
        EXPECT_TRUE(near(enemy.velocity.x, 30.0f * k));
        EXPECT_TRUE(near(enemy.velocity.z, -60.0f * k));
        const float g = Game::aiGravity() * dt;
        EXPECT_TRUE(near(enemy.velocity.y, falling ? -3.0f * g : -g)) << enemy.velocity.y;
    }
}

TEST(EnemyMove, AtSixtyFramesTheGapClosesByAThirtieth) {
    World world(1.0f / 60.0f);
    MovingEnemy enemy;
    enemy.bear(Vector3f());
    enemy.targetVelocity = Vector3f(90.0f, 0.0f, 0.0f);
    enemy.updateVelocity(1.0f / 60.0f);
    EXPECT_TRUE(near(enemy.velocity.x, 3.0f));
}

// A drop lands once: one smoke, the velocity zeroed and the mass restored.
TEST_P(EnemyMoveRates, ALandingAfterADropPlaysOneEffectAndRestoresTheMass) {
    const float dt = GetParam();
    World world(dt);
    MovingEnemy enemy;
    enemy.bear(Vector3f(0.0f, 30.0f, 0.0f));
    enemy.startStationaryMode();
    ASSERT_TRUE(enemy.physicsFlags & EnemyBase::FallImpact);
    ASSERT_EQ(enemy.mass, 0.0f);
    enemy.velocity = Vector3f(0.0f, -400.0f, 0.0f);
    for (int i = 0; i < 20; ++i) enemy.simulate(dt);
    EXPECT_EQ(zbtest::effects::liveWithId(83), 1) << "the landing smoke";
    EXPECT_EQ(enemy.sound.groundLandings, 1);
    EXPECT_FALSE(enemy.physicsFlags & EnemyBase::FallImpact);
    EXPECT_TRUE(enemy.statusFlags & EnemyBase::HardHit);
    EXPECT_EQ(enemy.mass, enemy.defaultMass);
    EXPECT_NEAR(enemy.position.y, 0.0f, 1e-3f);
    EXPECT_FALSE(enemy.statusFlags & EnemyBase::Airborne);
}

// Holding still on a floor it stays put; a push moves it and it is airborne
// until it lands again.
TEST_P(EnemyMoveRates, AnEnemyHoldingStillMovesOnlyWhenPushed) {
    const float dt = GetParam();
    World world(dt);
    MovingEnemy enemy;
    enemy.bear(Vector3f(0.0f, 0.0f, 0.0f));
    enemy.simulate(dt); // finds the floor
    ASSERT_NE(enemy.floorTriangle, nullptr);
    enemy.statusFlags |= EnemyBase::HoldStill;
    enemy.targetVelocity = Vector3f(100.0f, 0.0f, 0.0f);
    for (int i = 0; i < 10; ++i) enemy.simulate(dt);
    EXPECT_EQ(enemy.position.x, 0.0f);
    enemy.acceleration = Vector3f(200.0f, 0.0f, 0.0f);
    enemy.simulate(dt);
    EXPECT_GT(enemy.position.x, 0.0f);
    EXPECT_TRUE(enemy.statusFlags & EnemyBase::Airborne);
}

// A Zibbi walked 5 into an enemy: the creature collision pushes each by its
// mass's share of half the overlap a frame, and the enemy's next trace moves
// it by its push and clears it. A fixed enemy (mass 0) is not moved and the
// Zibbi takes the whole push, up to the longest push.
TEST_P(EnemyMoveRates, AZibbiWalkingIntoAnEnemyPushesItByItsShare) {
    const float dt = GetParam();
    const struct {
        float enemyMass;
        float enemyShare;
    } cases[] = {{100.0f, 0.5f}, {25.0f, 0.2f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        World world(dt);
        MovingEnemy enemy;
        enemy.parmSet.general.mass.value = c.enemyMass;
        enemy.bear(Vector3f(0.0f, 0.0f, 0.0f));
        enemy.simulate(dt); // finds the floor
        ASSERT_EQ(enemy.position.x, 0.0f);
        CollPart body;
        body.type = COLLTYPE_SPHERE;
        body.center = Vector3f(0.0f, 10.0f, 0.0f);
        body.radius = body.baseRadius = 10.0f;
        CollTree tree;
        tree.root = &body;
        enemy.collTree = &tree;
        ZibbiBody zibbi(Vector3f(15.0f, 10.0f, 0.0f), 10.0f);
        zibbi.checkCollision(&enemy);
        enemy.collTree = nullptr;
        const float half = 5.0f * 0.5f / dt;
        // A push is never longer than 200.
        EXPECT_NEAR(zibbi.collisionPush.x, std::min(half * (1.0f - c.enemyShare), 200.0f), 1e-2f) << c.enemyMass;
        EXPECT_NEAR(enemy.collisionPush.x, -half * c.enemyShare, 1e-2f) << c.enemyMass;
        enemy.simulate(dt);
        EXPECT_NEAR(enemy.position.x, -2.5f * c.enemyShare, 1e-3f) << c.enemyMass;
        EXPECT_EQ(enemy.position.z, 0.0f);
        EXPECT_EQ(enemy.collisionPush.x, 0.0f) << "one trace takes the push";
    }
}

// A trace that loses the centre keeps the position and stops the enemy.
TEST_P(EnemyMoveRates, ANaNTraceKeepsThePositionAndStops) {
    const float dt = GetParam();
    World world(dt);
    MovingEnemy enemy;
    enemy.bear(Vector3f(5.0f, 0.0f, 7.0f));
    enemy.velocity = Vector3f(50.0f, 0.0f, 0.0f);
    world.map.loseCentre = true;
    enemy.moveAndTrace(dt);
    EXPECT_EQ(enemy.position.x, 5.0f);
    EXPECT_EQ(enemy.position.z, 7.0f);
    EXPECT_EQ(enemy.velocity.x, 0.0f);
    EXPECT_EQ(enemy.velocity.y, 0.0f);
}

// A NaN reaching the position some other way is undone by the next guard.
TEST(EnemyMove, TheNumericGuardReturnsToTheLastGoodPose) {
    World world(1.0f / 60.0f);
    MovingEnemy enemy;
    enemy.bear(Vector3f(1.0f, 2.0f, 3.0f));
    enemy.update(); // a good pose is kept
    enemy.position = Vector3f(NAN, 0.0f, 0.0f);
    enemy.velocity = Vector3f(1.0f, 1.0f, 1.0f);
    enemy.faceDir = NAN;
    enemy.scale = Vector3f(2e7f, 1.0f, 1.0f);
    testing::internal::CaptureStderr();
    enemy.update();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countOf(err, "[NAN] Enemy "), 1);
    EXPECT_EQ(enemy.position.x, 1.0f);
    EXPECT_EQ(enemy.position.z, 3.0f);
    EXPECT_EQ(enemy.velocity.x, 0.0f);
    EXPECT_EQ(enemy.faceDir, 0.0f);
    EXPECT_EQ(enemy.scale.x, 1.0f);
}

// Both guards' lines stop at their limits for the whole run; the repairs go on.
TEST(EnemyMove, TheGuardLinesStopAtTheirLimitsWhileTheRepairsGoOn) {
    World world(1.0f / 60.0f);
    MovingEnemy enemy;
    enemy.bear(Vector3f());
    testing::internal::CaptureStderr();
    for (int i = 0; i < 40; ++i) {
        enemy.velocity = Vector3f(2e6f, 0.0f, 0.0f);
        enemy.checkVelocity("enter", 1.0f / 60.0f);
        enemy.position = Vector3f(0.0f, NAN, 0.0f);
        enemy.targetVelocity = Vector3f(1.0f, 0.0f, 0.0f);
        enemy.checkNumbers();
        EXPECT_EQ(enemy.targetVelocity.x, 0.0f);
        EXPECT_EQ(enemy.velocity.x, 0.0f);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countOf(err, "[VEL] Enemy "), 20);
    EXPECT_EQ(countOf(err, "[NAN] Enemy "), 30);
    EXPECT_NE(err.find("stage=enter vel=(2e+06,0,0)"), std::string::npos);
    Game::resetEnemyDiagnosticsForTest();
    testing::internal::CaptureStderr();
    enemy.velocity = Vector3f(NAN, 0.0f, 0.0f);
    enemy.checkVelocity("ground", 1.0f / 60.0f);
    EXPECT_EQ(countOf(testing::internal::GetCapturedStderr(), "[VEL] Enemy "), 1);
}

// One splash and one ripple start per entry; staying in gives neither again.
TEST_P(EnemyMoveRates, EnteringWaterSplashesOnce) {
    const float dt = GetParam();
    World world(dt);
    Game::AABBWaterBox* box =
        world.map.seaMgr->addBox(BoundBox(Vector3f(-50.0f, -100.0f, -50.0f), Vector3f(50.0f, 20.0f, 50.0f)));
    box->surface = 20.0f;
    MovingEnemy enemy;
    enemy.bear(Vector3f(0.0f, 0.0f, 0.0f));
    for (int i = 0; i < 5; ++i) enemy.updateWater();
    EXPECT_EQ(enemy.waterBox, box);
    EXPECT_EQ(enemy.waterStarts, 1);
    EXPECT_EQ(zbtest::effects::liveWithId(84), 1);
    EXPECT_EQ(zbtest::effects::liveOfId(84).position.y, 20.0f) << "the splash sits on the surface";
    enemy.position = Vector3f(200.0f, 0.0f, 0.0f);
    enemy.updateWater();
    EXPECT_EQ(enemy.waterBox, nullptr);
    EXPECT_EQ(enemy.waterEnds, 1);
    enemy.position = Vector3f(0.0f, 0.0f, 0.0f);
    enemy.updateWater();
    EXPECT_EQ(enemy.waterStarts, 2);
}

// The enemy's own ripple (no species' hooks): made with its effects, started
// on entering water, on the surface under the enemy while it wades, faded on
// leaving.
TEST(EnemyMove, TheRippleFollowsAnEnemyInWaterAndFadesWhenItLeaves) {
    World world(1.0f / 60.0f);
    Game::AABBWaterBox* box =
        world.map.seaMgr->addBox(BoundBox(Vector3f(-50.0f, -100.0f, -50.0f), Vector3f(50.0f, 20.0f, 50.0f)));
    box->surface = 20.0f;
    // A type whose ripple shows (the general effects' table gives it a size).
    struct WadingEnemy : zbtest::TestEnemy {
        WadingEnemy() : TestEnemy(2) {}
    } enemy;
    enemy.createEffects();
    enemy.createEffects(); // once only
    ASSERT_NE(enemy.rippleNode, nullptr);
    EXPECT_EQ(enemy.effectNodes.getChildCount(), 1);
    EXPECT_EQ(enemy.effectNodes.child, static_cast<CNode*>(enemy.rippleNode));
    enemy.onBirth(Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
    enemy.updateWater();
    EXPECT_EQ(enemy.waterBox, box);
    EXPECT_EQ(enemy.rippleNode->created, 1);
    enemy.position = Vector3f(12.0f, -5.0f, 7.0f);
    enemy.updateWater();
    enemy.rippleNode->update(&enemy);
    EXPECT_EQ(zbtest::effects::liveWithId(efx::TEnemyHamon::kID), 1);
    enemy.updateWater();
    enemy.rippleNode->update(&enemy);
    EXPECT_EQ(zbtest::effects::liveWithId(efx::TEnemyHamon::kID), 1) << "staying in starts no new ripple";
    const Vector3f ripple = enemy.rippleNode->effect.mPosition;
    EXPECT_EQ(ripple.x, 12.0f);
    EXPECT_EQ(ripple.y, 20.0f) << "on the surface";
    EXPECT_EQ(ripple.z, 7.0f);
    enemy.position = Vector3f(200.0f, 0.0f, 0.0f);
    enemy.updateWater();
    EXPECT_EQ(enemy.waterBox, nullptr);
    EXPECT_EQ(zbtest::effects::keptWithId(efx::TEnemyHamon::kID), 0);
    EXPECT_EQ(zbtest::effects::fadingWithId(efx::TEnemyHamon::kID), 1) << "faded once";
    EXPECT_EQ(enemy.rippleNode->created, 0);
}

// Below the world while alive: one line on standard output, killed; a dead
// enemy is not reported.
TEST(EnemyMove, AnEnemyBelowTheWorldIsReportedAndKilledWhileAlive) {
    World world(1.0f / 60.0f);
    world.map.hasGround = false;
    MovingEnemy enemy;
    enemy.bear(Vector3f(4.0f, -600.0f, 2.0f));
    testing::internal::CaptureStdout();
    enemy.simulate(1.0f / 60.0f);
    enemy.simulate(1.0f / 60.0f);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countOf(out, "[PC Port] Enemy fell out of the map: type=7 pos=(4.0 -600."), 1) << out;
    EXPECT_FALSE(enemy.statusFlags & EnemyBase::Alive);
}

// A constrained enemy never moves by itself.
TEST(EnemyMove, AConstrainedEnemyDoesNotMove) {
    World world(1.0f / 60.0f);
    MovingEnemy enemy;
    enemy.bear(Vector3f(0.0f, 50.0f, 0.0f));
    enemy.constraintOn();
    enemy.velocity = Vector3f(10.0f, -10.0f, 0.0f);
    enemy.acceleration = Vector3f(10.0f, 0.0f, 0.0f);
    for (int i = 0; i < 5; ++i) enemy.simulate(1.0f / 60.0f);
    EXPECT_EQ(enemy.position.y, 50.0f);
    EXPECT_EQ(world.map.traces, 0);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, EnemyMoveRates, ::testing::Values(1.0f / 30.0f, 1.0f / 90.0f));
