// The VR controls on the emulated headset: the controller family its
// profile gives, script keys as pad input and hand play, and the haptic log
// of the pulses the controls ask for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SysShape/hooks/vr_controls.h"
#include "pc_port/host/hooks/vr_controls.h"
#include "pc_port/vr/hooks/vr_controls.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_emulated.h"
#include "pc_port/vr_controls/controller_names.h"
#include "pc_port/vr_controls/glove_frame.h"
#include "pc_port/vr_controls/play_frame.h"
#include "pc_port/vr_controls/play_hooks.h"
#include "pc_port/vr_controls/play_neighbours.h"
#include "tests/support/scoped_env.h"

namespace {

// Drives the play frame and the pad fill from scripts on the emulated headset, and judges them by
// pad bits, play state and the log. A test sets its environment variables, resets the emulator and
// starts it with a script, then plays game frames at times it picks itself. Each frame sets the
// time, runs the emulated runtime, then the play frame, then the pad fill, since each step works
// from what the one before left. The state behind these calls is global, so it is cleared before
// every test.
class EmulatedControls : public ::testing::Test {
protected:
    void SetUp() override {
        bw_vr_state_reset_for_tests();
        bw_vr_emu_reset_for_tests();
        bw_play_frame_reset_for_tests();
        bw_play_hooks_reset_for_tests();
        bw_play_glyph_reset_for_tests();
        bw_play_glove_reset_for_tests();
    }
    // Only the headset's state is cleared here; the play frame, hook, glyph and glove state is
    // cleared by the next test's SetUp.
    void TearDown() override {
        bw_vr_emu_reset_for_tests();
        bw_vr_state_reset_for_tests();
    }
    // A started, unpaced emulated headset that plays `script`.
    void start(const std::string& script) {
        testing::internal::CaptureStdout();
        ASSERT_TRUE(bw_vr_emulated_start());
        bw_vr_script_parse(script, "test.vrs");
        bw_vr_emu_state().pacing.uncapped = true;
        testing::internal::GetCapturedStdout();
    }
    // One game frame at the time: the runtime's frame, the play frame, the pad.
    pc_pad_status frameAt(double time, std::string* log = nullptr) {
        // The capture spans the whole frame, so a grab, a throw and its haptic line land in the
        // same text. Without a log argument the text is dropped.
        testing::internal::CaptureStdout();
        pcvr::FrameState& f = *bw_vr_frame();
        f.time = time;
        ++f.frameNumber;
        bw_vr_emu_frame();
        bw_play_frame();
        // The pads start at zero, so a bit found in the answer was set by this frame's fill.
        pc_pad_status pads[PC_PAD_CHANNELS] = {};
        bw_play_fill_pad(pads);
        const std::string out = testing::internal::GetCapturedStdout();
        if (log) *log += out;
        return pads[0];
    }
};

TEST_F(EmulatedControls, TheProfileGivesTheFamily) {
    struct Case {
        const char* profile;
        ControllerFamily family;
        bool stick;
    };
    // A null profile stands for the variable being unset, which gives the wand, the one family
    // here without a thumbstick.
    const Case cases[] = {{"index", ControllerFamily::Index, true},
                          {"touch", ControllerFamily::Touch, true},
                          {"frame", ControllerFamily::SteamFrame, true},
                          {nullptr, ControllerFamily::ViveWand, false}};
    for (const Case& c : cases) {
        zbtest::ScopedEnv env("ZIBBET_VR_EMU_CONTROLLER", c.profile);
        // SetUp's reset ran before the variable was set, so the emulator is reset again under the
        // new profile before it starts.
        bw_vr_emu_reset_for_tests();
        start("");
        EXPECT_EQ(bw_play_controller_family(1), c.family) << (c.profile ? c.profile : "unset");
        EXPECT_EQ(bw_play_has_thumbstick(0), c.stick);
    }
}

TEST_F(EmulatedControls, TheTestControllerMovesTheGloveRowButNotTheFamily) {
    zbtest::ScopedEnv profile("ZIBBET_VR_EMU_CONTROLLER", "touch");
    zbtest::ScopedEnv glove("ZIBBET_VR_TEST_CONTROLLER", "valve_controller_knu_1_0_right");
    bw_vr_emu_reset_for_tests();
    start("");
    EXPECT_EQ(bw_play_controller_family(1), ControllerFamily::Touch);
    // The glove row goes by the model name's front part: valve_controller_knu_1_0_right is matched
    // without its version and side.
    EXPECT_STREQ(bw_play_builtin_glove_fit(1).modelPrefix, "valve_controller_knu");
}

TEST_F(EmulatedControls, ScriptedKeysPlayThePadInMenusAndSwitchCaptainsInPlay) {
    zbtest::ScopedEnv profile("ZIBBET_VR_EMU_CONTROLLER", "touch");
    zbtest::ScopedEnv haptics("ZIBBET_VR_EMU_HAPTIC_LOG", "1");
    bw_vr_emu_reset_for_tests();
    start("at 0.5\nright trigger 0.7\nat 1.0\nright trigger 0\nright menu 1\nat 1.25\nright menu 0\n");
    std::string log;
    frameAt(0.25, &log);
    const pc_pad_status trigger = frameAt(0.5, &log);
    // The stand-in game is in play: the trigger goes to the hand play.
    EXPECT_EQ(trigger.buttons & PC_PAD_A, 0);
    EXPECT_TRUE(bw_play_in_play());
    uint16_t bits = 0;
    // The bits of all the frames are gathered, as the Y press need not fall in the frame of the
    // script's key. The menu button is down at 1.0 and 1.125 and up from 1.25 on.
    for (const double t : {0.75, 1.0, 1.125, 1.25, 1.375, 1.5, 1.625, 2.5}) bits |= frameAt(t, &log).buttons;
    EXPECT_EQ(bits & PC_PAD_Y, PC_PAD_Y);
    EXPECT_NE(log.find("[VR] captain switch: B\n"), std::string::npos);
    // The pulse comes at 1.25 s, the frame in which the button is let go, not at 1.0 s where it
    // went down.
    EXPECT_NE(log.find("[VR emu] haptic: right hand at 1.25 s"), std::string::npos) << log;
    char text[16];
    ASSERT_TRUE(bw_play_glyph_text('y', text, sizeof text));
    EXPECT_STREQ(text, "B");
}

// The game's side of a grab and a throw, recorded.
struct HandGame {
    // The colour held, or -1 for none. There is one record for both hands, which is enough as the
    // script moves only the right.
    int held = -1;
    struct Throw {
        int hand;
        float dirX, dirZ, distance;
    };
    std::vector<Throw> throws;
};
// The lambdas below capture nothing and reach the record through here. It outlives a test, so the
// test clears it first.
HandGame& handGame() {
    static HandGame g;
    return g;
}

TEST_F(EmulatedControls, AScriptedGrabSwingAndReleaseThrowOnceForward) {
    zbtest::ScopedEnv profile("ZIBBET_VR_EMU_CONTROLLER", "touch");
    zbtest::ScopedEnv haptics("ZIBBET_VR_EMU_HAPTIC_LOG", "1");
    handGame() = HandGame{};
    PlayNeighbours t{};
    // Both outputs are written before the refusal, so they are set on either path. A held Zibbet
    // answers -1, a free hand takes colour 1, the red one of the log line.
    t.takeOrCall = [](int, int, const float*, const float*, float, float, int, float, float, float, float* hop,
                      float* d) {
        *hop = *d = 0.0f;
        if (handGame().held >= 0) return -1;
        handGame().held = 1;
        return 1;
    };
    t.heldColour = [](int) { return handGame().held; };
    t.throwFromHand = [](int hand, float dirX, float dirZ, float distance, const float*, const float*, float, bool,
                         HandThrowResult* out) {
        *out = HandThrowResult{};
        out->flightTime = 1.0f;
        // Throwing empties the hand as well, so a second throw would need a second take.
        handGame().throws.push_back({hand, dirX, dirZ, distance});
        handGame().held = -1;
        return 1;
    };
    bw_play_set_neighbours(&t);
    // Keys 0.1 s apart: the right hand 0.4 m up and 0.4 m forward, a 5.7 m/s swing.
    start(
        "at 0\nright pose 0.2 1.0 -0.3\nat 0.5\nright trigger 0.8\nat 1.0\nright pose 0.2 1.0 -0.3\n"
        "at 1.1\nright pose 0.2 1.4 -0.7\nright trigger 0\n");
    std::string log;
    // Steps of 25 ms put about four frames into the 0.1 s swing. It covers the root of 0.4² +
    // 0.4², 0.566 m, hence 5.66 m/s in the log.
    for (double time = 0.0; time < 1.3; time += 0.025) frameAt(time, &log);
    // The neighbours are taken back before the ASSERT below, which would leave the test early.
    bw_play_set_neighbours(nullptr);
    ASSERT_EQ(handGame().throws.size(), 1u) << log;
    EXPECT_EQ(handGame().throws[0].hand, 1);
    // The swing rises as much as it goes forward, so a direction with the rise in it would have
    // -0.71 here; near -1 shows that the throw's direction is level.
    EXPECT_LT(handGame().throws[0].dirZ, -0.99f) << "forward";
    EXPECT_NE(log.find("[VR] grab: the right hand takes the red Zibbet it reaches for\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[VR] throw: right hand 5.66 m/s"), std::string::npos) << log;
    // The take's pulse where the hand closed, the throw's at the release.
    EXPECT_NE(log.find("[VR emu] haptic: right hand at 0.50 s"), std::string::npos) << log;
    EXPECT_NE(log.find("200 Hz, amplitude up to 0.70"), std::string::npos) << log;
}

} // namespace
