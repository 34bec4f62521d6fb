// The Tanks: the stream's box, its growth and its stop at a wall, one hit
// per creature and frame with the same damage a second at 30 and 90 frames
// a second, the view all round while alarmed, the wait and patrol, the
// stamp that always ends in a breath, and the fire kind's drool.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FrameTiming.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Fauna/Tank.h"
#include "SysShape/AnimMgr.h"
#include "sysMath.h"
#include "tests/src/plugProjectBrasselU/captains_in_play.h"
#include "tests/src/plugProjectBrasselU/floater_fixture.h"
#include "tests/support/live_emitters.h"

using namespace Game;
using zbtest::Body;
using zbtest::BossWorld;
using zbtest::kFrame30;
using zbtest::kFrame90;

namespace {

constexpr int kTankEnd = 1000;
constexpr float kTankRates[] = {kFrame30, kFrame90};

struct Burnt : Body {
    using Body::Body;
    bool stimulate(Interaction& interaction) override {
        if (auto* hurt = dynamic_cast<InteractDamage*>(&interaction)) damage += hurt->mDamage;
        return Body::stimulate(interaction);
    }
    float damage = 0.0f;
};

template <class Species>
struct TestTank : zbtest::FloaterAnims, Species {
    TestTank() {
        this->parms = &parmSet;
        this->soundObj = &sound;
        this->properAnimator.getAnimator().manager = &anims.mgr;
    }
    ~TestTank() override { this->soundObj = nullptr; }
    Creature* findCreatureInView() override { return seen; }
    void gatherStreamCandidates(const Vector3f&, float) override {
        for (Creature* c : around) this->addCandidate(c);
    }
    bool streamBlocked(const Vector3f& head, const Vector3f&) override {
        heads.push_back(head);
        return wallAt > 0.0f && head.z >= wallAt;
    }
    void setStreamLength(float length) override {
        lengths.push_back(length);
        Species::setStreamLength(length);
    }
    void bear(const Vector3f& at = Vector3f(0.0f, 0.0f, 0.0f)) { zbtest::bearAt(*this, at); }
    void frame(int key = -1) { zbtest::step(*this, key); }
    int state() { return this->getStateID(); }

    Tank::Parms parmSet;
    EnemySoundObj sound{EnemySoundObj::kBase, nullptr};
    Creature* seen = nullptr;
    std::vector<Creature*> around;
    float wallAt = -1.0f;
    std::vector<Vector3f> heads;
    std::vector<float> lengths;
};

using FireTank = TestTank<Ftank::Obj>;
using WaterTank = TestTank<Wtank::Obj>;

} // namespace

TEST(Tank, TheKindsManagersAndTheSharedModel) {
    zbtest::EnemyMgrs mgrs;
    std::unique_ptr<EnemyMgrBase> water(Tank::createMgr(25, 1, 1));
    std::unique_ptr<EnemyMgrBase> fire(Tank::createMgr(24, 1, 1));
    ASSERT_TRUE(water && fire);
    EXPECT_STREQ(fire->name, "ブタドックリマネージャ");
    EXPECT_STREQ(water->name, "ミズブタドックリマネージャ");
    EXPECT_EQ(fire->getEnemyTypeID(), 24);
    EXPECT_EQ(water->getEnemyTypeID(), 25);
    EXPECT_EQ(Tank::createMgr(26, 1, 1), nullptr);
    mgrs.add(25, water.get());
    mgrs.add(24, fire.get());
    int modelStandIn = 0;
    SysShape::AnimMgr anims;
    water->modelData = reinterpret_cast<Q3DModelData*>(&modelStandIn);
    water->animMgr = &anims;
    fire->loadModelData();
    fire->loadAnimData();
    EXPECT_EQ(fire->modelData, water->modelData);
    EXPECT_EQ(fire->animMgr, &anims);
    fire->modelData = water->modelData = nullptr;
    fire->animMgr = water->animMgr = nullptr;
}

TEST(TankDeathTest, AMissingTextureStopsAtLine82OfTheKindsManager) {
    std::unique_ptr<EnemyMgrBase> fire(Tank::createMgr(24, 1, 1));
    std::unique_ptr<EnemyMgrBase> water(Tank::createMgr(25, 1, 1));
    EXPECT_DEATH(fire->loadTexData(), "FtankMgr.*82");
    EXPECT_DEATH(water->loadTexData(), "WtankMgr.*82");
}

// The stream's box from the mouth along the facing: strictly within the
// half height and width, and strictly ahead, short of the reach.
TEST(Tank, TheStreamsBox) {
    const Vector3f mouth(0.0f, 10.0f, 0.0f);
    const float reach = 200.0f, half = 20.0f;
    struct Case {
        Vector3f p;
        bool inside;
    };
    const Case cases[] = {
        {Vector3f(0.0f, 10.0f, 100.0f), true},  {Vector3f(0.0f, 30.0f, 100.0f), false},
        {Vector3f(0.0f, 29.9f, 100.0f), true},  {Vector3f(20.0f, 10.0f, 100.0f), false},
        {Vector3f(0.0f, 10.0f, 0.0f), false},   {Vector3f(0.0f, 10.0f, -5.0f), false},
        {Vector3f(0.0f, 10.0f, 200.0f), false}, {Vector3f(0.0f, -9.9f, 199.0f), true},
    };
    for (const Case& c : cases) {
        float along = 0.0f;
        EXPECT_EQ(Tank::Obj::inStream(mouth, 0.0f, c.p, reach, half, along), c.inside)
            << c.p.x << " " << c.p.y << " " << c.p.z;
    }
}

// Unblocked the stream is out after half a second; a wall stops it for the
// rest of the attack, drawn to the reach at the wall + 5, hitting to + 2.5.
TEST(Tank, AStreamStopsAtAWallForTheRestOfTheAttack) {
    for (float rate : kTankRates) {
        BossWorld world(rate);
        FireTank t;
        t.bear();
        const float full = t.parmSet.general.attackRange.value;
        const Vector3f d(0.0f, 0.0f, 1.0f);
        float reach = 0.0f;
        for (int i = 0; i < int(0.5f / rate) + 3; ++i) reach = t.updateStreamLength(d, Vector3f(), full);
        EXPECT_NEAR(reach, full, 1e-3f);
        EXPECT_TRUE(t.lengths.empty());

        FireTank w;
        w.bear();
        w.wallAt = full * 0.3f;
        for (int i = 0; i < int(1.0f / rate); ++i) reach = w.updateStreamLength(d, Vector3f(), full);
        ASSERT_LT(w.streamLimit, 1.0f);
        const float b = full * w.streamRatio;
        EXPECT_NEAR(reach, b + 2.5f, 1e-3f);
        ASSERT_FALSE(w.lengths.empty());
        EXPECT_NEAR(w.lengths.back(), b + 5.0f, 1e-3f);
        const size_t traces = w.heads.size();
        w.updateStreamLength(d, Vector3f(), full);
        EXPECT_EQ(w.heads.size(), traces) << "held at the wall: no more traces";
        EXPECT_NEAR(w.fire.mTankFireABC.mCallBack.mMaxDistance, b + 5.0f, 1e-3f) << "the fire's particles stop there";
        EXPECT_NEAR(w.fire.mTankFireIND.mCallBack.mMaxDistance, b + 5.0f, 1e-3f);
    }
}

// Each creature inside gets one interaction a frame; a second of stream
// costs the same at any rate; the first one says "first attack".
TEST(Tank, EveryCreatureInTheStreamIsHitOnceAFrameWithTheSameDamageASecond) {
    float perSecond[2] = {};
    for (int r = 0; r < 2; ++r) {
        BossWorld world(kTankRates[r]);
        EnemyFunc::resetFirstNotesForTest();
        WaterTank t;
        t.bear();
        Burnt zibbi(Creature::kTypeZibbi, Vector3f(0.0f, -10.0f, 30.0f));
        Burnt behind(Creature::kTypeNavi, Vector3f(0.0f, -10.0f, -30.0f));
        t.around = {&zibbi, &behind};
        t.streamOrigin = Vector3f(0.0f, -10.0f, 0.0f);
        testing::internal::CaptureStdout();
        const int frames = int(std::lround(1.0f / kTankRates[r]));
        for (int i = 0; i < frames; ++i) {
            const int before = zibbi.count();
            t.searchStreamArea(Tank::StreamPass::Hit);
            if (zibbi.count() > 0) {
                EXPECT_LE(zibbi.count() - before, 1);
            }
        }
        EXPECT_NE(testing::internal::GetCapturedStdout().find("[Enemy] Wtank (25): first attack"), std::string::npos);
        EXPECT_EQ(behind.count(), 0) << "behind the mouth";
        EXPECT_EQ(zibbi.sent("InteractBubble"), zibbi.count());
        perSecond[r] = zibbi.damage;
        EXPECT_GT(zibbi.count(), frames / 2);
    }
    // The stream grows out over the first half second at either rate; the
    // damage of the frames it reaches is alike.
    EXPECT_NEAR(perSecond[0], perSecond[1], perSecond[0] * 0.1f);
}

// A captain in the stream loses the same life in a second at 30 and 90
// frames a second: one whole hit, after which his hurt state shields him.
TEST(Tank, TheStreamCostsACaptainTheSameLifeInASecondAtAnyRate) {
    float lost[2] = {};
    for (int r = 0; r < 2; ++r)
        lost[r] = zbtest::captainLifeLostInASecond(kTankRates[r], Vector3f(0.0f, -10.0f, 30.0f),
                                                   [](Navi& captain, int frames) {
                                                       WaterTank t;
                                                       t.bear();
                                                       t.around = {&captain};
                                                       t.streamOrigin = Vector3f(0.0f, -10.0f, 0.0f);
                                                       for (int i = 0; i < frames; ++i)
                                                           t.searchStreamArea(Tank::StreamPass::Hit);
                                                   });
    EXPECT_GT(lost[0], 0.0f);
    EXPECT_FLOAT_EQ(lost[0], lost[1]);
}

TEST(Tank, AHitTankSeesAllRoundForFp29Seconds) {
    BossWorld world(kFrame30);
    FireTank t;
    t.bear();
    EXPECT_EQ(t.getViewAngle(), t.parmSet.general.sightAngle.value);
    t.statusFlags |= EnemyBase::Damaged;
    t.updateAlarmTimer();
    t.statusFlags &= ~uint32_t(EnemyBase::Damaged);
    EXPECT_EQ(t.getViewAngle(), 180.0f);
    for (float s = 0.0f; s <= t.parmSet.general.alertTime.value + kFrame30; s += kFrame30) t.updateAlarmTimer();
    EXPECT_EQ(t.getViewAngle(), t.parmSet.general.sightAngle.value);
}

// A wait that ends on a frame without a game tick goes on to patrol; the
// patrol visits the six points of the territory circle in turn.
TEST(Tank, TheWaitEndsInPatrolWithoutATickAndThePatrolVisitsSixPoints) {
    BossWorld world(kFrame30);
    FireTank t;
    t.bear();
    ASSERT_EQ(t.state(), Tank::kWait);
    for (int i = 0; i < 20; ++i) {
        frame_timing::setForTest(1.0f, false);
        t.transitTo(Tank::kWait);
        t.frame(kTankEnd);
        EXPECT_EQ(t.state(), Tank::kMoveTurn);
    }
    frame_timing::resetForTest();
    const float r = t.parmSet.general.territoryRadius.value;
    t.patrolAngle = 0.0f;
    for (int i = 1; i <= 6; ++i) {
        t.nextPatrolPoint();
        EXPECT_NEAR(t.patrolPoint.x, r * std::sin(float(i) * 1.0471976f), r * 5e-3f) << "the table's sines";
        EXPECT_NEAR(t.patrolPoint.z, r * std::cos(float(i) * 1.0471976f), r * 5e-3f);
    }
}

// After the stamp it breathes, whoever stands in front; ending the breath
// leaves the Ftank drooling, and a kill mid-breath stops the drool too.
TEST(Tank, AStampAlwaysEndsInABreathAndTheFtankDroolsAfterwards) {
    BossWorld world(kFrame30);
    zbtest::effects::TestWorldEffects effects;
    FireTank t;
    t.bear();
    Matrix34f mouth;
    t.mouthMatrix = &mouth;
    t.setupEffect();
    t.transitTo(Tank::kFlick);
    t.frame(2);
    t.frame(kTankEnd);
    EXPECT_EQ(t.state(), Tank::kAttack);
    EXPECT_EQ(t.sound.lastSound, 22589u);
    t.frame(2);
    EXPECT_TRUE(t.streaming);
    EXPECT_EQ(zbtest::effects::keptWithId(432), 1);
    t.frame();
    EXPECT_EQ(t.sound.lastSound, 20540u);
    t.frame(kTankEnd);
    EXPECT_EQ(t.state(), Tank::kWait);
    EXPECT_EQ(zbtest::effects::keptWithId(437), 1) << "the drool";
    t.stopEffects();
    EXPECT_EQ(zbtest::effects::keptWithId(437), 0);
}

TEST(Tank, TheKindsSmallAnswers) {
    BossWorld world(kFrame30);
    FireTank fire;
    WaterTank water;
    fire.bear();
    water.bear();
    EXPECT_EQ(fire.getEnemyTypeID(), 24);
    EXPECT_EQ(water.getEnemyTypeID(), 25);
    EXPECT_EQ(fire.getDownSmokeScale(), 0.55f);
    ShadowParam shadow;
    fire.getShadowParam(shadow);
    EXPECT_EQ(shadow.radius, 20.0f);
    EXPECT_EQ(shadow.height, 15.0f);
    EXPECT_EQ(fire.state(), Tank::kWait);
    EXPECT_EQ(fire.alarmTimer, Tank::kAlarmIdle);
    EXPECT_EQ(fire.streamLimit, 1.0f);
}

// The keep-chasing test: near enough (or far enough above or below) and in
// view; a target behind a calm Tank is lost.
TEST(Tank, TheChaseGoesOnOnlyWhileTheTargetIsNearAndInView) {
    BossWorld world(kFrame30);
    FireTank t;
    t.bear();
    const EnemyParmsBase::Parms& g = t.parmSet.general;
    Body ahead(Creature::kTypeZibbi, Vector3f(0.0f, 0.0f, g.sightRadius.value * 0.5f));
    Body behind(Creature::kTypeZibbi, Vector3f(0.0f, 0.0f, -g.sightRadius.value * 0.5f));
    Body far(Creature::kTypeZibbi, Vector3f(0.0f, 0.0f, g.sightRadius.value * 2.0f + g.privateRadius.value));
    EXPECT_TRUE(t.keepChasing(&ahead));
    if (g.sightAngle.value < 180.0f) {
        EXPECT_FALSE(t.keepChasing(&behind));
    }
    if (g.sightHeight.value > 0.0f) {
        EXPECT_FALSE(t.keepChasing(&far));
    }
    t.alarmTimer = 0.0f;
    EXPECT_TRUE(t.keepChasing(&behind)) << "alarmed it sees all round";
}

// Hidden for a cutscene in mid-stream the emitters live on undrawn; shown
// again they draw.
TEST(Tank, ACutsceneHidesTheStreamWithoutEndingIt) {
    BossWorld world(kFrame30);
    zbtest::effects::TestWorldEffects effects;
    WaterTank t;
    t.bear();
    Matrix34f mouth;
    t.mouthMatrix = &mouth;
    t.setupEffect();
    t.transitTo(Tank::kAttack);
    t.frame(2);
    EXPECT_EQ(zbtest::effects::keptWithId(438), 1);
    t.doStartMovie();
    EXPECT_TRUE(t.water.mItems[0].mFlags & efx::TSync::kHidden);
    EXPECT_EQ(zbtest::effects::keptWithId(438), 1) << "still alive";
    t.doEndMovie();
    EXPECT_FALSE(t.water.mItems[0].mFlags & efx::TSync::kHidden);
    EXPECT_EQ(zbtest::effects::keptWithId(438), 1);
}
