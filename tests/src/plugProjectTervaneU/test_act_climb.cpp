// Climbing a tube part and the stick attack: how far a climb goes before it
// ends, the hit windows of the attack motion, the hit's effect and sound by
// kind, and the ways the attack ends.
#include <algorithm>
#include <string>
#include <vector>

#include "Game/ZibbiAI/ActClimb.h"
#include "Game/ZibbiAI/ActStickAttack.h"
#include "efx/TZbkEffect.h"
#include "Game/Zibbi/ZibbiSound.h"
#include "SysShape/AnimMgr.h"
#include "efx/TSimple.h"
#include "enemy_fixture.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/support/effect_id_list.h"
#include "tests/support/live_emitters.h"
#include "zibbi_action_fixture.h"

namespace {

using actiontest::ZibbiActionTest;
using enemytest::FakeEnemy;
using zbtest::keyEvent;
using namespace ZibbiAI;

// The electric, dig and blocked hits are sparks queued on the Zibbi effect
// manager's shared emitters, which these tests do not start: no emitter of
// their own is made (test_zibbi_oneshot_effects.cpp sees the sparks born).
constexpr const char* kQueuedSpark = "";

// The effect class whose emitters are the live ones ("" for none).
std::string shownEffect() {
    const std::vector<uint16_t> live = zbtest::effects::liveIds();
    if (live.empty()) return "";
    for (const zbtest::effects::EffectClass& c : zbtest::effects::effectClasses()) {
        std::vector<uint16_t> ids = c.ids;
        std::sort(ids.begin(), ids.end());
        if (!ids.empty() && ids == live) return std::string(c.name);
    }
    return "emitters of no listed class";
}

// --- climbing ----------------------------------------------------------------

struct ClimbTest : ZibbiActionTest {
    void SetUp() override {
        ZibbiActionTest::SetUp();
        // One unit a frame: speed 4 over a quarter of a second.
        setFrameTime(0.25f);
        tubeStart.center = {0, 0, 0};
        tubeStart.type = COLLTYPE_TUBE;
        tubeEnd.center = {0, 100, 0};
        tubeStart.add(&tubeEnd);
    }
    void climb(float fromY, bool towardsStart) {
        zibbi.position = {0, fromY, 0};
        ClimbActionArg arg;
        arg.tube = &tubeStart;
        arg.speed = 4.0f;
        arg.towardsStart = towardsStart;
        climber.init(&arg);
    }
    // Frames until the climb ends, at most `limit`.
    int framesToEnd(int limit = 20) {
        for (int frame = 1; frame <= limit; ++frame)
            if (climber.exec() == ACTEXEC_Success) return frame;
        return -1;
    }

    CollPart tubeStart, tubeEnd;
    ActClimb climber{&zibbi};
};

// Towards the start the climb goes on at ratio 0 and ends only below it;
// towards the end it ends on reaching ratio 1.
TEST_F(ClimbTest, TowardsStartEndsOnlyBelowRatioZeroTowardsEndAtOne) {
    climb(3.0f, true);
    EXPECT_EQ(framesToEnd(), 4); // 2, 1, 0 go on; -1 ends
    EXPECT_FLOAT_EQ(zibbi.position.y, -1.0f);

    climb(97.0f, false);
    EXPECT_EQ(framesToEnd(), 3); // 98, 99, 100
    EXPECT_FLOAT_EQ(zibbi.position.y, 100.0f);
}

TEST_F(ClimbTest, ClimbsAlongTheTubeAtItsSpeedWithTheClimbingMotion) {
    climb(50.0f, true);
    EXPECT_TRUE(zibbi.isMotion(ActClimb::kClimbMotion));
    EXPECT_FLOAT_EQ(climber.mVelocity.y, -4.0f);
    climber.exec();
    EXPECT_FLOAT_EQ(zibbi.velocity.y, -4.0f);
    climb(50.0f, false);
    climber.exec();
    EXPECT_FLOAT_EQ(zibbi.velocity.y, 4.0f);
}

// A Zibbi stuck to the tube is put back on its axis after each step.
TEST_F(ClimbTest, AZibbiStuckToTheTubeStaysOnItsAxis) {
    FakeEnemy leg;
    zibbi.position = {3, 50, 0};
    ASSERT_TRUE(zibbi.startStick(&leg, &tubeStart));
    ClimbActionArg arg;
    arg.tube = &tubeStart;
    arg.speed = 4.0f;
    arg.towardsStart = 0;
    climber.init(&arg);
    EXPECT_EQ(climber.exec(), ACTEXEC_Continue);
    EXPECT_NEAR(zibbi.getPosition().x, 0.0f, 1e-4f);
    EXPECT_NEAR(zibbi.getPosition().y, 51.0f, 1e-4f);
    zibbi.endStick();
}

TEST_F(ClimbTest, OnlyAPlainTubeCanBeClimbed) {
    for (uint8_t type : {uint8_t(COLLTYPE_SPHERE), uint8_t(COLLTYPE_TUBETREE)}) {
        tubeStart.type = type;
        EXPECT_DEATH(climb(10.0f, true), "aiPrimitives.*2609");
    }
    ActionArg wrong;
    EXPECT_DEATH(climber.init(&wrong), "Z2Assert");
}

// --- the stick attack ---------------------------------------------------------

struct StickAttackTest : ZibbiActionTest {
    void SetUp() override {
        ZibbiActionTest::SetUp();
        enemy.putAt({0, 0, 20});
        body = enemy.addPart("body", {0, 10, 20}, 12.0f, true);
    }
    void start(int motion = -1, uint8_t effect = ActStickAttack::kEffectDamage, float damage = 7.0f) {
        StickAttackActionArg arg;
        arg.damage = damage;
        arg.target = &enemy;
        arg.motionID = motion;
        arg.effectType = effect;
        attack.init(&arg);
    }
    void stick() { ASSERT_TRUE(zibbi.startStick(&enemy, body)); }

    FakeEnemy enemy;
    CollPart* body = nullptr;
    ActStickAttack attack{&zibbi};
};

TEST_F(StickAttackTest, TwoOpenedWindowsWithoutACloseGiveOneHit) {
    stick();
    start();
    EXPECT_EQ(attack.exec(), ACTEXEC_Continue); // closed: no hit
    attack.onKeyEvent(keyEvent(ActStickAttack::kKeyOpen));
    EXPECT_EQ(attack.exec(), ACTEXEC_Continue);
    attack.onKeyEvent(keyEvent(ActStickAttack::kKeyOpen));
    EXPECT_EQ(attack.exec(), ACTEXEC_Continue);
    ASSERT_EQ(enemy.attacks.size(), 1u);
    EXPECT_FLOAT_EQ(enemy.attacks[0].damage, 7.0f);
    EXPECT_EQ(enemy.attacks[0].part, body);
    EXPECT_EQ(enemy.attacks[0].sender, &zibbi);

    attack.onKeyEvent(keyEvent(ActStickAttack::kKeyClose));
    attack.exec();
    attack.onKeyEvent(keyEvent(ActStickAttack::kKeyOpen));
    attack.exec();
    EXPECT_EQ(enemy.attacks.size(), 2u);
}

TEST_F(StickAttackTest, AMarkedZibbiHitsWithoutDamage) {
    stick();
    zibbi.setMarks(true);
    start();
    attack.onKeyEvent(keyEvent(ActStickAttack::kKeyOpen));
    attack.exec();
    ASSERT_EQ(enemy.attacks.size(), 1u);
    EXPECT_FLOAT_EQ(enemy.attacks[0].damage, 0.0f);
}

// A clinging Zibbi keeps the plain attack motion; one not clinging plays the
// motion asked for, or the plain one for -1.
TEST_F(StickAttackTest, MotionIsTheAskedOneOnlyForAZibbiNotClinging) {
    const struct {
        bool stuck;
        int asked;
        int plays;
    } cases[] = {{true, 2, 27}, {false, 2, 2}, {false, -1, 27}, {true, -1, 27}};
    for (const auto& c : cases) {
        zibbi.endStick();
        if (c.stuck) stick();
        start(c.asked);
        EXPECT_TRUE(zibbi.isMotion(c.plays)) << c.stuck << " " << c.asked;
        EXPECT_EQ(attack.mMotion, c.plays);
    }
}

TEST_F(StickAttackTest, StartCriesAsDopedOrNot) {
    start();
    EXPECT_EQ(zibbi.mSound->last.id, 10246u);
    zibbi.startDope(0);
    start();
    EXPECT_EQ(zibbi.mSound->last.id, 10322u);
}

// Only a Zibbi that clung at the start fails by falling off.
TEST_F(StickAttackTest, FallingOffFailsOnlyAZibbiThatStartedClinging) {
    start(2);
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(attack.exec(), ACTEXEC_Continue);

    stick();
    start();
    EXPECT_EQ(attack.exec(), ACTEXEC_Continue);
    zibbi.endStick();
    EXPECT_EQ(attack.exec(), ACTEXEC_Fail);
}

TEST_F(StickAttackTest, EndsWithTheMotionAnotherMotionOrTheTargetsDeath) {
    stick();
    start();
    attack.onKeyEvent(keyEvent(ActStickAttack::kKeyEnd));
    EXPECT_EQ(attack.exec(), ACTEXEC_Fail);

    start();
    zibbi.startMotion(30, 30, nullptr, nullptr);
    EXPECT_EQ(attack.exec(), ACTEXEC_Fail);

    start();
    enemy.setAlive(false);
    EXPECT_EQ(attack.exec(), ACTEXEC_Success);
    EXPECT_FALSE(zibbi.isStickTo());
}

TEST_F(StickAttackTest, ARefusedHitCriesAndShowsTheBlockedHitWhateverTheKind) {
    stick();
    enemy.takesHits = false;
    start(-1, ActStickAttack::kEffectGate1);
    attack.onKeyEvent(keyEvent(ActStickAttack::kKeyOpen));
    attack.exec();
    EXPECT_EQ(zibbi.mSound->last.id, 10247u);
    zbtest::effects::TestWorldEffects effects;
    attack.onKeyEvent(keyEvent(ActStickAttack::kKeyHitEffect));
    EXPECT_EQ(shownEffect(), kQueuedSpark) << "the blocked hit, not the gate's";
}

// What a landed hit shows and sounds like, by effect kind and target type.
TEST_F(StickAttackTest, LandedHitEffectAndSoundByKind) {
    const struct {
        uint8_t effect;
        int16_t targetType;
        const char* shows;
        uint32_t sounds; // 0: no sound after the start's cry
    } cases[] = {
        {ActStickAttack::kEffectDamage, Game::Creature::kTypeTeki, "ZibbiDamage", 10248},
        {ActStickAttack::kEffectGate1, Game::Creature::kTypeTeki, "TGate1Attack", 0},
        {ActStickAttack::kEffectGate2, Game::Creature::kTypeTeki, "TGate2Attack", 0},
        {ActStickAttack::kEffectElectric, Game::Creature::kTypeTeki, kQueuedSpark, 0},
        {ActStickAttack::kEffectBridge, Game::Creature::kTypeTeki, "TBridgeAttack", 0},
        {ActStickAttack::kEffectStone, Game::Creature::kTypeBarrel, "TStoneAttack", 10278},
        {ActStickAttack::kEffectStone, Game::Creature::kTypeBigFountain, "TStoneAttack", 10275},
        {ActStickAttack::kEffectStone, Game::Creature::kTypeWeed, "TStoneAttack", 14338},
        {ActStickAttack::kEffectStone, Game::Creature::kTypeRock, "TStoneAttack", 0},
        {ActStickAttack::kEffectDig, Game::Creature::kTypeTreasure, kQueuedSpark, 10319},
        {ActStickAttack::kEffectContact, Game::Creature::kTypeTeki, "", 10248},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.effect));
        enemy.typeID = c.targetType;
        zibbi.endStick();
        stick();
        zbtest::effects::TestWorldEffects effects;
        start(-1, c.effect);
        attack.onKeyEvent(keyEvent(ActStickAttack::kKeyOpen));
        attack.exec();
        attack.onKeyEvent(keyEvent(ActStickAttack::kKeyHitEffect));
        EXPECT_EQ(shownEffect(), c.shows);
        EXPECT_EQ(zibbi.mSound->last.id, c.sounds ? c.sounds : 10246u);
    }
    enemy.typeID = Game::Creature::kTypeTeki;
    zibbi.endStick();
    stick();
    zibbi.startDope(0);
    zbtest::effects::TestWorldEffects effects;
    start();
    attack.onKeyEvent(keyEvent(ActStickAttack::kKeyOpen));
    attack.exec();
    attack.onKeyEvent(keyEvent(ActStickAttack::kKeyHitEffect));
    EXPECT_EQ(shownEffect(), "TZbkAttackDP");
}

// With a hit record the gate's hit shows and sounds only as often as the
// record lets through, and counts each time it does.
TEST_F(StickAttackTest, AHitRecordLetsTheCountedSoundThroughByItsPercent) {
    enemy.hasHitRecord = true;
    stick();
    const struct {
        int percent;
        bool sounds;
    } cases[] = {{0, true}, {100, false}};
    for (const auto& c : cases) {
        enemy.hitRecord = {c.percent, 0};
        zbtest::effects::TestWorldEffects effects;
        pc_srand(7);
        start(-1, ActStickAttack::kEffectGate1);
        attack.onKeyEvent(keyEvent(ActStickAttack::kKeyOpen));
        attack.exec();
        attack.onKeyEvent(keyEvent(ActStickAttack::kKeyHitEffect));
        EXPECT_EQ(enemy.hitRecord.count, c.sounds ? 1 : 0) << c.percent;
        EXPECT_EQ(shownEffect(), c.sounds ? "TGate1Attack" : "") << c.percent;
        EXPECT_EQ(zibbi.mSound->last.id, c.sounds ? 10277u : 10246u) << c.percent;
    }
}

TEST_F(StickAttackTest, WrongArgumentStops) {
    ActionArg wrong;
    EXPECT_DEATH(attack.init(&wrong), "aiPrimitives.*2331");
}

} // namespace
