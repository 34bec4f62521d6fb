// The Ujinko pair: the managers and sets, the nearest bridge and the place
// across it, the approach choice, the bites on the bridge, water and
// crushing, the appear delay and the kinds' appear tests, the female's
// three drop rules, the male's home search and its bite without a catch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "FrameTiming.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemBridge.h"
#include "Game/Navi/Navi.h"
#include "Game/Fauna/Ujinko.h"
#include "ZSM/ObjMgr.h"
#include "sysMath.h"
#include "tests/src/plugProjectBrasselU/floater_fixture.h"
#include "tests/support/bridge_writer.h"
#include "tests/support/captain_pool.h"

using namespace Game;
using zbtest::Body;
using zbtest::BossWorld;
using zbtest::kFrame30;
using zbtest::kFrame90;

namespace {

constexpr int kUjinkoEnd = 1000;

template <class Kind, class ParmSet>
struct TestUjinko : zbtest::FloaterAnims, Kind {
    TestUjinko() {
        this->parms = &parmSet;
        this->soundObj = &sound;
        this->properAnimator.getAnimator().manager = &anims.mgr;
        this->initMouthSlots();
    }
    ~TestUjinko() override { this->soundObj = nullptr; }
    void bear(const Vector3f& at = Vector3f(0.0f, 0.0f, 0.0f)) { zbtest::bearAt(*this, at); }
    void frame(int key = -1) { zbtest::step(*this, key); }
    int state() { return this->getStateID(); }
    EnemyParmsBase::Parms& general() { return parmSet.general; }

    ParmSet parmSet;
    EnemySoundObj sound{EnemySoundObj::kBase, nullptr};
};

using Female = TestUjinko<Ujia::Obj, Ujia::Parms>;
using Male = TestUjinko<Ujib::Obj, Ujib::Parms>;

// The bridge manager of a section with bridges of three stages, put back
// afterwards.
struct Bridges {
    Bridges() {
        ZSM::objMgr = &sounds;
        frame_timing::setForTest(1.0f, true);
        for (auto& table : mgr.tables) table.build(zbtest::bridgeJointNames(3));
        ItemBridge::mgr = &mgr;
    }
    ~Bridges() {
        ItemBridge::mgr = nullptr;
        while (CNode* n = mgr.mNodeObjectMgr.root.child) {
            BaseItem* item = static_cast<TObjectNode<BaseItem>*>(n)->object;
            n->removeFromParent();
            delete n;
            delete item;
        }
        frame_timing::resetForTest();
        ZSM::objMgr = nullptr;
    }
    Bridges(const Bridges&) = delete;
    Bridges& operator=(const Bridges&) = delete;
    // A bridge at `at` facing +z with `built` stages standing.
    ItemBridge::Item& make(const Vector3f& at, int built) {
        ItemBridge::GenBridgeParm parm;
        Vector3f where = at, rotation(0.0f, 0.0f, 0.0f);
        auto& bridge = *static_cast<ItemBridge::Item*>(mgr.birthFromGenerator(where, rotation, &parm));
        bridge.setCurrentStage(built);
        return bridge;
    }
    ZSM::ObjMgr sounds;
    ItemBridge::Mgr mgr;
};

// Captains out of everyone's sight unless a test brings them near.
struct FarCaptains : zbtest::Captains {
    FarCaptains() {
        first->setPosition(Vector3f(0.0f, 0.0f, 9000.0f), false);
        second->setPosition(Vector3f(0.0f, 0.0f, 9000.0f), false);
    }
};

struct UjinkoGameScope {
    UjinkoGameScope() { gameSystem = &system; }
    ~UjinkoGameScope() { gameSystem = nullptr; }
    GameSystem system{nullptr};
};

} // namespace

TEST(Ujinko, TheManagersAnswerTheirTypesNamesAndSets) {
    std::unique_ptr<EnemyMgrBase> female(Ujinko::createMgr(12, 1, 1));
    std::unique_ptr<EnemyMgrBase> male(Ujinko::createMgr(13, 1, 1));
    ASSERT_NE(female, nullptr);
    ASSERT_NE(male, nullptr);
    EXPECT_EQ(female->getEnemyTypeID(), 12);
    EXPECT_EQ(male->getEnemyTypeID(), 13);
    EXPECT_STREQ(female->name, "ウジンコ♀マネージャ");
    EXPECT_STREQ(male->name, "ウジンコ♂マネージャ");
    EXPECT_EQ(Ujinko::createMgr(14, 1, 1), nullptr);
    Ujia::Parms fp;
    Ujib::Parms mp;
    EXPECT_EQ(fp.proper.bitePower.value, 25.0f);
    EXPECT_EQ(mp.proper.whiteDamage.value, 300.0f);
    EXPECT_EQ(mp.proper.bitePower.value, 50.0f);
    Female f;
    Male m;
    EXPECT_EQ(f.getEnemyTypeID(), 12);
    EXPECT_EQ(m.getEnemyTypeID(), 13);
    EXPECT_EQ(f.fsm->registeredCount, 11);
    EXPECT_EQ(m.fsm->registeredCount, 13);
    EXPECT_EQ(f.getMouthSlots(), nullptr);
    ASSERT_NE(m.getMouthSlots(), nullptr);
    EXPECT_EQ(m.mouths.getSlot(0)->radius, 15.0f);
    EXPECT_EQ(f.getDownSmokeScale(), 0.35f);
}

// The nearest start within fp09; the place across it in [-65, 65).
TEST(Ujinko, ItChoosesTheNearestBridgeAndAPlaceAcrossIt) {
    BossWorld world(kFrame30);
    FarCaptains captains;
    Bridges bridges;
    ItemBridge::Item& far = bridges.make(Vector3f(0.0f, 0.0f, 200.0f), 1);
    ItemBridge::Item& near = bridges.make(Vector3f(100.0f, 0.0f, 0.0f), 1);
    Female f;
    float low = 1000.0f, high = -1000.0f;
    for (int i = 0; i < 300; ++i) {
        f.bear(Vector3f(0.0f, 0.0f, 0.0f));
        f.frame();
        ASSERT_EQ(f.walk.bridge, &near);
        low = std::min(low, f.walk.lateralOffset);
        high = std::max(high, f.walk.lateralOffset);
    }
    EXPECT_GE(low, -65.0f);
    EXPECT_LT(high, 65.0f);
    EXPECT_LT(low, -55.0f);
    EXPECT_GT(high, 55.0f);
    f.general().territoryRadius.value = 50.0f;
    f.bear(Vector3f(0.0f, 0.0f, 0.0f));
    f.frame();
    EXPECT_EQ(f.walk.bridge, nullptr) << "no start nearer than the territory";
    (void)far;
}

// Before the start: the centre; beside it: the side; in line on the
// ground: the side, on the deck: the top.
TEST(Ujinko, TheApproachByWhereItStands) {
    BossWorld world(kFrame30);
    FarCaptains captains;
    Bridges bridges;
    bridges.make(Vector3f(0.0f, 0.0f, 0.0f), 2); // start at (0, 0, -20)
    struct Case {
        Vector3f at;
        Ujinko::StateID want;
        float side;
    };
    const Case cases[] = {
        {Vector3f(0.0f, 0.0f, -100.0f), Ujinko::kMoveCentre, 0.0f},
        {Vector3f(100.0f, 0.0f, 50.0f), Ujinko::kMoveSide, 95.0f},
        {Vector3f(-100.0f, 0.0f, 50.0f), Ujinko::kMoveSide, -95.0f},
        {Vector3f(10.0f, 0.0f, 50.0f), Ujinko::kMoveSide, 95.0f},
        {Vector3f(10.0f, 10.0f, 50.0f), Ujinko::kMoveTop, 95.0f},
    };
    for (const Case& c : cases) {
        Female f;
        f.bear(c.at);
        f.frame();
        f.walk.sideOffset = 0.0f;
        EXPECT_EQ(f.chooseBridgeApproach(), c.want) << c.at.x << " " << c.at.y << " " << c.at.z;
        EXPECT_EQ(f.walk.sideOffset, c.side);
    }
    Female none;
    none.bear(Vector3f(0.0f, 0.0f, 2000.0f));
    none.frame();
    EXPECT_EQ(none.chooseBridgeApproach(), Ujinko::kMoveCentre) << "no bridge";
}

// Key event 2 of the chewing: fp01 25 from the female, fp02 50 from the
// male, on the last built stage.
TEST(Ujinko, EachBiteTakesTheKindsPowerFromTheLastStage) {
    BossWorld world(kFrame30);
    FarCaptains captains;
    Bridges bridges;
    ItemBridge::Item& bridge = bridges.make(Vector3f(0.0f, 0.0f, 100.0f), 2);
    Female f;
    Male m;
    f.bear(Vector3f(0.0f, 0.0f, 0.0f));
    m.bear(Vector3f(0.0f, 0.0f, 0.0f));
    f.frame();
    m.frame();
    f.transitTo(Ujinko::kAttack1);
    m.transitTo(Ujinko::kAttack1);
    bridge.stageLives[1] = 0.0f;
    f.frame(2);
    EXPECT_FLOAT_EQ(bridge.stageLives[1], 25.0f);
    m.frame(2);
    EXPECT_FLOAT_EQ(bridge.stageLives[1], 75.0f);
    bridge.setCurrentStage(0);
    f.frame();
    EXPECT_EQ(f.nextState, Ujinko::kGoHome) << "nothing left to chew";
}

// 2.0 a frame in water in the walking states, not while chewing; a press
// in states 0 to 4 or by anything but a Zibbi does nothing.
TEST(Ujinko, WaterHurtsTheWalkersAndOnlyAZibbiAboveGroundCrushes) {
    for (float rate : {kFrame30, kFrame90}) {
        BossWorld world(rate);
        FarCaptains captains;
        Female f;
        f.bear(Vector3f(0.0f, 0.0f, 0.0f));
        f.transitTo(Ujinko::kGoHome);
        f.waterBox = world.map.water;
        f.frameDamage = 0.0f;
        f.frame();
        EXPECT_FLOAT_EQ(f.frameDamage, 2.0f) << rate;
        f.frameDamage = 0.0f;
        f.transitTo(Ujinko::kAttack1);
        f.frame();
        EXPECT_FLOAT_EQ(f.frameDamage, 0.0f);
        f.waterBox = nullptr;
    }
    BossWorld world(kFrame30);
    FarCaptains captains;
    zbtest::InteractionStub zibbi = zbtest::zibbiStub();
    zbtest::InteractionStub captain = zbtest::captainStub();
    for (Ujinko::StateID id : {Ujinko::kDead, Ujinko::kPress, Ujinko::kStay, Ujinko::kAppear, Ujinko::kDive}) {
        Male m;
        m.bear();
        m.transitTo(id);
        EXPECT_FALSE(m.pressCallBack(&zibbi, 10.0f, nullptr)) << id;
        EXPECT_EQ(m.state(), id);
    }
    Male m;
    m.bear();
    m.transitTo(Ujinko::kMove);
    EXPECT_FALSE(m.pressCallBack(&captain, 10.0f, nullptr));
    EXPECT_FALSE(m.pressCallBack(nullptr, 10.0f, nullptr));
    EXPECT_TRUE(m.hipdropCallBack(&zibbi, 10.0f, nullptr));
    EXPECT_EQ(m.state(), Ujinko::kPress);
    EXPECT_EQ(m.life, 0.0f);
}

// No delay outside mode 4; there int(r 30) + 5 x the pool index, held at 255
// from the 47th; it passes once the count has passed it.
TEST(Ujinko, TheAppearDelayOnlyInTheEncyclopediaAndHeldToAByte) {
    BossWorld world(kFrame30);
    Female f;
    f.bear();
    EXPECT_EQ(f.appearDelay, 0);
    EXPECT_TRUE(f.isAppearDelayOver());
    UjinkoGameScope game;
    game.system.mMode = GAME_MODE_ENCYCLOPEDIA;
    f.poolIndex = 50;
    f.setAppearDelay();
    EXPECT_EQ(f.appearDelay, 255 << 8) << "250 and more is held at 255";
    f.poolIndex = 2;
    pc_srand(9);
    const int want = int(pc_rand_fraction() * 30.0f) + 10;
    pc_srand(9);
    f.setAppearDelay();
    EXPECT_EQ(f.appearDelay >> 8, want);
    int calls = 1;
    while (!f.isAppearDelayOver()) ++calls;
    EXPECT_EQ(calls, want + 1);
    EXPECT_EQ(f.appearDelay, 0);
}

// A built bridge in reach brings either up with nobody in view (the male
// forgets its target); without one the female needs a creature in view.
TEST(Ujinko, TheKindsComeUpForABridgeOrACreatureInView) {
    BossWorld world(kFrame30);
    FarCaptains captains;
    {
        Bridges bridges;
        bridges.make(Vector3f(0.0f, 0.0f, 100.0f), 1);
        Female f;
        Male m;
        f.bear();
        m.bear();
        Body stale(Creature::kTypeZibbi);
        m.targetCreature = &stale;
        f.frame();
        m.frame();
        EXPECT_EQ(f.state(), Ujinko::kAppear);
        EXPECT_EQ(m.state(), Ujinko::kAppear);
        EXPECT_EQ(m.targetCreature, nullptr);
        f.frame(kUjinkoEnd);
        EXPECT_EQ(f.state(), Ujinko::kMoveCentre) << "the female goes for the bridge";
        m.frame(kUjinkoEnd);
        EXPECT_EQ(m.state(), Ujinko::kMove);
    }
    Female f;
    f.bear();
    f.frame();
    EXPECT_EQ(f.state(), Ujinko::kStay);
    captains.first->setPosition(Vector3f(0.0f, 0.0f, 50.0f), false);
    f.frame();
    EXPECT_EQ(f.state(), Ujinko::kAppear);
    EXPECT_EQ(f.targetCreature, captains.first);
}

// The female lets its target go only when it strays past fp11 and fp12 at
// about its height, when it turned away by more than fp12 read as degrees,
// or when it is farther than fp09 from home.
TEST(Ujinko, TheFemaleDropsItsTargetByItsThreeRules) {
    BossWorld world(kFrame30);
    FarCaptains captains;
    struct Case {
        Vector3f target;
        float viewDistance;
        Vector3f at;
        bool kept;
    };
    const Case cases[] = {
        {Vector3f(0.0f, 0.0f, 100.0f), 200.0f, Vector3f(0.0f, 0.0f, 0.0f), true},
        {Vector3f(0.0f, 0.0f, 250.0f), 200.0f, Vector3f(0.0f, 0.0f, 0.0f), false},   // strayed
        {Vector3f(0.0f, 100.0f, 250.0f), 200.0f, Vector3f(0.0f, 0.0f, 0.0f), true},  // far above
        {Vector3f(0.0f, 0.0f, -100.0f), 200.0f, Vector3f(0.0f, 0.0f, 0.0f), true},   // 180 deg < 200
        {Vector3f(0.0f, 0.0f, -100.0f), 150.0f, Vector3f(0.0f, 0.0f, 0.0f), false},  // 180 deg > 150
        {Vector3f(0.0f, 0.0f, 300.0f), 200.0f, Vector3f(0.0f, 0.0f, 250.0f), false}, // far from home
    };
    for (const Case& c : cases) {
        Female f;
        f.bear(Vector3f(0.0f, 0.0f, 0.0f));
        f.general().sightRadius.value = c.viewDistance;
        f.general().territoryRadius.value = 200.0f;
        f.transitTo(Ujinko::kMove);
        f.position = c.at;
        Body target(Creature::kTypeZibbi, c.target);
        f.targetCreature = &target;
        f.frame();
        EXPECT_EQ(f.targetCreature != nullptr, c.kept) << c.target.z << " " << c.viewDistance;
    }
}

// The male's home search passes fp20 as the angle and fp21 as the range;
// a bite that caught nothing never leads to eating.
TEST(Ujinko, TheMalesHomeSearchAndABiteWithoutACatch) {
    BossWorld world(kFrame30);
    FarCaptains captains;
    Male m;
    m.bear(Vector3f(0.0f, 0.0f, 0.0f));
    m.general().attackRange.value = 70.0f;
    m.general().attackAngle.value = 15.0f;
    m.transitTo(Ujinko::kGoHome);
    m.position = Vector3f(0.0f, 0.0f, 0.0f);
    m.faceDir = 0.0f;
    // 60 degrees off the facing, 12 away: inside (70 deg, 15), outside (15 deg, 70).
    captains.first->setPosition(Vector3f(12.0f * std::sin(1.0472f), 0.0f, 12.0f * std::cos(1.0472f)), false);
    m.frame();
    EXPECT_EQ(m.nextState, Ujinko::kAttack2);

    m.transitTo(Ujinko::kAttack2);
    captains.first->setPosition(Vector3f(0.0f, 0.0f, 9000.0f), false);
    m.frame(4);
    m.frame(kUjinkoEnd);
    EXPECT_EQ(m.state(), Ujinko::kMove) << "nothing stuck: no meal";
    m.transitTo(Ujinko::kAttack2);
    m.position = Vector3f(0.0f, 0.0f, m.general().territoryRadius.value + 10.0f);
    m.frame(kUjinkoEnd);
    EXPECT_EQ(m.state(), Ujinko::kGoHome);
}

// The grabbers' catches and the male's bite say the type's "first attack".
TEST(Ujinko, TheMalesBiteAndTheDemonsSeizeSayFirstAttack) {
    BossWorld world(kFrame30);
    zbtest::Captains captains;
    captains.second->setPosition(Vector3f(0.0f, 0.0f, 9000.0f), false);
    EnemyFunc::resetFirstNotesForTest();
    testing::internal::CaptureStdout();
    Male m;
    m.bear(Vector3f(0.0f, 0.0f, 0.0f));
    m.transitTo(Ujinko::kAttack2);
    m.faceDir = 0.0f;
    captains.first->setPosition(Vector3f(0.0f, 0.0f, 30.0f), false);
    m.frame(4);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[Enemy] UjiB (13): first attack\n"), std::string::npos) << out;
}
