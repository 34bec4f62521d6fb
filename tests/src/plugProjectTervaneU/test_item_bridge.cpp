// Bridges: stages built by blows down to 0, the pause after each, the zone
// the Zibbis work from, the waypoints at both ends, the stage tables from a
// model's joints, generator entries and saved state.
#include <string>
#include <vector>

#include "FrameTiming.h"
#include "Game/Interaction.h"
#include "Game/Items/ItemBridge.h"
#include "Game/Map/WayPoint.h"
#include "ZSM/WorkItem.h"
#include "gtest/gtest.h"
#include "tests/support/live_emitters.h"
#include "pellet_fixture.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/bridge_writer.h"

namespace {

using Game::ItemBridge::Item;

// Blows, bites and frames are fed by hand to bridges born through the real manager, so each test
// controls exactly when a stage falls and when its pause runs. Every kind's table is given the
// same three stages, and each stage starts with a life of 100, so one blow of 100 followed by a
// pause's worth of frames builds one stage. The sound manager and the frame timing are globals,
// which is why TearDown puts both back after freeing the items.
struct ItemBridgeTest : ::testing::Test {
    void SetUp() override {
        ZSM::objMgr = &sounds;
        ZSM::systemSeLog().clear();
        frame_timing::setForTest(1.0f, true);
        for (auto& table : mgr.tables) table.build(zbtest::bridgeJointNames(3));
    }
    // The manager's list keeps its nodes and items for the section's heap to
    // free: the test frees them.
    void TearDown() override {
        // Asks for the first child anew on each pass, because the node just handled has left the
        // list. The item is taken out of its node before the node is deleted.
        while (CNode* n = mgr.mNodeObjectMgr.root.child) {
            Game::BaseItem* item = static_cast<TObjectNode<Game::BaseItem>*>(n)->object;
            n->removeFromParent();
            delete n;
            delete item;
        }
        frame_timing::resetForTest();
        ZSM::objMgr = nullptr;
    }
    // Births a bridge the way a generator does, so the kind and placing go through the manager.
    // The manager's list keeps the item until TearDown, so tests must not delete it.
    Item& make(int16_t kind = 0, const Vector3f& at = Vector3f(0, 0, 0), float faceDir = 0.0f) {
        Game::ItemBridge::GenBridgeParm parm;
        parm.kind = kind;
        Vector3f where = at, rotation(0, faceDir, 0);
        return *static_cast<Item*>(mgr.birthFromGenerator(where, rotation, &parm));
    }
    void hit(Item& bridge, float damage) {
        Game::InteractAttack attack(nullptr, damage, nullptr);
        bridge.interactAttack(attack);
    }
    // Runs n frames of the bridge alone. A frame shortens a pause only while the frame timing
    // reports a game tick, which SetUp turns on.
    void frames(Item& bridge, int n) {
        for (int i = 0; i < n; ++i) bridge.doAI();
    }
    ZSM::ObjMgr sounds;
    Game::ItemBridge::Mgr mgr;
};

// The stage's life goes 100, 40, 0, and only the exact zero starts the pause. The stage number
// does not move yet: it steps from 0 to 1 in the frame that ends the pause.
TEST_F(ItemBridgeTest, ALifeOfExactlyZeroBuildsTheStageThenAPauseIgnoresBlows) {
    Item& bridge = make();
    ASSERT_EQ(bridge.stageCount, 3);
    hit(bridge, 60.0f);
    EXPECT_EQ(bridge.stagePause, 0);
    hit(bridge, 40.0f);
    EXPECT_EQ(bridge.stagePause, Item::kStagePause);
    EXPECT_EQ(bridge.hitRecord.count, 200);
    auto* sound = static_cast<ZSM::WorkItem*>(bridge.mSoundCreature);
    // The next stage's life is noted before the blows of 500, so that damage leaking through the
    // pause into stage 1 would show.
    const float next = bridge.stageLives[1];
    // Stops one frame short of the pause's end, so the checks after the loop see its last waiting
    // frame and the single doAI after them sees the change.
    for (int i = 0; i < Item::kStagePause - 1; ++i) {
        hit(bridge, 500.0f);
        bridge.doAI();
    }
    EXPECT_EQ(bridge.currentStage, 0);
    EXPECT_FLOAT_EQ(bridge.stageLives[1], next);
    EXPECT_TRUE(sound->inWorkEvent);
    bridge.doAI();
    EXPECT_EQ(bridge.currentStage, 1);
    EXPECT_EQ(bridge.stagePause, 0);
}

// No pause passes in frames without a game tick.
// A stage built lights the stage and the next one, each turned to the
// bridge; a blow that builds nothing lights nothing.
TEST_F(ItemBridgeTest, ABuiltStageLightsItselfAndTheNext) {
    zbtest::effects::TestWorldEffects effects;
    Item& bridge = make(0, Vector3f(0, 10, 0));
    // 40 leaves 60 of the stage's 100, so nothing is built. The blow of 60 after it brings the
    // life to zero and lights both places.
    hit(bridge, 40.0f);
    EXPECT_TRUE(zbtest::effects::liveEmitters().empty());
    hit(bridge, 60.0f);
    const auto live = zbtest::effects::liveEmitters();
    ASSERT_EQ(live.size(), 2u);
    for (int stage = 0; stage < 2; ++stage) {
        EXPECT_EQ(live[size_t(stage)].id, 17);
        const Vector3f at = bridge.getStagePos(stage);
        bool found = false;
        // The two emitters may come in either order, so each stage's point is looked for among
        // both. Height and z are compared, with the bridge raised to 10 so that a lost height
        // would show.
        for (const auto& e : live) found |= e.position.z == at.z && e.position.y == at.y;
        EXPECT_TRUE(found) << "stage " << stage;
    }
}

TEST_F(ItemBridgeTest, ThePauseCountsGameTicksOnly) {
    Item& bridge = make();
    hit(bridge, 100.0f);
    // With ticks off, a hundred frames take nothing from the pause. Once they are on again it
    // still needs its full length, which shows that nothing was counted in between.
    frame_timing::setForTest(1.0f, false);
    frames(bridge, 100);
    EXPECT_EQ(bridge.stagePause, Item::kStagePause);
    frame_timing::setForTest(1.0f, true);
    frames(bridge, Item::kStagePause);
    EXPECT_EQ(bridge.currentStage, 1);
}

// Three stages give six room joints, two to a stage. The even one, 2 * stage, is on while that
// stage is the front, and the odd one after it is on once the stage is built. At stage 2 that
// gives 1 and 3 for the built stages and 4 for the front. A complete bridge turns all six off and
// uses the final platform instead.
TEST_F(ItemBridgeTest, TheJointPlatformsFollowTheBuildingFront) {
    Item& bridge = make();
    const std::vector<bool> none = {true, false, false, false, false, false};
    EXPECT_EQ(bridge.jointEnabled, none);
    bridge.setCurrentStage(2);
    const std::vector<bool> two = {false, true, false, true, true, false};
    EXPECT_EQ(bridge.jointEnabled, two);
    EXPECT_FALSE(bridge.finalEnabled);
    bridge.setCurrentStage(3);
    EXPECT_EQ(bridge.jointEnabled, std::vector<bool>(6, false));
    EXPECT_TRUE(bridge.finalEnabled);
}

// An eater's bites wear the last built plank back; with a stage's full life
// again it is unbuilt. Bites during the pause after a build, or before any
// build, change nothing, and every bite is answered false.
TEST_F(ItemBridgeTest, BitesUnbuildTheLastPlankAndAreAnsweredFalse) {
    Item& bridge = make();
    Game::Creature& creature = bridge;
    // With a bite of 60, the built stage's life goes from 0 to 60 and then to 100, not 120, since
    // it stops at a full life. Reaching it moves the front from stage 1 back to 0.
    Game::InteractBreakBridge bite(nullptr, 60.0f);
    EXPECT_FALSE(creature.stimulate(bite));
    EXPECT_FLOAT_EQ(bridge.stageLives[0], 100.0f);
    hit(bridge, 100.0f);
    EXPECT_FALSE(creature.stimulate(bite)); // in the pause
    EXPECT_FLOAT_EQ(bridge.stageLives[0], 0.0f);
    frames(bridge, Item::kStagePause);
    ASSERT_EQ(bridge.currentStage, 1);
    EXPECT_FALSE(creature.stimulate(bite));
    EXPECT_EQ(bridge.currentStage, 1);
    EXPECT_FLOAT_EQ(bridge.stageLives[0], 60.0f);
    EXPECT_FALSE(creature.stimulate(bite));
    EXPECT_EQ(bridge.currentStage, 0);
    EXPECT_FLOAT_EQ(bridge.stageLives[0], 100.0f);
    EXPECT_TRUE(bridge.isAlive());
}

// All three points are along z from an unturned bridge. The flat kind keeps its height of 10 to
// the end, while the slope has risen by 16 at its third stage, from 10 to 26.
TEST_F(ItemBridgeTest, StagePointsByKind) {
    Item& flat = make(0, Vector3f(0, 10, 0));
    EXPECT_FLOAT_EQ(flat.getStagePos(0).z, -30.0f);
    EXPECT_FLOAT_EQ(flat.getStagePos(1).z, 32.5f);
    EXPECT_FLOAT_EQ(flat.getStagePos(3).y, 10.0f);
    Item& slope = make(1, Vector3f(0, 10, 0));
    EXPECT_FLOAT_EQ(slope.getStagePos(3).y, 26.0f);
    EXPECT_FLOAT_EQ(slope.getStagePos(3).z, 42.5f);
    EXPECT_FLOAT_EQ(slope.getStartPos().z, -20.0f);
}

// Offsets from the start point (0, 0, -20) of a bridge at the origin.
TEST_F(ItemBridgeTest, TheWorkZoneBeforeAndAfterTheFirstStage) {
    Item& bridge = make();
    const struct {
        const char* what;
        int stage;
        float across, along;
        float distance;
        bool inZone;
    } cases[] = {
        {"15 behind the start", 0, 0, -15, 5.0f, true},          {"5 behind the start", 0, 0, -5, 128000.0f, false},
        {"15 behind, wide", 0, 110, -15, 128000.0f, false},      {"on the deck", 1, 10, 20, 0.0f, true},
        {"on the deck beyond its band", 1, 80, 20, 5.0f, false}, {"just past the front", 1, 0, 50, 7.5f, true},
        {"far past the front", 1, 0, 60, 128000.0f, false},      {"behind the start", 1, 0, -20, 62.5f, true},
    };
    for (const auto& c : cases) {
        // One bridge serves all the cases, so each sets its own stage first and does not depend on
        // the case before it.
        bridge.setCurrentStage(c.stage);
        Sys::Sphere sphere{bridge.getStartPos() + Vector3f(c.across, 0, c.along), 5.0f};
        EXPECT_NEAR(bridge.getWorkDistance(sphere), c.distance, 1e-3f) << c.what;
        EXPECT_EQ(bridge.canWorkFrom(sphere.center), c.inZone) << c.what;
    }
}

// On the lane the walk goes straight ahead until the start is reached, and then the answer turns
// false. Off the lane it goes sideways to the lane first. From (80, 0, 0), already past the start
// at z = -20, it goes back along -z before it turns in.
TEST_F(ItemBridgeTest, TheWalkToWorkLeadsToTheFront) {
    Item& bridge = make();
    const struct {
        const char* what;
        Vector3f at;
        bool answer;
        Vector3f direction;
    } cases[] = {
        {"far away", {0, 0, -400}, true, {0, 0, 1}},
        {"on the lane, short of the front", {0, 0, -60}, true, {0, 0, 1}},
        {"on the lane, arrived", {0, 0, -25}, false, {0, 0, 0}},
        {"off the lane, right", {80, 0, -60}, true, {-1, 0, 0}},
        {"off the lane, left", {-80, 0, -60}, true, {1, 0, 0}},
        {"off the lane, too far on", {80, 0, 0}, true, {0, 0, -1}},
    };
    for (const auto& c : cases) {
        Sys::Sphere sphere{c.at, 5.0f};
        // Starts at zero, so the arrived case passes whether the call writes a zero direction or
        // leaves the vector as it was.
        Vector3f d(0, 0, 0);
        EXPECT_EQ(bridge.getVectorField(sphere, d), c.answer) << c.what;
        EXPECT_NEAR(d.x, c.direction.x, 1e-3f) << c.what;
        EXPECT_NEAR(d.z, c.direction.z, 1e-3f) << c.what;
    }
}

// The last stage opens both waypoints, which placing closed, moved and
// marked as the bridge's.
TEST_F(ItemBridgeTest, CompletingOpensBothEnds) {
    // The route has to exist before the bridge is made, because placing the bridge is what picks
    // its two waypoints.
    carrytest::RouteWorld world(carrytest::straightRoute());
    // Along +x from 100: the start point lies nearest the first waypoint,
    // the far end nearest the second.
    Item& bridge = make(0, Vector3f(100, 0, 0), 1.5707964f);
    ASSERT_EQ(bridge.startWayPoint, world.at(0));
    ASSERT_EQ(bridge.endWayPoint, world.at(1));
    for (Game::WayPoint* point : {bridge.startWayPoint, bridge.endWayPoint}) {
        EXPECT_TRUE(point->isFlag(Game::WayPoint::kClosed));
        EXPECT_TRUE(point->isFlag(Game::WayPoint::kOnBridge));
    }
    // The quarter turn points the bridge along +x, so its far end lies 92.5 beyond its position at
    // 100. The waypoint has been moved there.
    EXPECT_NEAR(bridge.endWayPoint->position.x, 192.5f, 0.5f);
    for (int stage = 0; stage < 3; ++stage) {
        // One full blow builds the stage and the frames after it run the pause out. Without them
        // the next blow would fall into the pause and be ignored.
        hit(bridge, 100.0f);
        frames(bridge, Item::kStagePause);
    }
    EXPECT_TRUE(bridge.isComplete());
    EXPECT_FALSE(bridge.isAlive());
    EXPECT_FALSE(bridge.startWayPoint->isFlag(Game::WayPoint::kClosed));
    EXPECT_FALSE(bridge.endWayPoint->isFlag(Game::WayPoint::kClosed));
    // The whole log is compared, so the completion sound must be heard exactly once and no stage
    // on the way may add a system sound.
    EXPECT_EQ(ZSM::systemSeLog(), std::vector<uint32_t>{Item::kCompleteSystemSound});
    Game::InteractAttack attack(nullptr, 1.0f, nullptr);
    EXPECT_FALSE(bridge.interactAttack(attack));
    Sys::Sphere sphere{Vector3f(0, 0, 0), 5.0f};
    Vector3f d;
    EXPECT_FALSE(bridge.getVectorField(sphere, d));
}

// A stage takes two room joints, so four rooms make two stages. A table is refused when the rooms
// do not pair up, when their numbering has a gap, or when the final joint is absent, each with its
// own message.
TEST_F(ItemBridgeTest, StageTablesRefuseBrokenModels) {
    Game::ItemBridge::StageTable table;
    table.build(zbtest::bridgeJointNames(2));
    EXPECT_EQ(table.stageCount, 2);
    EXPECT_EQ(table.finalJoint, 5); // after "root" and four rooms
    std::vector<std::string> odd = zbtest::bridgeJointNames(2);
    // Inserted before the last name, so the final joint stays in its place and the fifth room,
    // which has no partner, is the only thing wrong.
    odd.insert(odd.end() - 1, "room04");
    std::vector<std::string> gap = zbtest::bridgeJointNames(2);
    gap[2] = "room05";
    std::vector<std::string> noFinal = zbtest::bridgeJointNames(2);
    noFinal.pop_back();
    EXPECT_TRUE(panicsWith([&] { table.build(odd); }, "Z2Assert"));
    EXPECT_TRUE(panicsWith([&] { table.build(gap); }, "room joints"));
    EXPECT_TRUE(panicsWith([&] { table.build(noFinal); }, "hame-dokkuri"));
}

// --- saving --------------------------------------------------------------------

std::vector<uint8_t> saved(Item& bridge) {
    // The buffer is larger than a save needs and is trimmed to the stream's position, so
    // comparisons see just the bytes written.
    std::vector<uint8_t> bytes(64);
    RamStream out(bytes.data(), int(bytes.size()));
    out.mode = STREAM_MODE_BINARY;
    bridge.saveState(out);
    bytes.resize(size_t(out.position));
    return bytes;
}

// The added byte keeps the buffer from being empty, and the stream's length leaves it out: a save
// cut to 5 bytes is still read as 5. The vector is taken by value, so the caller's bytes stay as
// they were.
void load(Item& bridge, std::vector<uint8_t> bytes) {
    bytes.push_back(0);
    RamStream in(bytes.data(), int(bytes.size() - 1));
    in.mode = STREAM_MODE_BINARY;
    bridge.loadState(in);
}

TEST_F(ItemBridgeTest, AHalfBuiltBridgeLoadsWithFullLivesAhead) {
    Item& bridge = make();
    hit(bridge, 100.0f);
    frames(bridge, Item::kStagePause);
    hit(bridge, 30.0f);
    // The save holds the front stage and that stage's remaining life, here 1 and 100 - 30 = 70.
    // The lives of later stages are not in it, so loading leaves them full.
    EXPECT_EQ(saved(bridge), zbtest::bridgeSaveBinary(1, 70.0f));
    Item& again = make();
    load(again, saved(bridge));
    EXPECT_EQ(again.currentStage, 1);
    EXPECT_FLOAT_EQ(again.stageLives[1], 70.0f);
    EXPECT_FLOAT_EQ(again.stageLives[2], 100.0f);
    EXPECT_TRUE(again.isAlive());
}

TEST_F(ItemBridgeTest, ACompleteBridgeSaves999AndLoadsComplete) {
    // Gives both bridges waypoints, which the last check reads through a pointer. Placing the
    // second bridge closes them again, so finding the start open shows that loading opened it.
    carrytest::RouteWorld world(carrytest::straightRoute());
    Item& bridge = make();
    for (int stage = 0; stage < 3; ++stage) {
        hit(bridge, 100.0f);
        frames(bridge, Item::kStagePause);
    }
    EXPECT_EQ(saved(bridge), zbtest::bridgeSaveBinary(3, 999.0f));
    Item& again = make();
    load(again, saved(bridge));
    EXPECT_TRUE(again.isComplete());
    EXPECT_FALSE(again.isAlive());
    EXPECT_TRUE(again.finalEnabled);
    EXPECT_FALSE(again.startWayPoint->isFlag(Game::WayPoint::kClosed));
}

TEST_F(ItemBridgeTest, CorruptOrCutSavesNeverLeaveTheStageRange) {
    const struct {
        int32_t stage;
        int expected;
    } cases[] = {{-1, 0}, {4, 3}, {1000000, 3}};
    // Three stages allow 0 to 3, where 3 means complete. A saved stage outside that range goes to
    // the nearer end: -1 becomes 0, and both 4 and 1000000 become 3.
    for (const auto& c : cases) {
        Item& bridge = make();
        load(bridge, zbtest::bridgeSaveBinary(c.stage, 50.0f));
        EXPECT_EQ(bridge.currentStage, c.expected) << c.stage;
    }
    Item& bridge = make();
    std::vector<uint8_t> cut = zbtest::bridgeSaveBinary(2, 50.0f);
    // Cuts the save of stage 2 after five bytes. The bridge stays at stage 0 and does not take the
    // 2 from a save that ends early.
    cut.resize(5);
    load(bridge, cut);
    EXPECT_EQ(bridge.currentStage, 0);
}

TEST_F(ItemBridgeTest, GeneratorEntriesByVersionAndUnknownKinds) {
    const struct {
        const char* what;
        uint32_t version;
        std::vector<uint8_t> bytes;
        int kind;
    } cases[] = {
        {"0000 reads nothing", makeID32("0000"), zbtest::bridgeEntryBinary(2), 0},
        {"0001 reads the kind", makeID32("0001"), zbtest::bridgeEntryBinary(2), 2},
        {"an unknown kind", makeID32("0001"), zbtest::bridgeEntryBinary(7), 0},
        {"a negative kind", makeID32("0001"), zbtest::bridgeEntryBinary(-1), 0},
        {"cut short", makeID32("0001"), {0}, 0},
    };
    for (const auto& c : cases) {
        Game::ItemBridge::GenBridgeParm parm;
        // Set to a valid kind that no case expects, so a result of 0 proves that the read itself
        // reset it, even for the version that reads nothing.
        parm.kind = 1;
        std::vector<uint8_t> bytes = c.bytes;
        bytes.push_back(0);
        RamStream in(bytes.data(), int(bytes.size() - 1));
        in.mode = STREAM_MODE_BINARY;
        mgr.generatorRead(in, &parm, c.version);
        EXPECT_EQ(parm.kind, c.kind) << c.what;
    }
    Game::ItemBridge::GenBridgeParm parm;
    parm.kind = 2;
    std::vector<uint8_t> bytes(16);
    RamStream out(bytes.data(), int(bytes.size()));
    out.mode = STREAM_MODE_BINARY;
    // The writer must produce the very bytes that version 0001 reads back as kind 2 in the table
    // of cases.
    mgr.generatorWrite(out, &parm);
    bytes.resize(size_t(out.position));
    EXPECT_EQ(bytes, zbtest::bridgeEntryBinary(2));
}

} // namespace
