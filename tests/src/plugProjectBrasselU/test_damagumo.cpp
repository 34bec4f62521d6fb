// Damagumo's behaviour: who wakes it, where it walks, what its feet press,
// which hits hurt it, its smoke and step sounds by life, the butterflies of
// its death, the shake-off and its colour and shadows after death, and the
// two guarded divisions.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "CollInfo.h"
#include "Game/CameraMgr.h"
#include "Game/Fauna/Damagumo.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Fauna/ShijimiChou.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "Sys/MatAnimation.h"
#include "Sys/Triangle.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectBrasselU/bigfoot_rig.h"
#include "tests/src/plugProjectBrasselU/boss_rig.h"
#include "tests/support/anm_file_writer.h"
#include "tests/support/captain_pool.h"

namespace dg = Game::Damagumo;

namespace {

using zbtest::kLife;
using Rig = zbtest::EffectsBossRig<dg::Obj, dg::Parms>;
using zbtest::effects::holdsEmitters;
using zbtest::effects::liveOfId;
using zbtest::effects::liveWithId;

// Two captains far away until a test places them.
struct Captains : zbtest::Captains {
    Captains() { first->position = second->position = Vector3f(5000.0f, 0.0f, 5000.0f); }
};

bool near(const Vector3f& a, const Vector3f& b, float eps = 1e-3f) {
    return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps && std::fabs(a.z - b.z) < eps;
}

int countLines(const std::string& out, const std::string& what) {
    int n = 0;
    for (size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + 1)) ++n;
    return n;
}

} // namespace

TEST(Damagumo, TheLegRecordTakesItsOwnGroupAndTheCommonSpeedAndTurn) {
    Rig rig;
    rig.parmSet.general.moveSpeed.value = 88.0f;
    rig.parmSet.general.turnSpeedMax.value = 45.0f;
    rig.parmSet.proper.legRateOffsetMin.value = -4.0f;
    rig.boss.setIKParms();
    const Game::IKLegParms& r = rig.boss.ikParms;
    EXPECT_EQ(r.probeCount, -1);
    EXPECT_EQ(r.liftHeight, 120.0f);
    EXPECT_EQ(r.baseRate, 3.0f);
    EXPECT_EQ(r.raiseRateChange, -0.2f);
    EXPECT_EQ(r.minRateOffset, -4.0f);
    EXPECT_EQ(r.maxTilt, 0.67f);
    EXPECT_EQ(r.maxStride, 88.0f);
    EXPECT_EQ(r.maxTurn, 45.0f);
    EXPECT_EQ(r.footfallKick, -1.5f);
}

// A captain alone wakes it; in the encyclopedia it lands at its birth.
TEST(Damagumo, ACaptainAloneWakesItAndTheEncyclopediaLandsItAtOnce) {
    Rig rig;
    Captains captains;
    rig.parmSet.general.privateRadius.value = 70.0f;
    rig.bear();
    EXPECT_EQ(rig.state(), dg::kStay);
    EXPECT_TRUE(rig.boss.statusFlags & Game::EnemyBase::NoDraw);
    EXPECT_EQ(rig.boss.shadowScale, 0.0f);
    captains.first->position = Vector3f(75.0f, 0.0f, 0.0f);
    rig.exec();
    EXPECT_EQ(rig.state(), dg::kStay);
    captains.first->position = Vector3f(65.0f, 0.0f, 0.0f);
    rig.exec();
    EXPECT_EQ(rig.state(), dg::kLand);
    EXPECT_FLOAT_EQ(rig.boss.shadowScale, 0.001f);

    Game::GameSystem system(nullptr);
    Game::gameSystem = &system;
    system.mMode = Game::GAME_MODE_ENCYCLOPEDIA;
    captains.first->position = Vector3f(5000.0f, 0.0f, 0.0f);
    rig.bear();
    EXPECT_EQ(rig.state(), dg::kLand);
    Game::gameSystem = nullptr;
}

// Beyond the territory it walks home though a Zibbi stands in view; inside
// it walks at the Zibbi; with none, to a point on the far side of home.
TEST(Damagumo, WhereItWalks) {
    Rig rig;
    Game::ZibbiMgr zibbis(1);
    Game::Zibbi* zibbi = zibbis.birth(nullptr);
    ASSERT_NE(zibbi, nullptr);
    zibbi->init(nullptr);
    Game::EnemyParmsBase::Parms& g = rig.parmSet.general;
    g.territoryRadius.value = 500.0f;
    g.homeRadius.value = 100.0f;
    g.sightRadius.value = 300.0f;
    g.sightAngle.value = 180.0f;
    rig.bear();
    Game::EnemyBase& b = rig.boss;
    b.position = Vector3f(520.0f, 0.0f, 0.0f);
    zibbi->setPosition(Vector3f(540.0f, 0.0f, 0.0f), false);
    rig.boss.updateWalkTarget();
    EXPECT_TRUE(near(rig.boss.walkTarget, b.homePosition)) << "outside: home";
    b.position = Vector3f(200.0f, 0.0f, 0.0f);
    zibbi->setPosition(Vector3f(300.0f, 0.0f, 40.0f), false);
    rig.boss.updateWalkTarget();
    EXPECT_TRUE(near(rig.boss.walkTarget, zibbi->getPosition())) << "a Zibbi in view";
    EXPECT_TRUE(near(rig.boss.ikSystem.walkTarget, rig.boss.walkTarget));
    zibbi->setPosition(Vector3f(5000.0f, 0.0f, 5000.0f), false);
    for (int i = 0; i < 50; ++i) {
        rig.boss.walkTarget = b.position;
        rig.boss.updateWalkTarget();
        const Vector3f t = rig.boss.walkTarget;
        const float r = std::hypot(t.x, t.z);
        EXPECT_GE(r, 99.9f);
        EXPECT_LE(r, 500.1f);
        EXPECT_LE(t.x * b.position.x + t.z * b.position.z, 1e-2f) << i;
    }
}

TEST(Damagumo, OnlyAZibbiClingingToItHurtsIt) {
    Rig rig;
    rig.bear();
    CollPart part;
    auto ground = zbtest::zibbiStub();
    EXPECT_FALSE(rig.boss.damageCallBack(&ground, 10.0f, &part));
    EXPECT_EQ(rig.boss.frameDamage, 0.0f) << "a Zibbi on the ground takes no life";
    auto clinging = zbtest::zibbiStub();
    clinging.stickTarget = &rig.boss;
    EXPECT_FALSE(rig.boss.damageCallBack(&clinging, 10.0f, nullptr)) << "no part given";
    EXPECT_TRUE(rig.boss.damageCallBack(&clinging, 10.0f, &part));
    EXPECT_EQ(rig.boss.frameDamage, 10.0f);
    clinging.stickTarget = nullptr;
}

// The lowering half of a step presses captains and Zibbis (`fp24`) and hits
// other creatures with 500; the rising half presses nothing.
TEST(Damagumo, OnlyALoweringFootPresses) {
    Rig rig;
    rig.parmSet.general.attackPower.value = 35.0f;
    CollPart foot;
    foot.tag = ID32(makeID32("rhsp"));
    CollPart other;
    Sys::Triangle floor;
    rig.boss.ikSystem.legState[0] = Game::IKLegSystem::kStepping;
    struct Case {
        float progress;
        int kind;
        int hits;
        float damage;
    } cases[] = {{0.5f, Game::Creature::kTypeNavi, 0, 0.0f},
                 {1.5f, Game::Creature::kTypeNavi, 1, 35.0f},
                 {1.5f, Game::Creature::kTypeZibbi, 1, 35.0f},
                 {0.5f, Game::Creature::kTypeTeki, 0, 0.0f},
                 {1.5f, Game::Creature::kTypeTeki, 1, 500.0f}};
    for (const Case& c : cases) {
        rig.boss.ikSystem.legs[0].progress = c.progress;
        zbtest::HitStub stub(c.kind);
        stub.floorTriangle = &floor;
        Game::CollEvent hit{&stub, &other, &foot};
        rig.boss.collisionCallback(hit);
        ASSERT_EQ(stub.count(), c.hits) << c.progress << " kind " << c.kind;
        if (c.hits) {
            EXPECT_EQ(stub.damages[0], c.damage);
        }
        if (c.hits && c.kind != Game::Creature::kTypeTeki) {
            EXPECT_NE(std::string(stub.received[0]).find("InteractPress"), std::string::npos);
        }
    }
}

// From 40 % to 30 % of life the smoke starts once with its sound, on three
// different legs whatever the seed.
TEST(Damagumo, WeakItSmokesOnThreeDifferentLegsAndSoundsOnce) {
    Rig rig;
    rig.bear();
    rig.boss.life = 0.4f * kLife;
    rig.boss.updateDamageSmoke();
    EXPECT_FALSE(rig.boss.lowLife);
    rig.boss.life = 0.3f * kLife;
    for (int i = 0; i < 3; ++i) rig.boss.updateDamageSmoke();
    EXPECT_TRUE(rig.boss.lowLife);
    EXPECT_EQ(rig.boss.signals.sounds, std::vector<uint32_t>{22596});
    rig.boss.life = 0.5f * kLife;
    rig.boss.updateDamageSmoke();
    for (efx::TDamaSmoke& smoke : rig.boss.damageSmoke) EXPECT_FALSE(holdsEmitters(smoke)) << "recovered: faded";
    for (int seed = 1; seed <= 1000; ++seed) {
        pc_srand(uint32_t(seed));
        rig.boss.startDamageSmoke();
        std::set<int> legs;
        for (efx::TDamaSmoke& smoke : rig.boss.damageSmoke) {
            const ptrdiff_t index = smoke.mPosition - &rig.boss.legJointPos[0][0];
            const int joint = int(index % dg::kLegPoints);
            legs.insert(int(index / dg::kLegPoints));
            EXPECT_TRUE(joint == 1 || joint == 2) << "seed " << seed;
        }
        ASSERT_EQ(legs.size(), 3u) << "seed " << seed;
    }
}

TEST(Damagumo, TheFootUpSoundFollowsLife) {
    const struct {
        float ratio;
        uint32_t sound;
    } cases[] = {{1.0f, 22597}, {0.35f, 22597}, {0.3499f, 22598}, {0.175f, 22598}, {0.1749f, 22599}, {0.0f, 22599}};
    for (const auto& c : cases) {
        Rig rig;
        rig.boss.life = c.ratio * kLife;
        rig.boss.createFootUpEffect(2, nullptr);
        ASSERT_EQ(rig.boss.signals.sounds.size(), 1u);
        EXPECT_EQ(rig.boss.signals.sounds[0], c.sound) << c.ratio;
        EXPECT_TRUE(holdsEmitters(rig.boss.footEffect[2]));
        EXPECT_FALSE(holdsEmitters(rig.boss.footWaterEffect[2]));
    }
}

// A foot coming down in water splashes at the surface; weak, the leg sheds
// its fragments; every step sounds 22583, shakes and rumbles.
TEST(Damagumo, AFootLandsWithSplashOrDust) {
    Rig rig;
    rig.bear();
    rig.boss.legJointPos[1][3] = Vector3f(-70.0f, -10.0f, 250.0f);
    rig.boss.createFootDownEffect(1, rig.world.map.water);
    for (uint16_t id : {40, 41, 42}) EXPECT_EQ(liveWithId(id), 1) << id;
    EXPECT_EQ(liveOfId(40).position.y, 20.0f) << "at the surface";
    EXPECT_EQ(liveWithId(43), 0);
    EXPECT_EQ(rig.boss.signals.positional[0].id, 14409u);
    EXPECT_EQ(rig.boss.signals.positional[1].id, 22583u);
    EXPECT_FALSE(holdsEmitters(rig.boss.legFragment[1][0]));
    rig.boss.lowLife = true;
    rig.boss.createFootDownEffect(1, nullptr);
    for (uint16_t id : {43, 44}) EXPECT_EQ(liveWithId(id), 1) << id;
    EXPECT_EQ(liveWithId(40), 1) << "no second splash on land";
    for (efx::TDamaHahen& e : rig.boss.legFragment[1]) EXPECT_TRUE(holdsEmitters(e));
}

namespace {

// The butterflies' manager, hearing the flocks it is asked for.
struct HeardFlocks : Game::ShijimiChou::Mgr {
    HeardFlocks() : Game::ShijimiChou::Mgr(1, 1) {}
    struct Ask {
        Vector3f position;
        float faceDir;
        int count;
    };
    void createReleasedFlock(Game::EnemyBirthArg& arg, int count) override {
        asked.push_back({arg.position, arg.faceDir, count});
    }
    std::vector<Ask> asked;
};

} // namespace

// The death's key 2 with no treasure releases 25 butterflies at the waist
// joint lowered by 30, facing as the boss; without their manager, none.
TEST(Damagumo, TheDeathReleasesAFlockOfTwentyFiveButterflies) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        Q3DModelData* data = bftest::loadBigFootModel();
        SysShape::Model model(data, 0x40000, 1);
        Rig rig;
        rig.boss.model = &model;
        rig.bear();
        rig.boss.calcModelMatrix();
        rig.boss.faceDir = 1.25f;
        rig.boss.machine.transit(&rig.boss, dg::kDead, nullptr);
        rig.key(2);
        rig.exec();

        Game::GeneralEnemyMgr general;
        HeardFlocks butterflies;
        general.mgrNodes.add(new Game::EnemyMgrNode(77, "ShijimiChou", &butterflies));
        Game::generalEnemyMgr = &general;
        rig.key(2);
        rig.exec();
        Game::generalEnemyMgr = nullptr;
        HCHECK_EQ(butterflies.asked.size(), size_t(1));
        const HeardFlocks::Ask& b = butterflies.asked[0];
        HCHECK_EQ(b.count, 25);
        HCHECK_EQ(b.faceDir, 1.25f);
        Vector3f waist = Game::jointOrigin(model.getJoint("kosi"));
        waist.y -= 30.0f;
        HCHECK(near(b.position, waist));
    }));
}

// The shake-off at key 2 resets the hit counter and sends music event 4;
// then the walk.
TEST(Damagumo, TheFlickResetsTheHitCounterThenWalks) {
    Rig rig;
    rig.bear();
    rig.boss.machine.transit(&rig.boss, dg::kFlick, nullptr);
    rig.boss.shakeHitCount = 5.0f;
    rig.key(2);
    rig.exec();
    EXPECT_EQ(rig.boss.shakeHitCount, 0.0f);
    EXPECT_EQ(rig.boss.signals.bgmRequests, std::vector<int>{4});
    rig.key(1000);
    rig.exec();
    EXPECT_EQ(rig.state(), dg::kWalk);
}

// The landing: all four feet at key 2, then legs 3, 0, 1, 2 at keys 3 to 6;
// at its end the shadow is whole and the boss appears.
TEST(Damagumo, TheLandingSetsItsFeetDownAndAppears) {
    Rig rig;
    rig.bear();
    rig.boss.machine.transit(&rig.boss, dg::kLand, nullptr);
    for (int leg = 0; leg < 4; ++leg) rig.boss.legJointPos[leg][3] = Vector3f(float(leg), 0.0f, 0.0f);
    Game::CameraMgr::resetForTest();
    rig.key(2);
    rig.exec();
    EXPECT_EQ(Game::CameraMgr::sLast.type, 15);
    EXPECT_EQ(liveWithId(43), 4) << "a foot's dust each";
    rig.boss.signals.clearLog();
    const float legs[4] = {3.0f, 0.0f, 1.0f, 2.0f};
    for (int key = 3; key <= 6; ++key) {
        rig.effects.clear();
        rig.key(key);
        rig.exec();
        ASSERT_EQ(liveWithId(43), 1) << "key " << key;
        EXPECT_EQ(liveOfId(43).position.x, legs[key - 3]) << "key " << key;
    }
    rig.key(1000);
    rig.exec();
    EXPECT_EQ(rig.state(), dg::kWait);
    EXPECT_EQ(rig.boss.shadowScale, 1.0f);
    EXPECT_EQ(rig.boss.signals.appear, std::vector<bool>{true});
    EXPECT_GE(rig.boss.stateDuration, 1.75f);
    EXPECT_LT(rig.boss.stateDuration, 3.5f);
}

// A maximum life of 0 (the parameter's minimum) reads as ratio 0, said once.
TEST(Damagumo, AZeroMaximumLifeReadsAsNoLifeWithOneLine) {
    Rig rig;
    rig.parmSet.general.life.value = 0.0f;
    rig.boss.life = 10.0f;
    testing::internal::CaptureStdout();
    const float first = rig.boss.lifeRatio();
    rig.boss.createFootUpEffect(0, nullptr);
    rig.boss.updateMatAnimators();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(first, 0.0f);
    EXPECT_FALSE(std::isnan(rig.boss.colourFrame));
    EXPECT_EQ(rig.boss.colourFrame, 50.0f);
    EXPECT_EQ(rig.boss.signals.sounds.back(), 22599u);
    EXPECT_LE(countLines(out, "Damagumo: maximum life"), 1) << out;
}

// After death the colour runs out to the file's last frame while the
// shadows shrink in the same frames; a colour of 50 frames or fewer has no
// frames for that, so the shadows go at once, said once.
TEST(DamagumoModel, AfterDeathTheColourRunsOutAndTheShadowsShrink) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        Q3DModelData* data = bftest::loadBigFootModel();
        for (const int frames : {80, 40}) {
            zbtest::TrkBlock block;
            block.frames = frames;
            auto* file = new zbtest::Bytes(zbtest::anmFile("brk1", {block.bytes()}));
            Sys::MatTevRegAnimation colour;
            colour.connect(file->data(), data, int32_t(file->size()));
            HCHECK(colour.getAnimation() != nullptr);
            Rig rig;
            rig.boss.matAnimators[1].start(&colour);
            rig.boss.life = 0.5f * kLife;
            rig.boss.updateMatAnimators();
            HCHECK_EQ(rig.boss.colourFrame, 25.0f);
            rig.boss.life = 0.0f;
            rig.boss.deadFade = true;
            rig.boss.shadowScale = 1.0f;
            int n = 0;
            testing::internal::CaptureStdout();
            for (; rig.boss.shadowScale > 0.0f && n < 100; ++n) rig.boss.updateMatAnimators();
            rig.boss.updateMatAnimators();
            const std::string out = testing::internal::GetCapturedStdout();
            if (frames == 80) {
                HCHECK(n >= 29 && n <= 31);
            } else {
                HCHECK_EQ(n, 1);
                HCHECK(countLines(out, "Damagumo: colour animation") <= 1);
            }
        }
    }));
}

// Petrified, the smoke fades; at the end clingers are flicked and a weak
// boss smokes again.
TEST(Damagumo, PetrificationFadesTheSmokeAndItsEndRestartsIt) {
    Rig rig;
    rig.bear();
    rig.boss.lowLife = true;
    rig.boss.startDamageSmoke();
    rig.boss.clearTargetVelocity();
    for (efx::TDamaSmoke& smoke : rig.boss.damageSmoke) EXPECT_FALSE(holdsEmitters(smoke));
    rig.boss.doFinishStoneState();
    for (efx::TDamaSmoke& smoke : rig.boss.damageSmoke) EXPECT_TRUE(holdsEmitters(smoke));
}
