// Gates: blows wear a segment's life down and fell it below 0, blows during
// a fall carry over to the next segment, the last fall opens the blocked
// waypoint; the box the Zibbis walk to; generator entries and saved state.
#include <cmath>
#include <vector>

#include "Game/Interaction.h"
#include "Game/Items/ItemGate.h"
#include "Game/Map/WayPoint.h"
#include "SysShape/AnimMgr.h"
#include "ZSM/WorkItem.h"
#include "gtest/gtest.h"
#include "pellet_fixture.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/gate_entry_writer.h"
#include "tests/support/live_emitters.h"

namespace {

using Game::GateFSM;
using Game::ItemGate;

// Every test gets a live sound manager before its gates are made, and since gates are locals of
// the test body they are destroyed before TearDown clears the pointer. No game loop runs here:
// hit() leaves damage waiting, doAI() is one frame that takes it from the life, and key() stands
// in for the motion's key event.
struct ItemGateTest : ::testing::Test {
    void SetUp() override {
        ZSM::objMgr = &sounds;
        // The log is shared by all tests, so sounds left by an earlier one would spoil the checks
        // that it is empty or holds a single entry.
        ZSM::systemSeLog().clear();
    }
    void TearDown() override { ZSM::objMgr = nullptr; }

    // A gate facing +z at `at`, born as the cave generator makes one.
    void make(ItemGate& gate, const Vector3f& at = Vector3f(0, 0, 0), float faceDir = 0.0f) {
        // The order matters. init() is told the facing alone, so whatever depends on the place,
        // such as the nearest waypoint or the electric gate's effect, can be settled no earlier
        // than setPosition().
        gate.postConstruct();
        Game::ItemGateInitArg arg(faceDir);
        gate.init(&arg);
        gate.setPosition(at, false);
    }
    // Calls the operation directly rather than through stimulate(), with no attacker. The life is
    // unchanged until the next doAI(), so a test must run a frame before it looks at life or
    // state.
    void hit(ItemGate& gate, float damage) {
        Game::InteractAttack attack(nullptr, damage, nullptr);
        gate.interactAttack(attack);
    }
    void key(ItemGate& gate) { gate.onKeyEvent(SysShape::KeyEvent()); }
    // Blows, a frame, and the fall's key event until `down` segments are down.
    void fell(ItemGate& gate, int down) {
        // The target is a total, not a number of further falls: after fell(gate, 2), fell(gate, 3)
        // fells one more. Each round deals the current life plus 1, so 100 becomes -1. The ASSERT
        // returns from this helper, which keeps a gate that will not fall from looping for ever,
        // but the calling test still goes on. Past 3 the count no longer rises.
        while (gate.segmentsDown < down) {
            hit(gate, gate.life + 1.0f);
            gate.doAI();
            ASSERT_EQ(gate.getStateID(), GateFSM::kDown);
            key(gate);
            gate.doAI();
        }
    }
    ZSM::ObjMgr sounds;
};

TEST_F(ItemGateTest, ASegmentFallsOnlyBelowZeroLife) {
    ItemGate gate;
    make(gate);
    // A full segment has 100, so this blow leaves exactly 0, which still counts as damaged. The
    // later 0.5 brings it to -0.5, and that is the fall.
    hit(gate, 100.0f);
    gate.doAI();
    EXPECT_FLOAT_EQ(gate.life, 0.0f);
    EXPECT_EQ(gate.getStateID(), GateFSM::kDamaged);
    key(gate); // the shaking ends
    gate.doAI();
    EXPECT_EQ(gate.getStateID(), GateFSM::kWait);
    hit(gate, 0.5f);
    gate.doAI();
    EXPECT_EQ(gate.getStateID(), GateFSM::kDown);
    EXPECT_EQ(gate.motionIndex, ItemGate::kFallAnimBase);
}

// Each fall bursts on the gate's model matrix, in the gate's colour.
TEST_F(ItemGateTest, AFallBurstsInTheGatesColour) {
    for (int colour : {0, 1}) {
        // Made anew for each colour and before the gate, so the burst of the previous gate is not
        // among the live emitters.
        zbtest::effects::TestWorldEffects effects;
        ItemGate gate;
        make(gate, Vector3f(10, 0, 5));
        // Set after make(), as the init argument carries no colour; it must be in place before the
        // frame in which the fall starts.
        gate.generatorKind = colour;
        hit(gate, gate.life + 1.0f);
        gate.doAI();
        ASSERT_EQ(gate.getStateID(), GateFSM::kDown);
        const std::vector<uint16_t> burst =
            colour == 0 ? std::vector<uint16_t>{120, 121} : std::vector<uint16_t>{124, 125};
        EXPECT_EQ(zbtest::effects::liveIds(), burst) << colour;
        EXPECT_TRUE(zbtest::effects::allLiveAt(Vector3f(10, 0, 5)));
    }
}

// Blows that land during a fall are taken from the next segment's full life.
TEST_F(ItemGateTest, BlowsDuringAFallCarryOverToTheNextSegment) {
    ItemGate gate;
    make(gate);
    hit(gate, 101.0f);
    gate.doAI();
    ASSERT_EQ(gate.getStateID(), GateFSM::kDown);
    // The blows add up to 35 and wait while the fall plays. The key event ends the fall and, with
    // damage pending, goes straight to the damaged state. The next frame takes 35 from a full 100
    // and leaves 65; the 1 by which the first blow overshot is not carried over, or it would be
    // 64.
    hit(gate, 30.0f);
    hit(gate, 5.0f);
    key(gate);
    EXPECT_EQ(gate.segmentsDown, 1);
    EXPECT_EQ(gate.getStateID(), GateFSM::kDamaged);
    EXPECT_EQ(gate.motionIndex, 1);
    gate.doAI();
    EXPECT_FLOAT_EQ(gate.life, 65.0f);
}

TEST_F(ItemGateTest, WithoutPendingDamageAFallEndsInWait) {
    ItemGate gate;
    make(gate);
    // The single blow is used up by the fall itself, so nothing is pending when the key event
    // comes and the next segment begins unhurt.
    fell(gate, 1);
    EXPECT_EQ(gate.getStateID(), GateFSM::kWait);
    EXPECT_FLOAT_EQ(gate.life, gate.maxLife);
    EXPECT_TRUE(gate.isAlive());
}

// The fall adds 200 to the throttle's count: its level reaches at least 200
// and stays at or above 100 for 25 frames at 4 a frame.
TEST_F(ItemGateTest, AFallHoldsHitEffectsBackForAtLeast25Frames) {
    ItemGate gate;
    make(gate);
    hit(gate, 101.0f);
    gate.doAI(); // the fall starts and counts
    gate.doAI(); // the count becomes the level
    EXPECT_GE(gate.hitRecord.percent, 200);
    // Each check comes before its frame, so the 25th follows 24 steps: 200 - 24 * 4 = 104, still
    // over 100. The blow may add to the count as well, hence the lower bounds instead of exact
    // values.
    for (int frame = 0; frame < 25; ++frame) {
        EXPECT_GE(gate.hitRecord.percent, 100) << frame;
        gate.doAI();
    }
    // At 4 a frame this drains up to 800 more, enough to show that the level settles at 0 and does
    // not pass below it.
    for (int frame = 0; frame < 200; ++frame) gate.doAI();
    EXPECT_EQ(gate.hitRecord.percent, 0);
}

// The nearest waypoint is closed and brought onto the gate; the last fall
// opens it, plays the system sound and leaves the gate dead.
TEST_F(ItemGateTest, TheLastFallOpensTheBlockedWayPoint) {
    // The route has to exist before the gate is placed, since placing looks for the nearest
    // waypoint.
    carrytest::RouteWorld world(carrytest::straightRoute());
    ASSERT_TRUE(world.loaded);
    ItemGate gate;
    make(gate, Vector3f(190, 0, 15));
    ASSERT_EQ(gate.wayPoint, world.at(1));
    EXPECT_TRUE(gate.wayPoint->isFlag(Game::WayPoint::kClosed));
    EXPECT_FLOAT_EQ(gate.wayPoint->position.x, 190.0f);
    EXPECT_FLOAT_EQ(gate.wayPoint->position.z, 15.0f);
    // With two of three segments down the way is still blocked and no system sound has been
    // played; both change with the third fall alone.
    fell(gate, 2);
    EXPECT_TRUE(gate.wayPoint->isFlag(Game::WayPoint::kClosed));
    EXPECT_TRUE(ZSM::systemSeLog().empty());
    fell(gate, 3);
    EXPECT_FALSE(gate.wayPoint->isFlag(Game::WayPoint::kClosed));
    EXPECT_FALSE(gate.isAlive());
    EXPECT_FALSE(gate.movingPlatformOn);
    EXPECT_EQ(ZSM::systemSeLog(), std::vector<uint32_t>{ItemGate::kGoneSystemSound});
    // A gone gate stays where it fell.
    hit(gate, 500.0f);
    key(gate);
    EXPECT_EQ(gate.segmentsDown, 3);
}

TEST_F(ItemGateTest, TheWorkSoundJoinsOnTheFirstBlowAndLeavesAfterAPause) {
    ItemGate gate;
    make(gate);
    // The cast relies on a gate's sound object being a WorkItem, made by the time make() returns.
    auto* sound = static_cast<ZSM::WorkItem*>(gate.mSoundCreature);
    hit(gate, 1.0f);
    EXPECT_TRUE(sound->inWorkEvent);
    // A pause is told when more than pauseLength frames have passed since the last blow. No frame
    // is counted here, and 0 is more than -1 but would not be more than 0.
    gate.mWorkDelay.pauseLength = -1; // the pause is over at once
    gate.doAI();
    EXPECT_FALSE(sound->inWorkEvent);
    gate.mWorkDelay.pauseLength = Game::WorkDelayRecord::kDefaultPause;
    hit(gate, 1.0f);
    EXPECT_TRUE(sound->inWorkEvent);
    EXPECT_EQ(sound->joins, 2);
}

// An electric gate crackles from its placing, at the gate, until its last
// segment is down; a plain gate never does.
TEST_F(ItemGateTest, AnElectricGateCracklesUntilItIsGone) {
    // Must be there before the gates, because the electric one starts its effect while it is being
    // placed.
    zbtest::effects::TestWorldEffects effects;
    ItemGate plain;
    make(plain);
    EXPECT_TRUE(zbtest::effects::liveEmitters().empty());
    Game::ItemDengekiGate gate;
    make(gate, Vector3f(-30, 4, 60), 1.0f);
    EXPECT_EQ(zbtest::effects::liveIds(), (std::vector<uint16_t>{70, 71, 72}));
    EXPECT_TRUE(zbtest::effects::allLiveAt(Vector3f(-30, 4, 60)));
    fell(gate, 3);
    // The falls leave burst emitters too, so the ids are filtered. A stopped emitter may stay live
    // while its last particles fade, so the test looks for the stop flag and does not demand that
    // the emitter is gone.
    for (const auto& e : zbtest::effects::liveEmitters())
        if (e.id >= 70 && e.id <= 72) {
            EXPECT_TRUE(e.status & QPABaseEmitter::kStopEmission) << e.id;
        }
    EXPECT_EQ(gate.crackle.mEmitter, nullptr);
}

TEST_F(ItemGateTest, TheElectricHumIsAskedForEveryFrameWhileAlive) {
    Game::ItemDengekiGate gate;
    make(gate);
    gate.doAI();
    gate.doAI();
    EXPECT_EQ(gate.mSoundCreature->lastSound, ItemGate::kHumSound);
    const int asked = gate.mSoundCreature->sounds;
    fell(gate, 3);
    // Taken once the gate is gone: one more frame must add nothing to it, while it must exceed the
    // count from before the falls.
    const int after = gate.mSoundCreature->sounds;
    gate.doAI();
    EXPECT_EQ(gate.mSoundCreature->sounds, after);
    EXPECT_GT(after, asked);
}

// The sphere is placed by its clearance from the front (+z) face and from
// the +x end of a gate at the origin facing +z; radius 5.
TEST_F(ItemGateTest, WorkDistanceAndDirectionFollowTheBox) {
    ItemGate gate;
    make(gate);
    const float r = 5.0f;
    // The box reaches 76.5 along x and 20 along z from its centre. For the second case the centre
    // is at x 91.5 and z 70, so the clearances are 91.5 - 76.5 - 5 = 10 and 70 - 20 - 5 = 45, and
    // the distance is their sum, 55. A direction is given even where the distance is kNoWork, and
    // a sphere in front but past the end is first sent along x.
    const struct {
        const char* what;
        Vector3f at;
        float distance;
        Vector3f direction;
    } cases[] = {
        {"inside", {0, 0, 0}, 0.0f, {0, 0, 0}},
        {"45 in front, 10 past the end", {76.5f + 10 + r, 0, 20 + 45 + r}, 55.0f, {-1, 0, 0}},
        {"50 in front", {0, 0, 20 + 50 + r}, ItemGate::kNoWork, {0, 0, -1}},
        {"30 past the end, in front", {76.5f + 30 + r, 0, 20 + 10 + r}, ItemGate::kNoWork, {-1, 0, 0}},
        {"beside, within the depth", {76.5f + 40, 0, 0}, ItemGate::kNoWork, {0, 0, 1}},
        {"10 behind", {0, 0, -(20 + 10 + r)}, 10.0f, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        Sys::Sphere sphere{c.at, r};
        EXPECT_NEAR(gate.getWorkDistance(sphere), c.distance, 1e-3f) << c.what;
        Vector3f d;
        EXPECT_TRUE(gate.getVectorField(sphere, d));
        EXPECT_NEAR(d.x, c.direction.x, 1e-3f) << c.what;
        EXPECT_NEAR(d.z, c.direction.z, 1e-3f) << c.what;
    }
}

TEST_F(ItemGateTest, TheGaugeShowsWhatIsLeftOfAllSegments) {
    ItemGate gate;
    make(gate, Vector3f(10, 5, 0));
    fell(gate, 1);
    // One segment is down, one has 50 left and one is untouched: 50 + 100 of 300. The gauge floats
    // 120 above the gate's own height of 5.
    gate.life = 50.0f;
    Game::LifeGaugeParam gauge;
    gate.getLifeGaugeParam(gauge);
    EXPECT_FLOAT_EQ(gauge.ratio, 150.0f / 300.0f);
    EXPECT_FLOAT_EQ(gauge.position.y, 125.0f);
    EXPECT_FLOAT_EQ(gauge.radius, 10.0f);
}

// --- saving --------------------------------------------------------------------

std::vector<uint8_t> saved(ItemGate& gate) {
    // The buffer is larger than a gate's state and is cut to what was written, so that results can
    // be compared byte for byte.
    std::vector<uint8_t> bytes(64);
    RamStream out(bytes.data(), int(bytes.size()));
    out.mode = STREAM_MODE_BINARY;
    gate.saveState(out);
    bytes.resize(size_t(out.position));
    return bytes;
}

void load(ItemGate& gate, std::vector<uint8_t> bytes) {
    // The spare byte keeps the buffer from being empty; the stream is given the length without it,
    // so a cut save ends where it was cut.
    bytes.push_back(0);
    RamStream in(bytes.data(), int(bytes.size() - 1));
    in.mode = STREAM_MODE_BINARY;
    gate.loadState(in);
}

TEST_F(ItemGateTest, AFallenGateLoadsGoneWithItsWayPointOpen) {
    carrytest::RouteWorld world(carrytest::straightRoute());
    ItemGate gate;
    make(gate, Vector3f(0, 0, 0));
    fell(gate, 3);
    const std::vector<uint8_t> bytes = saved(gate);
    ItemGate again;
    make(again, Vector3f(0, 0, 0));
    ASSERT_EQ(again.wayPoint, world.at(0));
    // Closes the waypoint explicitly, so that finding it open afterwards can be the work of
    // loadState() alone.
    world.at(0)->setOpen(false);
    load(again, bytes);
    EXPECT_EQ(again.segmentsDown, 3);
    EXPECT_FALSE(again.isAlive());
    EXPECT_FALSE(again.movingPlatformOn);
    EXPECT_FALSE(world.at(0)->isFlag(Game::WayPoint::kClosed));
}

TEST_F(ItemGateTest, AGateSavedWithOneDownShowsThatSegmentsFall) {
    carrytest::RouteWorld world(carrytest::straightRoute());
    ItemGate gate;
    make(gate);
    fell(gate, 1);
    // Differs from the full 100, so a load that merely left the new gate's life alone would be
    // noticed.
    gate.life = 42.0f;
    ItemGate again;
    make(again);
    load(again, saved(gate));
    EXPECT_EQ(saved(gate), zbtest::gateSaveBinary(42.0f, 1));
    EXPECT_EQ(again.segmentsDown, 1);
    EXPECT_FLOAT_EQ(again.life, 42.0f);
    EXPECT_EQ(again.motionIndex, 1 + ItemGate::kFallAnimBase);
    EXPECT_FLOAT_EQ(again.mAnimSpeed, 0.0f);
    EXPECT_TRUE(again.isAlive());
    EXPECT_TRUE(again.wayPoint->isFlag(Game::WayPoint::kClosed));
}

// A corrupt count is brought into 0..3; a cut save changes nothing.
TEST_F(ItemGateTest, CorruptOrCutSavesNeverLeaveTheSegmentRange) {
    const struct {
        int32_t down;
        int expected;
    } cases[] = {{-7, 0}, {4, 3}, {0x7fffffff, 3}, {2, 2}};
    for (const auto& c : cases) {
        ItemGate gate;
        make(gate);
        load(gate, zbtest::gateSaveBinary(50.0f, c.down));
        EXPECT_EQ(gate.segmentsDown, c.expected) << c.down;
    }
    std::vector<uint8_t> cut = zbtest::gateSaveBinary(50.0f, 2);
    // Six bytes cannot hold both the life and the four-byte count. Neither value is taken: the
    // life stays at 100 instead of becoming 50.
    cut.resize(6);
    ItemGate gate;
    make(gate);
    load(gate, cut);
    EXPECT_EQ(gate.segmentsDown, 0);
    EXPECT_FLOAT_EQ(gate.life, 100.0f);
}

// --- generator entries -------------------------------------------------------------

// The manager's list keeps its nodes for the section's heap to free: a test
// frees the node and the gate itself.
void drop(NodeObjectMgr<ItemGate>& list, ItemGate* gate) {
    // The node is unlinked before it is deleted, and the loop must stop there because its step
    // would read the freed node. The gate is deleted whether or not a node was found.
    for (CNode* n = list.root.child; n; n = n->next)
        if (static_cast<TObjectNode<ItemGate>*>(n)->object == gate) {
            n->removeFromParent();
            delete n;
            break;
        }
    delete gate;
}

// One read to try: the version handed to the manager, the bytes offered, and the life and colour
// expected afterwards.
struct Entry {
    const char* what;
    uint32_t version;
    std::vector<uint8_t> bytes;
    float life;
    int colour;
};

// Serves both as a version 0002 entry that ends before its colour and as a whole entry of an
// electric gate.
std::vector<uint8_t> lifeOnly(float life) {
    zbtest::GateEntry e;
    e.life = life;
    e.withColour = false;
    return zbtest::gateEntryBinary(e);
}

TEST_F(ItemGateTest, PlainGeneratorEntriesByVersion) {
    zbtest::GateEntry entry;
    entry.life = 250.0f;
    entry.colour = 1;
    // The first three cases share these bytes, so their different results come from the version
    // alone.
    const std::vector<uint8_t> lifeAndColour = zbtest::gateEntryBinary(entry);
    const Entry cases[] = {
        {"0000 reads nothing", makeID32("0000"), lifeAndColour, 100.0f, 0},
        {"0001 reads the life alone", makeID32("0001"), lifeAndColour, 250.0f, 0},
        {"0002 reads the colour too", makeID32("0002"), lifeAndColour, 250.0f, 1},
        {"0002 cut before the colour", makeID32("0002"), lifeOnly(250.0f), 250.0f, 0},
        {"0002 cut inside the life", makeID32("0002"), {0x43}, 100.0f, 0},
    };
    Game::ItemGateMgr mgr;
    for (const Entry& c : cases) {
        Game::GenGateParm parm;
        // A value no case expects: the 0 in most cases shows that the read resets the colour even
        // when the entry supplies none.
        parm.colour = 7;
        std::vector<uint8_t> bytes = c.bytes;
        bytes.push_back(0);
        RamStream in(bytes.data(), int(bytes.size() - 1));
        in.mode = STREAM_MODE_BINARY;
        mgr.generatorRead(in, &parm, c.version);
        EXPECT_FLOAT_EQ(parm.life, c.life) << c.what;
        EXPECT_EQ(parm.colour, c.colour) << c.what;
    }
}

TEST_F(ItemGateTest, GeneratorEntriesRoundTripAndBirthFacesTheEntry) {
    Game::ItemGateMgr mgr;
    Game::GenGateParm parm;
    parm.life = 321.0f;
    parm.colour = 1;
    std::vector<uint8_t> bytes(64);
    RamStream out(bytes.data(), int(bytes.size()));
    out.mode = STREAM_MODE_BINARY;
    mgr.generatorWrite(out, &parm);
    // Limited to the bytes actually written, so a read that wanted more than the write produced
    // would run out.
    RamStream in(bytes.data(), out.position);
    in.mode = STREAM_MODE_BINARY;
    Game::GenGateParm back;
    mgr.generatorRead(in, &back, mgr.generatorLocalVersion());
    EXPECT_FLOAT_EQ(back.life, 321.0f);
    EXPECT_EQ(back.colour, 1);

    // A negative turn is brought into the range from 0 to a full circle: -1 becomes about 5.283.
    Vector3f at(5, 0, 5), rotation(0, -1.0f, 0);
    auto* gate = static_cast<ItemGate*>(mgr.birthFromGenerator(at, rotation, &back));
    EXPECT_FLOAT_EQ(gate->maxLife, 321.0f);
    EXPECT_EQ(gate->generatorKind, 1);
    EXPECT_NEAR(gate->faceDir, 6.2831855f - 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(gate->position.x, 5.0f);
    EXPECT_TRUE(gate->isAlive());
    EXPECT_TRUE(panicsWith([&] { mgr.birthFromGenerator(at, rotation, nullptr); }, "Z2Assert"));
    drop(mgr.mNodeObjectMgr, gate);
}

TEST_F(ItemGateTest, ElectricEntriesHoldTheLifeAlone) {
    Game::ItemDengekiGate::Mgr mgr;
    std::vector<uint8_t> bytes = lifeOnly(75.0f);
    bytes.push_back(0);
    RamStream in(bytes.data(), int(bytes.size() - 1));
    in.mode = STREAM_MODE_BINARY;
    Game::GenGateParm parm;
    // The same version makes a plain gate's manager read nothing; here it still yields the life of
    // 75.
    mgr.generatorRead(in, &parm, makeID32("0000"));
    EXPECT_FLOAT_EQ(parm.life, 75.0f);
    Vector3f at(0, 0, 0), rotation(0, 0, 0);
    auto* gate = static_cast<ItemGate*>(mgr.birthFromGenerator(at, rotation, &parm));
    EXPECT_TRUE(gate->isElectric());
    EXPECT_EQ(gate->generatorKind, 0);
    drop(mgr.mNodeObjectMgr, gate);
}

} // namespace
