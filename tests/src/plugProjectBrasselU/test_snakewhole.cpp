// The SnakeWhole: its step toward prey and home, the turn at any frame
// rate, standing fast on level ground only, the surfacing point over pits,
// walking home from beyond its territory, and a looping walk that ends with
// no state chosen.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include "Game/Map/MapMgr.h"
#include "Game/Fauna/SnakeWhole.h"
#include "Sys/Triangle.h"
#include "tests/src/plugProjectBrasselU/boss_kind_rig.h"
#include "tests/src/plugProjectBrasselU/snake_rig.h"
#include "tests/src/plugProjectBrasselU/snake_shadow_cases.h"
#include "tests/support/captain_pool.h"

namespace sw = Game::SnakeWhole;

namespace {

struct WholeRig : bosstest::Rig<sw::Obj, sw::Parms> {
    WholeRig() : Rig(14) {
        parmSet.general.territoryRadius.value = 300.0f;
        parmSet.general.homeRadius.value = 15.0f;
        parmSet.general.moveSpeed.value = 80.0f;
    }
};

struct Captains : zbtest::Captains {
    Captains() { first->position = second->position = Vector3f(5000.0f, 0.0f, 5000.0f); }
};

// Floor only on the line z = 0 short of x = 1000: a random point off the
// line falls into a pit.
struct PitMap : zbtest::NullMap {
    void getCurrTri(Game::CurrTriInfo& info) override {
        const bool pit = info.position.x > 1000.0f || std::fabs(info.position.z) > 0.01f;
        info.triangle = pit ? nullptr : &plain;
        info.highestHeight = info.lowestHeight = pit ? -128000.0f : 5.0f;
    }
    float getMinY(const Vector3f&) override { return 5.0f; }
    Sys::Triangle plain;
};

} // namespace

// The ways up break the ground as the SnakeCrow's do; its dive only when
// the earth bursts, after the body has sunk.
TEST(SnakeWhole, TheGroundBreaksWhereItSurfacesAndAsItsDiveBursts) {
    WholeRig rig;
    rig.bear();
    rig.boss.position = Vector3f(-20.0f, 5.0f, 60.0f);
    const snaketest::GroundBreakStep steps[] = {
        {"first way up", sw::kAppear1, -1, 40},   {"first way, rear", sw::kAppear1, 3, 0},
        {"second way up", sw::kAppear2, -1, 65},  {"second way, late burst", sw::kAppear2, 4, 35},
        {"second way, rear", sw::kAppear2, 5, 0}, {"dive", sw::kDisappear, -1, 0},
        {"dive, sink", sw::kDisappear, 3, 0},     {"dive, burst", sw::kDisappear, 4, 30},
    };
    snaketest::runGroundBreakSteps(rig, steps, std::size(steps));
}

TEST(SnakeWhole, AStepTurnsFarOffPreyAndWalksOnlyWithinThirtyDegrees) {
    struct Case {
        float degrees, distance;
        float turn, speed;
    } cases[] = {
        {100.0f, 200.0f, kPi / 44.0f, 0.0f},
        {-100.0f, 200.0f, -kPi / 44.0f, 0.0f},
        {60.0f, 200.0f, 60.0f * kPi / 180.0f / 22.0f, 0.0f},
        {20.0f, 200.0f, 20.0f * kPi / 180.0f / 22.0f, 0.73333335f * 80.0f},
        {0.0f, 30.0f, 0.0f, 0.73333335f * 30.0f},
    };
    for (const Case& c : cases) {
        const sw::Step step = sw::stepToward(c.degrees * kPi / 180.0f, c.distance, 80.0f);
        EXPECT_NEAR(step.turn, c.turn, 1e-5f) << c.degrees;
        EXPECT_NEAR(step.speed, c.speed, 1e-4f) << c.degrees;
    }
}

// A step's turn is per 1/30-second frame: three frames at 90 Hz turn as far
// as one at 30 Hz, and it does not move while it turns so far off.
TEST(SnakeWhole, TheStepTurnsAsFastAtNinetyHertz) {
    float turned[2];
    for (int run = 0; run < 2; ++run) {
        WholeRig rig;
        rig.bear();
        rig.world.setFrameTime(run == 0 ? zbtest::kFrame30 : zbtest::kFrame90);
        const float a = 100.0f * kPi / 180.0f;
        rig.boss.startStepTowards(Vector3f(200.0f * std::sin(a), 0.0f, 200.0f * std::cos(a)));
        EXPECT_EQ(rig.boss.targetVelocity.x, 0.0f);
        EXPECT_EQ(rig.boss.targetVelocity.z, 0.0f);
        rig.boss.moving = true;
        for (int i = 0; i < (run == 0 ? 1 : 3); ++i) rig.boss.turnStep();
        turned[run] = rig.boss.faceDir;
    }
    EXPECT_NEAR(turned[0], kPi / 44.0f, 1e-5f);
    EXPECT_NEAR(turned[1], turned[0], 1e-5f);
}

// Only on a floor whose normal's y is above 0.5, between steps.
TEST(SnakeWhole, ItStandsFastOnlyOnLevelGround) {
    struct Case {
        float normalY;
        bool moving;
        bool held;
    } cases[] = {{1.0f, false, true}, {0.51f, false, true}, {0.5f, false, false}, {1.0f, true, false}};
    for (const Case& c : cases) {
        WholeRig rig;
        rig.bear();
        Sys::Triangle floor;
        floor.trianglePlane.normal = Vector3f(0.0f, c.normalY, std::sqrt(1.0f - c.normalY * c.normalY));
        rig.boss.floorTriangle = &floor;
        rig.boss.moving = c.moving;
        rig.boss.statusFlags |= Game::EnemyBase::HoldStill;
        rig.boss.updateHoldStill();
        const bool living = rig.boss.getLifeStateID() > 4;
        EXPECT_TRUE(living) << rig.boss.getLifeStateID();
        EXPECT_EQ((rig.boss.statusFlags & Game::EnemyBase::HoldStill) != 0, c.held && living) << c.normalY;
        rig.boss.floorTriangle = nullptr;
    }
}

// Over a pit the point moves to the home side of the target; over a second
// pit it is home.
TEST(SnakeWhole, OverPitsTheSurfacingPointMovesToTheHomeSideThenHome) {
    WholeRig rig;
    PitMap pits;
    Game::mapMgr = &pits;
    rig.bear(Vector3f(0.0f, 0.0f, 0.0f));
    zbtest::InteractionStub prey = zbtest::captainStub();
    prey.at = Vector3f(500.0f, 0.0f, 0.0f);
    rig.boss.setWholeAppearPoint(&prey);
    EXPECT_NEAR(rig.boss.position.x, 380.0f, 1e-3f) << "the line from home, 120 short";
    EXPECT_NEAR(rig.boss.position.z, 0.0f, 1e-3f);
    EXPECT_EQ(rig.boss.position.y, 5.0f);
    prey.at = Vector3f(1200.0f, 0.0f, 0.0f);
    rig.boss.setWholeAppearPoint(&prey);
    EXPECT_EQ(rig.boss.position.x, 0.0f) << "both in the pit: home";
    EXPECT_EQ(rig.boss.position.z, 0.0f);
    Game::mapMgr = &rig.world.map;
}

// Beyond the territory it walks home and stops within the home range.
TEST(SnakeWhole, BeyondItsTerritoryItWalksHomeAndStopsWithinTheHomeRange) {
    WholeRig rig;
    rig.bear();
    rig.boss.machine.transit(&rig.boss, sw::kWait, nullptr);
    rig.boss.position = Vector3f(0.0f, 0.0f, 320.0f);
    rig.boss.faceDir = kPi;
    rig.frame();
    EXPECT_EQ(rig.boss.pendingState, sw::kHome);
    rig.frame(1000);
    ASSERT_EQ(rig.state(), sw::kHome);
    rig.frame(2);
    EXPECT_LT(rig.boss.targetVelocity.z, 0.0f) << "toward home";
    rig.boss.position = Vector3f(0.0f, 0.0f, 14.0f);
    rig.frame();
    EXPECT_EQ(rig.boss.pendingState, sw::kWait);
    EXPECT_EQ(rig.boss.targetVelocity.z, 0.0f);
    rig.frame(1000);
    EXPECT_EQ(rig.state(), sw::kWait);
}

// The walk's loop ends with nothing chosen: the machine keeps the state.
TEST(SnakeWhole, AWalkEndingWithNoStateChosenKeepsWalking) {
    WholeRig rig;
    rig.bear();
    rig.boss.machine.transit(&rig.boss, sw::kWalk, nullptr);
    rig.boss.pendingState = Game::noStateId<sw::StateID>();
    rig.frame(1000);
    EXPECT_EQ(rig.state(), sw::kWalk);
}

TEST(SnakeWhole, WithAZibbiClingingItSeesAllRound) {
    WholeRig rig;
    Captains captains;
    rig.parmSet.general.sightAngle.value = 45.0f;
    rig.parmSet.general.sightRadius.value = 300.0f;
    rig.bear();
    captains.first->position = Vector3f(0.0f, 0.0f, -100.0f);
    EXPECT_EQ(rig.boss.findPrey(), nullptr) << "behind it";
    rig.boss.stuckZibbiCount = 1;
    EXPECT_EQ(rig.boss.findPrey(), captains.first);
    rig.boss.stuckZibbiCount = 0;
}

TEST(SnakeWhole, ItsShadowRecordLengthensInTheQuake) {
    WholeRig rig;
    rig.bear();
    Game::ShadowParam out;
    rig.boss.getShadowParam(out);
    EXPECT_EQ(out.height, 20.0f);
    EXPECT_EQ(out.radius, 22.5f);
    rig.boss.physicsFlags |= Game::EnemyBase::EarthquakeStun;
    rig.boss.getShadowParam(out);
    EXPECT_EQ(out.height, 50.0f);
}

// Its eighteen nodes, the last group of four only one lane full, placed as
// one node at a time places them in every pose.
TEST(SnakeWholeModel, ItsShadowsArePlacedAsOneNodeAtATimePlacesThem) {
    snaketest::expectShadowsPlacedAsPlainly<WholeRig>();
}
