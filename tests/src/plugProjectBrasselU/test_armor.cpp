// The bridge-eaters: the Armor's and the Tobi's managers, sets and state
// tables; the Armor's shell, its bridge bite and search, its walk onto the
// bridge and its bite into the mouth; the Tobi's take-off, flight, landing
// and crushing, its water and the viewer's appear delay.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FrameTiming.h"
#include "Game/Fauna/Armor.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemBridge.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Navi/Navi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "ZSM/ObjMgr.h"
#include "sysMath.h"
#include "tests/src/plugProjectBrasselU/burrower_fixture.h"
#include "tests/support/bridge_writer.h"
#include "tests/support/captain_pool.h"

using namespace Game;
using zbtest::BossWorld;
using zbtest::kFrame30;
using zbtest::kFrame90;

namespace {

constexpr int kEaterEnd = 1000;

using TestArmor = zbtest::TestBurrower<Armor::Obj, Armor::Parms>;
using TestTobi = zbtest::TestBurrower<Tobi::Obj, Tobi::Parms>;

// A section's bridges (three stages each), put back afterwards.
struct EaterBridges {
    EaterBridges() {
        ZSM::objMgr = &sounds;
        frame_timing::setForTest(1.0f, true);
        for (auto& table : mgr.tables) table.build(zbtest::bridgeJointNames(3));
        ItemBridge::mgr = &mgr;
    }
    ~EaterBridges() {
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
    EaterBridges(const EaterBridges&) = delete;
    EaterBridges& operator=(const EaterBridges&) = delete;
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

struct EaterGameScope {
    EaterGameScope() { gameSystem = &system; }
    ~EaterGameScope() { gameSystem = nullptr; }
    GameSystem system{nullptr};
};

const char* stateName(EnemyMachineCore& fsm, EnemyBase& e) { return fsm.getCurrName(&e); }

} // namespace

TEST(BridgeEater, TheManagersAnswerTheirTypesNamesAndSets) {
    std::unique_ptr<EnemyMgrBase> armor(BridgeEater::createMgr(15, 1, 1));
    std::unique_ptr<EnemyMgrBase> tobi(BridgeEater::createMgr(14, 1, 1));
    ASSERT_NE(armor, nullptr);
    ASSERT_NE(tobi, nullptr);
    EXPECT_EQ(armor->getEnemyTypeID(), 15);
    EXPECT_EQ(tobi->getEnemyTypeID(), 14);
    EXPECT_STREQ(armor->name, "ヨロイムシマネージャ");
    EXPECT_STREQ(tobi->name, "トビンコマネージャ");
    EXPECT_EQ(BridgeEater::createMgr(13, 1, 1), nullptr);
    Armor::Parms ap;
    EXPECT_EQ(ap.proper.whiteDamage.value, 300.0f);
    EXPECT_EQ(ap.proper.attackLoop.value, 0.0f);
    EXPECT_EQ(ap.proper.bitePower.value, 100.0f);
    Tobi::Parms tp;
    EXPECT_EQ(tp.proper.takeOffLife.value, 0.5f);
    EXPECT_EQ(tp.proper.landingLife.value, 0.7f);
    EXPECT_EQ(tp.proper.flightHeight.value, 60.0f);
    EXPECT_EQ(tp.proper.whiteDamage.value, 300.0f);
    EXPECT_EQ(tp.proper.bitePower.value, 75.0f);
    TestArmor a;
    TestTobi t;
    EXPECT_EQ(a.fsm->registeredCount, 14);
    EXPECT_EQ(t.fsm->registeredCount, 14);
    EXPECT_EQ(a.mouths.getSlot(0)->radius, 25.0f);
    EXPECT_EQ(t.mouths.getSlot(0)->radius, 15.0f);
    EXPECT_EQ(a.getDownSmokeScale(), 0.9f);
    EXPECT_EQ(t.getDownSmokeScale(), 0.35f);
}

// The first three rows take their ids from the order they are registered.
TEST(BridgeEater, TheFirstRowsTakeTheirIdsFromTheOrder) {
    BossWorld world(kFrame30);
    zbtest::FarCaptains captains;
    TestArmor a;
    TestTobi t;
    a.bear();
    t.bear();
    struct Row {
        int id;
        const char* armor;
        const char* tobi;
    };
    const Row rows[] = {{0, "dead", "dead"},   {1, "stay", "press"},   {2, "appear", "stay"},
                        {3, "dive", "appear"}, {10, "attack2", "fly"}, {13, "fail", "eat"}};
    for (const Row& r : rows) {
        TestArmor ax;
        TestTobi tx;
        ax.bear();
        tx.bear();
        ax.transitTo(r.id);
        tx.transitTo(r.id);
        EXPECT_STREQ(stateName(*ax.fsm, ax), r.armor) << r.id;
        EXPECT_STREQ(stateName(*tx.fsm, tx), r.tobi) << r.id;
    }
    EXPECT_EQ(a.state(), Armor::kStay);
    EXPECT_EQ(t.state(), Tobi::kStay);
}

// An end while no next state was chosen keeps the state, in either species.
TEST(BridgeEater, AnEndWithNoNextStateKeepsTheState) {
    BossWorld world(kFrame30);
    zbtest::FarCaptains captains;
    TestArmor a;
    TestTobi t;
    a.bear();
    t.bear();
    a.transitTo(Armor::kAttack1);
    t.transitTo(Tobi::kAttack1);
    a.nextState = -1;
    t.nextState = -1;
    a.transitToNext();
    t.transitToNext();
    EXPECT_EQ(a.state(), Armor::kAttack1);
    EXPECT_EQ(t.state(), Tobi::kAttack1);
}

// Off 'dmg1' (or with no part) a hit is refused unless the Armor is stone;
// a hip drop there is taken and adds nothing.
TEST(Armor, TheShellTurnsEveryHitOffItsWeakPart) {
    BossWorld world(kFrame30);
    zbtest::FarCaptains captains;
    CollPart weak, shell;
    weak.tag = ID32(makeID32("dmg1"));
    shell.tag = ID32(makeID32("body"));
    struct Case {
        CollPart* part;
        bool stone;
        bool damageTaken;
        bool hipAnswer;
        bool hipAdds;
        bool hardHit;
    };
    const Case cases[] = {
        {nullptr, false, false, true, false, false}, {&shell, false, false, true, false, false},
        {&weak, false, true, false, true, true},     {&shell, true, true, false, true, false},
        {nullptr, true, true, false, true, false},
    };
    for (const Case& c : cases) {
        TestArmor a;
        a.bear();
        a.general().hipDropDamage.value = 40.0f;
        if (c.stone) a.statusFlags |= EnemyBase::Petrified;
        a.frameDamage = 0.0f;
        EXPECT_EQ(a.damageCallBack(nullptr, 10.0f, c.part), c.damageTaken);
        EXPECT_FLOAT_EQ(a.frameDamage, c.damageTaken ? 10.0f : 0.0f);
        a.frameDamage = 0.0f;
        a.statusFlags &= ~uint32_t(EnemyBase::HardHit);
        EXPECT_EQ(a.hipdropCallBack(nullptr, 99.0f, c.part), c.hipAnswer);
        EXPECT_FLOAT_EQ(a.frameDamage, c.hipAdds ? 40.0f : 0.0f);
        EXPECT_EQ((a.statusFlags & EnemyBase::HardHit) != 0, c.hardHit);
    }
}

// The start exactly at fp09 is out; the search runs once a life.
TEST(Armor, BridgesAreSearchedOnceALifeStrictlyInsideTheTerritory) {
    BossWorld world(kFrame30);
    zbtest::FarCaptains captains;
    EaterBridges bridges;
    TestArmor a;
    a.general().territoryRadius.value = 200.0f;
    ItemBridge::Item& edge = bridges.make(Vector3f(0.0f, 0.0f, 0.0f), 0);
    const Vector3f start = edge.getStartPos();
    a.bear(start + Vector3f(200.0f, 0.0f, 0.0f));
    a.frame();
    EXPECT_EQ(a.walk.bridge, nullptr) << "exactly at the territory";
    a.position = start + Vector3f(100.0f, 0.0f, 0.0f);
    a.frame();
    EXPECT_EQ(a.walk.bridge, nullptr) << "not searched again this life";
    a.bear(start + Vector3f(199.0f, 0.0f, 0.0f));
    a.frame();
    EXPECT_EQ(a.walk.bridge, &edge);
    EXPECT_EQ(a.state(), Armor::kStay) << "no built stage: it stays under";
    edge.setCurrentStage(1);
    a.frame();
    EXPECT_EQ(a.state(), Armor::kAppear);
    EXPECT_EQ(a.targetCreature, nullptr);
}

// The bite carries own fp12 (100, 75 for the Tobi); the last stage gone
// mid-bite leads home.
TEST(BridgeEater, TheBridgeBiteAndTheLastStageGone) {
    BossWorld world(kFrame30);
    zbtest::FarCaptains captains;
    EaterBridges bridges;
    ItemBridge::Item& bridge = bridges.make(Vector3f(0.0f, 0.0f, 100.0f), 2);
    TestArmor a;
    TestTobi t;
    a.bear();
    t.bear();
    a.frame();
    t.frame();
    a.transitTo(Armor::kAttack1);
    t.transitTo(Tobi::kAttack1);
    // Far from the stage's strength, so that neither bite takes it down.
    bridge.stageLives[1] = -1000.0f;
    a.frame(2);
    EXPECT_FLOAT_EQ(bridge.stageLives[1], -900.0f);
    t.frame(2);
    EXPECT_FLOAT_EQ(bridge.stageLives[1], -825.0f);
    bridge.setCurrentStage(0);
    a.frame(2);
    t.frame();
    EXPECT_EQ(a.nextState, Armor::kGoHome);
    EXPECT_EQ(t.nextState, Tobi::kGoHome);
    a.frame(kEaterEnd);
    EXPECT_EQ(a.state(), Armor::kGoHome);
}

// Seen on the bridge walk, a target sends it to "move" at the walk's end.
TEST(BridgeEater, ATargetSeenOnTheBridgeWalkLeadsToTheChase) {
    BossWorld world(kFrame30);
    zbtest::FarCaptains captains;
    EaterBridges bridges;
    bridges.make(Vector3f(0.0f, 0.0f, 300.0f), 2);
    for (int side : {Armor::kMoveSide, Armor::kMoveCentre, Armor::kMoveTop}) {
        TestArmor a;
        a.bear();
        a.frame();
        a.transitTo(side);
        a.frame();
        EXPECT_EQ(a.state(), side);
        captains.first->setPosition(Vector3f(0.0f, 0.0f, 40.0f), false);
        a.frame();
        EXPECT_EQ(a.nextState, Armor::kMove);
        EXPECT_EQ(a.state(), side) << "until the walk animation ends";
        a.frame(kEaterEnd);
        EXPECT_EQ(a.state(), Armor::kMove);
        captains.first->setPosition(Vector3f(0.0f, 0.0f, 9000.0f), false);
    }
}

// The top walk stops below 50 and reports arrival while walking below the
// species' 750 or 250.
TEST(BridgeEater, TheTopWalkStopsNearAndArrivesByTheSpeciesDistance) {
    BossWorld world(kFrame30);
    zbtest::FarCaptains captains;
    EaterBridges bridges;
    ItemBridge::Item& bridge = bridges.make(Vector3f(0.0f, 0.0f, 500.0f), 2);
    struct Case {
        bool armor;
        float q;
        bool arrived;
        bool stopped;
    };
    const Case cases[] = {
        {true, 49.0f, true, true},     {true, 51.0f, true, false}, {true, 749.0f, true, false},
        {true, 751.0f, false, false},  {false, 49.0f, true, true}, {false, 249.0f, true, false},
        {false, 251.0f, false, false},
    };
    for (const Case& c : cases) {
        TestArmor a;
        TestTobi t;
        BridgeEater::Body& b = c.armor ? static_cast<BridgeEater::Body&>(a) : t;
        const float back = c.armor ? 50.0f : 20.0f;
        const Vector3f point = bridge.getStagePos(1) - bridge.getBridgeZVec() * back;
        b.walk.bridge = &bridge;
        b.walk.lateralOffset = 0.0f;
        b.position = point - Vector3f(0.0f, 0.0f, std::sqrt(c.q));
        b.faceDir = 0.0f;
        b.general();
        EXPECT_EQ(b.moveToBridgeTop(), c.arrived) << c.armor << " " << c.q;
        EXPECT_EQ(b.targetVelocity.z == 0.0f, c.stopped) << c.armor << " " << c.q;
    }
}

// The chase: in reach and faced, the bite; beyond the territory, home;
// nobody in view and no bridge, home.
TEST(Armor, TheChaseDecidesBiteOrHome) {
    BossWorld world(kFrame30);
    zbtest::FarCaptains captains;
    TestArmor a;
    a.bear();
    a.general().attackRange.value = 50.0f;
    a.general().attackAngle.value = 30.0f;
    a.general().territoryRadius.value = 300.0f;
    a.transitTo(Armor::kMove);
    a.frame();
    EXPECT_EQ(a.nextState, Armor::kGoHome) << "nobody in view";
    a.transitTo(Armor::kMove);
    captains.first->setPosition(Vector3f(0.0f, 0.0f, 40.0f), false);
    a.frame();
    EXPECT_EQ(a.nextState, Armor::kAttack2);
    EXPECT_EQ(a.targetCreature, captains.first);
    a.transitTo(Armor::kMove);
    a.position = Vector3f(0.0f, 0.0f, 310.0f);
    captains.first->setPosition(Vector3f(0.0f, 0.0f, 400.0f), false);
    a.frame();
    EXPECT_EQ(a.nextState, Armor::kGoHome) << "beyond the territory";
}

// "attack2" takes Zibbis into the mouth only while its frame is above 17
// and below 27; with fp11 0 it plays once, at either frame rate.
TEST(Armor, TheBiteIntoTheMouthHasItsWindowAndPlaysOnce) {
    for (float rate : {kFrame30, kFrame90}) {
        BossWorld world(rate);
        zbtest::FarCaptains captains;
        // Made before the Zibbis, so that they let go of it first.
        TestArmor a;
        zbtest::LiveZibbis zibbis(1);
        a.bear();
        a.transitTo(Armor::kAttack2);
        MouthCollPart* mouth = a.mouths.getSlot(0);
        const Vector3f at(0.0f, 0.0f, 5.0f);
        mouth->center = at;
        zibbis[0]->setPosition(at, false);
        a.setMotionFrame(10.0f);
        a.frame();
        EXPECT_FALSE(a.isStopMotion()) << "the timer is not past 0 on the first frame";
        for (float frame : {17.0f, 27.0f, 30.0f}) {
            a.setMotionFrame(frame);
            a.frame();
            EXPECT_EQ(a.getHeldCount(), 0) << frame;
        }
        EXPECT_TRUE(a.isStopMotion()) << rate;
        a.setMotionFrame(18.0f);
        a.frame();
        EXPECT_EQ(a.getHeldCount(), 1);
        EXPECT_EQ(mouth->stuckCreature, zibbis[0]);
        a.frame(kEaterEnd);
        EXPECT_EQ(a.state(), Armor::kEat);
        a.transitTo(Armor::kAttack2);
        a.setMotionFrame(0.0f);
        mouth->stuckCreature->endStick();
        a.frame(kEaterEnd);
        EXPECT_EQ(a.state(), Armor::kFail) << "nothing held";
    }
}

// A bite and a catch say the type's "first attack" once.
TEST(Armor, TheBiteSaysFirstAttack) {
    BossWorld world(kFrame30);
    zbtest::FarCaptains captains;
    TestArmor a;
    zbtest::LiveZibbis zibbis(1);
    EnemyFunc::resetFirstNotesForTest();
    testing::internal::CaptureStdout();
    a.bear();
    a.transitTo(Armor::kAttack2);
    a.mouths.getSlot(0)->center = Vector3f(0.0f, 0.0f, 5.0f);
    zibbis[0]->setPosition(Vector3f(0.0f, 0.0f, 5.0f), false);
    a.setMotionFrame(20.0f);
    a.frame();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("(15): first attack\n"), std::string::npos) << out;
}

// Below fp01 of fp00 at a loop's end it takes off; above fp02 it lands into
// "move". Measured against fp00 even where the mode raised the life (Hard's
// 1.33 x fp00: off at 37.6 %).
TEST(Tobi, ItTakesOffBelowHalfAndLandsAboveSeventyOfFp00) {
    BossWorld world(kFrame30);
    zbtest::FarCaptains captains;
    struct Case {
        float maxShare;
        float lifeShare;
        bool takesOff;
    };
    const Case cases[] = {{1.0f, 0.499f, true}, {1.0f, 0.5f, false}, {1.33f, 0.499f, true}, {1.33f, 0.51f, false}};
    for (const Case& c : cases) {
        TestTobi t;
        t.bear();
        t.transitTo(Tobi::kMove);
        const float fp00 = t.general().life.value;
        t.maxLife = c.maxShare * fp00;
        t.life = c.lifeShare * fp00;
        t.frame();
        EXPECT_EQ(t.nextState == Tobi::kFly, c.takesOff) << c.maxShare << " " << c.lifeShare;
        EXPECT_EQ(t.state(), Tobi::kMove) << "until the loop ends";
        t.frame(kEaterEnd);
        EXPECT_EQ(t.state() == Tobi::kFly, c.takesOff);
    }
    TestTobi t;
    t.bear();
    t.transitTo(Tobi::kFly);
    EXPECT_TRUE(t.statusFlags & EnemyBase::Invincible);
    const float fp00 = t.general().life.value;
    t.life = 0.7f * fp00;
    t.frame();
    EXPECT_FALSE(t.isStopMotion()) << "not above 70 %";
    t.life = 0.71f * fp00;
    t.frame();
    EXPECT_TRUE(t.isStopMotion());
    EXPECT_FALSE(t.statusFlags & EnemyBase::Underground);
    t.frame(kEaterEnd);
    EXPECT_EQ(t.state(), Tobi::kMove);
    EXPECT_FALSE(t.statusFlags & EnemyBase::Invincible);
}

// In flight it heals 0.001 x fp00 a frame of 1/30 s, up to fp00: a flight
// from just under half to past 70 % takes the same seconds at 30 and 90 Hz.
TEST(Tobi, TheFlightHealsByTheSecondNotTheFrame) {
    struct Rate {
        float frameTime;
        int frames;
    };
    for (Rate r : {Rate{kFrame30, 201}, Rate{kFrame90, 603}}) {
        BossWorld world(r.frameTime);
        TestTobi t;
        t.bear();
        const float fp00 = t.general().life.value;
        t.maxLife = 1.33f * fp00;
        t.statusFlags |= EnemyBase::Underground;
        t.life = 0.4999f * fp00;
        int frames = 0;
        while (!t.shouldLand() && frames < 5000) {
            t.recoverLife();
            ++frames;
        }
        EXPECT_NEAR(frames, r.frames, 3) << r.frameTime;
        for (int i = 0; i < 2000; ++i) t.recoverLife();
        EXPECT_FLOAT_EQ(t.life, fp00) << "healed to fp00, not to the raised life";
    }
}

// A thrown Zibbi kills it in the air whatever its life; only a Zibbi's press
// crushes it, and only while it walks, bites or eats.
TEST(Tobi, ShotDownInFlightAndCrushedOnlyByAZibbiOnTheGround) {
    BossWorld world(kFrame30);
    zbtest::FarCaptains captains;
    zbtest::InteractionStub zibbi = zbtest::zibbiStub();
    zbtest::InteractionStub captain = zbtest::captainStub();
    {
        TestTobi t;
        t.bear();
        t.transitTo(Tobi::kFly);
        t.life = t.general().life.value;
        EXPECT_FALSE(t.flyCollisionCallBack(&captain, 1.0f, nullptr));
        EXPECT_TRUE(t.flyCollisionCallBack(&zibbi, 1.0f, nullptr));
        EXPECT_EQ(t.state(), Tobi::kDead);
        EXPECT_EQ(t.life, 0.0f);
        TestTobi ground;
        ground.bear();
        ground.transitTo(Tobi::kMove);
        EXPECT_FALSE(ground.flyCollisionCallBack(&zibbi, 1.0f, nullptr));
        EXPECT_EQ(ground.state(), Tobi::kMove);
    }
    struct Case {
        Tobi::StateID id;
        bool crushed;
    };
    const Case cases[] = {
        {Tobi::kDead, false},      {Tobi::kPress, false},  {Tobi::kStay, false},  {Tobi::kAppear, false},
        {Tobi::kDive, false},      {Tobi::kFly, false},    {Tobi::kMove, true},   {Tobi::kMoveSide, true},
        {Tobi::kMoveCentre, true}, {Tobi::kMoveTop, true}, {Tobi::kGoHome, true}, {Tobi::kAttack1, true},
        {Tobi::kAttack2, true},    {Tobi::kEat, true},
    };
    for (const Case& c : cases) {
        TestTobi t;
        t.bear();
        t.transitTo(c.id);
        EXPECT_FALSE(t.pressCallBack(&captain, 10.0f, nullptr)) << c.id;
        EXPECT_FALSE(t.hipdropCallBack(&captain, 10.0f, nullptr)) << c.id;
        EXPECT_EQ(t.hipdropCallBack(&zibbi, 10.0f, nullptr), c.crushed) << c.id;
        EXPECT_EQ(t.state(), c.crushed ? Tobi::kPress : c.id);
    }
}

// 2.5 a frame in water while it walks, bites or eats, at either rate.
TEST(Tobi, WaterHurtsItEveryFrame) {
    for (float rate : {kFrame30, kFrame90}) {
        for (Tobi::StateID id : {Tobi::kMove, Tobi::kGoHome, Tobi::kAttack2, Tobi::kEat}) {
            BossWorld world(rate);
            zbtest::FarCaptains captains;
            TestTobi t;
            t.bear();
            t.transitTo(id);
            t.waterBox = world.map.water;
            t.frameDamage = 0.0f;
            t.frame();
            EXPECT_FLOAT_EQ(t.frameDamage, 2.5f) << rate << " " << id;
            t.waterBox = nullptr;
        }
    }
}

// Outside the viewer it comes up on the first frame with a reason; in the
// viewer the delay counts only frames that have one.
TEST(Tobi, TheViewersDelayCountsOnlyFramesWithAReason) {
    BossWorld world(kFrame30);
    zbtest::FarCaptains captains;
    {
        TestTobi t;
        t.bear();
        t.frame();
        EXPECT_EQ(t.state(), Tobi::kStay);
        captains.first->setPosition(Vector3f(0.0f, 0.0f, 40.0f), false);
        t.frame();
        EXPECT_EQ(t.state(), Tobi::kAppear);
        captains.first->setPosition(Vector3f(0.0f, 0.0f, 9000.0f), false);
    }
    EaterGameScope game;
    game.system.mMode = GAME_MODE_ENCYCLOPEDIA;
    TestTobi t;
    t.poolIndex = 0;
    t.bear();
    t.appearDelay = uint16_t(3 << 8);
    for (int i = 0; i < 10; ++i) t.frame();
    EXPECT_EQ(t.appearDelay, 3 << 8) << "nothing in view: not counted";
    captains.first->setPosition(Vector3f(0.0f, 0.0f, 40.0f), false);
    int frames = 0;
    while (t.state() == Tobi::kStay && frames < 10) {
        t.frame();
        ++frames;
    }
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(t.targetCreature, captains.first);
}
