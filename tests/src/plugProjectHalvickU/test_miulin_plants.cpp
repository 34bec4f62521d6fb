// The Miulin and the decorative plants. The Miulin: its resting butterflies,
// who its bite reaches and what it does to them, the searches that skip
// Zibbis under its nose while the bite still takes them, the quiet after a
// wall, and its turn at 60 frames a second. The plants, one table over the
// seventeen kinds: what shakes them, the butterflies at the first shake, the
// culling cylinders, the diodes' materials and the managers that run in
// cutscenes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FrameTiming.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Fauna/Miulin.h"
#include "Game/Navi/Navi.h"
#include "Game/Fauna/PlantReaction.h"
#include "Game/Fauna/ShijimiChou.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Fauna/plantsMgr.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "Sys/Cylinder.h"
#include "Sys/Triangle.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectHalvickU/joint_model.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/boss_harness.h"
#include "tests/support/captain_pool.h"
#include "tests/support/null_map.h"
#include "tests/support/stand_in_system.h"

using namespace Game;
namespace MU = Game::Miulin;

namespace {

constexpr int kShakeEndEvent = 1000;

// The swarms the butterflies' manager was asked for (ButterflyMgr below).
enum class FlockKind { Plant, Resting };
struct FlockBirth {
    EnemyMgrBase* mgr;
    Vector3f position;
    float faceDir;
    int count;
    FlockKind kind;
    EnemyBase* host;
    bool exactPlace;
};
std::vector<FlockBirth>& births() {
    static std::vector<FlockBirth> log;
    return log;
}

struct HalvickWorld {
    explicit HalvickWorld(float frame = 1.0f / 30.0f) {
        sys = zbtest::standInSystem(frame);
        Game::mapMgr = &map;
        frame_timing::setForTest(frame * 30.0f, true);
        pc_srand(1);
        EnemyFunc::resetFirstNotesForTest();
        births().clear();
    }
    ~HalvickWorld() {
        Game::mapMgr = nullptr;
        frame_timing::resetForTest();
    }
    zbtest::NullMap map;
};

// The butterflies' manager (type 77), hearing the swarms it is asked for.
struct ButterflyMgr : ShijimiChou::Mgr {
    ButterflyMgr() : ShijimiChou::Mgr(1, 1) {}
    void createPlantFlock(EnemyBirthArg& arg, int count) override {
        births().push_back({this, arg.position, arg.faceDir, count, FlockKind::Plant, nullptr, false});
    }
    EnemyBase* createRestingFlock(EnemyBirthArg& arg, EnemyBase* host, int count,
                                  ShijimiChou::Placement placement) override {
        births().push_back({this, arg.position, arg.faceDir, count, FlockKind::Resting, host,
                            placement == ShijimiChou::Placement::Exact});
        return nullptr;
    }
};

struct TestMiulin : MU::Obj {
    explicit TestMiulin(Q3DModelData* data) : shape(data, 0x20000, 1) {
        for (int i = 0; i < 9; ++i) anims.add(130);
        parms = &parmSet;
        properAnimator.getAnimator().manager = &anims.mgr;
        model = &shape;
    }
    ~TestMiulin() override { model = nullptr; }
    void bear(const Vector3f& at = Vector3f(), float facing = 0.0f) {
        onBirth(at, facing);
        init(nullptr);
    }
    MU::Parms parmSet;
    zbtest::Anims anims;
    SysShape::Model shape;
};

// Zibbis standing where told, as the game's Zibbi manager.
struct StandingZibbis {
    explicit StandingZibbis(const std::vector<Vector3f>& at) : pool(int(at.size())) {
        zibbiMgr = &pool;
        ZibbiMgr::sBirthMode = ZibbiMgr::kBirthAlways;
        for (const Vector3f& p : at) {
            Zibbi* z = pool.birth(nullptr);
            z->init(nullptr);
            z->floorTriangle = &floor;
            z->setPosition(p, false);
            all.push_back(z);
        }
        ZibbiMgr::sBirthMode = ZibbiMgr::kBirthLimited;
    }
    ~StandingZibbis() { zibbiMgr = nullptr; }
    StandingZibbis(const StandingZibbis&) = delete;
    StandingZibbis& operator=(const StandingZibbis&) = delete;
    ZibbiMgr pool;
    Sys::Triangle floor;
    std::vector<Zibbi*> all;
};

template <class F>
zbtest::ChildResult inHalvickChild(F body, float frame = 1.0f / 30.0f) {
    return heaptest::inChild([body, frame] {
        heaptest::makeRoot(8u << 20);
        HalvickWorld world(frame);
        body();
    });
}

Q3DModelData* miulinModel() { return halvicktest::jointModel({"jnt_koshi", "jnt_footR", "jnt_footL"}); }

// A plant of the table's row, made by its kind's own manager, on a model
// with its shake animation.
struct TestPlant {
    TestPlant(int row, Q3DModelData* data) : shape(data, 0x20000, 1) {
        anims.add(130);
        mgr = Plants::createMgr(Plants::kKinds[row].type, 1, 1);
        mgr->createObj(1);
        plant = static_cast<Plants::Obj*>(mgr->getEnemy(0));
        plant->parms = &parmSet;
        plant->properAnimator.getAnimator().manager = &anims.mgr;
        plant->model = &shape;
    }
    ~TestPlant() {
        plant->model = nullptr;
        delete mgr;
    }
    TestPlant(const TestPlant&) = delete;
    TestPlant& operator=(const TestPlant&) = delete;
    void bear(const Vector3f& at = Vector3f(), float facing = 0.0f) {
        plant->onBirth(at, facing);
        plant->init(nullptr);
        plant->lodFlags = Creature::kLODVisible;
    }
    void touch(Creature& by) {
        CollEvent event{&by, nullptr, nullptr};
        plant->collisionCallback(event);
    }
    void endShake() {
        plant->onKeyEvent(zbtest::keyEvent(kShakeEndEvent));
        plant->checkShakeEnd();
        plant->animKeyEvent->pending = 0;
    }
    EnemyMgrBase* mgr;
    Plants::Obj* plant;
    EnemyParmsBase parmSet;
    zbtest::Anims anims;
    SysShape::Model shape;
};

} // namespace

// --- the Miulin ---------------------------------------------------------------------------

// Five butterflies rest on it, exactly 80 above its birth point whatever its
// facing; without their manager there are none.
TEST(Miulin, BornWithFiveButterfliesRestingExactly80Above) {
    EXPECT_CHILD_OK(inHalvickChild([] {
        Q3DModelData* data = miulinModel();
        TestMiulin alone(data);
        alone.bear();
        HCHECK(births().empty());
        zbtest::EnemyMgrs mgrs;
        auto* butterflies = new ButterflyMgr;
        mgrs.add(77, butterflies);
        for (float facing : {0.0f, 2.0f}) {
            births().clear();
            TestMiulin m(data);
            m.bear(Vector3f(10.0f, 5.0f, -20.0f), facing);
            HCHECK_EQ(int(births().size()), 1);
            const FlockBirth& b = births()[0];
            HCHECK(b.mgr == butterflies);
            HCHECK_EQ(b.count, 5);
            HCHECK(b.kind == FlockKind::Resting);
            HCHECK(b.host == &m);
            HCHECK(b.exactPlace);
            HCHECK_EQ(b.position.x, 10.0f);
            HCHECK_EQ(b.position.y, 85.0f);
            HCHECK_EQ(b.position.z, -20.0f);
        }
    }));
}

// The bite reaches Zibbis and captains inside its radius and strictly
// within 20 of its height, but never a Zibbi clinging to it; a captain takes
// 5, a Zibbi none (it is buried).
TEST(Miulin, TheBiteBuriesZibbisHurtsCaptainsAndSparesClingers) {
    EXPECT_CHILD_OK(inHalvickChild([] {
        Q3DModelData* data = miulinModel();
        TestMiulin m(data);
        m.bear();
        // The bite's centre lies fp08 (25) ahead, radius fp22 (70).
        StandingZibbis zibbis({{0.0f, 0.0f, 30.0f},
                               {0.0f, 20.0f, 30.0f},
                               {0.0f, -19.0f, 30.0f},
                               {0.0f, 0.0f, 200.0f},
                               {5.0f, 0.0f, 20.0f}});
        zibbis.all[4]->stickTarget = &m;
        zbtest::Captains captains;
        captains.first->setPosition(Vector3f(10.0f, 0.0f, 40.0f), false);
        captains.second->setPosition(Vector3f(0.0f, 25.0f, 40.0f), false);
        Creature* bitten[MU::Obj::kMaxBitten];
        const int n = m.collectBitten(bitten, MU::Obj::kMaxBitten);
        HCHECK_EQ(n, 3);
        HCHECK(bitten[0] == zibbis.all[0]);
        HCHECK(bitten[1] == zibbis.all[2]);
        HCHECK(bitten[2] == captains.first);
        HCHECK_EQ(MU::Obj::buryDamage(*captains.first), 5.0f);
        HCHECK_EQ(MU::Obj::buryDamage(*zibbis.all[0]), 0.0f);
        zibbis.all[4]->stickTarget = nullptr;
    }));
}

// A Zibbi nearer than 10 is never chosen by the searches, but the bite's own
// question takes it; a Zibbi further off is found.
TEST(Miulin, ZibbisUnderItsNoseAreNotSearchedButMayBeBitten) {
    EXPECT_CHILD_OK(inHalvickChild([] {
        Q3DModelData* data = miulinModel();
        TestMiulin m(data);
        m.parmSet.proper.biteReach.value = 5.0f;
        m.bear();
        {
            StandingZibbis close({{0.0f, 0.0f, 8.0f}});
            HCHECK(!m.searchTarget());
            HCHECK(m.isAttackableTarget());
            HCHECK(m.targetCreature == close.all[0]);
        }
        m.targetCreature = nullptr;
        StandingZibbis far({{0.0f, 0.0f, 120.0f}});
        HCHECK(m.searchTarget());
        HCHECK(m.targetCreature == far.all[0]);
    }));
}

// After a wall it heads home and for 120 ticks its walking searches find
// nothing (unless alarmed); then they find again.
TEST(Miulin, AfterAWallItsSearchesRestFor120Ticks) {
    EXPECT_CHILD_OK(inHalvickChild([] {
        Q3DModelData* data = miulinModel();
        TestMiulin m(data);
        m.bear();
        StandingZibbis far({{0.0f, 0.0f, 120.0f}});
        m.targetPosition = Vector3f(0.0f, 0.0f, 300.0f);
        m.wallCallback(MoveInfo());
        HCHECK_EQ(m.targetPosition.z, 0.0f);
        HCHECK_EQ(m.stayHomeTimer, 120);
        HCHECK(!m.searchTarget());
        m.constraintOn();
        for (int tick = 0; tick < 119; ++tick) m.simulate(1.0f / 30.0f);
        HCHECK(!m.searchTarget());
        m.simulate(1.0f / 30.0f);
        HCHECK(m.searchTarget());
        // Alarmed (its life below the alert life) it looks all the same.
        m.wallCallback(MoveInfo());
        m.life = 1.0f;
        HCHECK(m.searchTarget());
    }));
}

// At 60 frames a second (frameTimeRatio 0.5) the step cap halves and the
// rate becomes 1 - 0.9^0.5.
TEST(Miulin, ItsTurnAt60FramesASecond) {
    EXPECT_CHILD_OK(inHalvickChild(
        [] {
            Q3DModelData* data = miulinModel();
            TestMiulin m(data);
            m.bear();
            m.targetPosition = Vector3f(100.0f, 0.0f, 0.0f);
            // Rate 0.1: the step is the share of the quarter turn.
            m.faceDir = 0.0f;
            m.parmSet.general.turnSpeedRate.value = 0.1f;
            HCHECK(std::fabs(m.turnToTarget(1.0f) - kHalfPi) < 1e-3f);
            const float rate = 1.0f - std::pow(0.9f, 0.5f);
            HCHECK(std::fabs(m.faceDir - rate * kHalfPi) < 1e-3f);
            // Rate 1: the cap, half of fp28's 10 degrees.
            m.faceDir = 0.0f;
            m.parmSet.general.turnSpeedRate.value = 1.0f;
            m.turnToTarget(1.0f);
            HCHECK(std::fabs(m.faceDir - 5.0f * kPi / 180.0f) < 1e-4f);
        },
        1.0f / 60.0f));
}

// --- the plants ---------------------------------------------------------------------------

// Every kind: a creature moving faster than 1 on x or z shakes it once per
// shake, one standing still or more than 5 below does not; the captain's
// hook runs once per shake; off screen touches do nothing while earthquakes
// and the hand still shake it.
TEST(Plants, EveryKindShakesForMovingCreaturesQuakesAndTheHand) {
    EXPECT_CHILD_OK(inHalvickChild([] {
        Plants::registerCreators();
        Q3DModelData* data = halvicktest::jointModel({});
        zbtest::Captains captains;
        for (int row = 0; row < Plants::kKindCount; ++row) {
            TestPlant t(row, data);
            t.bear(Vector3f(0.0f, 10.0f, 0.0f));
            HCHECK_EQ(t.plant->getEnemyTypeID(), Plants::kKinds[row].type);
            zbtest::InteractionStub zibbi = zbtest::zibbiStub();
            zibbi.at = Vector3f(0.0f, 10.0f, 0.0f);
            zibbi.flags |= Creature::kFlagAlive;
            t.touch(zibbi);
            HCHECK(!t.plant->isShaking);
            zibbi.velocity = Vector3f(0.0f, 30.0f, 1.0f);
            t.touch(zibbi);
            HCHECK(!t.plant->isShaking);
            zibbi.velocity = Vector3f(1.5f, 0.0f, 0.0f);
            zibbi.at.y = 4.0f;
            t.touch(zibbi);
            HCHECK(!t.plant->isShaking);
            zibbi.at.y = 5.0f;
            t.touch(zibbi);
            HCHECK(t.plant->isShaking);
            // A walking captain in a shaking plant: its hook once per shake.
            captains.first->setPosition(Vector3f(0.0f, 10.0f, 0.0f), false);
            captains.first->velocity = Vector3f(0.0f, 0.0f, -50.0f);
            t.touch(*captains.first);
            HCHECK(t.plant->isCaptainTouched);
            t.endShake();
            HCHECK(!t.plant->isShaking);
            HCHECK(!t.plant->isCaptainTouched);
            // Off screen: touches do nothing; quakes and the hand shake it.
            t.plant->lodFlags = 0;
            t.touch(zibbi);
            HCHECK(!t.plant->isShaking);
            HCHECK(!t.plant->earthquakeCallBack(nullptr, 1.0f));
            HCHECK(t.plant->isShaking);
            HCHECK(plantReaction::isReacting(t.plant));
            t.endShake();
            HCHECK(!plantReaction::isReacting(t.plant));
            plantReaction::react(t.plant, captains.first);
            HCHECK(t.plant->isShaking);
        }
    }));
}

// Butterflies only where the generator gave pellet colour 0 and size 1, only
// at the first shake, at the life height above the plant; the captain's
// sound of each kind.
TEST(Plants, ButterfliesComeOutAtTheFirstShakeOnly) {
    EXPECT_CHILD_OK(inHalvickChild([] {
        Q3DModelData* data = halvicktest::jointModel({});
        zbtest::EnemyMgrs mgrs;
        mgrs.add(77, new ButterflyMgr);
        struct Hide {
            uint8_t colour, size;
            bool hides;
        };
        for (const Hide& h : {Hide{0, 1, true}, Hide{1, 1, false}, Hide{0, 2, false}}) {
            births().clear();
            TestPlant t(Watage::kRow, data);
            t.parmSet.general.lifeGaugeHeight.value = 40.0f;
            t.plant->pelletInfo.color = h.colour;
            t.plant->pelletInfo.size = h.size;
            t.bear(Vector3f(3.0f, 10.0f, 0.0f));
            HCHECK_EQ(t.plant->hasButterflies, h.hides);
            t.plant->earthquakeCallBack(nullptr, 1.0f);
            t.endShake();
            t.plant->earthquakeCallBack(nullptr, 1.0f);
            HCHECK_EQ(int(births().size()), h.hides ? 1 : 0);
            if (h.hides) {
                const FlockBirth& b = births()[0];
                HCHECK(b.kind == FlockKind::Plant);
                HCHECK_EQ(b.count, 5);
                HCHECK_EQ(b.position.y, 50.0f);
                HCHECK_EQ(b.faceDir, 0.0f);
            }
        }
        struct Sound {
            int type;
            uint32_t sound;
        };
        for (const Sound& s :
             {Sound{46, 0x80A}, Sound{48, 0x81A}, Sound{85, 0x819}, Sound{86, 0x819}, Sound{92, 0x80A}})
            HCHECK_EQ(Plants::kindOf(s.type)->captainSound, s.sound);
        HCHECK(Plants::kindOf(53) == nullptr);
    }));
}

// The culling: a cylinder for the kinds that use one, the foxtail's 50
// behind it along its facing; the diodes load with their own flags and put
// every material's matrices in mode 2; every manager runs in cutscenes.
TEST(Plants, CullingDiodesAndCutscenes) {
    EXPECT_CHILD_OK(inHalvickChild([] {
        Q3DModelData* data = halvicktest::jointModel({});
        for (float facing : {0.0f, kHalfPi}) {
            TestPlant t(Nekojarashi::kRow, data);
            t.parmSet.general.privateRadius.value = 60.0f;
            t.parmSet.general.homeRadius.value = 15.0f;
            t.bear(Vector3f(100.0f, 0.0f, 100.0f), facing);
            HCHECK(t.plant->lodParm.cylinderTest);
            Sys::Cylinder c;
            t.plant->getLODCylinder(c);
            HCHECK(std::fabs(c.center.x - (100.0f - 50.0f * std::sin(facing))) < 1e-3f);
            HCHECK(std::fabs(c.center.z - (100.0f - 50.0f * std::cos(facing))) < 1e-3f);
            HCHECK(std::fabs(c.center.y - 30.0f) < 1e-3f);
            HCHECK_EQ(c.radius, 15.0f);
        }
        TestPlant clover(Clover::kRow, data);
        clover.parmSet.general.territoryRadius.value = 12.0f;
        clover.bear(Vector3f(0.0f, 3.0f, 0.0f));
        HCHECK(!clover.plant->lodParm.cylinderTest);
        HCHECK_EQ(clover.plant->lodSphere.center.y, 15.0f);

        for (int row = 0; row < Plants::kKindCount; ++row) {
            const Plants::Kind& k = Plants::kKinds[row];
            const bool diode = k.type == 85 || k.type == 86;
            HCHECK_EQ(k.loaderFlags, diode ? 0x20240030u : 0x20240010u);
            HCHECK_EQ(k.modeTwoMaterials, diode);
            EnemyMgrBase* mgr = Plants::createMgr(k.type, 1, 1);
            HCHECK(mgr->isAlwaysMovieActor());
            HCHECK_EQ(mgr->getEnemyTypeID(), k.type);
            delete mgr;
        }
        Q3DModelData* diode = halvicktest::jointModel({});
        Plants::Mgr::loadMatricesInModeTwo(diode, Plants::kKinds[DiodeRed::kRow]);
        for (uint16_t i = 0; i < diode->materialTable.count; ++i)
            HCHECK_EQ(diode->materialTable.getMaterial(i)->materialMode & 0xF000u, 0x2000u);
    }));
}

// Unseen at rest a plant's root joint carries no animation; a shake seen
// attaches the shake again, and resting unseen after it detaches it again
// (a plant remembers that it detached, which must not outlive the next
// animation step).
TEST(Plants, TheRootAnimationIsDetachedWheneverThePlantRestsUnseen) {
    EXPECT_CHILD_OK(inHalvickChild([] {
        Q3DModelData* data = halvicktest::jointModel({});
        TestPlant t(Tanpopo::kRow, data);
        t.bear();
        Q3DJoint* root = t.shape.joints[0].q3dJoint;
        HCHECK(root->mtxCalc != nullptr);
        struct Step {
            uint8_t seen;
            bool shake;
            bool attached;
        };
        for (const Step& s : {Step{0, false, false}, Step{0, false, false}, Step{Creature::kLODVisible, true, true},
                              Step{0, false, false}, Step{0, false, false}}) {
            t.plant->lodFlags = s.seen;
            if (s.shake) t.plant->earthquakeCallBack(nullptr, 1.0f);
            t.plant->followViewChange(true);
            HCHECK_EQ(root->mtxCalc != nullptr, s.attached);
            if (s.shake) t.endShake();
        }
    }));
}
