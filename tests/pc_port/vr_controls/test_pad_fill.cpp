// The controllers as pad 0: menus, the pulses of the hand play, the menu
// button holds and taps, One-Handed taps and cutscene skipping.
#include <gtest/gtest.h>

#include "pc_port/host/hooks/vr_controls.h"
#include "pc_port/vr_controls/hand_play.h"
#include "tests/pc_port/vr_controls/controls_fixture.h"
#include "tests/support/vr_runtime_fake.h"

namespace zbtest::vrcontrols {
namespace {

// Tests describe a timeline as rows of time, left hand and right hand. hold builds a steady
// stretch, bitsOf plays rows and merges their buttons, and count checks that a log line came a
// given number of times.
class PadFillTest : public ControlsTest {
protected:
    // Rows every 0.125 s (exact in binary, so held times compare exactly)
    // from `from` for `count` frames with the same hands.
    std::vector<FrameRow> hold(double from, int count, HandRow left, HandRow right) {
        std::vector<FrameRow> out;
        for (int i = 0; i < count; ++i) out.push_back({from + i * 0.125, left, right});
        return out;
    }
    // Runs the rows and ORs every pad's buttons.
    uint16_t bitsOf(const std::vector<FrameRow>& rows) {
        // Merging loses the order but catches a button that shows in even one frame, which suits
        // checks that something never came. Tests that care about the moment look at the single
        // pads instead.
        uint16_t bits = 0;
        for (const pc_pad_status& p : run(rows)) bits |= p.buttons;
        return bits;
    }
    static int count(const std::string& text, const std::string& part) {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
};

TEST_F(PadFillTest, MenusTurnTriggersGripsAndTheWalkingStickIntoPadInput) {
    touch();
    // The game modes used in these tests are 1 for menus, 2 for play, 3 for a cutscene and 4 for a
    // held stage.
    recorder().gameMode = 1;
    HandRow left, right;
    right.trigger = 0.7f;
    left.stickX = 0.5f;
    left.stickY = -0.2f;
    left.grip = true;
    step({10.0, {}, {}});
    const pc_pad_status pad = step({10.1, left, right});
    EXPECT_EQ(pad.buttons & PC_PAD_A, PC_PAD_A);
    EXPECT_EQ(pad.analog_a, 255);
    EXPECT_EQ(pad.stick_x, 63); // 0.5 x 127 truncated
    // -0.2 x 127 is -25.4. Truncation goes toward zero, so this is -25, where rounding down would
    // give -26.
    EXPECT_EQ(pad.stick_y, -25);
    EXPECT_EQ(pad.buttons & PC_PAD_L, PC_PAD_L);
    EXPECT_EQ(pad.trigger_left, 255);
    EXPECT_EQ(pad.buttons & (PC_PAD_B | PC_PAD_R), 0);
}

TEST_F(PadFillTest, TheTriggerKeepsItsStateBetweenItsTwoThresholds) {
    touch();
    struct Case {
        float value;
        bool held;
    };
    // Rises above 0.55, keeps its state down to 0.35, lets go at or below it.
    const Case cases[] = {{0.6f, true}, {0.5f, true}, {0.4f, true}, {0.3f, false}, {0.5f, false}, {0.56f, true}};
    double t = 10.0;
    for (const Case& c : cases) {
        HandRow right;
        right.trigger = c.value;
        step({t += 0.1, {}, right});
        EXPECT_EQ(bw_play_hand(1).triggerHeld != 0, c.held) << c.value;
    }
}

TEST_F(PadFillTest, APulseLastsThreeFillsInPlayAndIsNeverSeenOutsideIt) {
    touch();
    step({10.0, {}, {}});
    bw_play_pulse(PC_PAD_UP);
    // Four fills for a pulse of three: the first three pads carry the button and the fourth shows
    // that it ends.
    const auto pads = run(hold(10.1, 4, {}, {}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pads[i].buttons & PC_PAD_UP, PC_PAD_UP) << i;
    EXPECT_EQ(pads[3].buttons & PC_PAD_UP, 0);

    recorder().gameMode = 1;
    step({10.6, {}, {}});
    bw_play_pulse(PC_PAD_UP);
    recorder().gameMode = 1;
    // These three menu fills use up the pulse without showing it. If they left the count alone,
    // the D-pad press would appear late, once play resumes below.
    EXPECT_EQ(bitsOf(hold(10.7, 3, {}, {})) & PC_PAD_UP, 0);
    recorder().gameMode = 2;
    EXPECT_EQ(bitsOf(hold(11.1, 3, {}, {})) & PC_PAD_UP, 0) << "the pulse drained unseen";
}

TEST_F(PadFillTest, NoPadNoFocusAndUntrackedHandsAddNothing) {
    touch();
    recorder().gameMode = 1;
    HandRow pressed;
    pressed.trigger = 1.0f;
    pressed.grip = true;
    pressed.stickX = 1.0f;
    step({10.0, pressed, pressed});
    bw_play_fill_pad(nullptr); // no crash

    frame().focus = false;
    pc_pad_status pad = step({10.1, pressed, pressed});
    EXPECT_EQ(pad.buttons, 0);
    EXPECT_EQ(pad.stick_x, 0);

    frame().focus = true;
    // The copy still has its trigger, grip and stick pressed, so the tracked flag alone must
    // silence them. A grip that got through would show as trigger_left 255.
    HandRow untracked = pressed;
    untracked.tracked = false;
    pad = step({10.2, untracked, untracked});
    EXPECT_EQ(pad.buttons, 0);
    EXPECT_EQ(pad.stick_x, 0);
    EXPECT_EQ(pad.trigger_left, 0);
}

TEST_F(PadFillTest, TheWalkingMenuButtonHeldASecondOpensTheSettingsOnceAndGivesNoStart) {
    touch();
    recorder().gameMode = 1;
    HandRow menu;
    menu.menu = true;
    step({9.875, {}, {}});
    // The ninth row is exactly 1.0 s after the press, so the hold is reached on the last held
    // frame. The idle rows that follow would reveal a Start sent on release, as a tap sends one.
    uint16_t bits = bitsOf(hold(10.0, 9, menu, {})); // 10.0 .. 11.0
    bits |= bitsOf(hold(11.125, 4, {}, {}));
    EXPECT_EQ(recorder().settingsRequests, 1);
    EXPECT_EQ(bits & PC_PAD_START, 0);
    EXPECT_EQ(count(output(), "[VR] settings: Y held\n"), 1);
}

TEST_F(PadFillTest, ATapOfTheWalkingMenuButtonIsTheGamesStart) {
    touch();
    recorder().gameMode = 1;
    HandRow menu;
    menu.menu = true;
    step({9.875, {}, {}});
    // The press is let go at 10.375, after three held frames. The tap is decided on release, so
    // the Start is looked for in the idle rows as well.
    uint16_t bits = bitsOf(hold(10.0, 3, menu, {}));
    bits |= bitsOf(hold(10.375, 3, {}, {}));
    EXPECT_EQ(bits & PC_PAD_START, PC_PAD_START);
}

TEST_F(PadFillTest, BothMenuButtonsHeldRecentreOnceAndGiveNoTap) {
    touch();
    HandRow menu;
    menu.menu = true;
    step({9.875, {}, {}});
    // The walking hand's button stays down until 11.125, longer than the second that opens the
    // settings. The two-button hold must therefore take over that press, and the two held frames
    // after 10.875 must not recentre again.
    uint16_t bits = bitsOf(hold(10.0, 10, menu, menu)); // 0.8 s reached at 10.875
    bits |= bitsOf(hold(11.25, 4, {}, {}));
    EXPECT_EQ(recorder().recenters, 1);
    EXPECT_EQ(bits & (PC_PAD_START | PC_PAD_Y), 0);
    EXPECT_EQ(recorder().settingsRequests, 0);
    EXPECT_EQ(count(output(), "[VR] recenter: both menu buttons held\n"), 1);
}

TEST_F(PadFillTest, AThrowingMenuTapInPlaySwitchesCaptainsAndALongHoldDoesNot) {
    touch();
    HandRow menu;
    menu.menu = true;
    step({9.875, {}, {}});
    // In the default two-handed setup the right hand throws, so its menu button is the captain
    // switch and the left one keeps Start and the settings.
    uint16_t bits = bitsOf(hold(10.0, 3, {}, menu));
    bits |= bitsOf(hold(10.375, 3, {}, {}));
    EXPECT_EQ(bits & PC_PAD_Y, PC_PAD_Y);
    EXPECT_NE(output().find("[VR] captain switch: B\n"), std::string::npos);

    // Pressed at 11.0, let go 0.81 s later.
    step({10.9, {}, {}});
    std::vector<FrameRow> rows;
    // Steps of 0.09 s give nine held rows, from 11.0 to 11.72, so the release at 11.81 comes 0.81
    // s after the press: too long for a tap, yet short of a full second.
    for (double t = 11.0; t < 11.8; t += 0.09) rows.push_back({t, {}, menu});
    bits = bitsOf(rows);
    bits |= bitsOf({{11.81, {}, {}}, {11.9, {}, {}}, {12.0, {}, {}}, {12.1, {}, {}}});
    EXPECT_EQ(bits & PC_PAD_Y, 0);
    EXPECT_NE(output().find("[VR] B: nothing (held too long for a tap; Y held 1 s is the settings)\n"),
              std::string::npos);
}

TEST_F(PadFillTest, OneHandedBTwiceSwitchesCaptainsOnceWithoutAPause) {
    touch();
    settings().oneHanded = 2;
    HandRow b;
    b.menu = true;
    step({10.0, {}, {}});
    const std::vector<FrameRow> taps = {{10.1, {}, b}, {10.2, {}, {}}, {10.3, {}, b}, {10.4, {}, {}}};
    uint16_t bits = bitsOf(taps);
    // Eight idle rows reach 11.375, well past the time in which a lone tap would turn into a
    // pause, so a Start left waiting by either tap would show.
    bits |= bitsOf(hold(10.5, 8, {}, {}));
    EXPECT_EQ(bits & PC_PAD_START, 0);
    EXPECT_EQ(count(output(), "[VR] one hand: switch captains (B twice)\n"), 1);
    EXPECT_EQ(bits & PC_PAD_Y, PC_PAD_Y);
}

TEST_F(PadFillTest, OneHandedSingleTapPausesAfterTheDoubleTapWindow) {
    touch();
    settings().oneHanded = 2;
    HandRow b;
    b.menu = true;
    step({10.0, {}, {}});
    // The release is at 10.2. At 10.45, 0.25 s later, a second tap could still come, so nothing is
    // sent; at 10.6, 0.4 s later, the wait is over and the pause goes out.
    const auto pads = run({{10.1, {}, b}, {10.2, {}, {}}, {10.3, {}, {}}, {10.45, {}, {}}, {10.6, {}, {}}});
    EXPECT_EQ(pads[2].buttons & PC_PAD_START, 0) << "0.1 s after the release the tap still waits";
    EXPECT_EQ(pads[3].buttons & PC_PAD_START, 0);
    EXPECT_EQ(pads[4].buttons & PC_PAD_START, PC_PAD_START);
    EXPECT_NE(output().find("[VR] one hand: pause (B)\n"), std::string::npos);
}

TEST_F(PadFillTest, HoldToSkipNeedsTheWholeSecond) {
    touch();
    recorder().gameMode = 3;
    recorder().skipHold = true;
    recorder().skipState = 1;
    HandRow menu;
    menu.menu = true;
    const double ends[] = {0.9, 1.0}; // held this long after the press
    double press = 20.0;
    for (const double end : ends) {
        // An idle frame before each press makes it a new one, so the second round measures its
        // hold from 30.0 and not from the first.
        step({press - 0.125, {}, {}});
        int starts = 0;
        for (const double at : {0.0, 0.25, 0.5, 0.75, end})
            starts += (step({press + at, {}, menu}).buttons & PC_PAD_START) != 0;
        // The idle frames count too: a hold of 0.9 s must not give a Start on its release either.
        for (int i = 1; i <= 5; ++i) starts += (step({press + end + i * 0.125, {}, {}}).buttons & PC_PAD_START) != 0;
        // A pulse shows in several fills, so the test asks whether a Start came at all. The log
        // line, counted below, proves that it was triggered once.
        EXPECT_EQ(starts > 0, end >= 1.0) << end;
        press += 10.0;
    }
    EXPECT_EQ(count(output(), "[VR] cutscene skip: B held 1.0 s - Start (Cutscene Skip: Hold)\n"), 1);
}

TEST_F(PadFillTest, APressBegunWhileACardShowsNeverBecomesATap) {
    touch();
    HandRow menu;
    menu.menu = true;
    step({9.875, {}, {}});
    recorder().cardShowing = true;
    step({10.0, {}, menu});
    recorder().cardShowing = false;
    // The card is gone from here on, but the press began under it. With the same timing and no
    // card, this press is a tap and switches captains, so the card at its start makes the
    // difference.
    uint16_t bits = bitsOf(hold(10.125, 2, {}, menu));
    bits |= bitsOf(hold(10.375, 4, {}, {}));
    EXPECT_EQ(bits & (PC_PAD_Y | PC_PAD_START), 0);
    EXPECT_EQ(output().find("captain switch"), std::string::npos);
}

TEST_F(PadFillTest, TheThrowingStickClickInMenusIsXOrTheCStick) {
    touch();
    recorder().gameMode = 1;
    HandRow click;
    click.click = true;
    step({9.875, {}, {}});
    // A plain click: X for three reads after its release.
    uint16_t bits = bitsOf({{10.0, {}, click}, {10.125, {}, {}}});
    EXPECT_EQ(bits & PC_PAD_X, PC_PAD_X);
    // Pressed and tilted: the C stick follows the stick until it comes back.
    HandRow tilted = click;
    tilted.stickX = 0.8f;
    HandRow stillTilted;
    stillTilted.stickX = 0.8f;
    // These idle frames use up the X pulse of the plain click; otherwise it would show in the pads
    // below, which must have no X.
    run(hold(10.5, 3, {}, {}));
    const auto pads = run({{11.0, {}, click}, {11.125, {}, tilted}, {11.25, {}, stillTilted}, {11.375, {}, {}}});
    // 0.8 x 127 is 101.6, truncated to 101.
    EXPECT_EQ(pads[1].substick_x, 101);
    EXPECT_EQ(pads[2].substick_x, 101) << "also after the click is let go";
    EXPECT_EQ(pads[3].substick_x, 0);
    for (const auto& p : pads) EXPECT_EQ(p.buttons & PC_PAD_X, 0);
    const std::string log = output();
    EXPECT_NE(log.find("[VR] menus: the throwing stick pressed and tilted - the C stick\n"), std::string::npos);
    // The C stick is on from 11.125 to 11.375, a quarter of a second, which the line gives as 0.2.
    EXPECT_NE(log.find("[VR] menus: the throwing stick back in the middle - the C stick off after 0.2 s"),
              std::string::npos);
}

TEST_F(PadFillTest, OneHandedAHeldHalfASecondDismissesWhatTheHandsHold) {
    touch();
    settings().oneHanded = 2;
    HandRow a;
    a.second = true;
    a.grip = true;
    step({9.875, {}, a});
    ASSERT_TRUE(recorder().take(1, 0));
    // The game's record was filled by the take above and this fills the hand's own. The dismissal
    // must clear both, which the last checks confirm.
    bw_play_take_into_hand(1, 0, false, 0.0f);
    bw_play_hand(1).heldBy = 2;
    // Let go of A, then hold it from 10.0.
    HandRow gripOnly;
    gripOnly.grip = true;
    // A was already down in the first frame, so it is released here to start a new hold. The grip
    // stays closed, so the hand cannot lose its Zibbi by opening.
    step({9.9375, {}, gripOnly});
    // The half second is reached at 10.5, and the last row at 10.625 leaves room for the X to
    // show.
    const uint16_t bits = bitsOf(hold(10.0, 6, {}, a)); // 10.0 .. 10.625
    EXPECT_EQ(bits & PC_PAD_X, PC_PAD_X);
    EXPECT_EQ(bw_play_hand(1).heldColour, -1);
    EXPECT_EQ(recorder().held[1], -1);
    EXPECT_NE(output().find("[VR] one hand: dismiss (A held)\n"), std::string::npos);
}

} // namespace
} // namespace zbtest::vrcontrols
