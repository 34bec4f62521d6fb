// The flying grabbers: the managers and parameter sets, the flight height
// by the clingers' weight, the shake-off chance between one and five
// clingers, the wander ring, the Zibbi search in manager order, the swoop's
// lunge and its miss, the slam, the fall's spin at 30 and 90 frames a
// second; the Demon's captains, hold-off and catch; the BombSarai's reaction
// choice, take-offs, bomb drop rules, blasts and releases.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Game/Fauna/Bomb.h"
#include "tests/src/plugProjectBrasselU/bomb_fixture.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Navi/Navi.h"
#include "Game/Fauna/Sarai.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Sys/Triangle.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"
#include "tests/src/plugProjectBrasselU/floater_fixture.h"
#include "tests/support/captain_pool.h"

using namespace Game;
using zbtest::Body;
using zbtest::BossWorld;
using zbtest::kFrame30;
using zbtest::kFrame90;

namespace {

constexpr int kFlyerEnd = 1000;

template <class Species, class ParmSet>
struct TestFlyer : zbtest::FloaterAnims, Species {
    TestFlyer() {
        // The BombSarai's list runs to animation 13.
        anims.add(130);
        anims.add(130);
        this->parms = &parmSet;
        this->soundObj = &sound;
        this->properAnimator.getAnimator().manager = &anims.mgr;
        // As the manager sets its objects up.
        this->initMouthSlots();
    }
    ~TestFlyer() override { this->soundObj = nullptr; }
    void bear(const Vector3f& at = Vector3f(0.0f, 100.0f, 0.0f)) { zbtest::bearAt(*this, at); }
    void frame(int key = -1) { zbtest::step(*this, key); }
    int state() { return this->getStateID(); }

    ParmSet parmSet;
    EnemySoundObj sound{EnemySoundObj::kBase, nullptr};
};

using TestSarai = TestFlyer<Sarai::Obj, Sarai::Parms>;
using TestDemon = TestFlyer<Demon::Obj, Sarai::Parms>;
using TestBombSarai = TestFlyer<BombSarai::Obj, BombSarai::Parms>;

// Zibbis born into a pool of their own as the game's Zibbi manager, in
// pool order, standing on a floor.
struct Zibbis {
    explicit Zibbis(int n) : pool(n) {
        zibbiMgr = &pool;
        ZibbiMgr::sBirthMode = ZibbiMgr::kBirthAlways;
        for (int i = 0; i < n; ++i) {
            Zibbi* z = pool.birth(nullptr);
            z->init(nullptr);
            z->floorTriangle = &floor;
            all.push_back(z);
        }
        ZibbiMgr::sBirthMode = ZibbiMgr::kBirthLimited;
    }
    ~Zibbis() {
        for (Zibbi* z : all)
            if (z->isStickTo()) z->endStick();
        zibbiMgr = nullptr;
    }
    Zibbis(const Zibbis&) = delete;
    Zibbis& operator=(const Zibbis&) = delete;
    Zibbi* operator[](int i) { return all[size_t(i)]; }

    ZibbiMgr pool;
    Sys::Triangle floor;
    std::vector<Zibbi*> all;
};

// A creature held in a mouth slot, as a swallow leaves it.
void holdInMouth(Sarai::Obj& flyer, int slot, Creature& held) {
    held.startStickMouth(&flyer, flyer.mouths.getSlot(slot));
}

struct GameSystemScope {
    GameSystemScope() { gameSystem = &system; }
    ~GameSystemScope() { gameSystem = nullptr; }
    GameSystem system{nullptr};
};

} // namespace

TEST(Sarai, TheManagersAnswerTheirTypesNamesAndSets) {
    struct Want {
        int type;
        const char* name;
    };
    const Want wants[] = {{23, "サライムシマネージャ"}, {32, "オニサライマネージャ"}, {58, "バクダンサライマネージャ"}};
    for (const Want& w : wants) {
        std::unique_ptr<EnemyMgrBase> mgr(Sarai::createMgr(w.type, 1, 1));
        ASSERT_NE(mgr, nullptr) << w.type;
        EXPECT_EQ(mgr->getEnemyTypeID(), w.type);
        EXPECT_STREQ(mgr->name, w.name);
    }
    EXPECT_EQ(Sarai::createMgr(36, 1, 1), nullptr);
    Sarai::Obj sarai;
    Demon::Obj demon;
    BombSarai::Obj bombSarai;
    EXPECT_EQ(sarai.getEnemyTypeID(), 23);
    EXPECT_EQ(demon.getEnemyTypeID(), 32);
    EXPECT_EQ(bombSarai.getEnemyTypeID(), 58);
    EXPECT_EQ(sarai.getDownSmokeScale(), 0.65f);
    EXPECT_EQ(bombSarai.getDownSmokeScale(), 0.9f);

    Sarai::Parms p;
    EXPECT_EQ(p.proper.flightHeight.value, 100.0f);
    EXPECT_EQ(p.proper.carryHeight.value, 80.0f);
    EXPECT_EQ(p.proper.fallMeckSpeed.value, 200.0f);
    EXPECT_STREQ(p.proper.name, "EnemyParmsBase");
    BombSarai::Parms b;
    EXPECT_EQ(b.proper.flightHeight.value, 90.0f);
    EXPECT_EQ(b.proper.struggleTime.value, 3.0f);
}

// k = (5 - n) / 5 fp11 + n / 5 fp12 with n the stuck count held to 0..5;
// holding aims at fp02 instead of fp01.
TEST(Sarai, TheFlightHeightClimbsByTheStuckCountsFactor) {
    BossWorld world(kFrame30);
    TestSarai s;
    s.bear(Vector3f(250.0f, 80.0f, 0.0f)); // over the block, ground 30
    struct Case {
        int stuck;
        float factor;
    };
    const Case cases[] = {{-1, 1.5f}, {0, 1.5f}, {1, 1.4f}, {3, 1.2f}, {5, 1.0f}, {9, 1.0f}};
    for (const Case& c : cases) {
        s.stuckZibbiCount = c.stuck;
        EXPECT_FLOAT_EQ(s.updateFlightHeight(), 50.0f);
        EXPECT_NEAR(s.velocity.y, (100.0f + 30.0f - 80.0f) * c.factor, 1e-4f) << c.stuck;
    }
    s.stuckZibbiCount = 0;
    Body held(Creature::kTypeZibbi);
    s.mouths.getSlot(1)->stuckCreature = &held;
    s.updateFlightHeight();
    EXPECT_FLOAT_EQ(s.velocity.y, (80.0f + 30.0f - 80.0f) * 1.5f) << "holding flies at fp02";
    s.mouths.getSlot(1)->stuckCreature = nullptr;
}

// fp21 with one clinger, fp22 with five or more, linear between; nothing
// stuck is no reaction, a spent life and a colour-3 clinger always fall.
TEST(Sarai, TheShakeOffChanceRunsFromFp21AtOneToFp22AtFive) {
    BossWorld world(kFrame30);
    TestSarai s;
    s.bear();
    const float chance[] = {0.1f, 0.25f, 0.4f, 0.55f, 0.7f, 0.7f};
    for (int stuck = 1; stuck <= 6; ++stuck) {
        for (uint32_t seed = 1; seed < 40; ++seed) {
            pc_srand(seed);
            const float draw = pc_rand_fraction();
            pc_srand(seed);
            s.stuckZibbiCount = stuck;
            const Sarai::StateID want = chance[stuck - 1] > draw ? Sarai::kFlick : Sarai::kFall;
            ASSERT_EQ(s.getShakeOffReaction(), want) << stuck << " stuck, draw " << draw;
        }
    }
    s.stuckZibbiCount = 0;
    EXPECT_EQ(s.getShakeOffReaction(), noStateId<Sarai::StateID>());
    s.life = 0.0f;
    EXPECT_EQ(s.getShakeOffReaction(), Sarai::kFall);
    s.life = 100.0f;

    CollPart body; // outlives the Zibbis that stick to it
    Zibbis zibbis(1);
    zibbis[0]->mKind = Sarai::kHeavyColour;
    ASSERT_TRUE(zibbis[0]->startStick(&s, &body));
    s.saraiParms().proper.shakeChanceOne.value = 1.0f;
    EXPECT_EQ(s.getShakeOffReaction(), Sarai::kFall) << "a heavy clinger always brings it down";
    zibbis[0]->mKind = Zibbi::Red;
    EXPECT_EQ(s.getShakeOffReaction(), Sarai::kFlick);
}

// The far half around home at fp10..fp09 on the surface, 50..100 in a cave,
// within fp10 when holding.
TEST(Sarai, WanderTargetsLieOnTheFarSideInTheTerritoryOrTheCaveRing) {
    BossWorld world(kFrame30);
    GameSystemScope game;
    TestSarai s;
    s.bear(Vector3f(0.0f, 100.0f, 0.0f));
    s.position = Vector3f(0.0f, 100.0f, 80.0f); // north of home
    const EnemyParmsBase::Parms& g = s.general();
    struct Case {
        bool cave, holding;
        float low, high;
    };
    const Case cases[] = {{false, false, g.homeRadius.value, g.territoryRadius.value},
                          {true, false, 50.0f, 100.0f},
                          {true, true, 0.0f, g.homeRadius.value}};
    Body held(Creature::kTypeZibbi);
    for (const Case& c : cases) {
        game.system.mIsInCave = c.cave;
        s.mouths.getSlot(0)->stuckCreature = c.holding ? &held : nullptr;
        for (int i = 0; i < 50; ++i) {
            s.setRandomTarget();
            const Vector3f d = s.destination - s.homePosition;
            const float r = std::sqrt(d.x * d.x + d.z * d.z);
            EXPECT_GE(r, c.low - 1e-3f);
            EXPECT_LT(r, c.high + 1e-3f);
            EXPECT_LE(d.z, 1e-3f * r + 1e-3f) << "away from the side the flyer is on";
            EXPECT_EQ(s.destination.y, s.homePosition.y);
        }
    }
    s.mouths.getSlot(0)->stuckCreature = nullptr;
}

// The first eligible Zibbi in the manager's order, not the nearest; none in
// the air, behind, held or clinging, and none beyond fp09 from home.
TEST(Sarai, TheSearchTakesTheFirstEligibleZibbiInManagerOrder) {
    BossWorld world(kFrame30);
    CollPart body;
    Zibbis zibbis(5);
    TestSarai s;
    s.bear(Vector3f(0.0f, 100.0f, 0.0f));
    zibbis[0]->setPosition(Vector3f(0.0f, 0.0f, 30.0f), false);
    zibbis[0]->floorTriangle = nullptr;                          // in the air
    zibbis[1]->setPosition(Vector3f(0.0f, 0.0f, -30.0f), false); // behind
    zibbis[2]->setPosition(Vector3f(0.0f, 0.0f, 40.0f), false);
    ASSERT_TRUE(zibbis[2]->startStick(&s, &body)); // clinging to it
    zibbis[3]->setPosition(Vector3f(10.0f, 0.0f, 150.0f), false);
    zibbis[4]->setPosition(Vector3f(0.0f, 0.0f, 20.0f), false); // nearer, later
    EXPECT_EQ(s.searchTarget(), zibbis[3]);
    zibbis[3]->setPosition(Vector3f(0.0f, 0.0f, s.general().sightRadius.value + 10.0f), false);
    EXPECT_EQ(s.searchTarget(), zibbis[4]);
    s.position.x = s.general().territoryRadius.value; // at the territory's edge
    EXPECT_EQ(s.searchTarget(), nullptr);
    zibbis[2]->endStick();
}

// Key event 2 lunges to 25 short of the target within a quarter second at
// the base rate, whatever the frame time; a miss after key event 4 goes
// through fail; held at the end it carries off.
TEST(Sarai, TheSwoopLungesShortAndAMissGoesThroughFail) {
    for (float rate : {kFrame30, kFrame90}) {
        BossWorld world(rate);
        Zibbis zibbis(1);
        TestSarai s;
        s.bear(Vector3f(0.0f, 100.0f, 0.0f));
        zibbis[0]->setPosition(Vector3f(30.0f, 0.0f, 40.0f), false);
        s.targetCreature = zibbis[0];
        s.transitTo(Sarai::kAttack);
        EXPECT_TRUE(s.statusFlags & EnemyBase::StoneDeferred);
        s.frame(2);
        // d = (30, -100, 40), |d| about 111.8: ends 25 short along (dx, dz) / |d|.
        const float length = std::sqrt(30.0f * 30.0f + 100.0f * 100.0f + 40.0f * 40.0f);
        const float want = (30.0f - 25.0f * 30.0f / length) * 2.0f;
        EXPECT_NEAR(s.velocity.x, want, 1e-3f) << rate;
        EXPECT_NEAR(s.targetVelocity.x, want, 1e-3f);
        EXPECT_EQ(s.velocity.y, 0.0f);
        s.frame(3);
        EXPECT_FALSE(s.statusFlags & EnemyBase::StoneDeferred);
        s.frame(4);
        EXPECT_EQ(s.state(), Sarai::kFail) << "nothing held after key event 4";
        s.frame(kFlyerEnd);
        EXPECT_EQ(s.state(), Sarai::kMove);

        s.targetCreature = zibbis[0];
        s.transitTo(Sarai::kAttack);
        Body held(Creature::kTypeZibbi);
        s.mouths.getSlot(0)->stuckCreature = &held;
        s.frame(4);
        EXPECT_EQ(s.state(), Sarai::kAttack);
        s.frame(kFlyerEnd);
        EXPECT_EQ(s.state(), Sarai::kCatchFly);
        s.mouths.getSlot(0)->stuckCreature = nullptr;
        s.frame();
        EXPECT_EQ(s.state(), Sarai::kMove) << "an empty mouth flies on";
    }
}

// Key event 3 of the slam sends every held creature the slam and gives the
// accepting ones (0, -fp41, 0); clingers are left alone. The Demon's hold-off
// starts again when the slam ends.
TEST(Sarai, TheSlamDrivesTheHeldDownAndRestartsTheDemonsHoldOff) {
    BossWorld world(kFrame30);
    TestDemon s;
    s.bear();
    Body first(Creature::kTypeZibbi), second(Creature::kTypeZibbi), clinger(Creature::kTypeZibbi);
    second.accepts = false;
    holdInMouth(s, 0, first);
    holdInMouth(s, 1, second);
    CollPart body;
    clinger.startStick(&s, &body);
    s.transitTo(Sarai::kFallMeck);
    s.frame(2);
    EXPECT_TRUE(s.statusFlags & EnemyBase::StoneDeferred);
    s.frame(3);
    EXPECT_EQ(first.sent("InteractFallMeck"), 1);
    EXPECT_EQ(first.velocity.y, -200.0f);
    EXPECT_EQ(second.sent("InteractFallMeck"), 1);
    EXPECT_EQ(second.velocity.y, 0.0f) << "a refused slam leaves the creature's speed";
    EXPECT_EQ(clinger.sent("InteractFallMeck"), 0);
    s.frame(4);
    EXPECT_FALSE(s.statusFlags & EnemyBase::StoneDeferred);
    s.frame(kFlyerEnd);
    EXPECT_EQ(s.state(), Sarai::kMove);
    EXPECT_EQ(s.searchWait, 0.0f);
    first.endStick();
    second.endStick();
    clinger.endStick();
}

// The slam walks a snapshot of the stickers: a real Zibbi's reaction to it
// (its slammed state, letting go of the mouth) takes no snapshot of its own.
TEST(Sarai, ARealZibbisSlamTakesNoSecondSnapshot) {
    BossWorld world(kFrame30);
    TestSarai s;
    s.bear();
    Zibbis zibbis(2);
    ASSERT_TRUE(zibbis[0]->startStickMouth(&s, s.mouths.getSlot(0)));
    ASSERT_TRUE(zibbis[1]->startStickMouth(&s, s.mouths.getSlot(1)));
    s.transitTo(Sarai::kFallMeck);
    s.frame(3);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(zibbis[i]->getStateID(), Zibbi::kStateFallMeck) << i;
        EXPECT_EQ(zibbis[i]->getVelocity().y, -200.0f) << i;
    }
    for (Zibbi* z : zibbis.all)
        if (z->isStickTo()) z->endStick();
}

// The fall spins 0.275 rad a base frame: the same turn a second at 30 and
// 90 frames a second; it releases what it held.
TEST(Sarai, TheFallSpinsTheSameASecondAtAnyRate) {
    struct Case {
        float rate;
        int frames;
    };
    for (const Case& c : {Case{kFrame30, 3}, Case{kFrame90, 9}}) {
        BossWorld world(c.rate);
        TestSarai s;
        s.bear(Vector3f(0.0f, 200.0f, 0.0f));
        s.faceDir = 2.0f;
        Body held(Creature::kTypeZibbi);
        holdInMouth(s, 0, held);
        s.transitTo(Sarai::kFall);
        EXPECT_EQ(held.sent("InteractFlick"), 1);
        for (int i = 0; i < c.frames; ++i) s.frame();
        EXPECT_NEAR(s.faceDir, 2.0f - 0.825f, 1e-4f) << c.rate;
        EXPECT_FALSE(s.statusFlags & EnemyBase::Underground);
        held.endStick();
    }
}

// Captains only, at once after a new life, none for 3 s after a slam.
TEST(Demon, ItSeeksCaptainsOnlyAfterItsHoldOff) {
    BossWorld world(kFrame30);
    zbtest::Captains captains;
    Zibbis zibbis(1);
    zibbis[0]->setPosition(Vector3f(0.0f, 0.0f, 30.0f), false);
    captains.first->setPosition(Vector3f(0.0f, 0.0f, 5000.0f), false);
    captains.second->setPosition(Vector3f(0.0f, 0.0f, 50.0f), false);
    TestDemon d;
    d.bear(Vector3f(0.0f, 100.0f, 0.0f));
    EXPECT_EQ(d.searchTarget(), captains.second) << "at once after a new life, the first captain in reach";
    TestSarai s;
    s.bear(Vector3f(0.0f, 100.0f, 0.0f));
    EXPECT_EQ(s.searchTarget(), zibbis[0]) << "the Sarai takes the Zibbi";
    captains.second->setPosition(Vector3f(0.0f, 0.0f, 500.0f), false);
    zibbis[0]->setPosition(Vector3f(0.0f, 0.0f, 500.0f), false);
    EXPECT_EQ(s.searchTarget(), nullptr);
    captains.second->setPosition(Vector3f(0.0f, 0.0f, 50.0f), false);
    d.setSearchWait(0.0f);
    int frames = 0;
    while (!d.searchTarget() && frames < 200) ++frames;
    EXPECT_EQ(frames, 90) << "three seconds at 1/30 s";
}

// Two free mouths and two captains in reach: both seized, one each; the
// Demon's stuck count keeps the held in.
TEST(Demon, TwoFreeMouthsAndTwoCaptainsInReachCatchTwo) {
    BossWorld world(kFrame30);
    zbtest::Captains captains;
    TestDemon d;
    d.bear(Vector3f(0.0f, 100.0f, 0.0f));
    d.mouths.getSlot(0)->center = Vector3f(10.0f, 0.0f, 0.0f);
    d.mouths.getSlot(1)->center = Vector3f(-10.0f, 0.0f, 0.0f);
    captains.first->setPosition(Vector3f(12.0f, 0.0f, 0.0f), false);
    captains.second->setPosition(Vector3f(-12.0f, 0.0f, 0.0f), false);
    EXPECT_EQ(d.catchTarget(), 2);
    captains.second->setPosition(Vector3f(-40.0f, 0.0f, 0.0f), false);
    EnemyFunc::resetFirstNotesForTest();
    testing::internal::CaptureStdout();
    EXPECT_EQ(d.catchTarget(), 1) << "out of every mouth's reach";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Enemy] Demon (32): first attack\n");

    d.stuckZibbiCount = 3;
    Body held(Creature::kTypeZibbi);
    d.mouths.getSlot(0)->stuckCreature = &held;
    EXPECT_EQ(d.getStuckCount(), 3);
    TestSarai s;
    s.bear();
    s.stuckZibbiCount = 3;
    s.mouths.getSlot(0)->stuckCreature = &held;
    EXPECT_EQ(s.getStuckCount(), 2);
    d.mouths.getSlot(0)->stuckCreature = nullptr;
    s.mouths.getSlot(0)->stuckCreature = nullptr;
}

// --- the BombSarai ------------------------------------------------------------------

namespace {

using CarriedBomb = zbtest::TestBombRock;

void carry(BombSarai::Obj& flyer, CarriedBomb& bomb) {
    bomb.carrier = &flyer;
    flyer.bomb = &bomb;
}

} // namespace

// Nothing stuck never moves it; fp31 at one clinger, fp32 at five; a heavy
// clinger sinks it; with a bomb the flick is the bomb flick.
TEST(BombSarai, TheReactionChoiceWeighsItsClingers) {
    BossWorld world(kFrame30);
    TestBombSarai b;
    b.bear(Vector3f(0.0f, 200.0f, 0.0f));
    for (int i = 0; i < 200; ++i) b.frame();
    EXPECT_TRUE(b.state() == BombSarai::kWait || b.state() == BombSarai::kMove) << b.state();

    const float chance[] = {0.1f, 0.25f, 0.4f, 0.55f, 0.7f, 0.7f};
    for (int stuck = 1; stuck <= 6; ++stuck) {
        for (uint32_t seed = 1; seed < 30; ++seed) {
            pc_srand(seed);
            const float draw = pc_rand_fraction();
            pc_srand(seed);
            b.stuckZibbiCount = stuck;
            const BombSarai::StateID want = chance[stuck - 1] > draw ? BombSarai::kFlick : BombSarai::kFall;
            ASSERT_EQ(b.getReaction(), want) << stuck;
        }
    }
    CarriedBomb bomb;
    carry(b, bomb);
    b.stuckZibbiCount = 5;
    b.bombSaraiParms().proper.shakeChanceFive.value = 1.0f;
    EXPECT_EQ(b.getReaction(), BombSarai::kBombFlick);
    b.stuckZibbiCount = 0;
    Zibbis zibbis(1);
    zibbis[0]->mKind = Sarai::kHeavyColour;
    CollPart body;
    ASSERT_TRUE(zibbis[0]->startStick(&b, &body));
    EXPECT_EQ(b.getReaction(), BombSarai::kFall);
    zibbis[0]->endStick();
    b.life = 0.0f;
    EXPECT_EQ(b.getReaction(), BombSarai::kFall);
}

// The struggle's end: dead with no life, the strong take-off above half of
// fp00, the weak one at exactly half; a spent life in flight falls to dead.
TEST(BombSarai, ItTakesOffByItsLifeAndDiesFromTheFall) {
    BossWorld world(kFrame30);
    TestBombSarai b;
    b.bear(Vector3f(0.0f, 0.0f, 0.0f));
    const float full = b.general().life.value;
    struct Case {
        float life;
        BombSarai::StateID then;
    };
    const Case cases[] = {
        {0.0f, BombSarai::kDead}, {0.5f * full, BombSarai::kTakeOff2}, {0.5f * full + 1.0f, BombSarai::kTakeOff1}};
    for (const Case& c : cases) {
        b.transitTo(BombSarai::kDamage);
        b.life = c.life;
        b.frame(kFlyerEnd);
        EXPECT_EQ(b.state(), c.then) << c.life;
    }
    b.life = full;
    b.transitTo(BombSarai::kMove);
    b.life = 0.0f;
    b.position.y = 200.0f;
    b.frame();
    EXPECT_EQ(b.state(), BombSarai::kFall);
    b.frame(kFlyerEnd);
    EXPECT_EQ(b.state(), BombSarai::kDead);
}

// Carried 15 s the bomb goes; a target below drops it whatever the facing;
// farther, the facing within fp21 and a distance under fp20; none is seen
// beyond fp09 from home.
TEST(BombSarai, TheBombDropsOnTheRulesItCarriesItBy) {
    BossWorld world(kFrame30);
    zbtest::Captains captains;
    captains.first->setPosition(Vector3f(0.0f, 0.0f, 9000.0f), false);
    captains.second->setPosition(Vector3f(0.0f, 0.0f, 9000.0f), false);
    TestBombSarai b;
    b.bear(Vector3f(0.0f, 100.0f, 0.0f));
    b.transitTo(BombSarai::kBombWait);
    b.bombTimer = BombSarai::kBombCarryLimit + 0.01f;
    b.frame();
    EXPECT_EQ(b.nextState, BombSarai::kRelease);
    b.frame(kFlyerEnd);
    EXPECT_EQ(b.state(), BombSarai::kRelease);

    EnemyParmsBase::Parms& g = b.bombSaraiParms().general;
    g.attackHitRange.value = 20.0f;
    b.position = Vector3f(0.0f, 100.0f, 0.0f);
    Body target(Creature::kTypeNavi);
    b.faceDir = kPi; // facing away from +z
    target.at = Vector3f(0.0f, 0.0f, g.attackHitRange.value - 1.0f);
    EXPECT_TRUE(b.dropIsDue(target)) << "straight below";
    b.faceDir = 0.0f;
    target.at = Vector3f(0.0f, 100.0f, g.attackRange.value - 1.0f);
    EXPECT_TRUE(b.dropIsDue(target)) << "near and faced";
    b.faceDir = kPi;
    EXPECT_FALSE(b.dropIsDue(target)) << "not faced";
    b.faceDir = 0.0f;
    target.at = Vector3f(0.0f, 100.0f, g.attackRange.value + 1.0f);
    EXPECT_FALSE(b.dropIsDue(target)) << "too far";

    captains.first->setPosition(Vector3f(0.0f, 0.0f, 60.0f), false);
    EXPECT_EQ(b.searchTarget(), captains.first);
    b.position.x = g.territoryRadius.value;
    EXPECT_EQ(b.searchTarget(), nullptr) << "outside its territory";
}

// Blasts hurt only on the ground; a new life in mode 4 is invincible; a
// petrification waiting in a bomb state brings it down.
TEST(BombSarai, BlastsReachItOnTheGroundAndTheEncyclopediaSparesIt) {
    BossWorld world(kFrame30);
    TestBombSarai b;
    b.bear(Vector3f(0.0f, 100.0f, 0.0f));
    EXPECT_FALSE(b.bombCallBack(nullptr, Vector3f(0.0f, 1.0f, 0.0f), 50.0f));
    EXPECT_EQ(b.frameDamage, 0.0f);
    Sys::Triangle ground;
    b.floorTriangle = &ground;
    EXPECT_TRUE(b.bombCallBack(nullptr, Vector3f(0.0f, 1.0f, 0.0f), 50.0f));
    EXPECT_EQ(b.frameDamage, 50.0f);
    b.floorTriangle = nullptr;
    EXPECT_FALSE(b.statusFlags & EnemyBase::Invincible);
    {
        GameSystemScope game;
        game.system.mMode = GAME_MODE_ENCYCLOPEDIA;
        b.bear();
        EXPECT_TRUE(b.statusFlags & EnemyBase::Invincible);
    }
    b.bear();
    b.transitTo(BombSarai::kBombMove);
    b.statusFlags |= EnemyBase::StoneRequested;
    b.frame();
    EXPECT_EQ(b.state(), BombSarai::kFall);
}

// Dropped (sin 50, 100, cos 50), thrown in a fall (sin 100, 300, cos 100),
// let go still at death; the link is cleared and a pooled bomb reborn for
// another carrier is no longer held.
TEST(BombSarai, TheBombIsLetGoAtTheVelocityOfTheWay) {
    BossWorld world(kFrame30);
    TestBombSarai b;
    b.bear(Vector3f(0.0f, 100.0f, 0.0f));
    b.faceDir = kHalfPi;
    struct Case {
        BombSarai::BombRelease how;
        Vector3f velocity;
    };
    const Case cases[] = {{BombSarai::BombRelease::Drop, Vector3f(50.0f, 100.0f, 0.0f)},
                          {BombSarai::BombRelease::Throw, Vector3f(100.0f, 300.0f, 0.0f)},
                          {BombSarai::BombRelease::Still, Vector3f(0.0f, 0.0f, 0.0f)}};
    for (const Case& c : cases) {
        CarriedBomb bomb;
        carry(b, bomb);
        b.releaseBomb(c.how);
        EXPECT_NEAR(bomb.velocity.x, c.velocity.x, 0.05f);
        EXPECT_NEAR(bomb.velocity.y, c.velocity.y, 1e-4f);
        EXPECT_NEAR(bomb.velocity.z, c.velocity.z, 0.05f);
        EXPECT_EQ(bomb.faceDir, kHalfPi);
        EXPECT_EQ(bomb.carrier, nullptr);
        EXPECT_EQ(b.bomb, nullptr);
    }
    CarriedBomb reborn;
    carry(b, reborn);
    TestBombSarai other;
    reborn.carrier = &other;
    EXPECT_EQ(b.heldBomb(), nullptr);
    EXPECT_EQ(b.bomb, nullptr);
}

// Without a bomb manager the supply fetches nothing, the bomb states drop
// nothing and the shake-off is the plain flick.
TEST(BombSarai, WithoutABombManagerItFlicksAndDropsNothing) {
    BossWorld world(kFrame30);
    TestBombSarai b;
    b.bear(Vector3f(0.0f, 100.0f, 0.0f));
    b.transitTo(BombSarai::kSupply);
    EXPECT_EQ(b.bomb, nullptr);
    b.frame(kFlyerEnd);
    EXPECT_EQ(b.state(), BombSarai::kBombMove);
    b.stuckZibbiCount = 5;
    b.bombSaraiParms().proper.shakeChanceFive.value = 1.0f;
    EXPECT_EQ(b.getReaction(), BombSarai::kFlick);
    b.stuckZibbiCount = 0;
    b.transitTo(BombSarai::kRelease);
    b.frame(2);
    b.frame(kFlyerEnd);
    EXPECT_EQ(b.state(), BombSarai::kWait);
}
