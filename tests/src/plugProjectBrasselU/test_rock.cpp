// The falling rocks and the stones: who brings a waiting rock down and in
// what order, the random delay of one born with a life span, the settings
// every birth takes from the parameter set, the fall, the stone's end after
// 15 seconds, on a wall, a hip drop or another creature, the press of the
// grounded only, the owner's first second, the homing and the eased roll at
// two frame rates, and the pool's types by the reserved counts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/GenObjectEnemy.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Interaction.h"
#include "Game/Map/MapMgr.h"
#include "Game/Fauna/Rock.h"
#include "Sys/Triangle.h"
#include "sysMath.h"
#include "tests/src/plugProjectBrasselU/floater_fixture.h"
#include "tests/support/live_emitters.h"

using namespace Game;
using zbtest::BossWorld;
using zbtest::kFrame30;
using zbtest::kFrame90;

namespace {

constexpr int kRockEnd = 1000;

struct TestRock : zbtest::FloaterAnims, Rock::Obj {
    TestRock() {
        parms = &parmSet;
        soundObj = &sound;
        properAnimator.getAnimator().manager = &anims.mgr;
    }
    ~TestRock() override { soundObj = nullptr; }
    bool captainNear(float range) override {
        asked += "N";
        askedRange = range;
        return captainThere;
    }
    bool zibbiNear(float range) override {
        asked += "Z";
        askedRange = range;
        return zibbiThere;
    }
    Creature* findHomingPrey() override { return prey; }

    void bear(int asType, float span = 0.0f, const Vector3f& at = Vector3f(0.0f, 0.0f, 0.0f)) {
        type = asType;
        onBirth(at, 0.0f);
        lifetime = span;
        init(nullptr);
    }
    void frame(int key = -1) { zbtest::step(*this, key); }
    int state() { return getStateID(); }

    Rock::Parms parmSet;
    EnemySoundObj sound{EnemySoundObj::kBase, nullptr};
    std::string asked;
    float askedRange = -1.0f;
    bool captainThere = false;
    bool zibbiThere = false;
    Creature* prey = nullptr;
};

struct LiveStub : zbtest::InteractionStub {
    explicit LiveStub(int kind) : InteractionStub(kind) { flags |= kFlagAlive; }
};

int pressesIn(const zbtest::InteractionStub& s) {
    int n = 0;
    for (const char* r : s.received) n += std::string(r).find("InteractPress") != std::string::npos;
    return n;
}

} // namespace

TEST(Rock, AWaitingRockFallsOnlyWhenSomeoneComesWithinSightCaptainsAskedFirst) {
    BossWorld world(kFrame30);
    TestRock r;
    r.parmSet.general.sightRadius.value = 120.0f;
    r.bear(Rock::kRockType);
    ASSERT_EQ(r.state(), Rock::kWait);
    EXPECT_TRUE(r.statusFlags & EnemyBase::NoDraw) << "unseen while it waits";
    for (int i = 0; i < 300; ++i) r.frame();
    EXPECT_EQ(r.state(), Rock::kWait) << "nobody near: it waits for ever";
    EXPECT_EQ(r.askedRange, 120.0f);
    r.asked.clear();
    r.zibbiThere = true;
    r.frame();
    EXPECT_EQ(r.asked, "NZ") << "captains first, then Zibbis";
    EXPECT_EQ(r.state(), Rock::kAppear);

    TestRock c;
    c.bear(Rock::kRockType);
    c.captainThere = true;
    c.zibbiThere = true;
    c.frame();
    EXPECT_EQ(c.asked, "N") << "a captain near is enough";
    EXPECT_EQ(c.state(), Rock::kAppear);
}

// Born with a life span it comes into view after 0 to 1.5 s, whoever is
// near; nobody is asked.
TEST(Rock, WithALifeSpanItComesIntoViewWithinOneAndAHalfSeconds) {
    BossWorld world(kFrame30);
    float earliest = 10.0f, latest = 0.0f;
    for (int seed = 0; seed < 40; ++seed) {
        TestRock r;
        r.bear(Rock::kRockType, 30.0f);
        EXPECT_FALSE(r.statusFlags & EnemyBase::ViewCulling);
        int frames = 0;
        while (r.state() == Rock::kWait && frames < 100) {
            r.frame();
            ++frames;
        }
        const float seconds = float(frames) * kFrame30;
        earliest = std::min(earliest, seconds);
        latest = std::max(latest, seconds);
        EXPECT_EQ(r.asked, "");
    }
    EXPECT_GT(earliest, 0.0f);
    EXPECT_LE(latest, Rock::kLifeSpanDelay + kFrame30);
    EXPECT_GT(latest - earliest, 0.5f) << "the delay is drawn";
}

// Whatever record a birth hands over, fall speed, start height and growth
// come from fp14, fp26 and fp15; it rises by the start height, grows, falls
// at the fall speed and breaks on the floor.
TEST(Rock, ARockRisesGrowsFallsAtItsSpeedAndBreaksOnTheFloor) {
    BossWorld world(kFrame30);
    zbtest::effects::TestWorldEffects effects;
    TestRock r;
    r.parmSet.general.searchRadius.value = 300.0f;
    r.parmSet.general.searchHeight.value = 200.0f;
    r.parmSet.general.searchAngle.value = 3.0f;
    r.bear(Rock::kRockType);
    Rock::Generator record;
    record.values[0] = 1.0f;
    record.values[1] = 2.0f;
    record.values[2] = 3.5f;
    r.setInitialSetting(record.getInitialParam());
    EXPECT_EQ(r.settings.fallSpeed, 300.0f);
    EXPECT_EQ(r.settings.startHeight, 200.0f);
    EXPECT_EQ(r.settings.growthRate, 3.0f);
    EXPECT_LT(r.sizeNow(), 0.001f) << "born all but without size";
    r.captainThere = true;
    r.frame();
    ASSERT_EQ(r.state(), Rock::kAppear);
    EXPECT_EQ(r.position.y, 200.0f);
    EXPECT_TRUE(r.needShadow());
    int growing = 0;
    while (r.state() == Rock::kAppear && growing < 100) {
        r.frame();
        ++growing;
    }
    EXPECT_EQ(growing, 10) << "a third of the size a frame at rate 3";
    ASSERT_EQ(r.state(), Rock::kFall);
    EXPECT_EQ(r.velocity.y, -300.0f);
    EXPECT_EQ(zbtest::effects::liveWithId(426), 1) << "the glow while it falls";
    r.frame();
    EXPECT_EQ(r.state(), Rock::kFall);
    Sys::Triangle floor;
    r.floorTriangle = &floor;
    EnemyFunc::resetFirstNotesForTest();
    testing::internal::CaptureStdout();
    r.frame();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Enemy] Rock (19): first death\n") << "its break";
    EXPECT_EQ(r.state(), Rock::kDead);
    EXPECT_EQ(r.sound.lastSound, 22635u);
    r.frame(kRockEnd);
    EXPECT_FALSE(r.isAlive());
}

TEST(Rock, AStoneBreaksAfterFifteenSecondsOnAWallOrAHipDrop) {
    for (float rate : {kFrame30, kFrame90}) {
        BossWorld world(rate);
        TestRock s;
        s.bear(Rock::kStoneType);
        ASSERT_EQ(s.state(), Rock::kMove);
        const int frames = int(std::lround(Rock::kStoneLifeSpan / rate));
        for (int i = 0; i < frames - 1; ++i) s.frame();
        EXPECT_EQ(s.state(), Rock::kMove) << rate;
        s.frame();
        s.frame();
        EXPECT_EQ(s.state(), Rock::kDead) << rate;
    }
    BossWorld world(kFrame30);
    TestRock wall;
    wall.bear(Rock::kStoneType);
    wall.wallCallback(MoveInfo{});
    EXPECT_EQ(wall.state(), Rock::kDead);

    TestRock hip;
    hip.bear(Rock::kStoneType);
    hip.statusFlags |= EnemyBase::Petrified;
    EXPECT_FALSE(hip.hipdropCallBack(nullptr, 10.0f, nullptr)) << "petrified: no break";
    hip.statusFlags &= ~uint32_t(EnemyBase::Petrified);
    EXPECT_TRUE(hip.hipdropCallBack(nullptr, 10.0f, nullptr));
    EXPECT_EQ(hip.state(), Rock::kDead);

    TestRock waiting;
    waiting.bear(Rock::kRockType);
    EXPECT_FALSE(waiting.hipdropCallBack(nullptr, 10.0f, nullptr)) << "only a rolling stone";
    waiting.wallCallback(MoveInfo{});
    EXPECT_EQ(waiting.state(), Rock::kWait);
}

// A grounded Zibbi or captain is pressed by the stone's owner and the stone
// rolls on; one in the air is not; any other living thing gets the 250 hit
// and the stone breaks.
TEST(Rock, AStonePressesTheGroundedAndBreaksOnAnythingElse) {
    BossWorld world(kFrame30);
    EnemyFunc::resetFirstNotesForTest();
    TestRock s;
    s.parmSet.general.attackPower.value = 40.0f;
    s.bear(Rock::kStoneType);
    LiveStub beetle(Creature::kTypeNavi);
    s.owner = &beetle;
    Sys::Triangle floor;
    LiveStub grounded(Creature::kTypeZibbi);
    grounded.floorTriangle = &floor;
    LiveStub airborne(Creature::kTypeZibbi);
    LiveStub captain(Creature::kTypeNavi);
    captain.floorTriangle = &floor;
    testing::internal::CaptureStdout();
    for (zbtest::InteractionStub* c : {&grounded, &airborne, &captain}) {
        CollEvent hit{c, nullptr, nullptr};
        s.collisionCallback(hit);
    }
    EXPECT_EQ(pressesIn(grounded), 1);
    EXPECT_EQ(pressesIn(airborne), 0) << "a Zibbi in the air is not pressed";
    EXPECT_EQ(pressesIn(captain), 1);
    ASSERT_FALSE(grounded.senders.empty());
    EXPECT_EQ(grounded.senders[0], &beetle) << "pressed by the stone's owner";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Enemy] Stone (74): first attack\n");
    s.frame();
    EXPECT_EQ(s.state(), Rock::kMove) << "it rolls on";

    LiveStub thing(Creature::kTypeTeki);
    CollEvent other{&thing, nullptr, nullptr};
    s.collisionCallback(other);
    ASSERT_EQ(thing.count(), 1);
    EXPECT_NE(std::string(thing.received[0]).find("InteractAttack"), std::string::npos);
    EXPECT_EQ(s.life, 0.0f);
    s.frame();
    EXPECT_EQ(s.state(), Rock::kDead);
}

TEST(Rock, TheOwnerPassesThroughItsStoneForOneSecond) {
    BossWorld world(kFrame30);
    TestRock s;
    s.bear(Rock::kStoneType);
    LiveStub beetle(Creature::kTypeTeki);
    LiveStub other(Creature::kTypeTeki);
    s.owner = &beetle;
    EXPECT_TRUE(s.ignoresCollisionWith(&beetle));
    EXPECT_FALSE(s.ignoresCollisionWith(&other));
    for (int i = 0; i < 31; ++i) s.frame();
    EXPECT_FALSE(s.ignoresCollisionWith(&beetle)) << "past its first second";
}

// A homing stone turns to its prey and rolls at fp01; a plain one eases its
// target velocity toward its velocity by 1 % a thirtieth of a second, at
// 90 frames a second three steps giving the same.
TEST(Rock, HomingRollsAtItsPreyAndThePlainRollEasesAtAnyFrameRate) {
    BossWorld world(kFrame30);
    TestRock h;
    h.parmSet.general.turnSpeedRate.value = 1.0f;
    h.parmSet.general.turnSpeedMax.value = 180.0f;
    h.bear(Rock::kStoneType);
    h.homing = true;
    LiveStub prey(Creature::kTypeNavi);
    prey.at = Vector3f(100.0f, 0.0f, 0.0f);
    h.prey = &prey;
    h.frame();
    EXPECT_NEAR(h.faceDir, kHalfPi, 1e-3f);
    EXPECT_NEAR(h.targetVelocity.x, 150.0f, 0.5f);
    EXPECT_NEAR(h.targetVelocity.z, 0.0f, 0.5f);

    float eased[2] = {};
    const float rates[2] = {kFrame30, kFrame90};
    for (int k = 0; k < 2; ++k) {
        world.setFrameTime(rates[k]);
        TestRock p;
        p.bear(Rock::kStoneType);
        p.targetVelocity = Vector3f(0.0f, 0.0f, 100.0f);
        p.velocity = Vector3f(0.0f, 0.0f, 0.0f);
        for (int i = 0; i < (k == 0 ? 1 : 3); ++i) {
            p.velocity = Vector3f(0.0f, 0.0f, 0.0f);
            p.updateRolling();
        }
        eased[k] = p.targetVelocity.z;
    }
    EXPECT_NEAR(eased[0], 99.0f, 1e-3f);
    EXPECT_NEAR(eased[1], eased[0], 1e-3f);
}

// The pool's first entries are rocks, then stones, by the reserved counts;
// counts past its end are cut there with one line.
TEST(Rock, ThePoolGivesTypesByTheReservedCountsInPoolOrder) {
    struct CountedMgr : Rock::Mgr {
        CountedMgr(int count, int rocks_, int stones_) : Rock::Mgr(count, 1), rocks(rocks_), stones(stones_) {}
        int reservedCount(int typeID) override { return typeID == Rock::kRockType ? rocks : stones; }
        int rocks, stones;
    };
    CountedMgr mgr(5, 2, 3);
    mgr.createObj(5);
    const int want[] = {19, 19, 74, 74, 74};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(mgr.objects[i].getEnemyTypeID(), want[i]) << i;
    EXPECT_STREQ(mgr.name, "落石マネージャ");
    EXPECT_EQ(mgr.getEnemyTypeID(), 19);
    delete[] mgr.objects;
    mgr.objects = nullptr;

    CountedMgr over(3, 2, 4);
    testing::internal::CaptureStdout();
    over.createObj(3);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(over.objects[2].getEnemyTypeID(), 74);
    EXPECT_EQ(out, "[Enemy] Rock: 3 of type 74 beyond a pool of 3 left out\n");
    delete[] over.objects;
    over.objects = nullptr;

    std::unique_ptr<EnemyMgrBase> made(Rock::createMgr(19, 1, 1));
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(Rock::createMgr(74, 1, 1), nullptr) << "the stones live in the rocks' manager";
}
