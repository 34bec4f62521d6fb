// The treasure bugs: the kinds' managers and shared model, the treasure
// search, the flee point, the damage routing while a treasure shields the
// bug, the discharge band and its damage per second at 30 and 90 frames a
// second, the electric knock-back, the pop's scale, the bomb kind's hits,
// fuse and death, and the states' priorities.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Game/Fauna/Bomb.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/GameSystem.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/Pellets/PelletState.h"
#include "Game/Fauna/Zudarur.h"
#include "SysShape/AnimMgr.h"
#include "sysMath.h"
#include "tests/src/plugProjectBrasselU/bomb_fixture.h"
#include "tests/src/plugProjectBrasselU/captains_in_play.h"
#include "tests/src/plugProjectBrasselU/floater_fixture.h"
#include "tests/src/plugProjectTervaneU/pellet_mgr_fixture.h"

using namespace Game;
using zbtest::Body;
using zbtest::BossWorld;
using zbtest::kFrame30;
using zbtest::kFrame90;

namespace {

constexpr int kZudarurEnd = 1000;
constexpr float kZudarurRates[] = {kFrame30, kFrame90};

// A captain or Zibbi that keeps the damage of every element that reached it.
struct Struck : Body {
    using Body::Body;
    bool stimulate(Interaction& interaction) override {
        if (auto* hurt = dynamic_cast<InteractDamage*>(&interaction)) damage += hurt->mDamage;
        if (auto* shock = dynamic_cast<InteractDenki*>(&interaction)) {
            damage += shock->mDamage;
            knockBack = shock->mVelocity;
        }
        return Body::stimulate(interaction);
    }
    float damage = 0.0f;
    Vector3f knockBack;
};

template <class Species>
struct TestBug : zbtest::FloaterAnims, Species {
    TestBug() {
        this->parms = &parmSet;
        this->soundObj = &sound;
        this->properAnimator.getAnimator().manager = &anims.mgr;
    }
    ~TestBug() override { this->soundObj = nullptr; }
    Creature* findThreat() override { return threat; }
    Creature* searchBombTarget() override { return threat; }
    void gatherNearby(const Vector3f&, float) override {
        this->nearbyCount = 0;
        for (Creature* c : around) this->nearby[this->nearbyCount++] = c;
    }
    void bear(const Vector3f& at = Vector3f(0.0f, 0.0f, 0.0f)) { zbtest::bearAt(*this, at); }
    void frame(int key = -1) { zbtest::step(*this, key); }
    int state() { return this->getStateID(); }

    ZudarurBase::Parms parmSet;
    EnemySoundObj sound{EnemySoundObj::kBase, nullptr};
    Creature* threat = nullptr;
    std::vector<Creature*> around;
};

using FireBug = TestBug<FireZudarur::Obj>;
using ElecBug = TestBug<ElecZudarur::Obj>;
using BombBug = TestBug<BombZudarur::Obj>;

// The bomb the bomb kind carries, keeping what reached it.
struct TestBomb : zbtest::TestBombRock {
    bool damageCallBack(Creature* source, float damage, CollPart* part) override {
        ++hits;
        return zbtest::TestBombRock::damageCallBack(source, damage, part);
    }
    int hits = 0;
};

void carry(ZudarurBase::Obj& bug, TestBomb& bomb) {
    bomb.carrier = &bug;
    bug.targetCreature = &bomb;
}

Pellet* numberPelletAt(const Vector3f& at) {
    PelletNumberInitArg arg(1, 1);
    Pellet* pellet = pelletMgr->birth(&arg);
    if (pellet) pellet->setPosition(at, false);
    return pellet;
}

} // namespace

TEST(Zudarur, TheKindsManagersTypesNamesAndTheSharedModelFromTheFirstLoaded) {
    struct Want {
        int type;
        const char* name;
    };
    const Want wants[] = {{61, "ガスオタカラムシマネージャ"},
                          {59, "火オタカラムシマネージャ"},
                          {60, "水オタカラムシマネージャ"},
                          {62, "電気オタカラムシマネージャ"},
                          {93, "バクダンオタカラムシマネージャ"}};
    zbtest::EnemyMgrs mgrs;
    std::vector<std::unique_ptr<EnemyMgrBase>> made;
    for (const Want& w : wants) {
        made.emplace_back(ZudarurBase::createMgr(w.type, 1, 1));
        ASSERT_NE(made.back(), nullptr);
        EXPECT_EQ(made.back()->getEnemyTypeID(), w.type);
        EXPECT_STREQ(made.back()->name, w.name);
        mgrs.add(w.type, made.back().get());
    }
    FireZudarur::Obj fire;
    WaterZudarur::Obj water;
    GasZudarur::Obj gas;
    ElecZudarur::Obj elec;
    BombZudarur::Obj bomb;
    EXPECT_EQ(fire.getEnemyTypeID(), 59);
    EXPECT_EQ(water.getEnemyTypeID(), 60);
    EXPECT_EQ(gas.getEnemyTypeID(), 61);
    EXPECT_EQ(elec.getEnemyTypeID(), 62);
    EXPECT_EQ(bomb.getEnemyTypeID(), 93);
    EXPECT_EQ(ZudarurBase::createMgr(36, 1, 1), nullptr);
    // The GasZudarur loaded first: the FireZudarur borrows its model and
    // animations and loads none of its own.
    int modelStandIn = 0;
    SysShape::AnimMgr anims;
    made[0]->modelData = reinterpret_cast<Q3DModelData*>(&modelStandIn);
    made[0]->animMgr = &anims;
    made[1]->loadModelData();
    made[1]->loadAnimData();
    EXPECT_EQ(made[1]->modelData, made[0]->modelData);
    EXPECT_EQ(made[1]->animMgr, &anims);
    for (auto& m : made) m->modelData = nullptr, m->animMgr = nullptr;
}

TEST(ZudarurDeathTest, AMissingTextureStopsAtLine83OfTheKindsManager) {
    const int types[] = {59, 60, 61, 62, 93};
    const char* sources[] = {"FireZudarurMgr", "WaterZudarurMgr", "GasZudarurMgr", "ElecZudarurMgr", "BombZudarurMgr"};
    for (int i = 0; i < 5; ++i) {
        std::unique_ptr<EnemyMgrBase> mgr(ZudarurBase::createMgr(types[i], 1, 1));
        const std::string pattern = std::string(sources[i]) + ".*83";
        EXPECT_DEATH(mgr->loadTexData(), pattern.c_str());
    }
}

TEST(Zudarur, TheFamilyParametersAndThePopScale) {
    ZudarurBase::Parms p;
    EXPECT_EQ(p.proper.treasureLife.value, 100.0f);
    EXPECT_EQ(p.proper.flickCharge.value, 1.0f);
    EXPECT_EQ(p.proper.itemCharge.value, 1.25f);
    EXPECT_EQ(p.proper.catchDelay.value, 2.5f);
    EXPECT_NEAR(ZudarurBase::Obj::partsOffScale(50.0f), 1.14f, 1e-5f);
    EXPECT_NEAR(ZudarurBase::Obj::partsOffScale(20.0f), 0.6425f, 1e-5f);
}

// The nearest free resting pellet in the territory and in sight; a
// captured one is never found, so two bugs never hold one pellet.
TEST(Zudarur, TheTreasureSearchTakesOnlyFreeRestingPelletsInTerritoryAndSight) {
    pellettest::ScopedPelletMgrs pellets;
    BossWorld world(kFrame30);
    FireBug bug;
    bug.bear();
    const EnemyParmsBase::Parms& g = bug.parmSet.general;
    const float territory = g.territoryRadius.value;
    const float sight = g.sightRadius.value;
    ASSERT_GT(territory, 20.0f);
    Pellet* outside = numberPelletAt(Vector3f(territory + 5.0f, 0.0f, 0.0f));
    Pellet* held = numberPelletAt(Vector3f(5.0f, 0.0f, 0.0f));
    Pellet* free = numberPelletAt(Vector3f(0.0f, 0.0f, std::min(territory, sight) - 10.0f));
    ASSERT_TRUE(outside && held && free);
    Matrix34f carrierJoint;
    held->startCapture(&carrierJoint);
    EXPECT_EQ(bug.findNearestTreasure(), free);
    held->endCapture();
    held->mStateID = PelletStateID::Up;
    EXPECT_EQ(bug.findNearestTreasure(), free) << "a rising pellet is not taken";
    held->mStateID = PelletStateID::Normal;
    EXPECT_EQ(bug.findNearestTreasure(), held) << "released and resting, the nearer one wins";
    held->kill(nullptr);
    free->kill(nullptr);
    EXPECT_EQ(bug.findNearestTreasure(), nullptr) << "outside the territory";
}

TEST(Zudarur, AFleePointOutsideTheTerritoryLandsOnItsCircle) {
    BossWorld world(kFrame30);
    FireBug bug;
    bug.bear();
    const float territory = bug.parmSet.general.territoryRadius.value;
    const float speed = bug.parmSet.general.moveSpeed.value;
    struct Case {
        Vector3f bugAt;
        Vector3f threatAt;
        bool onCircle;
    };
    const Case cases[] = {
        {Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, -10.0f), speed >= territory},
        {Vector3f(0.0f, 0.0f, territory - 1.0f), Vector3f(0.0f, 0.0f, 0.0f), true},
        {Vector3f(3.0f, 0.0f, 4.0f), Vector3f(3.0f, 0.0f, 4.0f), false},
    };
    for (const Case& c : cases) {
        bug.position = c.bugAt;
        Body threat(Creature::kTypeNavi, c.threatAt);
        const Vector3f p = bug.getFleePosition(&threat);
        const float out = std::sqrt(p.x * p.x + p.z * p.z);
        if (c.onCircle)
            EXPECT_NEAR(out, territory, 1e-3f);
        else
            EXPECT_LE(out, territory + 1e-3f);
    }
    bug.position = Vector3f(3.0f, 0.0f, 4.0f);
    Body onTop(Creature::kTypeZibbi, bug.position);
    const Vector3f stay = bug.getFleePosition(&onTop);
    EXPECT_EQ(stay.x, 3.0f) << "a threat on the bug gives no direction";
    EXPECT_EQ(stay.z, 4.0f);
}

// Until the catch timer passes the family fp21 it only flees; then a
// visible treasure wins over a threat.
TEST(Zudarur, AfterADropItFleesUntilTheCatchDelayThenATreasureWins) {
    pellettest::ScopedPelletMgrs pellets;
    for (float rate : kZudarurRates) {
        BossWorld world(rate);
        FireBug bug;
        bug.bear();
        Pellet* treasure = numberPelletAt(Vector3f(0.0f, 0.0f, 30.0f));
        ASSERT_NE(treasure, nullptr);
        Body captain(Creature::kTypeNavi, Vector3f(0.0f, 0.0f, -20.0f));
        bug.threat = &captain;
        bug.catchTimer = 0.0f;
        const float delay = bug.parmSet.proper.catchDelay.value;
        float waited = 0.0f;
        while (waited <= delay) {
            ASSERT_TRUE(bug.searchTarget(false));
            EXPECT_EQ(bug.targetCreature, nullptr) << "fleeing at " << waited;
            waited += rate;
        }
        ASSERT_TRUE(bug.searchTarget(false));
        EXPECT_EQ(bug.targetCreature, treasure);
        treasure->kill(nullptr);
    }
}

// With no collision part a hit is refused; while it holds, hits wear the
// treasure's life (not below 0); a hip drop empties it and still costs the
// hip drop's damage; an earthquake empties it too.
TEST(Zudarur, AHeldTreasureTakesTheHitsUntilItsLifeIsSpent) {
    pellettest::ScopedPelletMgrs pellets;
    BossWorld world(kFrame30);
    FireBug bug;
    bug.bear();
    CollPart part;
    Body zibbi(Creature::kTypeZibbi);
    EXPECT_FALSE(bug.damageCallBack(&zibbi, 5.0f, nullptr));
    EXPECT_EQ(bug.frameDamage, 0.0f);
    EXPECT_EQ(bug.shakeHitCount, 0.0f);
    EXPECT_TRUE(bug.damageCallBack(&zibbi, 5.0f, &part));
    EXPECT_EQ(bug.frameDamage, 5.0f) << "empty-handed: its own life";
    bug.frameDamage = 0.0f;
    bug.heldTreasure = numberPelletAt(Vector3f());
    ASSERT_NE(bug.heldTreasure, nullptr);
    bug.treasureLife = 30.0f;
    EXPECT_TRUE(bug.damageCallBack(&zibbi, 20.0f, &part));
    EXPECT_EQ(bug.treasureLife, 10.0f);
    EXPECT_TRUE(bug.bombCallBack(&zibbi, Vector3f(), 50.0f));
    EXPECT_EQ(bug.treasureLife, 0.0f) << "clamped at 0";
    EXPECT_EQ(bug.frameDamage, 0.0f) << "the treasure shields the bug";
    bug.treasureLife = 100.0f;
    bug.hipdropCallBack(&zibbi, 1.0f, &part);
    EXPECT_LE(bug.treasureLife, 0.0f);
    EXPECT_EQ(bug.frameDamage, bug.parmSet.general.hipDropDamage.value) << "the hip drop's own damage";
    bug.treasureLife = 100.0f;
    bug.earthquakeCallBack(&zibbi, 1.0f);
    EXPECT_LE(bug.treasureLife, 0.0f);
    bug.heldTreasure->kill(nullptr);
    bug.heldTreasure = nullptr;
}

TEST(Zudarur, TheDischargeBandAndCircleAreStrict) {
    const Vector3f at(0.0f, 100.0f, 0.0f);
    const float radius = 70.0f, above = 70.0f, below = 15.0f;
    struct Case {
        Vector3f p;
        bool struck;
    };
    const Case cases[] = {
        {Vector3f(0.0f, 170.0f, 0.0f), false},  {Vector3f(0.0f, 85.0f, 0.0f), false},
        {Vector3f(70.0f, 100.0f, 0.0f), false}, {Vector3f(0.0f, 169.9f, 0.0f), true},
        {Vector3f(0.0f, 85.1f, 0.0f), true},    {Vector3f(49.0f, 100.0f, 49.0f), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZudarurBase::Obj::inDischargeArea(at, c.p, radius, above, below), c.struck)
            << c.p.x << " " << c.p.y << " " << c.p.z;
}

// A creature that stays in the area is struck every frame of the window,
// and a second of it costs the same at 30 and 90 frames a second.
TEST(Zudarur, TheDischargeStrikesEveryFrameOfItsSecondWithTheSameDamageAtAnyRate) {
    float perSecond[2] = {};
    int frames[2] = {};
    for (int r = 0; r < 2; ++r) {
        BossWorld world(kZudarurRates[r]);
        EnemyFunc::resetFirstNotesForTest();
        FireBug bug;
        bug.bear();
        Struck zibbi(Creature::kTypeZibbi, Vector3f(10.0f, 5.0f, 0.0f));
        Struck far(Creature::kTypeNavi, Vector3f(200.0f, 0.0f, 0.0f));
        bug.around = {&zibbi, &far};
        for (int i = 0; i < 10; ++i) bug.updateDamageAnimation();
        EXPECT_EQ(zibbi.count(), 0) << "no window before the first discharge";
        testing::internal::CaptureStdout();
        bug.startDischarge();
        for (int i = 0; i < 200; ++i) bug.updateDamageAnimation();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("[Enemy] FireZudarur (59): first attack"), std::string::npos) << out;
        EXPECT_EQ(far.count(), 0);
        frames[r] = zibbi.count();
        perSecond[r] = zibbi.damage;
    }
    EXPECT_NEAR(frames[0], 30, 1);
    EXPECT_NEAR(frames[1], 90, 1);
    EXPECT_NEAR(perSecond[0], perSecond[1], perSecond[0] * 0.04f);
}

// A captain in the area loses the same life in its second at 30 and 90
// frames a second: his hurt state shields him after the first strike, so
// the strike is not divided among the frames as a Zibbi's is.
TEST(Zudarur, TheDischargeCostsACaptainTheSameLifeInItsSecondAtAnyRate) {
    float lost[2] = {};
    for (int r = 0; r < 2; ++r)
        lost[r] = zbtest::captainLifeLostInASecond(kZudarurRates[r], Vector3f(10.0f, 5.0f, 0.0f),
                                                   [](Navi& captain, int frames) {
                                                       FireBug bug;
                                                       bug.bear();
                                                       bug.around = {&captain};
                                                       bug.startDischarge();
                                                       for (int i = 0; i < frames; ++i) bug.updateDamageAnimation();
                                                   });
    EXPECT_GT(lost[0], 0.0f);
    EXPECT_FLOAT_EQ(lost[0], lost[1]);
}

TEST(Zudarur, TheElectricStrikeKnocksZibbisUpAndCaptainsOnlyAway) {
    BossWorld world(kFrame30);
    ElecBug bug;
    bug.bear();
    const EnemyParmsBase::Parms& g = bug.parmSet.general;
    Struck zibbi(Creature::kTypeZibbi, Vector3f(0.0f, 0.0f, 20.0f));
    Struck captain(Creature::kTypeNavi, Vector3f(-20.0f, 0.0f, 0.0f));
    bug.interactCreature(&zibbi);
    bug.interactCreature(&captain);
    EXPECT_NEAR(zibbi.knockBack.z, g.searchRadius.value, 1e-4f);
    EXPECT_EQ(zibbi.knockBack.y, g.searchHeight.value);
    EXPECT_NEAR(captain.knockBack.x, -g.searchRadius.value, 1e-4f);
    EXPECT_EQ(captain.knockBack.y, 0.0f);
}

// Hits on the bomb kind reach its bomb: lit at once, passed to the bomb
// while petrified, refused once the bomb is gone.
TEST(BombZudarur, ItsHitsLightItsBombOrAreRefused) {
    BossWorld world(kFrame30);
    BombBug bug;
    bug.bear();
    Body zibbi(Creature::kTypeZibbi);
    CollPart part;
    EXPECT_FALSE(bug.damageCallBack(&zibbi, 5.0f, &part)) << "no bomb";
    TestBomb bomb;
    carry(bug, bomb);
    EXPECT_TRUE(bug.damageCallBack(&zibbi, 5.0f, &part));
    EXPECT_FALSE(bomb.isIdle());
    EXPECT_EQ(bomb.hits, 0);
    bomb.rewait();
    bug.statusFlags |= EnemyBase::Petrified;
    EXPECT_TRUE(bug.hipdropCallBack(&zibbi, 5.0f, &part));
    EXPECT_EQ(bomb.hits, 1) << "petrified: the hit reaches the bomb";
    bug.statusFlags &= ~uint32_t(EnemyBase::Petrified);
    bomb.rewait();
    EXPECT_TRUE(bug.bombCallBack(&zibbi, Vector3f(), 5.0f));
    EXPECT_FALSE(bomb.isIdle());
    bomb.rewait();
    bug.earthquakeCallBack(&zibbi, 1.0f);
    EXPECT_FALSE(bomb.isIdle()) << "an earthquake sets it off";
    EXPECT_EQ(bug.frameDamage, 0.0f) << "the carrier itself takes nothing";
    bomb.flags &= ~uint32_t(Creature::kFlagAlive);
    EXPECT_FALSE(bug.damageCallBack(&zibbi, 5.0f, &part));
}

// A bomb goes in its blast: a new one leaves no carcass when it dies.
TEST(BombZudarur, ABombLeavesNoCarcass) {
    BossWorld world(kFrame30);
    TestBomb bomb;
    bomb.onInit(nullptr);
    EXPECT_EQ(bomb.statusFlags & EnemyBase::LeaveCarcass, 0u);
}

// A pooled bomb reborn for another carrier is not the old carrier's: it is
// not lit by it, and the old carrier dies without its bomb. A bomb a Zibbi
// picked up is let go and the carrier dies as well.
TEST(BombZudarur, ItDiesWhenItsBombIsGoneCarriedOffOrAnothersAndNeverLightsAnothers) {
    BossWorld world(kFrame30);
    BombBug bug;
    BombBug other;
    bug.bear();
    other.bear();
    TestBomb bomb;
    carry(bug, bomb);
    bug.updateDamageAnimation();
    EXPECT_GT(bug.life, 0.0f);
    bomb.carrier = &other; // reborn for another in this frame
    Body zibbi(Creature::kTypeZibbi);
    EXPECT_FALSE(bug.damageCallBack(&zibbi, 5.0f, nullptr));
    EXPECT_TRUE(bomb.isIdle()) << "the old carrier does not light it";
    EXPECT_EQ(bug.targetCreature, nullptr);
    bug.updateDamageAnimation();
    EXPECT_EQ(bug.life, 0.0f);

    BombBug third;
    third.bear();
    TestBomb carried;
    carry(third, carried);
    carried.stickTarget = &zibbi;
    third.updateDamageAnimation();
    EXPECT_EQ(third.life, 0.0f);
    EXPECT_EQ(carried.carrier, nullptr);
    carried.stickTarget = nullptr;

    // Killed otherwise with its bomb alive, it lets the bomb go.
    BombBug fourth;
    fourth.bear();
    TestBomb kept;
    carry(fourth, kept);
    fourth.kill(nullptr);
    EXPECT_EQ(kept.carrier, nullptr);
    EXPECT_TRUE(kept.isIdle());
}

// The fuse runs only in the run and turn states and restarts at each wait:
// the bomb is lit after 1.5 s spent in them in a row.
TEST(BombZudarur, TheFuseLightsAfterASecondAndAHalfOfRunningAtATarget) {
    for (float rate : kZudarurRates) {
        BossWorld world(rate);
        BombBug bug;
        bug.bear();
        TestBomb bomb;
        carry(bug, bomb);
        ASSERT_EQ(bug.state(), ZudarurBase::kBombWait);
        Body zibbi(Creature::kTypeZibbi, Vector3f(0.0f, 0.0f, 100.0f));
        bug.threat = &zibbi;
        bug.frame(kZudarurEnd);
        ASSERT_EQ(bug.state(), ZudarurBase::kBombMove);
        float ran = 0.0f;
        while (ran + rate <= 1.5f - 1e-4f) {
            bug.frame();
            ran += rate;
            ASSERT_TRUE(bomb.isIdle()) << ran;
        }
        for (int i = 0; i < 3; ++i) bug.frame();
        EXPECT_FALSE(bomb.isIdle());
        bomb.rewait();
        bug.transitTo(ZudarurBase::kBombWait);
        EXPECT_EQ(bug.catchTimer, 0.0f);
        bomb.flags &= ~uint32_t(Creature::kFlagAlive);
        EnemyFunc::resetFirstNotesForTest();
        testing::internal::CaptureStdout();
        bug.frame();
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(bug.isAlive()) << "gone with its bomb, without the dead state";
        EXPECT_NE(said.find("[Enemy] BombZudarur (93): first death\n"), std::string::npos)
            << "a death all the same: " << said;
    }
}

TEST(Zudarur, WalkingSoundsEveryThreeSecondsEmptyHandedAndEveryTwoAndAHalfForTheBombKind) {
    struct Case {
        bool bomb;
        float period;
        uint32_t sound;
    };
    const Case cases[] = {{false, 3.0f, 22768u}, {true, 2.5f, 0x58f0u}};
    for (float rate : kZudarurRates) {
        for (const Case& c : cases) {
            BossWorld world(rate);
            std::unique_ptr<ZudarurBase::Obj> bug;
            EnemySoundObj* sound = nullptr;
            if (c.bomb) {
                auto b = std::make_unique<BombBug>();
                sound = &b->sound;
                bug = std::move(b);
            } else {
                auto b = std::make_unique<FireBug>();
                sound = &b->sound;
                bug = std::move(b);
            }
            float t = 0.0f;
            while (sound->lastSound == 0 && t < 10.0f) {
                bug->updateMoveSound();
                t += rate;
            }
            EXPECT_EQ(sound->lastSound, c.sound);
            EXPECT_NEAR(t, c.period, 2.0f * rate);
        }
    }
}

// Later tests win: a Zibbi stuck and the life gone in one frame of the
// wait make it die; a target exactly 60 degrees aside counts as in front.
TEST(Zudarur, TheStatesPrioritiesAndTheFacingTest) {
    BossWorld world(kFrame30);
    EnemyFunc::resetFirstNotesForTest();
    FireBug bug;
    bug.bear();
    ASSERT_EQ(bug.state(), ZudarurBase::kWait);
    bug.shakeHitCount = 100.0f;
    bug.stuckZibbiCount = 3;
    bug.life = 0.0f;
    bug.frame();
    EXPECT_EQ(bug.nextState, ZudarurBase::kDead);
    testing::internal::CaptureStdout();
    bug.frame(kZudarurEnd);
    EXPECT_EQ(bug.state(), ZudarurBase::kDead);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("[Enemy] FireZudarur (59): first death"), std::string::npos);
    bug.position = Vector3f();
    const Vector3f ahead(0.0f, 0.0f, 100.0f);
    bug.faceDir = -1.0471976f;
    EXPECT_TRUE(bug.facesPoint(ahead)) << "exactly 60 degrees aside";
    bug.faceDir = -1.0471976f - 0.01f;
    EXPECT_FALSE(bug.facesPoint(ahead));
}

// A take whose treasure moved out of reach ends in the drop state, which
// drops nothing and goes on empty-handed.
TEST(Zudarur, ATakeOutOfReachEndsInADropOfNothing) {
    pellettest::ScopedPelletMgrs pellets;
    BossWorld world(kFrame30);
    FireBug bug;
    bug.bear();
    Pellet* treasure = numberPelletAt(Vector3f(0.0f, 0.0f, 20.0f));
    ASSERT_NE(treasure, nullptr);
    bug.targetCreature = treasure;
    bug.targetPosition = treasure->getPosition();
    bug.transitTo(ZudarurBase::kTake);
    treasure->setPosition(Vector3f(0.0f, 0.0f, 400.0f), false);
    bug.frame(2);
    EXPECT_FALSE(bug.isHolding());
    bug.frame(kZudarurEnd);
    EXPECT_EQ(bug.state(), ZudarurBase::kItemDrop);
    bug.frame(2);
    bug.frame(kZudarurEnd);
    EXPECT_EQ(bug.state(), ZudarurBase::kWait);
    EXPECT_EQ(bug.catchTimer, 0.0f) << "the drop restarts the catch delay";
    treasure->kill(nullptr);
}

// The small per-kind answers: the down smoke, the shadow, and the bomb
// kind's life gauge and carcass off from its first frame.
TEST(Zudarur, TheKindsSmallAnswers) {
    BossWorld world(kFrame30);
    FireBug fire;
    BombBug bomb;
    fire.bear();
    bomb.bear();
    EXPECT_EQ(fire.getDownSmokeScale(), 0.7f);
    ShadowParam shadow;
    fire.getShadowParam(shadow);
    EXPECT_EQ(shadow.radius, 50.0f);
    EXPECT_EQ(shadow.height, 5.0f);
    bomb.getShadowParam(shadow);
    EXPECT_EQ(shadow.height, 12.5f);
    EXPECT_FALSE(bomb.statusFlags & EnemyBase::LifeGauge);
    EXPECT_FALSE(bomb.statusFlags & EnemyBase::LeaveCarcass);
    EXPECT_TRUE(fire.statusFlags & EnemyBase::LifeGauge);
    EXPECT_EQ(fire.state(), ZudarurBase::kWait);
    EXPECT_EQ(bomb.state(), ZudarurBase::kBombWait);
    EXPECT_EQ(fire.dischargeTimer, ZudarurBase::kTimerIdle) << "no window before the first discharge";
}

// The charge sound plays on every frame of the empty-handed shake-off while
// it charges and stops with the discharge at key event 3.
TEST(Zudarur, TheChargeSoundPlaysEveryFrameUntilTheDischarge) {
    BossWorld world(kFrame30);
    FireBug bug;
    bug.bear();
    bug.transitTo(ZudarurBase::kFlick);
    for (int i = 0; i < 5; ++i) {
        bug.sound.lastSound = 0;
        bug.frame();
        EXPECT_EQ(bug.sound.lastSound, 20722u);
    }
    bug.frame(3);
    EXPECT_FALSE(bug.charging);
    EXPECT_EQ(bug.dischargeTimer, 0.0f) << "the window opens";
    bug.sound.lastSound = 0;
    bug.frame();
    EXPECT_NE(bug.sound.lastSound, 20722u);
}

// In the two-player battle a carrying bug out of life drops its treasure
// first and then dies; elsewhere only a spent treasure makes it drop.
TEST(Zudarur, InTheTwoPlayerBattleACarryingBugAtZeroLifeDropsThenDies) {
    pellettest::ScopedPelletMgrs pellets;
    for (int mode : {GAME_MODE_STORY, GAME_MODE_VERSUS}) {
        BossWorld world(kFrame30);
        FireBug bug;
        bug.bear();
        gameSystem->mMode = mode;
        bug.heldTreasure = numberPelletAt(Vector3f());
        ASSERT_NE(bug.heldTreasure, nullptr);
        bug.treasureLife = 50.0f;
        bug.transitTo(ZudarurBase::kItemWait);
        bug.life = 0.0f;
        bug.frame(kZudarurEnd);
        if (mode == GAME_MODE_STORY) {
            EXPECT_EQ(bug.state(), ZudarurBase::kItemWait);
        } else {
            ASSERT_EQ(bug.state(), ZudarurBase::kItemDrop);
            bug.frame(2);
            EXPECT_FALSE(bug.isHolding()) << "the treasure pops off";
            bug.frame(kZudarurEnd);
            EXPECT_EQ(bug.state(), ZudarurBase::kDead);
        }
        if (bug.heldTreasure) bug.dropTreasure(ZudarurBase::Release::Quiet);
        gameSystem->mMode = GAME_MODE_STORY;
    }
}
