// The colour wheel and flicks, the colour swap of a called Zibbi, and the
// hand overlays queued as lines.
#include <gtest/gtest.h>

#include <cmath>

#include "pc_port/vr_controls/gestures.h"
#include "pc_port/vr_controls/hand_play.h"
#include "pc_port/vr_controls/play_frame.h"
#include "pc_port/vr_controls/play_hooks.h"
#include "tests/pc_port/vr_controls/controls_fixture.h"
#include "tests/support/vr_runtime_fake.h"

namespace zbtest::vrcontrols {
namespace {

// Drives the wheel through the right stick, frame by frame. The squad has one each of colours 0, 1
// and 2; the wheel's other colours are absent, which the tests for refusal and wrapping need.
class WheelTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        recorder().squad = {{0, {0, 0, -30}}, {1, {0, 0, -30}}, {2, {0, 0, -30}}};
    }
    // A right stick row; `click` holds the stick's button.
    void row(double t, float x, float y, bool click) {
        HandRow right;
        right.stickX = x;
        right.stickY = y;
        right.click = click;
        step({t, {}, right});
    }
    // The button goes up, down and up again: the first frame makes the second a fresh press, and
    // letting go with the stick in the middle leaves the wheel open. A failed ASSERT here returns
    // only from this helper, not from the test.
    void open(double t) {
        row(t, 0.0f, 0.0f, false);
        row(t + 0.01, 0.0f, 0.0f, true);
        row(t + 0.02, 0.0f, 0.0f, false);
        ASSERT_TRUE(bw_play_wheel().open) << output();
    }
};

TEST_F(WheelTest, TheStickHighlightsTheNearestItemAndATieTheEarlierOne) {
    open(1.0);
    const float c = std::cos(45.0f * 3.14159265f / 180.0f);
    // 45 degrees is 15 from yellow at 30 and 45 from red straight up.
    row(1.1, c, c, false);
    EXPECT_EQ(bw_play_wheel().items[bw_play_wheel().highlight].item, 2) << "yellow at 30 degrees";
    // Straight right lies 30 degrees from yellow and from purple.
    row(1.2, 1.0f, 0.0f, false);
    EXPECT_EQ(bw_play_wheel().items[bw_play_wheel().highlight].item, 2);
    // Let back to the middle: yellow is chosen.
    row(1.3, 0.0f, 0.0f, false);
    // Coming back to the middle both chooses and closes, with no second press.
    EXPECT_FALSE(bw_play_wheel().open);
    EXPECT_EQ(bw_play_state().wheelColour, 2);
    EXPECT_NE(output().find("-> yellow (1 in the squad; the wheel)\n"), std::string::npos);
}

TEST_F(WheelTest, AnIdleWheelClosesAfterFourSecondsAndNoSpraysOutsideOneHanded) {
    bw_play_state().spraysAvailable = true;
    open(1.0);
    // Six items are the colours alone, although sprays are available.
    EXPECT_EQ(bw_play_wheel().count, 6);
    row(3.0, 0.0f, 0.0f, false);
    EXPECT_TRUE(bw_play_wheel().open);
    // More than 4 s after the wheel opened but only 2.1 s after the last frame, so frames with a
    // centred stick do not count as use.
    row(5.1, 0.0f, 0.0f, false);
    EXPECT_FALSE(bw_play_wheel().open);
    EXPECT_NE(output().find("[VR] colour wheel: closed (idle)\n"), std::string::npos);
}

TEST_F(WheelTest, LettingGoOnAnAbsentColourClosesWithTheWeakPulse) {
    // The opening press held while the stick points at Gloamlet, then let go.
    row(1.0, 0.0f, 0.0f, false);
    row(1.01, 0.0f, 0.0f, true);
    row(1.1, 0.0f, -1.0f, true);
    // Letting go while the stick still points at an item chooses that item. The choice is refused
    // here, so wheelColour stays at -1.
    row(1.2, 0.0f, -1.0f, false);
    EXPECT_FALSE(bw_play_wheel().open);
    EXPECT_EQ(bw_play_state().wheelColour, -1);
    EXPECT_NE(output().find("[VR] colour wheel: closed (none of that colour in your squad)\n"), std::string::npos);
    const vrfake::Pulse& p = vrfake::runtime().pulses.back();
    EXPECT_FLOAT_EQ(p.hertz, 160.0f);
    EXPECT_FLOAT_EQ(p.amplitude, 0.15f);
}

TEST_F(WheelTest, FlicksStepThroughThePresentColoursAndWrap) {
    step({1.0, {}, {}});
    // No wheel colour is chosen yet, so the flick starts from the last colour.
    bw_play_state().lastColour = 0;
    bw_play_flick_colour(-1);
    EXPECT_EQ(bw_play_state().wheelColour, 2) << "down from the first wraps to the last";
    bw_play_flick_colour(+1);
    EXPECT_EQ(bw_play_state().wheelColour, 0);
    bw_play_state().wheelColour = 4;
    bw_play_flick_colour(+1);
    EXPECT_EQ(bw_play_state().wheelColour, 0) << "an absent colour steps up to the first";
    // The counts are cleared in the play state itself, with no step afterwards that could count
    // the recorder's squad again.
    for (int32_t& c : bw_play_state().squadCounts) c = 0;
    bw_play_flick_colour(+1);
    EXPECT_NE(output().find("[VR] colour: no Zibbet in the squad\n"), std::string::npos);
}

TEST_F(WheelTest, ACalledZibbiOfTheOldColourIsSwappedAndATakenOneKept) {
    step({1.0, {}, {}});
    for (bool called : {false, true}) {
        recorder().held[1] = -1;
        recorder().releases.clear();
        // The recorder's hand and the play's hand are filled separately and must agree, or a swap
        // would release something the game side does not hold.
        ASSERT_TRUE(recorder().take(1, 0));
        bw_play_take_into_hand(1, 0, called, 0.0f);
        // A value that the swap has to carry over to the new Zibbet.
        bw_play_hand(1).heldBy = 2;
        bw_play_set_colour(1, "a test");
        if (!called) {
            EXPECT_EQ(bw_play_hand(1).heldColour, 0);
            EXPECT_TRUE(recorder().releases.empty());
        } else {
            EXPECT_EQ(recorder().releases.size(), 1u);
            EXPECT_EQ(bw_play_hand(1).heldColour, 1);
            EXPECT_EQ(bw_play_hand(1).heldBy, 2);
            EXPECT_EQ(recorder().takes.back().mode, 2) << "call only";
            EXPECT_EQ(recorder().takes.back().colour, 1);
        }
        // Without this the second pass would set the colour already chosen, and there would be no
        // change to swap for.
        bw_play_state().wheelColour = -1;
    }
}

// These tests fill the hand's fields directly and read back the lines queued. Lines from the step
// in SetUp are cleared, so the counts cover only what a test draws itself.
class OverlayTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        step({1.0, {}, {}});
        recorder().lines.clear();
        // The game has not asked for the marks itself.
        frame().frameNumber += 10;
    }
    void laser(float alpha) {
        HandPlayState& h = bw_play_hand(1);
        h.laserShown = alpha;
        h.laserValid = 1;
        // Plain RGB without alpha; the overlay shifts it up by 8 bits and puts the alpha in the
        // low byte.
        h.laserColour = 0xFFC060;
        h.laserOrigin[1] = 20.0f;
        h.laserTarget[2] = -40.0f;
    }
};

TEST_F(OverlayTest, HidingTheHudQueuesNothing) {
    laser(1.0f);
    bw_play_state().colourMark[1] = 1;
    // Laser, colour mark and squad ring are all due, so an empty list can only come from the
    // hidden HUD. The second draw confirms it.
    bw_play_hand(1).nearSquad = 1;
    settings().hideHud = true;
    bw_play_draw_hand_overlays();
    EXPECT_TRUE(recorder().lines.empty());
    settings().hideHud = false;
    bw_play_draw_hand_overlays();
    EXPECT_FALSE(recorder().lines.empty());
}

TEST_F(OverlayTest, AFadingLaserKeepsItsCrossThinningInAlpha) {
    laser(0.5f);
    bw_play_draw_hand_overlays();
    // The beam and the two strokes of its cross: fading lowers their alpha, not their number,
    // until 0 draws none.
    ASSERT_EQ(recorder().lines.size(), 3u);
    EXPECT_EQ(recorder().lines[0].colour, 0xFFC06000u | 95u);
    EXPECT_EQ(recorder().lines[1].colour, 0xFFFFFF00u | 112u);
    EXPECT_EQ(recorder().lines[2].colour, 0xFFFFFF00u | 112u);
    EXPECT_FLOAT_EQ(recorder().lines[1].from[1], 0.3f) << "the cross lies 0.3 units up";
    recorder().lines.clear();
    laser(0.0f);
    bw_play_draw_hand_overlays();
    EXPECT_TRUE(recorder().lines.empty());
}

TEST_F(OverlayTest, APurplePreviewEndsInAVerticalLineOntoItsTarget) {
    for (int colour : {0, 3}) {
        recorder().lines.clear();
        HandPlayState& h = bw_play_hand(1);
        h.heldColour = colour;
        h.previewValid = 1;
        h.previewFlightTime = 1.0f;
        h.previewStart[1] = 10.0f;
        h.previewTarget[0] = 50.0f;
        // After 1 s gravity has taken 500 units. At 490 the arc ends at 10 + 490 - 500 = 0, on the
        // target; at 1000 it ends at 10 + 1000 - 500 = 510, and the vertical line covers the rest.
        h.previewLaunchSpeed = colour == 3 ? 1000.0f : 500.0f - 10.0f;
        bw_play_draw_hand_overlays();
        const size_t arc = 24, ring = 32;
        ASSERT_EQ(recorder().lines.size(), arc + (colour == 3 ? 1 : 0) + ring) << colour;
        // The arc is queued first, so its last piece is at index 23 and the purple drop, if there
        // is one, follows at 24.
        const Recorder::Line& end = recorder().lines[arc - 1];
        EXPECT_NEAR(end.to[0], 50.0f, 1e-3f);
        if (colour == 3) {
            const Recorder::Line& drop = recorder().lines[arc];
            EXPECT_FLOAT_EQ(drop.from[0], drop.to[0]);
            EXPECT_FLOAT_EQ(drop.from[2], drop.to[2]);
            EXPECT_NEAR(drop.from[1], 10.0f + 500.0f, 1e-2f);
            EXPECT_FLOAT_EQ(drop.to[1], 0.0f);
        } else {
            EXPECT_NEAR(end.to[1], 0.0f, 1e-2f) << "lands on its target";
        }
        EXPECT_EQ(end.colour, (bw_play_colour_rgba(colour) & 0xFFFFFF00u) | 217u);
    }
}

TEST_F(OverlayTest, TheWheelDrawsAbsentColoursAsRingsAndRingsTheHighlight) {
    recorder().squad = {{1, {0, 0, 0}}};
    // The new squad counts only after a step has read it.
    step({1.1, {}, {}});
    HandRow click;
    click.click = true;
    step({1.2, {}, click});
    HandRow up = click;
    up.stickY = 1.0f;
    // The button is still down, so the wheel stays open with red lit and nothing is chosen.
    step({1.3, {}, up});
    frame().frameNumber += 10;
    recorder().lines.clear();
    // A mark would add lines of its own to the exact count.
    bw_play_state().colourMark[1] = 0;
    bw_play_draw_hand_overlays();
    ASSERT_FALSE(recorder().lines.empty()) << output();
    // 29 background strips and its 40-segment ring; red (present, lit) a disc
    // of 13 and its bright ring; the five absent colours 32-segment rings.
    EXPECT_EQ(recorder().lines.size(), 29u + 40u + 13u + 32u + 5u * 32u);
    EXPECT_EQ(recorder().lines[0].colour, 0x101418B0u);
}

TEST_F(OverlayTest, AnOpenHandAtAStemRingsTheSproutsFoot) {
    HandPlayState& h = bw_play_hand(0);
    // Only the address matters, as a sprout's identity. The ring's place comes from
    // candidateGround.
    static const int sprout = 0;
    h.stemCandidate = &sprout;
    h.candidateGround[1] = 2.0f;
    bw_play_draw_hand_overlays();
    ASSERT_EQ(recorder().lines.size(), 28u);
    // The ring lies 0.3 units over the ground at 2, the same lift as the laser's cross.
    EXPECT_FLOAT_EQ(recorder().lines[0].from[1], 2.3f);
    EXPECT_EQ(recorder().lines[0].colour, 0xB4F08CA8u);
    recorder().lines.clear();
    // The candidate is still set, so holding the stem has to hide the ring by itself.
    h.stem = &sprout;
    bw_play_draw_hand_overlays();
    EXPECT_TRUE(recorder().lines.empty()) << "not while the hand holds the stem";
}

TEST_F(OverlayTest, TheHeadCameraQueuesTheOverlaysOncePerFrame) {
    laser(1.0f);
    bw_play_head_camera();
    // Three lines are one laser; queueing the overlays twice would give six.
    EXPECT_EQ(recorder().lines.size(), 3u);
}

} // namespace
} // namespace zbtest::vrcontrols
