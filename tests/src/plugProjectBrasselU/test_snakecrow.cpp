// The SnakeCrow: when it surfaces and its music, the zones and what bites
// bring, which hits hurt it, hiding and the life regained, its forest cave,
// the body lift on a synthesized model and the placement of its shadows.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

#include "CollInfo.h"
#include "Game/Fauna/SnakeCrow.h"
#include "SysShape/Model.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectBrasselU/boss_cave.h"
#include "tests/src/plugProjectBrasselU/boss_kind_rig.h"
#include "tests/src/plugProjectBrasselU/boss_rig.h"
#include "tests/src/plugProjectBrasselU/snake_rig.h"
#include "tests/src/plugProjectBrasselU/snake_shadow_cases.h"
#include "tests/support/captain_pool.h"

namespace sc = Game::SnakeCrow;

namespace {

struct CrowRig : zbtest::WorldEffectsFirst, bosstest::Rig<sc::Obj, sc::Parms> {
    CrowRig() : Rig(13) { parmSet.general.territoryRadius.value = 300.0f; }
};

struct Captains : zbtest::Captains {
    Captains() { first->position = second->position = Vector3f(5000.0f, 0.0f, 5000.0f); }
};

// The frames until it leaves the stay state; -1 if it never does.
int framesToSurface(CrowRig& rig, int limit) {
    for (int i = 0; i < limit; ++i) {
        rig.frame();
        if (rig.state() != sc::kStay) return i + 1;
    }
    return -1;
}

} // namespace

// 10 beyond the territory never; inside once its second under ground is up.
TEST(SnakeCrow, APreyInsideTheTerritoryBringsItUpAfterTheFirstSecond) {
    CrowRig rig;
    Captains captains;
    rig.bear();
    ASSERT_EQ(rig.state(), sc::kStay);
    EXPECT_TRUE(rig.boss.isHidingUnderground());
    captains.first->position = Vector3f(310.0f, 0.0f, 0.0f);
    EXPECT_EQ(framesToSurface(rig, 300), -1);
    captains.first->position = Vector3f(290.0f, 0.0f, 0.0f);
    CrowRig fresh;
    fresh.bear();
    const int frames = framesToSurface(fresh, 300);
    EXPECT_NEAR(float(frames) / 30.0f, 1.0f, 0.1f);
    EXPECT_TRUE(fresh.state() == sc::kAppear1 || fresh.state() == sc::kAppear2);
    EXPECT_FALSE(fresh.boss.isHidingUnderground());
    const float d = std::hypot(fresh.boss.position.x - 290.0f, fresh.boss.position.z);
    EXPECT_NEAR(d, 120.0f, 1e-2f) << "120 from the prey";
    const float facing = tableAtan2(290.0f - fresh.boss.position.x, -fresh.boss.position.z);
    EXPECT_NEAR(std::fabs(angleDifference(facing, fresh.boss.faceDir)), 0.0f, 1e-2f) << "facing it";
}

// The first surfacing sends nothing; later ones event 3.
TEST(SnakeCrow, OnlyLaterSurfacingsSendMusicEvent3) {
    CrowRig rig;
    rig.bear();
    rig.boss.machine.transit(&rig.boss, sc::kAppear1, nullptr);
    rig.frame(2);
    EXPECT_TRUE(rig.boss.signals.bgmRequests.empty());
    rig.boss.machine.transit(&rig.boss, sc::kAppear2, nullptr);
    rig.frame(3);
    ASSERT_EQ(rig.boss.signals.bgmRequests.size(), 1u);
    EXPECT_EQ(rig.boss.signals.bgmRequests[0], 3);
}

// Each way up breaks the ground with its own length, the second way again
// at its late key; the dive breaks it at once.
TEST(SnakeCrow, TheGroundBreaksWhereItSurfacesAndWhereItDives) {
    CrowRig rig;
    rig.bear();
    rig.boss.position = Vector3f(40.0f, 5.0f, -30.0f);
    const snaketest::GroundBreakStep steps[] = {
        {"first way up", sc::kAppear1, -1, 40},    {"second way up", sc::kAppear2, -1, 65},
        {"second way, music", sc::kAppear2, 3, 0}, {"second way, late burst", sc::kAppear2, 4, 35},
        {"second way, shake", sc::kAppear2, 5, 0}, {"dive", sc::kDisappear, -1, 30},
        {"dive, flick", sc::kDisappear, 2, 0},
    };
    snaketest::runGroundBreakSteps(rig, steps, std::size(steps));
}

// The zone table's points and ranges, and the height limit of 40.
TEST(SnakeCrow, ZonesLieAheadAndAsideWithinFortyOfTheGround) {
    CrowRig rig;
    rig.bear();
    rig.boss.updateAttackPoints();
    struct Case {
        Vector3f at;
        int zone;
    } cases[] = {
        {Vector3f(0.0f, 0.0f, 40.0f), 0},   {Vector3f(0.0f, 0.0f, 120.0f), 1},  {Vector3f(0.0f, 0.0f, 190.0f), 2},
        {Vector3f(-80.0f, 0.0f, 90.0f), 3}, {Vector3f(80.0f, 0.0f, 90.0f), 4},  {Vector3f(0.0f, 41.0f, 40.0f), -1},
        {Vector3f(0.0f, 39.0f, 40.0f), 0},  {Vector3f(0.0f, 0.0f, 230.0f), -1}, {Vector3f(31.0f, 0.0f, 40.0f), -1}};
    for (const Case& c : cases) {
        int found = -1;
        for (int z = 0; z < Game::kSnakeZoneCount && found < 0; ++z)
            if (rig.boss.inZone(z, c.at)) found = z;
        EXPECT_EQ(found, c.zone) << c.at.x << "," << c.at.y << "," << c.at.z;
    }
    EXPECT_NEAR(rig.boss.attackPoints[3].x, -80.0f, 1e-3f) << "side 80 is to the left of +z";
    Captains captains;
    captains.first->position = Vector3f(0.0f, 0.0f, 120.0f);
    EXPECT_EQ(rig.boss.findNaviInZone(5), captains.first);
    EXPECT_EQ(rig.boss.zoneIndex, 1);
    EXPECT_EQ(rig.boss.findNaviInZone(0), nullptr) << "zone 0 only";
}

// With all three slots full the bite ends at key 4 and it eats.
TEST(SnakeCrow, ThreeFullMouthSlotsEndTheAttackAndLeadToEating) {
    CrowRig rig;
    Captains captains;
    rig.bear();
    rig.boss.mouth.alloc(3);
    rig.boss.mouthOn = true;
    zbtest::InteractionStub held[3] = {zbtest::zibbiStub(), zbtest::zibbiStub(), zbtest::zibbiStub()};
    for (int i = 0; i < 3; ++i) rig.boss.mouth.getSlot(i)->stuckCreature = &held[i];
    captains.first->position = Vector3f(0.0f, 0.0f, 40.0f);
    rig.boss.zoneIndex = 0;
    rig.boss.machine.transit(&rig.boss, sc::kAttack, nullptr);
    rig.frame(2);
    EXPECT_EQ(rig.boss.lift.mode, Game::SnakeBodyLift::kRising);
    rig.frame(4);
    EXPECT_EQ(rig.boss.lift.mode, Game::SnakeBodyLift::kOff) << "no free slot: the bite is not repeated";
    rig.frame(1000);
    EXPECT_EQ(rig.state(), sc::kEat);
    for (int i = 0; i < 3; ++i) rig.boss.mouth.getSlot(i)->stuckCreature = nullptr;
}

// A captain in the zone is pecked at key 3 with the attack power.
TEST(SnakeCrow, ACaptainInTheZoneIsPecked) {
    CrowRig rig;
    rig.bear();
    zbtest::Captains pool;
    pool.first->position = Vector3f(0.0f, 0.0f, 40.0f);
    pool.second->position = Vector3f(5000.0f, 0.0f, 0.0f);
    rig.boss.updateAttackPoints();
    rig.boss.zoneIndex = 0;
    EXPECT_TRUE(rig.boss.bite());
}

TEST(SnakeCrow, OnlyAZibbiHurtsItAndWithoutAPartATenth) {
    CrowRig rig;
    rig.bear();
    zbtest::InteractionStub zibbi = zbtest::zibbiStub();
    zbtest::InteractionStub captain = zbtest::captainStub();
    CollPart part;
    rig.boss.statusFlags &= ~uint32_t(Game::EnemyBase::Invincible);
    EXPECT_FALSE(rig.boss.damageCallBack(&captain, 100.0f, &part)) << "a captain's punch";
    EXPECT_EQ(rig.boss.frameDamage, 0.0f);
    EXPECT_TRUE(rig.boss.damageCallBack(&zibbi, 100.0f, nullptr));
    EXPECT_NEAR(rig.boss.frameDamage, 10.0f, 1e-4f);
    EXPECT_TRUE(rig.boss.damageCallBack(&zibbi, 100.0f, &part));
    EXPECT_NEAR(rig.boss.frameDamage, 110.0f, 1e-4f);
}

// Under ground: no damage, no gauge; leaving the stay state regains 10 up
// to the full life.
TEST(SnakeCrow, HiddenItTakesNoDamageShowsNoGaugeAndRegainsTenOnLeaving) {
    CrowRig rig;
    rig.bear();
    zbtest::InteractionStub zibbi = zbtest::zibbiStub();
    CollPart part;
    rig.boss.damageCallBack(&zibbi, 100.0f, &part);
    EXPECT_EQ(rig.boss.frameDamage, 0.0f) << "the invincible bit while under ground";
    EXPECT_FALSE(rig.boss.statusFlags & Game::EnemyBase::LifeGauge);
    rig.boss.life = 500.0f;
    rig.boss.machine.transit(&rig.boss, sc::kWait, nullptr);
    EXPECT_EQ(rig.boss.life, 510.0f);
    EXPECT_TRUE(rig.boss.statusFlags & Game::EnemyBase::LifeGauge);
    EXPECT_FALSE(rig.boss.statusFlags & Game::EnemyBase::Invincible);
    rig.boss.machine.transit(&rig.boss, sc::kStay, nullptr);
    rig.boss.life = 995.0f;
    rig.boss.machine.transit(&rig.boss, sc::kWait, nullptr);
    EXPECT_EQ(rig.boss.life, 1000.0f);
}

TEST(SnakeCrow, InTheSecondForestCaveItsLifeIs7500) {
    bosstest::StoryCave cave(makeID32("f_02"));
    CrowRig rig;
    rig.bear();
    EXPECT_EQ(rig.boss.maxLife, 7500.0f);
}

TEST(SnakeCrow, TheLiftFactorRisesAndFallsAndAKeyLeavingNoTimeLiftsAtOnce) {
    using Game::SnakeBodyLift;
    EXPECT_FLOAT_EQ(Game::snakeLiftFactor(SnakeBodyLift::kRising, 7.5f, 10.0f), 0.25f);
    EXPECT_FLOAT_EQ(Game::snakeLiftFactor(SnakeBodyLift::kLowering, 7.5f, 10.0f), 0.75f);
    EXPECT_EQ(Game::snakeLiftFactor(SnakeBodyLift::kRising, 0.0f, 0.0f), 1.0f);
    EXPECT_EQ(Game::snakeLiftFactor(SnakeBodyLift::kRising, 0.0f, -4.0f), 1.0f);
    EXPECT_EQ(Game::snakeLiftFactor(SnakeBodyLift::kLowering, 0.0f, 0.0f), 0.0f);
    EXPECT_FALSE(std::isnan(Game::snakeLiftFactor(SnakeBodyLift::kLowering, 0.0f, 0.0f)));
}

// The tube's columns: half the way in x and z, the depth, the side at the
// radius and the centre on the higher of snake and floor.
TEST(SnakeCrow, ShadowTubesAndSpheresStandOnTheFloor) {
    Matrix34f m;
    Game::placeSnakeTube(m, Vector3f(0.0f, 40.0f, 0.0f), Vector3f(0.0f, 60.0f, 40.0f), 10.0f, 20.0f, 2.5f);
    EXPECT_FLOAT_EQ(m.m[2][0], 20.0f);
    EXPECT_FLOAT_EQ(m.m[1][0], 0.0f);
    EXPECT_FLOAT_EQ(m.m[1][1], 20.0f - 2.5f + 50.0f);
    EXPECT_NEAR(std::fabs(m.m[0][2]), 10.0f, 1e-4f);
    EXPECT_FLOAT_EQ(m.m[1][3], 20.0f);
    EXPECT_FLOAT_EQ(m.m[2][3], 20.0f);
    Game::placeSnakeSphere(m, Vector3f(5.0f, 0.0f, 6.0f), 7.0f, 0.0f, 32.5f);
    EXPECT_FLOAT_EQ(m.m[1][1], 50.0f) << "the snake below the floor";
    EXPECT_FLOAT_EQ(m.m[1][3], 32.5f);
    EXPECT_FLOAT_EQ(m.m[0][0], 7.0f);
    EXPECT_FLOAT_EQ(m.m[0][3], 5.0f);
}

// Its sixteen nodes, placed four at a time, are the plain placement's bytes
// in every pose.
TEST(SnakeCrowModel, ItsShadowsArePlacedAsOneNodeAtATimePlacesThem) {
    snaketest::expectShadowsPlacedAsPlainly<CrowRig>();
}

// On a model: the six joints rise by height x factor x their share, and
// each of the first five still reaches the next with its X axis.
TEST(SnakeCrowModel, TheBodyLiftRaisesTheSixJointsAndKeepsThemJoined) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        Q3DModelData* data = snaketest::loadSnakeModel();
        HCHECK(data != nullptr);
        SysShape::Model model(data, 0x40000, 1);
        CrowRig rig;
        rig.boss.model = &model;
        rig.bear();
        HCHECK(rig.boss.lift.bound);
        rig.boss.calcModelMatrix();
        Vector3f before[6];
        for (int i = 0; i < 6; ++i) {
            pc_mtx34& m = *model.getJoint(snaketest::kBody[i + 1])->getWorldMatrix();
            before[i] = Vector3f(m[0][3], m[1][3], m[2][3]);
        }
        rig.boss.lift.startRise(100.0f, 10.0f);
        rig.boss.calcModelMatrix(); // one frame of ten: factor 0.1
        const float shares[6] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
        Vector3f after[6];
        for (int i = 0; i < 6; ++i) {
            pc_mtx34& m = *model.getJoint(snaketest::kBody[i + 1])->getWorldMatrix();
            after[i] = Vector3f(m[0][3], m[1][3], m[2][3]);
            HCHECK(std::fabs(after[i].y - (before[i].y + 100.0f * 0.1f * shares[i])) < 1e-3f);
            HCHECK(std::fabs(after[i].z - before[i].z) < 1e-3f);
        }
        for (int i = 0; i < 5; ++i) {
            pc_mtx34& m = *model.getJoint(snaketest::kBody[i + 1])->getWorldMatrix();
            const Vector3f x(m[0][0], m[1][0], m[2][0]);
            const Vector3f old = before[i + 1] - before[i];
            const Vector3f now = after[i + 1] - after[i];
            const float lengthOld = std::sqrt(old.x * old.x + old.y * old.y + old.z * old.z);
            // The X axis times the old length reaches the next joint.
            const Vector3f reach = x * lengthOld;
            HCHECK(std::fabs(reach.y - now.y) < 1e-3f && std::fabs(reach.z - now.z) < 1e-3f);
        }
        rig.boss.lift.stop();
        HCHECK(Game::SnakeBodyLift::getCurrent() == nullptr);
        rig.boss.model = nullptr;
    }));
}

// Its wait effect stands where it is while it is up, petrification lets it
// go, and its death starts the four emitters of its death effect, which
// its end (its destructor's kill) ends at once.
TEST(SnakeCrow, ItsWaitStandsAtItAndItsDeathStartsTheDeathEffect) {
    using zbtest::effects::keptWithId;
    using zbtest::effects::liveOfId;
    CrowRig rig;
    rig.bear();
    rig.boss.position = Vector3f(10.0f, 0.0f, 20.0f);
    rig.boss.startAtSnake(rig.boss.waitEffect);
    EXPECT_EQ(keptWithId(170), 1);
    EXPECT_EQ(liveOfId(170).position.z, 20.0f);
    rig.boss.clearTargetVelocity();
    EXPECT_EQ(keptWithId(170), 0) << "petrified: let go";
    rig.boss.startDeath();
    for (uint16_t id : {164, 165, 166, 167}) EXPECT_EQ(keptWithId(id), 1) << id;
    Game::killBossEffects(rig.boss);
    EXPECT_EQ(zbtest::effects::liveWithId(164), 0);
}
