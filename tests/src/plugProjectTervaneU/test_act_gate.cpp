// The work on fixed objects: a Zibbi walks along the object's direction
// field until it touches it, then hits it through the stick attack (here a
// probe that keeps how each attack was started), again and again until the
// object dies.
#include "Game/PlayData/GameStat.h"
#include "Game/Items/ItemBarrel.h"
#include "Game/Items/ItemBigFountain.h"
#include "Game/Items/ItemBridge.h"
#include "Game/Items/ItemGate.h"
#include "Game/Items/ItemRock.h"
#include "Game/Items/ItemTreasure.h"
#include "Game/Map/PlatMgr.h"
#include "Game/Zibbi/ZibbiSound.h"
#include "Game/ZibbiAI/ActBreakGate.h"
#include "Game/ZibbiAI/ActBreakRock.h"
#include "Game/ZibbiAI/ActBridge.h"
#include "Game/ZibbiAI/ActStickAttack.h"
#include "item_fixture.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "zibbi_action_fixture.h"

namespace {

using namespace ZibbiAI;
using itemtest::StickAttackProbe;

int workers() { return Game::GameStat::mWorkTable[Game::GameStat::kNoLeaderRow].total(); }

Game::PlatEvent landing(float normalY, Game::Creature* owner = nullptr, Game::PlatInstance* part = nullptr) {
    Game::PlatEvent event;
    event.normal = Vector3f(0, normalY, 0);
    event.other = owner;
    event.instance = part;
    return event;
}

struct GateTest : actiontest::ZibbiActionTest {
    void SetUp() override {
        ZibbiActionTest::SetUp();
        probe = itemtest::probeStickAttack(action);
    }
    void start(Game::ItemGate& gate) {
        ActBreakGateArg arg;
        arg.gate = &gate;
        action.init(&arg);
    }
    ActBreakGate action{&zibbi};
    StickAttackProbe* probe = nullptr;
};

// Landing on top of a gate is a jump onto it: the attack starts with the
// top motion; a touch of its side keeps the stick attack's own.
TEST_F(GateTest, LandingOnTheTopAttacksWithTheTopMotionAndTheSideWithTheDefault) {
    const struct {
        float normalY;
        int motion;
    } cases[] = {{0.8f, 25}, {0.5f, -1}, {0.7f, -1}};
    for (const auto& c : cases) {
        Game::ItemGate gate;
        start(gate);
        probe->starts.clear();
        Game::PlatEvent event = landing(c.normalY, &gate);
        action.onPlatformHit(&zibbi, event);
        ASSERT_EQ(probe->starts.size(), 1u) << c.normalY;
        EXPECT_EQ(probe->starts[0].motionID, c.motion) << c.normalY;
        EXPECT_EQ(probe->starts[0].target, &gate);
        EXPECT_FLOAT_EQ(probe->starts[0].damage, zibbi.getAttackDamage());
        EXPECT_EQ(action.mState, StickWorkAction::kAttacking);
        action.cleanup();
    }
}

// With the real stick attack the landing's motion is the one the Zibbi plays.
TEST_F(GateTest, TheRealStickAttackPlaysTheLandingsMotion) {
    delete action.mStickAttack;
    action.mStickAttack = new ActStickAttack(&zibbi);
    Game::ItemGate gate;
    start(gate);
    Game::PlatEvent top = landing(0.8f);
    action.onPlatformHit(&zibbi, top);
    EXPECT_TRUE(zibbi.isMotion(ActBreakGate::kTopMotion));
    EXPECT_EQ(action.exec(), ACTEXEC_Continue);
    action.cleanup();
}

TEST_F(GateTest, TheHitEffectFollowsTheGatesKind) {
    Game::ItemGate plain, second;
    second.generatorKind = 1;
    Game::ItemDengekiGate electric, electricSecond;
    electricSecond.generatorKind = 1; // the generator's kind is asked first
    const struct {
        Game::ItemGate* gate;
        int effect;
    } cases[] = {{&plain, 1}, {&second, 2}, {&electric, 3}, {&electricSecond, 2}};
    for (const auto& c : cases) {
        start(*c.gate);
        Game::PlatEvent event = landing(0.5f);
        action.onPlatformHit(&zibbi, event);
        EXPECT_EQ(probe->starts.back().effectType, c.effect);
        action.cleanup();
    }
}

// Walking to the gate answers the field's result; the attack is begun again
// whenever it ends, well or not, and the work ends with the gate.
TEST_F(GateTest, ExecFollowsTheFieldThenRestartsTheAttackUntilTheGateFalls) {
    itemtest::NoField<Game::ItemGate> fieldless;
    start(fieldless);
    EXPECT_EQ(action.exec(), ACTEXEC_Fail) << "a gate without a field to walk cannot be reached";
    action.cleanup();

    Game::ItemGate gate;
    start(gate);
    EXPECT_EQ(action.exec(), ACTEXEC_Continue);
    EXPECT_TRUE(probe->starts.empty()) << "only a touch starts the attack";
    Game::PlatEvent event = landing(1.0f);
    action.onPlatformHit(&zibbi, event);
    const struct {
        int stickResult, result;
        size_t starts;
    } frames[] = {{ACTEXEC_Continue, ACTEXEC_Continue, 1},
                  {ACTEXEC_Success, ACTEXEC_Continue, 2},
                  {ACTEXEC_Fail, ACTEXEC_Continue, 3},
                  {7, 7, 3}}; // any other answer is passed on
    for (const auto& f : frames) {
        probe->result = f.stickResult;
        EXPECT_EQ(action.exec(), f.result) << f.stickResult;
        EXPECT_EQ(probe->starts.size(), f.starts) << f.stickResult;
    }
    EXPECT_EQ(probe->starts.back().motionID, 25) << "a restart keeps the landing's motion";
    Game::PlatEvent side = landing(0.5f);
    action.onPlatformHit(&zibbi, side);
    EXPECT_EQ(probe->starts.size(), 3u) << "a contact during the attack starts nothing";
    probe->result = ACTEXEC_Success;
    action.exec();
    EXPECT_EQ(probe->starts.back().motionID, -1) << "but the next restart takes the last contact's motion";
    gate.setAlive(false);
    EXPECT_EQ(action.exec(), ACTEXEC_Success);
}

TEST_F(GateTest, TheZibbiCountsAsWorkingFromInitToCleanupAndLetsGoOfTheGate) {
    Game::ItemGate gate;
    start(gate);
    EXPECT_EQ(workers(), 1);
    action.cleanup();
    EXPECT_EQ(workers(), 0);
    EXPECT_EQ(probe->cleanups, 0) << "no attack was running";

    start(gate);
    Game::PlatEvent event = landing(1.0f);
    action.onPlatformHit(&zibbi, event);
    action.cleanup();
    EXPECT_EQ(probe->cleanups, 1);
    EXPECT_EQ(workers(), 0);
}

// An argument naming no object ends the work at once instead of asking
// nothing whether it lives.
TEST_F(GateTest, WorkOnNothingIsOverAtOnce) {
    ActBreakGateArg gateArg;
    action.init(&gateArg);
    EXPECT_EQ(action.exec(), ACTEXEC_Success);
    action.cleanup();
    ActBreakRock rock(&zibbi);
    ActBreakRockArg rockArg;
    rock.init(&rockArg);
    EXPECT_EQ(rock.exec(), ACTEXEC_Success);
    rock.cleanup();
    ActBridge bridge(&zibbi);
    ActBridgeArg bridgeArg;
    bridge.init(&bridgeArg);
    EXPECT_EQ(bridge.exec(), ACTEXEC_Success);
    bridge.cleanup();
    EXPECT_EQ(workers(), 0);
}

TEST_F(GateTest, ArgumentsOfAnotherNameStop) {
    ActBreakRockArg wrong;
    EXPECT_TRUE(panicsWith([&] { action.init(&wrong); }, "Z2Assert in \"plugProjectTervaneU/aiBreakGate\" on line 98"));
    ActBreakGateArg right;
    ActBreakRock rock(&zibbi);
    EXPECT_TRUE(panicsWith([&] { rock.init(&right); }, "Z2Assert in \"plugProjectTervaneU/aiBreakRock\" on line 80"));
    ActBridge bridge(&zibbi);
    EXPECT_TRUE(panicsWith([&] { bridge.init(&right); }, "Z2Assert in \"plugProjectTervaneU/aiBridge\" on line 62"));
}

struct RockTest : actiontest::ZibbiActionTest {
    void SetUp() override {
        ZibbiActionTest::SetUp();
        probe = itemtest::probeStickAttack(action);
    }
    void start(Game::Creature& rock) {
        ActBreakRockArg arg;
        arg.rock = &rock;
        action.init(&arg);
    }
    void touch(Game::Creature& what) {
        Game::CollEvent event;
        event.other = &what;
        action.onCreatureHit(&zibbi, event);
    }
    ActBreakRock action{&zibbi};
    StickAttackProbe* probe = nullptr;
};

// A barrel is broken like a geyser is dug out; a treasure is dug with its
// own motion.
TEST_F(RockTest, TheTargetsKindChoosesEffectAndMotion) {
    Game::ItemRock::Item rock;
    Game::ItemBigFountain::Item geyser;
    Game::ItemBarrel::Item barrel;
    Game::ItemTreasure::Item treasure;
    Game::ItemGate gate; // any other kind
    const struct {
        Game::Creature* target;
        int effect, motion;
    } cases[] = {{&rock, 7, -1}, {&geyser, 5, -1}, {&barrel, 5, -1}, {&treasure, 6, 58}, {&gate, 0, -1}};
    for (const auto& c : cases) {
        start(*c.target);
        touch(*c.target);
        ASSERT_FALSE(probe->starts.empty());
        EXPECT_EQ(probe->starts.back().effectType, c.effect) << c.target->typeID;
        EXPECT_EQ(probe->starts.back().motionID, c.motion) << c.target->typeID;
        action.cleanup();
    }
}

TEST_F(RockTest, OnlyTouchingTheRockOrAPlatformStartsTheAttack) {
    Game::ItemRock::Item rock, other;
    start(rock);
    touch(other);
    EXPECT_TRUE(probe->starts.empty());
    touch(rock);
    EXPECT_EQ(probe->starts.size(), 1u);
    touch(rock);
    EXPECT_EQ(probe->starts.size(), 1u) << "an attack under way is not begun again by a touch";
    action.cleanup();

    start(rock);
    Game::PlatEvent event = landing(1.0f);
    action.onPlatformHit(&zibbi, event);
    EXPECT_EQ(probe->starts.size(), 2u);
    action.cleanup();
}

// Unlike the gate, the rock never hands on its walk's failure nor the
// attack's end: the Zibbi keeps at it.
TEST_F(RockTest, ExecKeepsGoingWhateverTheFieldOrTheAttackAnswers) {
    itemtest::NoField<Game::ItemRock::Item> rock;
    start(rock);
    EXPECT_EQ(action.exec(), ACTEXEC_Continue);
    touch(rock);
    for (int stick : {int(ACTEXEC_Continue), int(ACTEXEC_Success), int(ACTEXEC_Fail), 7}) {
        probe->result = stick;
        const size_t before = probe->starts.size();
        EXPECT_EQ(action.exec(), ACTEXEC_Continue);
        EXPECT_EQ(probe->starts.size(), before + (stick == ACTEXEC_Continue ? 0 : 1)) << stick;
    }
    rock.setAlive(false);
    EXPECT_EQ(action.exec(), ACTEXEC_Success);
    action.cleanup();
    EXPECT_EQ(workers(), 0);
}

// A treasure with a sound object of its own, standing in no manager's list:
// the contact sounds play at it.
struct SoundingTreasure final : Game::ItemTreasure::Item {
    SoundingTreasure() : sound(this, 0, &position, ZSM::kCreatureSoundSlots, ZSM::Creature::ManagerCheck::Skipped) {}
    ZSM::SoundObj* getSoundObject() override { return &sound; }
    ZSM::CreatureObj sound;
};

TEST_F(RockTest, DiggingATreasureSoundsEveryFrameOfTheAttack) {
    SoundingTreasure treasure;
    start(treasure);
    ZSM::Zibbi& sound = *zibbi.mSound;
    const int before = sound.count;
    action.exec();
    EXPECT_EQ(sound.count, before) << "not while walking to it";
    touch(treasure);
    for (int frame = 1; frame <= 3; ++frame) {
        action.exec();
        EXPECT_EQ(sound.count, before + frame);
        EXPECT_EQ(sound.last.id, 10319u);
        EXPECT_EQ(sound.last.channel, 1);
    }
    action.cleanup();
}

struct BridgeTest : actiontest::ZibbiActionTest {
    void SetUp() override {
        ZibbiActionTest::SetUp();
        probe = itemtest::probeStickAttack(action);
        part.owner = &bridge;
        part.tag = makeID32("kbrb");
        // One stage to build, so the bridge is not complete.
        bridge.stageCount = 1;
        bridge.stageLives.assign(1, 100.0f);
        // Far off, so the worker walks to it.
        bridge.position = Vector3f(0, 0, 1000);
        start();
    }
    void TearDown() override {
        zibbi.waterBox = nullptr;
        ZibbiActionTest::TearDown();
    }
    void start() {
        ActBridgeArg arg;
        arg.bridge = &bridge;
        action.init(&arg);
    }
    void hit(Game::PlatInstance& on) {
        Game::PlatEvent event = landing(1.0f, &bridge, &on);
        action.onPlatformHit(&zibbi, event);
    }
    Game::ItemBridge::Item bridge;
    Game::PlatInstance part;
    ActBridge action{&zibbi};
    StickAttackProbe* probe = nullptr;
};

// Standing on the working part on ground flat enough starts the attack with
// the standing motion; anything else with the default one.
TEST_F(BridgeTest, StandingOnTheWorkingPartChoosesTheMotion) {
    Game::PlatInstance otherTag;
    otherTag.owner = &bridge;
    otherTag.tag = makeID32("kbra");
    Game::ItemBridge::Item otherBridge;
    Game::PlatInstance otherOwner;
    otherOwner.owner = &otherBridge;
    otherOwner.tag = makeID32("kbrb");
    const struct {
        Game::PlatInstance* on;
        float floorY;
        int motion;
    } cases[] = {{&part, 0.6f, 25}, {&part, 0.5f, -1}, {&otherTag, 1.0f, -1}, {&otherOwner, 1.0f, -1}};
    for (const auto& c : cases) {
        action.cleanup();
        start();
        zibbi.floorNormal = Vector3f(0, c.floorY, 0);
        hit(*c.on);
        ASSERT_FALSE(probe->starts.empty());
        EXPECT_EQ(probe->starts.back().motionID, c.motion) << c.floorY;
        EXPECT_EQ(probe->starts.back().effectType, 4);
    }
}

// The contact counts for the frame it came in: exec forgets it.
TEST_F(BridgeTest, TheContactLastsOneFrame) {
    zibbi.floorNormal = Vector3f(0, 1, 0);
    hit(part);
    EXPECT_EQ(action.mContactFlags & 1, 1);
    probe->result = ACTEXEC_Success; // the attack ends in the contact's frame: begun again standing
    EXPECT_EQ(action.exec(), ACTEXEC_Continue);
    EXPECT_EQ(probe->starts.back().motionID, 25);
    EXPECT_EQ(action.mContactFlags & 1, 0);
    EXPECT_EQ(action.exec(), ACTEXEC_Continue); // and in a frame without contact
    EXPECT_EQ(probe->starts.back().motionID, -1);
    probe->result = 7;
    EXPECT_EQ(action.exec(), 7);
}

TEST_F(BridgeTest, AWorkerThatEntersWaterFailsAtOnceInEitherState) {
    itemtest::AnyWater water;
    EXPECT_EQ(action.exec(), ACTEXEC_Continue);
    zibbi.waterBox = &water;
    EXPECT_EQ(action.exec(), ACTEXEC_Fail) << "walking to the bridge";
    zibbi.waterBox = nullptr;
    hit(part);
    EXPECT_EQ(action.exec(), ACTEXEC_Continue);
    zibbi.waterBox = &water;
    EXPECT_EQ(action.exec(), ACTEXEC_Fail) << "attacking it";
    bridge.setAlive(false);
    EXPECT_EQ(action.exec(), ACTEXEC_Success) << "a finished bridge is success even from the water";
    action.cleanup();
}

} // namespace
