// Rumble channels: the flat table, mixing, motor pulses, the 30-second limit,
// the node pool, and the curve table's reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "Game/GameSystem.h"
#include "Game/RumbleMgr.h"
#include "Stream.h"
#include "tests/src/plugProjectTervaneU/navi_fixture.h"
#include "tests/support/param_file_writer.h"
#include "tests/support/rumble_curve_writer.h"

namespace {

using Game::RumbleChannel;

// Reads the table's text as the manager reads its file.
template <typename Table>
bool readText(Table& table, std::string text) {
    // The text is taken by value because the stream works on a writable buffer, and this copy
    // lives until the read returns. The size leaves out the string's terminator, so the stream
    // ends at the last character given. The mode has to be set before the read, as the counts and
    // points are written as text.
    RamStream stream(text.data(), int(text.size()));
    stream.mode = STREAM_MODE_TEXT;
    stream.tabDepth = 0;
    if constexpr (std::is_same_v<Table, Game::RumbleMgr>)
        return table.readCurveTable(stream);
    else
        return table.read(stream);
}

// What the two output hooks were handed, in call order. One call to the hands adds an entry to
// both `handChannels` and `hands`, so the same index in the two belongs to the same call.
struct Outputs {
    std::vector<uint32_t> motor;
    std::vector<int> handChannels;
    std::vector<float> hands;
};
// The hooks are lambdas without captures, so their record has to live at namespace scope. It
// outlasts a test, which is why both fixtures clear it in SetUp.
Outputs g_out;

class RumbleTest : public ::testing::Test {
protected:
    // Hooks are set before anything can rumble, and the table is filled before the channel is
    // pointed at it. A table that fails to read ends SetUp with a fatal failure, and the test body
    // is then skipped.
    void SetUp() override {
        g_out = Outputs{};
        Game::rumbleOutputs().motor = [](int32_t, uint32_t command) { g_out.motor.push_back(command); };
        Game::rumbleOutputs().hands = [](int to, float strength) {
            g_out.handChannels.push_back(to);
            g_out.hands.push_back(strength);
        };
        // Curve 0 holds 0.25 for 40 s, curve 1 is full for 40 s, curve 2 a
        // single point; every other type has no curve.
        const auto file = zbtest::rumbleCurveTable(
            {{{0.0f, 40.0f}, {0.25f, 0.25f}}, {{0.0f, 40.0f}, {1.0f, 1.0f}}, {{0.25f}, {1.0f}}});
        ASSERT_TRUE(readText(table, file));
        channel.curves = &table;
    }
    // The hooks are global and would go on recording for whatever test runs next.
    void TearDown() override { Game::resetRumbleOutputs(); }

    // The default step of 1/8 s is exact in binary, so sums of frames land exactly on the limits
    // under test: 4 frames are 0.5 s, 24 are 3 s and 240 are 30 s. A step such as 0.1 would miss
    // them by rounding.
    void frames(int n, float dt = 0.125f, bool tick = true) {
        for (int i = 0; i < n; ++i) channel.update(dt, tick);
    }

    // Declared before the channel, which keeps a pointer to it, so the table is destroyed after
    // the channel.
    Game::RumbleDataMgr table;
    RumbleChannel channel{0, 8};
};

TEST_F(RumbleTest, TypeTenIsFourTenthsOfItsStrengthForHalfASecond) {
    // Type 10's flat strength is 0.4, and the request scales it: 0.4 * 0.5 = 0.2. The hands are
    // called in a frame with nothing to mix too, which is where the fifth entry, 0.0, comes from.
    channel.start(10, 0.5f);
    frames(5);
    // Four frames of 1/8 s make half a second; the fifth finds nothing.
    EXPECT_EQ(g_out.hands, (std::vector<float>{0.2f, 0.2f, 0.2f, 0.2f, 0.0f}));
    EXPECT_EQ(channel.activeCount(), 0);
}

TEST_F(RumbleTest, OverlappingRequestsMixByTheirMaximum) {
    // The last case tells a maximum from a sum: 0.25 and 0.4 * 0.5 = 0.2 would add up to 0.45, but
    // the mix is 0.25.
    const struct {
        const char* what;
        int typeA;
        float strengthA;
        int typeB;
        float strengthB;
        float mix;
    } cases[] = {
        {"the second is stronger", 8, 1.0f, 14, 1.0f, 1.0f}, // 0.4 against 1.0
        {"the first is stronger", 14, 0.5f, 11, 0.5f, 0.5f}, // 0.5 against 0.275
        {"a curve and a flat one", 0, 1.0f, 9, 0.5f, 0.25f}, // 0.25 against 0.2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the reset the nodes of the case before would still be mixed in, and the 1.0 left
        // by the first case would hide the 0.5 expected of the second.
        channel.reset();
        g_out = Outputs{};
        channel.start(c.typeA, c.strengthA);
        channel.start(c.typeB, c.strengthB);
        frames(1);
        ASSERT_EQ(g_out.hands.size(), 1u);
        EXPECT_FLOAT_EQ(g_out.hands[0], c.mix);
    }
}

TEST_F(RumbleTest, TheMotorRunsInProportionToTheMix) {
    using M = RumbleChannel::MotorCommand;
    // The mix is added up frame by frame, and the motor runs when the sum is full. At 0.25 that
    // goes 0.25, 0.5, 0.75, 1.0, so the fourth frame rumbles; a tick then spends the pulse and the
    // count starts over, giving the eighth frame as well.
    const struct {
        const char* what;
        int type;
        bool tick;
        std::vector<uint32_t> motor;
    } cases[] = {
        {"a quarter runs one frame in four",
         0,
         true,
         {M::kMotorStop, M::kMotorStop, M::kMotorStop, M::kMotorRumble, M::kMotorStop, M::kMotorStop, M::kMotorStop,
          M::kMotorRumble}},
        {"full strength runs every frame", 1, true, std::vector<uint32_t>(8, M::kMotorRumble)},
        // The pulse is spent only on tick frames: without ticks, once full it
        // stays full.
        {"a quarter without ticks runs on once full",
         0,
         false,
         {M::kMotorStop, M::kMotorStop, M::kMotorStop, M::kMotorRumble, M::kMotorRumble, M::kMotorRumble,
          M::kMotorRumble, M::kMotorRumble}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        channel.reset();
        g_out = Outputs{};
        channel.start(c.type, 1.0f);
        // Eight frames of 1/60 s take about 0.13 s, far inside the 40 s of both curves, so the
        // strength stays constant throughout.
        frames(8, 1.0f / 60.0f, c.tick);
        EXPECT_EQ(g_out.motor, c.motor);
    }
}

TEST_F(RumbleTest, AfterThirtySecondsNewRequestsWaitForThreeSecondsOfQuiet) {
    // Type 1's curve lasts 40 s, so this request is still active when the 30 s are up. With one
    // node of eight in use, the refusal below can come only from the time limit and not from a
    // full pool.
    channel.start(1, 1.0f);
    frames(240); // 30 s
    channel.start(8, 1.0f);
    EXPECT_EQ(channel.activeCount(), 1) << "refused while the first runs on";
    channel.stopAll();
    frames(24); // exactly 3 s of quiet is not more than 3 s
    // A count of 0 here means the request was refused, since stopAll has already emptied the list.
    // One more frame brings the quiet to 3.125 s, and the same request is then taken.
    channel.start(8, 1.0f);
    EXPECT_EQ(channel.activeCount(), 0);
    frames(1);
    channel.start(8, 1.0f);
    EXPECT_EQ(channel.activeCount(), 1);
}

TEST_F(RumbleTest, TheNinthRequestIsDropped) {
    // Types 8 to 16 are requested from a channel built with 8 nodes, so type 16 finds none free.
    // No frame is run, so no node can expire and free a place in between.
    for (int i = 0; i < 9; ++i) channel.start(8 + i, 1.0f);
    EXPECT_EQ(channel.activeCount(), 8);
    // Stopping goes by type: 16 matches no active node and leaves the count alone, while 8 matches
    // one and frees it.
    channel.stop(16);
    EXPECT_EQ(channel.activeCount(), 8) << "the ninth, type 16, never started";
    channel.stop(8);
    EXPECT_EQ(channel.activeCount(), 7);
}

TEST_F(RumbleTest, TypesWithoutCurveOrFlatEntryTakeNoNode) {
    // Types 3 and 7 lie past the three curves of the table and below the flat types, which begin
    // at 8; 17 and 100 lie past the flat types, and -1 lies below everything.
    for (int type : {-1, 3, 7, 17, 100}) {
        SCOPED_TRACE(type);
        channel.start(type, 1.0f);
        EXPECT_EQ(channel.activeCount(), 0);
    }
    // Type 10 is flat and reads no curve, yet it is refused as well: a channel without a table
    // starts nothing.
    channel.curves = nullptr;
    channel.start(10, 1.0f);
    EXPECT_EQ(channel.activeCount(), 0) << "no table, no rumble";
}

TEST_F(RumbleTest, ASinglePointCurveGivesNothingAndEndsOnceItsTimeHasPassed) {
    // The point's own strength is 1.0, but no frame hands it on. Three frames make 0.375 s, past
    // the point's time of 0.25 s, so the node is gone by the end.
    channel.start(2, 1.0f);
    frames(3);
    EXPECT_EQ(g_out.hands, (std::vector<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(channel.activeCount(), 0) << "finished after 0.25 s";
}

TEST_F(RumbleTest, ADisabledChannelHandsNothingAndLeavesTheMotorAlone) {
    // Switching off sends one hard stop at once. The record is cleared after it, so the empty
    // motor list below speaks for the updates alone: they still call the hands, with 0, but send
    // no motor command.
    channel.setEnabled(false);
    EXPECT_EQ(g_out.motor, (std::vector<uint32_t>{RumbleChannel::kMotorStopHard}));
    g_out = Outputs{};
    channel.start(1, 1.0f);
    frames(2);
    EXPECT_EQ(g_out.hands, (std::vector<float>{0.0f, 0.0f}));
    EXPECT_TRUE(g_out.motor.empty());
}

TEST_F(RumbleTest, TheSecondPlayersChannelNamesItselfToTheHands) {
    // The hands act on channel 0 only; channel 1's strength goes out under
    // its own number, never as the headset player's.
    RumbleChannel second(1, 8);
    second.curves = &table;
    second.start(1, 1.0f);
    // The fixture's own channel is not updated here, so the single entry comes from `second`.
    second.update(0.125f, true);
    EXPECT_EQ(g_out.handChannels, (std::vector<int>{1}));
}

TEST_F(RumbleTest, TheLabelTestNobodyCallsStopsWithItsSignature) {
    Game::RumbleNode node;
    // The statement runs in a child process, so the stop does not end the test run. The message is
    // matched as a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(node.isSameLabel(8), "function reached: bool Game::RumbleNode::isSameLabel\\(int\\)");
}

TEST_F(RumbleTest, TheManagerRoutesRequestsByPlayer) {
    Game::RumbleMgr mgr;
    // Types 8 and 9 have flat strengths, so a table without curves is enough.
    const auto file = zbtest::rumbleCurveTable({});
    ASSERT_TRUE(readText(mgr, file));
    mgr.reset();
    // The call names no object but lands in `mgr`, so the test depends on this manager being the
    // current one. Selector 1 reaches channel 1 alone; the request for both then adds one to each,
    // making 1 and 2.
    Game::RumbleMgr::startRumble(8, 1);
    EXPECT_EQ(mgr.mChannels[0]->activeCount(), 0);
    EXPECT_EQ(mgr.mChannels[1]->activeCount(), 1);
    Game::RumbleMgr::startRumble(9, Game::RumbleMgr::kBothPlayers);
    EXPECT_EQ(mgr.mChannels[0]->activeCount(), 1);
    EXPECT_EQ(mgr.mChannels[1]->activeCount(), 2);
    mgr.stopAll(Game::RumbleMgr::kBothPlayers);
    EXPECT_EQ(mgr.mChannels[0]->activeCount() + mgr.mChannels[1]->activeCount(), 0);
}

// The manager beside two captains: the first at the origin with a pad, the
// second 1000 units away without one.
class RumbleCaptainsTest : public zbtest::NaviPoolTest {
protected:
    // The base fixture has to run first, since it provides the captains placed here; TearDown goes
    // the other way round. With the hands unset, these tests record motor commands only.
    void SetUp() override {
        NaviPoolTest::SetUp();
        g_out = Outputs{};
        Game::rumbleOutputs().motor = [](int32_t, uint32_t command) { g_out.motor.push_back(command); };
        Game::rumbleOutputs().hands = nullptr;
        first->position = Vector3f(0, 0, 0);
        second->position = Vector3f(1000, 0, 0);
        first->mController = &pad;
        const auto file = zbtest::rumbleCurveTable({});
        ASSERT_TRUE(readText(rumble, file));
        rumble.reset();
    }
    void TearDown() override {
        Game::resetRumbleOutputs();
        NaviPoolTest::TearDown();
    }
    // The scale of the first active node, or -1 with an empty list, a value no strength takes. The
    // tests stop everything between requests, so the first node is the one just started.
    float firstScale(int player) {
        auto* node = static_cast<Game::RumbleNode*>(rumble.mChannels[player]->active->child);
        return node ? node->scale : -1.0f;
    }
    Game::RumbleMgr rumble;
};

TEST_F(RumbleCaptainsTest, ARequestAtAPointFadesWithTheCaptainsDistance) {
    // 375 from the first: (750 - 375) / 750 of type 9's 0.4; 625 from the
    // second: a sixth of it; nothing beyond 750.
    Game::RumbleMgr::startRumbleAt(9, Vector3f(375, 0, 0), Game::RumbleMgr::kBothPlayers);
    EXPECT_FLOAT_EQ(firstScale(0), 0.2f);
    EXPECT_NEAR(firstScale(1), 0.4f / 6.0f, 1e-6f);
    rumble.stopAll(Game::RumbleMgr::kBothPlayers);
    // This point is 800 from the first captain and 1800 from the second, both past 750, so neither
    // channel takes a node.
    Game::RumbleMgr::startRumbleAt(9, Vector3f(-800, 0, 0), Game::RumbleMgr::kBothPlayers);
    EXPECT_EQ(rumble.mChannels[0]->activeCount() + rumble.mChannels[1]->activeCount(), 0);
}

TEST_F(RumbleCaptainsTest, OnlyACaptainWithAPadRumblesAndAPauseStopsEveryMotor) {
    rumble.update(false);
    EXPECT_EQ(rumble.mChannels[0]->enabled, 1);
    EXPECT_EQ(rumble.mChannels[1]->enabled, 0);
    g_out = Outputs{};
    rumble.update(true);
    // The hook drops its first argument, so this checks that exactly four hard stops go out and
    // nothing else, not which motor each was meant for.
    EXPECT_EQ(g_out.motor, std::vector<uint32_t>(4, RumbleChannel::kMotorStopHard));
}

TEST_F(RumbleCaptainsTest, TheEncyclopediaRumblesTwiceAsStrongFromItsPoint) {
    const Vector3f specimen(0, 0, 0);
    rumble.mZukanPosition = &specimen;
    // The strength falls evenly from 2 at the point to nothing at 1000: 2 * (1000 - 500) / 1000 =
    // 1. At 1000 no node is started at all, rather than one of strength 0. That last point is also
    // where the second captain stands, so a strength taken from the captains' distances would show
    // on channel 1.
    const struct {
        float at;
        float strength; // -1: none
    } cases[] = {{0.0f, 2.0f}, {500.0f, 1.0f}, {999.0f, 0.002f}, {1000.0f, -1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        rumble.stopAll(Game::RumbleMgr::kBothPlayers);
        // Type 14 has no curve and its full flat strength; the selector is
        // not asked in the encyclopedia.
        Game::RumbleMgr::startRumbleAt(14, Vector3f(c.at, 0, 0), 3);
        EXPECT_NEAR(firstScale(0), c.strength, 1e-5f);
        EXPECT_EQ(rumble.mChannels[1]->activeCount(), 0);
    }
    // The manager keeps the address of a local, which ends with this test while the manager lives
    // on in the fixture.
    rumble.mZukanPosition = nullptr;
}

TEST_F(RumbleCaptainsTest, WithTheOptionOffOrTheGameFrozenNothingRunsAndEveryMotorStops) {
    Game::GameSystem system(nullptr);
    // The global points at a local, so it has to be cleared before the test returns.
    Game::gameSystem = &system;
    const struct {
        const char* what;
        bool enabled;
        bool frozen;
    } cases[] = {{"option off", false, false}, {"an Onion's menu", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rumble.mEnabled = c.enabled;
        system.mIsFrozen = c.frozen;
        rumble.stopAll(Game::RumbleMgr::kBothPlayers);
        if (c.enabled) Game::RumbleMgr::startRumble(14, 0);
        // Cleared after the request, so that the four hard stops can only come from the update.
        g_out = Outputs{};
        rumble.update();
        EXPECT_EQ(g_out.motor, std::vector<uint32_t>(4, RumbleChannel::kMotorStopHard));
        EXPECT_FALSE(rumble.canRumble());
    }
    rumble.mEnabled = false;
    system.mIsFrozen = false;
    rumble.stopAll(Game::RumbleMgr::kBothPlayers);
    Game::RumbleMgr::startRumble(14, 0);
    EXPECT_EQ(rumble.mChannels[0]->activeCount(), 0) << "nothing starts with the option off";
    // Both conditions have to hold: the option on and the game not frozen. Each case above breaks
    // one of them.
    rumble.mEnabled = true;
    EXPECT_TRUE(rumble.canRumble());
    Game::gameSystem = nullptr;
}

TEST(RumbleDataMgr, ReadsCountsAndPointsAndRefusesCutOrNegativeTables) {
    Game::RumbleDataMgr table;
    // The text is the number of curves, then for each its number of points, all its times and all
    // its strengths. So "2 0 1 0.5 1" is two points, at time 0 with 0.5 and at time 1 with 1.
    ASSERT_TRUE(readText(table, "3\n2 0 1 0.5 1\n0\n3 0 0.5 1 1 0.5 0\n"));
    ASSERT_EQ(table.count, 3);
    EXPECT_EQ(table.getRumbleData(0)->count, 2);
    EXPECT_FLOAT_EQ(table.getRumbleData(0)->strengths[0], 0.5f);
    EXPECT_EQ(table.getRumbleData(1)->count, 0) << "a count of 0 takes one token";
    EXPECT_EQ(table.getRumbleData(2)->count, 3);
    EXPECT_FLOAT_EQ(table.getRumbleData(2)->times[2], 1.0f);
    EXPECT_FLOAT_EQ(table.getRumbleData(2)->strengths[1], 0.5f);
    EXPECT_EQ(table.getRumbleData(3), nullptr);
    EXPECT_EQ(table.getRumbleData(-1), nullptr);
    ASSERT_TRUE(readText(table, "0\n"));
    EXPECT_EQ(table.count, 0);

    // A negative count, or counts the text cannot hold: an empty table and
    // one line each.
    const std::string good = "2\n2 0 1 0.5 1\n1 0.25 1\n";
    std::vector<std::string> bad = {"-1\n", "-5 2 0 1 0.5 1", "2000000000\n1 0\n", "1\n2000000000 1 2\n"};
    // Cuts fall at separators, leaving whole numbers with some missing: "2", then "2 2", up to the
    // text without its last strength. The final newline is left out of the loop, since dropping it
    // would leave a complete table.
    for (size_t cut = 0; cut < good.size() - 1; ++cut)
        if (good[cut] == ' ' || good[cut] == '\n') bad.push_back(good.substr(0, cut));
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        // A good table is loaded before each bad one, so the count of 0 shows that a refused read
        // also empties what was there.
        ASSERT_TRUE(readText(table, good));
        testing::internal::CaptureStdout();
        EXPECT_FALSE(readText(table, text));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(table.count, 0);
        EXPECT_EQ(table.getRumbleData(0), nullptr);
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }
}

TEST(RumbleParms, TheMaximumDistanceReadsOverItsDefault) {
    Game::RumbleParms parms;
    EXPECT_FLOAT_EQ(parms.maxDistance.value, 750.0f);
    const std::string text = zbtest::ParamTextWriter().begin("RumbleParms").entry("rrdm", 4, "500.0").end().str();
    std::vector<char> bytes(text.begin(), text.end());
    RamStream stream(bytes.data(), int(bytes.size()));
    stream.mode = STREAM_MODE_TEXT;
    stream.tabDepth = 0;
    EXPECT_TRUE(parms.readChecked(stream));
    EXPECT_FLOAT_EQ(parms.maxDistance.value, 500.0f);
    // Cut inside the entry: what came before stays.
    Game::RumbleParms cut;
    // The same bytes with a shorter length: the stream ends after 20, before the value has been
    // read, so the default stands and the read reports failure.
    RamStream shortStream(bytes.data(), 20);
    shortStream.mode = STREAM_MODE_TEXT;
    shortStream.tabDepth = 0;
    EXPECT_FALSE(cut.readChecked(shortStream));
    EXPECT_FLOAT_EQ(cut.maxDistance.value, 750.0f);
}

} // namespace
