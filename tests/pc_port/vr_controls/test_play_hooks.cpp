// The game's questions to the hand play.
#include <gtest/gtest.h>

#include <cmath>

#include "Game/hooks/vr_controls.h"
#include "pc_port/host/pc_pad.h"
#include "pc_port/vr_controls/hand_play.h"
#include "pc_port/vr_controls/pad_fill.h"
#include "pc_port/vr_controls/play_hooks.h"
#include "tests/pc_port/vr_controls/controls_fixture.h"
#include "tests/support/vr_runtime_fake.h"

namespace zbtest::vrcontrols {
namespace {

// Hooks are asked directly here, after one step has put the play in progress with a mapped world
// of 13.3 units to the metre. The tests then change the frame or the play state by hand and ask
// again without another step.
class PlayHooksTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        pcvr::WorldMapping& m = zbtest::vrfake::runtime().mapping;
        m.mapped = 1;
        m.unitsPerMetre = 13.3f;
        step({1.0, {}, {}}); // in play
    }
};

TEST_F(PlayHooksTest, TheWalkSpeedIsHeldByTheDistanceLeft) {
    // 13.3 is one metre in world units and 53.2 is four. A limit above the wanted 50 leaves the
    // speed alone, and so does whistleRoundYou, even at the short distance.
    EXPECT_FLOAT_EQ(bw_play_limit_walk_speed(50.0f, 10.0f, 0.5f), 13.3f);
    EXPECT_FLOAT_EQ(bw_play_limit_walk_speed(50.0f, 10.0f, 6.0f), 50.0f); // the limit is 53.2
    bw_play_state().whistleRoundYou = true;
    EXPECT_FLOAT_EQ(bw_play_limit_walk_speed(50.0f, 10.0f, 0.5f), 50.0f);
}

TEST_F(PlayHooksTest, TheLaserWhistlePointIsPulledToWithin110Units) {
    PlayFrameState& f = bw_play_state();
    f.cursorFromLaser = true;
    f.cursorPoint[0] = 10.0f + 120.0f;
    f.cursorPoint[2] = 20.0f + 160.0f; // 200 units from the captain
    float x = 0.0f, z = 0.0f;
    ASSERT_TRUE(bw_play_whistle_point(10.0f, 0.0f, 20.0f, &x, &z));
    // The offset (120, 160) is scaled by 110 / 200 to (66, 88). Length and ratio are checked
    // together, because a point clamped on each axis could pass one check and still change
    // direction.
    EXPECT_FLOAT_EQ(std::hypot(x - 10.0f, z - 20.0f), 110.0f);
    EXPECT_FLOAT_EQ((x - 10.0f) / (z - 20.0f), 120.0f / 160.0f);
    f.cursorFromLaser = false;
    EXPECT_FALSE(bw_play_whistle_point(10.0f, 0.0f, 20.0f, &x, &z));
}

TEST_F(PlayHooksTest, TheHandPositionAsksForTheYawOnlyWhenGiven) {
    pcvr::HandState& h = frame().hands[1];
    h.connected = true;
    h.grip.tracked = h.aim.tracked = true;
    float p[3] = {};
    EXPECT_TRUE(bw_play_hand_world_position(1, 2.0f, 3.0f, p, nullptr));
    float yaw = 7.0f;
    EXPECT_TRUE(bw_play_hand_world_position(1, 0.0f, 0.0f, p, &yaw));
    // Plus and minus pi are the same heading, so the sign is dropped.
    EXPECT_FLOAT_EQ(std::fabs(yaw), float(M_PI)) << "the identity aim points along minus z";
    EXPECT_FALSE(bw_play_hand_world_position(2, 0.0f, 0.0f, p, &yaw));
}

TEST_F(PlayHooksTest, TheSkipUpdateSumsFrameTimesToThePeriod) {
    frame().dt = 0.01f;
    int updates = 0, skips = 0;
    // Updates at the 4th, 7th and 11th frame: each once the sum reaches the
    // period, the remainder kept.
    for (int i = 0; i < 11; ++i) (bw_play_skip_update(1.0 / 30.0) ? skips : updates) += 1;
    // True means skip. The sum is 0.04 at the 4th frame and leaves about 0.0067. The 10th frame
    // just misses the third period because 0.01f lies slightly under 0.01, so the update falls on
    // the 11th.
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(skips, 8);
    frame().dt = 0.05f;
    EXPECT_FALSE(bw_play_skip_update(1.0 / 30.0)) << "a period shorter than the frame updates every frame";
}

TEST_F(PlayHooksTest, RumbleGoesToBothHandsInPlay) {
    zbtest::vrfake::runtime().pulses.clear();
    frame().dt = 0.02f;
    bw_play_rumble_both_hands(0, 1.0f);
    bw_play_rumble_both_hands(1, 1.0f); // not the headset player's channel
    ASSERT_EQ(zbtest::vrfake::runtime().pulses.size(), 2u);
    EXPECT_FLOAT_EQ(zbtest::vrfake::runtime().pulses[0].amplitude, 0.9f);
    // The pulse outlasts the 0.02 s frame, so a rumble asked for on each frame has no gaps.
    EXPECT_FLOAT_EQ(zbtest::vrfake::runtime().pulses[0].seconds, 0.03f);
}

TEST_F(PlayHooksTest, SpraySmokeGoesAMetreAheadAtChestHeight) {
    frame().head.pose.m[1][3] = 1.6f; // head at (0, 1.6, 0) looking along minus z
    // The position is both input and output: the (5, 0, 5) given here is replaced, not offset.
    float position[3] = {5.0f, 0.0f, 5.0f};
    const float none[3] = {0.0f, 0.0f, 0.0f}; // no direction: the head's facing
    ASSERT_TRUE(bw_play_place_spray_smoke(position, none));
    EXPECT_FLOAT_EQ(position[0], 0.0f);
    EXPECT_FLOAT_EQ(position[2], -13.3f);
    // Half a metre under the head: 21.28 - 6.65 = 14.63 units.
    EXPECT_FLOAT_EQ(position[1], 1.6f * 13.3f - 0.5f * 13.3f);
    frame().head.tracked = false;
    EXPECT_FALSE(bw_play_place_spray_smoke(position, none));
}

TEST_F(PlayHooksTest, TheSettingsPageReadsTheControllersAsAMenuPad) {
    pcvr::HandState& l = frame().hands[0];
    pcvr::HandState& r = frame().hands[1];
    l.connected = r.connected = true;
    l.grip.tracked = r.grip.tracked = true;
    r.trigger = 0.7f;
    l.stick[1] = -0.8f;
    EXPECT_EQ(bw_play_menu_pad_bits(), uint32_t(PC_PAD_A | PC_PAD_DOWN));
    l.stick[1] = 0.0f;
    r.stick[0] = 0.9f; // the walking stick is in the middle: the throwing one steers
    EXPECT_EQ(bw_play_menu_pad_bits(), uint32_t(PC_PAD_A | PC_PAD_RIGHT));
    // The trigger and stick are still held over, so the empty result comes from the lost focus
    // alone.
    frame().focus = false;
    EXPECT_EQ(bw_play_menu_pad_bits(), 0u);
}

TEST_F(PlayHooksTest, TheColourMarkIsTheThrowingHandsOnly) {
    PlayFrameState& f = bw_play_state();
    f.colourMark[1] = 1;
    f.colourMarkRGBA = 0x2E6BFFFFu;
    uint32_t rgba = 0;
    EXPECT_EQ(bw_play_colour_mark(1, &rgba), 1);
    EXPECT_EQ(rgba, 0x2E6BFFFFu);
    EXPECT_EQ(bw_play_colour_mark(2, &rgba), 0);
    // Asking for a mark also records the frame in which it was asked.
    EXPECT_EQ(bw_play_colour_mark_frame(), frame().frameNumber);
}

} // namespace
} // namespace zbtest::vrcontrols
