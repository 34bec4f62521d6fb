// The Queen without a model: the births and their limits, sleep, which hits
// hurt it and by how much, the flicks by body part, the roll's bounce at the
// territory's edge and its end near home, its special caves, its press box
// and its rolling over captains.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CollInfo.h"
#include "Controller.h"
#include "Game/Bosses/BossBroods.h"
#include "Game/Fauna/Kabuto.h"
#include "Game/Fauna/Queen.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "SysShape/Model.h"
#include "tests/src/plugProjectBrasselU/rock_recorder.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectBrasselU/boss_cave.h"
#include "tests/src/plugProjectBrasselU/boss_rig.h"
#include "tests/src/plugProjectBrasselU/boss_kind_rig.h"
#include "tests/src/plugProjectBrasselU/kabuto_fixture.h"
#include "tests/src/plugProjectBrasselU/snake_rig.h"
#include "tests/support/captain_pool.h"

namespace qn = Game::Queen;

namespace {

using bosstest::RecordingZibbi;

// The Queen's sound object is the mid boss's (kind 6).
struct QueenRig : zbtest::WorldEffectsFirst, bosstest::Rig<qn::Obj, qn::Parms> {
    QueenRig() : Rig(9) { sound.kind = Game::EnemySoundObj::kBoss; }
};

CollPart partTagged(uint32_t tag) {
    CollPart part;
    part.tag = ID32(tag);
    return part;
}

} // namespace

// With fp02 0 it bears on the first allowed frame and again after each
// birth until ip01 young live; births resume once at most ip02 remain.
TEST(Queen, BirthsStopAtTheMaximumAndResumeAtTheMinimum) {
    QueenRig rig;
    zbtest::EnemyMgrs mgrs;
    Game::BroodStandInMgr<qn::kBabyType> young(10);
    mgrs.add(qn::kBabyType, &young);
    rig.parmSet.proper.birthCountMax.value = 3;
    rig.parmSet.proper.birthCountMin.value = 1;
    rig.bear();
    ASSERT_EQ(rig.state(), qn::kWait);
    for (int birth = 0; birth < 3; ++birth) {
        rig.frame();
        ASSERT_EQ(rig.boss.nextState, qn::kBorn) << birth;
        rig.frame(1000);
        ASSERT_EQ(rig.state(), qn::kBorn);
        rig.frame(2);
        rig.frame(1000);
        ASSERT_EQ(rig.state(), qn::kWait);
    }
    EXPECT_EQ(young.numObjects, 3);
    ASSERT_EQ(young.births.size(), 3u);
    EXPECT_NEAR(young.births[0].faceDir, kPi, 1e-5f) << "thrown out behind";
    EXPECT_NEAR(young.pool[0].velocity.z, -rig.parmSet.general.searchRadius.value, 1e-3f);
    for (int i = 0; i < 30; ++i) rig.frame();
    EXPECT_NE(rig.boss.nextState, qn::kBorn) << "three live: no more";
    young.numObjects = 2;
    rig.frame();
    EXPECT_FALSE(rig.boss.birthsAllowed) << "between the limits: unchanged";
    young.numObjects = 1;
    rig.frame();
    EXPECT_TRUE(rig.boss.birthsAllowed);
    EXPECT_EQ(rig.boss.nextState, qn::kBorn);
}

// A boss that cannot bear falls asleep after 30 seconds of waiting.
TEST(Queen, UnableToBearItSleepsAfterThirtySeconds) {
    QueenRig rig;
    rig.bear();
    rig.boss.bearing = false;
    int frames = 0;
    while (rig.boss.nextState != qn::kSleep && frames < 2000) {
        rig.frame();
        ++frames;
    }
    EXPECT_NEAR(float(frames) / 30.0f, 30.0f, 0.1f);
    rig.frame(1000);
    EXPECT_EQ(rig.state(), qn::kSleep);
}

TEST(Queen, ZibbiHitsDoATenthAsleepAndAFifthDuringTheFlick) {
    struct Case {
        qn::StateID state;
        float taken;
    } cases[] = {{qn::kWait, 100.0f}, {qn::kSleep, 10.0f}, {qn::kFlick, 20.0f}, {qn::kDamage, 100.0f}};
    CollPart part = partTagged(makeID32("bod1"));
    for (const Case& c : cases) {
        QueenRig rig;
        rig.bear();
        rig.boss.machine.transit(&rig.boss, c.state, nullptr);
        zbtest::InteractionStub zibbi = zbtest::zibbiStub();
        EXPECT_TRUE(rig.boss.damageCallBack(&zibbi, 100.0f, &part));
        EXPECT_NEAR(rig.boss.frameDamage, c.taken, 1e-4f) << c.state;
    }
    QueenRig rig;
    rig.bear();
    zbtest::InteractionStub zibbi = zbtest::zibbiStub();
    zbtest::InteractionStub captain = zbtest::captainStub();
    EXPECT_FALSE(rig.boss.damageCallBack(&zibbi, 100.0f, nullptr)) << "no part";
    EXPECT_FALSE(rig.boss.damageCallBack(&captain, 100.0f, &part));
    EXPECT_EQ(rig.boss.frameDamage, 0.0f);
}

// "bod5" the other way from "head"; parts other than the four drop
// without knock-back. Each flick lets go of the boss on the way.
TEST(Queen, ClingersAreFlickedByTheirPart) {
    QueenRig rig;
    rig.parmSet.general.shakeForce.value = 300.0f;
    rig.bear();
    const uint32_t tags[] = {makeID32("head"), makeID32("bod5"), makeID32("nose"), makeID32("bod1"), makeID32("bod2")};
    std::vector<CollPart> parts;
    for (uint32_t tag : tags) parts.push_back(partTagged(tag));
    std::vector<RecordingZibbi> zibbis(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        zibbis[i].flags |= Game::Creature::kFlagAlive;
        ASSERT_TRUE(zibbis[i].startStick(&rig.boss, &parts[i]));
    }
    rig.boss.flickByPart(0.5f);
    for (const RecordingZibbi& z : zibbis) ASSERT_EQ(z.received.size(), 1u);
    EXPECT_FLOAT_EQ(zibbis[0].lastAngle, 0.5f);
    EXPECT_FLOAT_EQ(zibbis[1].lastAngle, 0.5f + kPi);
    EXPECT_FLOAT_EQ(zibbis[2].lastAngle, 0.5f);
    EXPECT_FLOAT_EQ(zibbis[3].lastAngle, 0.5f);
    EXPECT_EQ(zibbis[0].lastKnockback, 300.0f);
    EXPECT_EQ(zibbis[4].lastKnockback, 0.0f);
    EXPECT_EQ(zibbis[4].lastAngle, -1000.0f);
    EXPECT_EQ(rig.boss.stuckZibbiCount, 0);
}

// Rolling left is toward facing + 90 degrees: at fp09 - 50 out it bounces
// with the crash and 22714 and rolls back the other way; in "l_02" seven
// rocks come down ahead of home.
TEST(Queen, TheRollBouncesAtTheEdgeAndInTheLakeCaveBringsRocksDown) {
    for (bool lake : {false, true}) {
        bosstest::StoryCave cave(makeID32(lake ? "l_02" : "f_02"));
        QueenRig rig;
        zbtest::EnemyMgrs mgrs;
        zbtest::RockRecorder rocks(10);
        mgrs.add(qn::kRockType, &rocks);
        rig.parmSet.general.territoryRadius.value = 200.0f;
        rig.bear();
        rig.boss.machine.transit(&rig.boss, qn::kRolling, const_cast<char*>("left"));
        EXPECT_EQ(rig.boss.getCurrAnimIndex(), 5);
        rig.frame(0);
        ASSERT_TRUE(rig.boss.rolling);
        rig.frame();
        EXPECT_GT(rig.boss.targetVelocity.x, 0.0f) << "left of facing +z is +x";
        rig.boss.position = Vector3f(149.0f, 0.0f, 0.0f);
        rig.frame(2);
        EXPECT_TRUE(rig.boss.rolling) << "149 is short of 150";
        rig.boss.position = Vector3f(151.0f, 0.0f, 0.0f);
        rig.frame(2);
        EXPECT_FALSE(rig.boss.rolling);
        EXPECT_EQ(rig.boss.nextState, qn::kRolling);
        ASSERT_FALSE(rig.boss.signals.sounds.empty());
        EXPECT_EQ(rig.boss.signals.sounds.back(), 22714u);
        EXPECT_TRUE(zbtest::effects::holdsEmitters(rig.boss.crashLeft));
        EXPECT_TRUE(zbtest::effects::holdsEmitters(rig.boss.crashRock));
        EXPECT_FALSE(zbtest::effects::holdsEmitters(rig.boss.crashRight)) << "rolled left";
        EXPECT_FALSE(zbtest::effects::holdsEmitters(rig.boss.rollLeft)) << "the roll's own ended";
        EXPECT_EQ(rocks.asked, lake ? qn::kRockCount : 0);
        if (lake) {
            EXPECT_EQ(rocks.last.position.y, 0.0f);
            EXPECT_EQ(rocks.last.lifetime, 30.0f);
            EXPECT_EQ(rocks.parmSet.general.sightRadius.value, 1000.0f) << "the rocks see the whole lake";
            EXPECT_EQ(rocks.parmSet.general.privateRadius.value, 70.0f)
                << "the private distance is the Queen's to keep";
        }
        rig.frame(1000);
        EXPECT_EQ(rig.state(), qn::kRolling);
        EXPECT_EQ(rig.boss.getCurrAnimIndex(), 6) << "back the other way";
    }
}

// It stops only after fp01 seconds and within the band round the home line.
TEST(Queen, TheRollEndsAfterItsTimeNearTheHomeLine) {
    QueenRig rig;
    rig.parmSet.general.homeRadius.value = 15.0f;
    rig.parmSet.proper.rollTime.value = 1.0f;
    rig.bear();
    rig.boss.machine.transit(&rig.boss, qn::kRolling, nullptr);
    rig.frame(0);
    rig.frame(2);
    EXPECT_TRUE(rig.boss.rolling) << "too early";
    for (int i = 0; i < 31; ++i) rig.frame();
    rig.boss.position = Vector3f(-70.0f, 0.0f, 0.0f); // right of +z: q = 70
    rig.frame(2);
    EXPECT_TRUE(rig.boss.rolling) << "q 70 is outside the band";
    rig.boss.position = Vector3f(10.0f, 0.0f, 0.0f); // q = -10
    rig.frame(2);
    EXPECT_FALSE(rig.boss.rolling);
    EXPECT_EQ(rig.boss.nextState, qn::kWait);
    rig.frame(1000);
    EXPECT_EQ(rig.state(), qn::kWait);
}

// In "f_01": life fp11, no births, asleep; the first roll goes away from
// the closest captain, later ones are random.
TEST(Queen, InTheForestCaveItSleepsWithItsForestLifeAndFirstRollsAwayFromTheCaptain) {
    bosstest::StoryCave cave(makeID32("f_01"));
    QueenRig rig;
    zbtest::Captains captains;
    Controller pad(0);
    captains.first->mController = &pad;
    rig.bear();
    EXPECT_FALSE(rig.boss.bearing);
    EXPECT_EQ(rig.boss.maxLife, 2500.0f);
    EXPECT_EQ(rig.state(), qn::kSleep);
    captains.first->position = Vector3f(100.0f, 0.0f, 0.0f); // on the left (+x)
    EXPECT_FALSE(rig.boss.chooseRollLeft());
    EXPECT_FALSE(rig.boss.fleeFirstRoll);
    rig.boss.fleeFirstRoll = true;
    captains.first->position = Vector3f(-100.0f, 0.0f, 0.0f);
    EXPECT_TRUE(rig.boss.chooseRollLeft());
    captains.first->mController = nullptr;
}

TEST(Queen, ThePressBoxLiesAlongTheFacing) {
    struct Case {
        Vector3f d;
        bool inside;
    } cases[] = {{Vector3f(0.0f, 0.0f, 69.0f), true},
                 {Vector3f(0.0f, 0.0f, 71.0f), false},
                 {Vector3f(14.0f, 0.0f, 0.0f), true},
                 {Vector3f(16.0f, 0.0f, 0.0f), false},
                 {Vector3f(-14.0f, 0.0f, -69.0f), true}};
    for (const Case& c : cases) EXPECT_EQ(qn::inPressBox(c.d, 0.0f, 15.0f, 70.0f), c.inside) << c.d.x << "," << c.d.z;
    EXPECT_TRUE(qn::inPressBox(Vector3f(69.0f, 0.0f, 0.0f), kHalfPi, 15.0f, 70.0f));
    EXPECT_FALSE(qn::inPressBox(Vector3f(0.0f, 0.0f, 69.0f), kHalfPi, 15.0f, 70.0f));
}

TEST(Queen, RollingItPassesOverCaptainsAndLivingThings) {
    QueenRig rig;
    rig.bear();
    zbtest::InteractionStub captain = zbtest::captainStub();
    EXPECT_FALSE(rig.boss.ignoreCollisionWith(&captain));
    rig.boss.rolling = true;
    EXPECT_TRUE(rig.boss.ignoreCollisionWith(&captain));
    rig.boss.statusFlags |= Game::EnemyBase::Petrified;
    EXPECT_FALSE(rig.boss.ignoreCollisionWith(&captain));
}

// A disc under its joint: the radius is the length of the joint's matrix
// times the local one's third column, flat 3 high, 1.5 above the floor
// whatever the joint's height.
TEST(QueenModel, DiscShadowsLieFlatUnderTheirJoints) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        Q3DModelData* data = snaketest::loadSnakeModel();
        HCHECK(data != nullptr);
        SysShape::Model model(data, 0x40000, 1);
        QueenRig rig;
        rig.boss.onBirth(Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
        model.q3dModel->calc();
        qn::QueenShadowNode& disc = rig.boss.shadows.nodes[2]; // "neck5"'s matrix
        disc.joint = model.getJoint("bodyjnt3");
        disc.update();
        const pc_mtx34& j = *disc.joint->getWorldMatrix();
        const Matrix34f& m = *disc.mMatrix;
        HCHECK(std::fabs(m.m[0][0] - 52.0f) < 1e-3f);
        HCHECK(std::fabs(m.m[2][2] - 52.0f) < 1e-3f);
        HCHECK(m.m[1][1] == 3.0f);
        HCHECK(std::fabs(m.m[0][3] - (j[0][3] - 19.9f)) < 1e-3f);
        HCHECK(std::fabs(m.m[2][3] - j[2][3]) < 1e-3f);
        HCHECK(std::fabs(m.m[1][3] - 1.5f) < 1e-4f); // the boss map's floor is 0 there
    }));
}

// The appear and disappear sounds need the mid boss's sound object: any
// other kind stops the game, naming it.
TEST(QueenDeathTest, TheAppearSoundsNeedTheMidBossSoundObject) {
    EXPECT_DEATH(
        {
            QueenRig rig;
            rig.sound.kind = Game::EnemySoundObj::kBigBoss;
            rig.boss.appearBossSound();
        },
        "Z2Assert: sound object of kind 7 is not a mid boss's \\(Queen\\)");
}
