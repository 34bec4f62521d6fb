// The electric beetles: the states by id and name, the lone beetle's charge,
// search and return, who may be taken as a partner (strictly within 300, in
// wait, turn or move, the first 32 in pool order), the arc's band and its
// sideways push, the child that never shocks, a pair on one spot, the flips
// and the flipped beetle's death, petrification, and the turn at ratios 1
// and 3.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Game/Fauna/ElecBug.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Interaction.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"
#include "tests/src/plugProjectBrasselU/floater_fixture.h"

using namespace Game;
using zbtest::BossWorld;
using zbtest::kFrame30;

namespace {

constexpr int kBugEnd = 1000;

struct ShockedStub : zbtest::InteractionStub {
    explicit ShockedStub(int kind, const Vector3f& p = Vector3f(0.0f, 0.0f, 0.0f)) : InteractionStub(kind) {
        flags |= kFlagAlive;
        at = p;
    }
    bool stimulate(Interaction& interaction) override {
        if (auto* shock = dynamic_cast<InteractDenki*>(&interaction)) {
            ++shocks;
            push = shock->mVelocity;
            damage = shock->mDamage;
        }
        return InteractionStub::stimulate(interaction);
    }
    int shocks = 0;
    Vector3f push;
    float damage = 0.0f;
};

struct TestBug : zbtest::FloaterAnims, ElecBug::Obj {
    TestBug() {
        parms = &parmSet;
        soundObj = &sound;
        properAnimator.getAnimator().manager = &anims.mgr;
    }
    ~TestBug() override { soundObj = nullptr; }
    void gatherShockCandidates(const Vector3f&, float) override {
        for (Creature* c : around) addCandidate(c);
    }
    void bear(const Vector3f& at = Vector3f(0.0f, 0.0f, 0.0f)) { zbtest::bearAt(*this, at); }
    void frame(int key = -1) { zbtest::step(*this, key); }
    int state() { return getStateID(); }

    ElecBug::Parms parmSet;
    EnemySoundObj sound{EnemySoundObj::kBase, nullptr};
    std::vector<Creature*> around;
};

// The type-28 manager the partner search walks, holding test beetles.
struct BugPool : ElecBug::Mgr {
    explicit BugPool(int n) : ElecBug::Mgr(n, 1) {
        for (int i = 0; i < n; ++i) bugs.push_back(std::make_unique<TestBug>());
    }
    EnemyBase* getEnemy(int index) override { return bugs[size_t(index)].get(); }
    TestBug& operator[](int i) { return *bugs[size_t(i)]; }
    std::vector<std::unique_ptr<TestBug>> bugs;
};

struct BugWorld {
    explicit BugWorld(int n, float rate = kFrame30) : world(rate), pool(n) { mgrs.add(ElecBug::kType, &pool); }
    BossWorld world;
    zbtest::EnemyMgrs mgrs;
    BugPool pool;
};

} // namespace

TEST(ElecBug, TheStatesByIdAndName) {
    BossWorld world(kFrame30);
    TestBug b;
    b.bear();
    EXPECT_EQ(b.state(), ElecBug::kTurn) << "born into turn";
    const char* names[] = {"dead",      "wait",        "turn",           "move",    "charge",
                           "discharge", "childcharge", "childdischarge", "reverse", "return"};
    for (int id = 0; id < ElecBug::kStateCount; ++id) {
        b.transitTo(ElecBug::StateID(id));
        EXPECT_EQ(b.state(), id);
        EXPECT_STREQ(b.fsm->getCurrName(&b), names[id]);
    }
}

// Past 15 s on the charge timer a lone beetle charges, searches after 2 s,
// finds nobody and turns again after 3 s with a new timer below 10.
TEST(ElecBug, ALoneBeetleChargesSearchesAndReturnsToTurn) {
    BugWorld w(1);
    TestBug& b = w.pool[0];
    b.bear();
    b.chargeTimer = 15.01f;
    b.frame(kBugEnd);
    ASSERT_EQ(b.state(), ElecBug::kCharge);
    int frames = 0;
    while (!b.searched && frames < 200) {
        b.frame();
        ++frames;
    }
    // The timer grows at the end of each exec: past 2 s on the 61st frame,
    // or the 62nd where 60 steps sum to just under 2.
    EXPECT_GE(frames, 61);
    EXPECT_LE(frames, 62) << "the search runs once the timer is past 2 s";
    EXPECT_EQ(b.partner, nullptr);
    while (b.state() == ElecBug::kCharge && frames < 200) {
        b.frame();
        ++frames;
    }
    EXPECT_GE(frames, 91);
    EXPECT_LE(frames, 92) << "turn again once past 3 s";
    EXPECT_EQ(b.state(), ElecBug::kTurn);
    EXPECT_GE(b.chargeTimer, 0.0f);
    EXPECT_LT(b.chargeTimer, 10.1f);
}

// Strictly within 300 and in wait, turn or move: a beetle at exactly 300,
// or in charge, reverse or return, is never taken.
TEST(ElecBug, WhoMayBeTakenAsAPartner) {
    struct Case {
        Vector3f at;
        ElecBug::StateID state;
        bool taken;
    };
    const Case cases[] = {
        {Vector3f(300.0f, 0.0f, 0.0f), ElecBug::kWait, false},
        {Vector3f(299.9f, 0.0f, 0.0f), ElecBug::kWait, true},
        {Vector3f(0.0f, 299.0f, 0.0f), ElecBug::kMove, true},
        {Vector3f(100.0f, 0.0f, 0.0f), ElecBug::kTurn, true},
        {Vector3f(100.0f, 0.0f, 0.0f), ElecBug::kCharge, false},
        {Vector3f(100.0f, 0.0f, 0.0f), ElecBug::kReverse, false},
        {Vector3f(100.0f, 0.0f, 0.0f), ElecBug::kReturn, false},
    };
    for (const Case& c : cases) {
        BugWorld w(2);
        w.pool[0].bear();
        w.pool[1].bear(c.at);
        w.pool[1].transitTo(c.state);
        EXPECT_EQ(w.pool[0].searchPartner(), c.taken) << c.at.x << " " << c.at.y << " state " << int(c.state);
        if (c.taken) {
            EXPECT_EQ(w.pool[0].partner, &w.pool[1]);
            EXPECT_EQ(w.pool[1].partner, &w.pool[0]) << "linked both ways";
            EXPECT_EQ(w.pool[1].state(), ElecBug::kChildCharge);
            EXPECT_FALSE(w.pool[0].statusFlags & EnemyBase::ViewCulling);
        }
    }
    BugWorld petrified(2);
    petrified.pool[0].bear();
    petrified.pool[1].bear(Vector3f(50.0f, 0.0f, 0.0f));
    petrified.pool[1].statusFlags |= EnemyBase::Petrified;
    EXPECT_FALSE(petrified.pool[0].searchPartner());
}

TEST(ElecBug, OnlyTheFirst32InPoolOrderCanBeChosen) {
    BugWorld w(41);
    for (int i = 0; i < 41; ++i) w.pool[i].bear(Vector3f(float(i), 0.0f, 0.0f));
    std::set<int> chosen;
    for (int seed = 0; seed < 300; ++seed) {
        pc_srand(unsigned(seed));
        TestBug& seeker = w.pool[0];
        ASSERT_TRUE(seeker.searchPartner());
        for (int i = 1; i < 41; ++i)
            if (seeker.partner == &w.pool[i]) chosen.insert(i);
        seeker.unpair();
        for (int i = 1; i < 41; ++i) w.pool[i].transitTo(ElecBug::kWait);
    }
    ASSERT_FALSE(chosen.empty());
    EXPECT_LE(*chosen.rbegin(), 32) << "beetles past the 32nd in pool order are never chosen";
    EXPECT_GT(chosen.size(), 20u);
}

// Along the line from A to B, strictly between, less than 10 aside and 15
// above or below.
TEST(ElecBug, TheArcsBand) {
    const Vector3f a(0.0f, 0.0f, 0.0f), b(100.0f, 0.0f, 0.0f);
    struct Case {
        Vector3f p;
        bool in;
    };
    const Case cases[] = {
        {Vector3f(50.0f, 0.0f, 0.0f), true},   {Vector3f(50.0f, 0.0f, 9.9f), true},
        {Vector3f(50.0f, 0.0f, 10.0f), false}, {Vector3f(50.0f, 0.0f, -10.0f), false},
        {Vector3f(50.0f, 14.9f, 0.0f), true},  {Vector3f(50.0f, 15.0f, 0.0f), false},
        {Vector3f(0.0f, 0.0f, 0.0f), false},   {Vector3f(100.0f, 0.0f, 0.0f), false},
        {Vector3f(-1.0f, 0.0f, 0.0f), false},  {Vector3f(101.0f, 0.0f, 0.0f), false},
    };
    for (const Case& c : cases) {
        float side = 0.0f;
        EXPECT_EQ(ElecBug::Obj::inShockBand(a, b, c.p, side), c.in) << c.p.x << " " << c.p.y << " " << c.p.z;
    }
    float side = 0.0f;
    EXPECT_FALSE(ElecBug::Obj::inShockBand(a, a, a, side)) << "no line between beetles on one spot";
}

// The charging beetle shocks the Zibbi in the band, pushed sideways away
// from the arc; the child beside it never shocks; a pair on one spot
// shocks nobody and pushes nobody by a NaN.
TEST(ElecBug, TheChargingBeetleShocksTheBandAndTheChildNever) {
    BugWorld w(2);
    TestBug& a = w.pool[0];
    TestBug& b = w.pool[1];
    a.parmSet.general.attackPower.value = 7.0f;
    a.parmSet.general.searchRadius.value = 200.0f;
    a.parmSet.general.searchHeight.value = 50.0f;
    a.bear();
    b.bear(Vector3f(100.0f, 0.0f, 0.0f));
    a.pairWith(&b);
    ShockedStub inBand(Creature::kTypeZibbi, Vector3f(50.0f, 0.0f, 5.0f));
    ShockedStub aside(Creature::kTypeZibbi, Vector3f(50.0f, 0.0f, 12.0f));
    ShockedStub captain(Creature::kTypeNavi, Vector3f(20.0f, 0.0f, -3.0f));
    ShockedStub thing(Creature::kTypeTeki, Vector3f(50.0f, 0.0f, 0.0f));
    for (TestBug* bug : {&a, &b}) bug->around = {&inBand, &aside, &captain, &thing};
    a.transitTo(ElecBug::kDischarge);
    b.transitTo(ElecBug::kChildDischarge);
    b.frame();
    EXPECT_EQ(inBand.shocks + captain.shocks, 0) << "the child never shocks";
    testing::internal::CaptureStdout();
    a.frame();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(inBand.shocks, 1);
    EXPECT_EQ(captain.shocks, 1);
    EXPECT_EQ(aside.shocks, 0);
    EXPECT_EQ(thing.count(), 0) << "only captains and Zibbis";
    EXPECT_EQ(inBand.damage, 7.0f);
    // The arc along +x: its side axis is -z, so a Zibbi at +z goes to +z.
    EXPECT_NEAR(inBand.push.x, 0.0f, 1e-3f);
    EXPECT_NEAR(inBand.push.z, 200.0f, 1e-2f);
    EXPECT_EQ(inBand.push.y, 50.0f);
    EXPECT_NEAR(captain.push.z, -200.0f, 1e-2f);

    BugWorld same(2);
    TestBug& c = same.pool[0];
    TestBug& d = same.pool[1];
    c.bear();
    d.bear();
    c.pairWith(&d);
    ShockedStub onSpot(Creature::kTypeZibbi);
    c.around = {&onSpot};
    c.transitTo(ElecBug::kDischarge);
    c.frame();
    EXPECT_EQ(onSpot.count(), 0) << "partners on one spot shock nobody";
}

// Flipping the charging beetle ends the pair; the child sees it at its next
// exec. Only a Zibbi flips, in states 1 to 7; the flipped beetle dies at
// once when its life is gone; petrified it neither flips nor shocks.
TEST(ElecBug, FlipsEndThePairAndTheFlippedBeetleCanDie) {
    BugWorld w(2);
    TestBug& a = w.pool[0];
    TestBug& b = w.pool[1];
    a.bear();
    b.bear(Vector3f(100.0f, 0.0f, 0.0f));
    EXPECT_TRUE(a.statusFlags & EnemyBase::Invincible) << "upright it takes no damage";
    a.pairWith(&b);
    a.transitTo(ElecBug::kDischarge);
    b.transitTo(ElecBug::kChildDischarge);
    ShockedStub captain(Creature::kTypeNavi);
    EXPECT_FALSE(a.pressCallBack(&captain, 10.0f, nullptr)) << "only a Zibbi flips it";
    ShockedStub zibbi(Creature::kTypeZibbi, Vector3f(0.0f, 10.0f, 0.0f));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(a.hipdropCallBack(&zibbi, 10.0f, nullptr));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(a.state(), ElecBug::kReverse);
    EXPECT_EQ(zibbi.shocks, 1) << "flipped while discharging, it shocks the flipper";
    EXPECT_FALSE(a.statusFlags & EnemyBase::Invincible);
    EXPECT_EQ(a.partner, nullptr);
    EXPECT_EQ(b.partner, nullptr);
    b.frame();
    b.frame(kBugEnd);
    EXPECT_EQ(b.state(), ElecBug::kWait) << "the child ends its discharge";
    EXPECT_FALSE(a.pressCallBack(&zibbi, 10.0f, nullptr)) << "already on its back";

    a.life = 0.0f;
    a.frame();
    EXPECT_EQ(a.state(), ElecBug::kDead) << "at once, before its animation ends";

    TestBug stone;
    stone.bear();
    stone.transitTo(ElecBug::kMove);
    stone.clearTargetVelocity();
    stone.statusFlags |= EnemyBase::Petrified;
    EXPECT_FALSE(stone.statusFlags & EnemyBase::Invincible) << "petrified it can be hurt";
    EXPECT_FALSE(stone.earthquakeCallBack(&zibbi, 1.0f));
    stone.transitTo(ElecBug::kDischarge);
    ShockedStub toucher(Creature::kTypeZibbi, Vector3f(5.0f, 0.0f, 0.0f));
    CollEvent touch{&toucher, nullptr, nullptr};
    stone.collisionCallback(touch);
    EXPECT_EQ(toucher.shocks, 0) << "petrified it does not shock";
    stone.statusFlags &= ~uint32_t(EnemyBase::Petrified);
    stone.doFinishStoneState();
    EXPECT_TRUE(stone.statusFlags & EnemyBase::Invincible);
}

// The pair's turn: one frame at ratio 3 comes to three at ratio 1.
TEST(ElecBug, TheTurnAtRatiosOneAndThree) {
    float facing[2] = {};
    for (int k = 0; k < 2; ++k) {
        BossWorld world(k == 0 ? kFrame30 : 3.0f * kFrame30);
        TestBug b;
        b.parmSet.general.turnSpeedMax.value = 90.0f;
        b.bear();
        for (int i = 0; i < (k == 0 ? 3 : 1); ++i) b.turnToward(Vector3f(100.0f, 0.0f, 0.0f), 0.15f);
        facing[k] = b.faceDir;
    }
    EXPECT_NEAR(facing[0], kHalfPi * (1.0f - std::pow(0.85f, 3.0f)), 2e-3f);
    EXPECT_NEAR(facing[1], facing[0], 2e-3f);
}
