// The emulated headset: its start options and profiles, its pacing on a
// clock of the test's own, and what its frame step makes of key poses,
// scripted buttons and vibrations.
#include <gtest/gtest.h>

#include <cmath>

#include "pc_port/vr/vr_emulated.h"
#include "pc_port/vr/vr_frame.h"
#include "tests/pc_port/vr/vr_test_env.h"

namespace {

using zbtest::captureStdout;

// A clock that moves 1 microsecond at each reading and by the milliseconds slept.
struct FakeClock {
    // The clock's state is static because VrClock holds plain function pointers, which carry no
    // object. All tests of this file share it, and SetUp puts it back.
    static inline std::uint64_t now = 1;
    static inline std::uint64_t slept = 0;
    // The step at each reading is what lets a loop that spins on the counter come to its end; with
    // a standing clock it would run forever.
    static std::uint64_t counter() { return now += 1000; }
    // One tick is one nanosecond, so the numbers added to `now` are nanoseconds.
    static std::uint64_t frequency() { return 1000000000ull; }
    static void delay(std::uint32_t ms) {
        now += std::uint64_t(ms) * 1000000ull;
        slept += ms;
    }
};
const VrClock kFakeClock = {FakeClock::counter, FakeClock::frequency, FakeClock::delay};

// Tests set their variables first, then call start() or scripted(), which read them, and then step
// with frameAt(). That drives the emulator's frame step alone at a time of the test's choosing;
// tests of pacing or of the whole runtime frame call those functions themselves.
class VrEmulated : public zbtest::VrTest {
protected:
    void SetUp() override {
        VrTest::SetUp();
        // A value left in the shell that runs the tests would otherwise choose another headset,
        // rate or controller.
        for (const char* name :
             {"ZIBBET_VR_EMU_HMD", "ZIBBET_VR_EMU_HZ", "ZIBBET_VR_EMU_JITTER", "ZIBBET_VR_EMU_CONTROLLER",
              "ZIBBET_VR_EMU_DRIVER", "ZIBBET_VR_EMU_UNCAPPED", "ZIBBET_VR_EMU_HAPTIC_LOG", "ZIBBET_VR_SCRIPT_PACE",
              "ZIBBET_VR_EMU_FRAME_CLOCK", "ZIBBET_VR_TEST_SETTINGS", "ZIBBET_VR_TEST_ANISO"})
            env_.unset(name);
        // The emulator's state is global, so a script or pacing from an earlier test would carry
        // on into this one.
        bw_vr_emu_reset_for_tests();
        FakeClock::now = 1;
        FakeClock::slept = 0;
    }
    void TearDown() override {
        // Takes the fake clock out again, so that later tests do not run on a time that nobody
        // moves.
        bw_vr_set_clock(nullptr);
        bw_vr_emu_reset_for_tests();
        VrTest::TearDown();
    }
    // Returns what the start printed, which is how tests see the options it understood. A refused
    // start fails the test but does not end it.
    std::string start() {
        return captureStdout([] { EXPECT_TRUE(bw_vr_emulated_start()); });
    }
    // A started, unpaced emulated headset with a script of `text`.
    void scripted(const std::string& text) {
        start();
        captureStdout([&] { bw_vr_script_parse(text, "test.vrs"); });
        // Without this a step that paces itself would wait for the display.
        bw_vr_emu_state().pacing.uncapped = true;
    }
    // The new frame number matters as much as the time: the script's clock moves once per frame
    // number. Speeds come from the difference to the frame before, so the times a test passes
    // decide them. The returned text is this one frame's log.
    std::string frameAt(double time) {
        pcvr::FrameState& f = *bw_vr_frame();
        f.time = time;
        ++f.frameNumber;
        return captureStdout([] { bw_vr_emu_frame(); });
    }
    // 0 is the left hand, 1 the right.
    pcvr::HandState& hand(int h) { return bw_vr_frame()->hands[h]; }
};

// An amplitude above 2.5 is held to 2.5 and a negative one to 0. The part after the colon is read
// on its own: "-3:2" has no jitter but still misses every second frame.
TEST_F(VrEmulated, JitterIsHeldAndMissesCounted) {
    struct Case {
        const char* text;
        double amplitude;
        int missEvery;
    } const cases[] = {{"4", 2.5, 0}, {"1.5:0", 1.5, 0}, {"0.5:7", 0.5, 7}, {"-3:2", 0.0, 2}, {"x", 0.0, 0}};
    for (const Case& c : cases) {
        // Neither start value is an expected result, so an output that was not written shows up.
        double a = -1.0;
        std::int32_t n = -1;
        bw_vr_emu_parse_jitter(c.text, a, n);
        EXPECT_DOUBLE_EQ(a, c.amplitude) << c.text;
        EXPECT_EQ(n, c.missEvery) << c.text;
    }
    env_.set("ZIBBET_VR_EMU_JITTER", "0.5:7");
    EXPECT_NE(start().find("frame starts +-0.5 ms, a missed vsync every 7 frames\n"), std::string::npos);
}

// Both 60 and 120 are taken as given. A rate outside the range is not moved to the nearest limit
// but replaced by 90: 59.9 gives 90, not 60.
TEST_F(VrEmulated, TheRefreshRateTakesOnlySixtyToTwoHundredForty) {
    struct Case {
        const char* hz;
        float expected;
    } const cases[] = {{"59.9", 90.0f}, {"241", 90.0f}, {"120", 120.0f}, {"60", 60.0f}, {"abc", 90.0f}};
    for (const Case& c : cases) {
        env_.set("ZIBBET_VR_EMU_HZ", c.hz);
        // Started again without a reset in between, so each start has to read the variable anew.
        start();
        EXPECT_FLOAT_EQ(bw_vr_frame()->refreshHz, c.expected) << c.hz;
    }
    // The rate variable holds for a named profile too, not just for the default one.
    env_.set("ZIBBET_VR_EMU_HZ", "120");
    env_.set("ZIBBET_VR_EMU_HMD", "frame");
    EXPECT_NE(start().find("Steam Frame sized profile, 2160x2160 per eye at 120 Hz"), std::string::npos);
    EXPECT_EQ(bw_vr_frame()->eyeWidth, 2160u);
}

TEST_F(VrEmulated, ProfileNamesMatchExactly) {
    // The capital letter makes the name unknown. That is no error: the start goes on with the
    // default profile, 1512 pixels wide with the left eye 31.5 mm left of the head's centre.
    env_.set("ZIBBET_VR_EMU_HMD", "Vive");
    const std::string out = start();
    EXPECT_EQ(out.find("HTC Vive"), std::string::npos);
    EXPECT_EQ(bw_vr_frame()->eyeWidth, 1512u);
    EXPECT_FLOAT_EQ(bw_vr_frame()->eyes[0].eyeToHead.m[0][3], -0.0315f);
    EXPECT_NE(out.find("[VR] headset driver \"emulator\": wired"), std::string::npos);
    EXPECT_NE(out.find("emulated headset (idle pose)"), std::string::npos);
    EXPECT_EQ(bw_vr_backend(), pcvr::Backend::Emulated);
}

TEST_F(VrEmulated, TheControllerProfileNamesItsFamily) {
    env_.set("ZIBBET_VR_EMU_CONTROLLER", "touch");
    const std::string out = start();
    EXPECT_NE(out.find("[VR] emulator: Quest Touch controllers (thumbsticks), render models "
                       "oculus_quest2_controller_left / oculus_quest2_controller_right\n"),
              std::string::npos);
    // The model can also be asked for by hand, here 1 for the right one, and agrees with the
    // printed line.
    EXPECT_EQ(bw_vr_controller_model(1), "oculus_quest2_controller_right");
}

// Paces without starting the headset, as pacing needs just its own state and the clock. Of the
// nine differences between ten frames, those at i = 4 and i = 9 are 2, so the last index lies 11
// after the first.
TEST_F(VrEmulated, EveryNthPacedFrameSkipsAPeriod) {
    bw_vr_set_clock(&kFakeClock);
    pcvr::EmuState& emu = bw_vr_emu_state();
    emu.pacing.missEvery = 5;
    std::vector<std::int64_t> indices;
    for (int i = 0; i < 10; ++i) indices.push_back(bw_vr_emu_pace());
    for (std::size_t i = 1; i < indices.size(); ++i)
        EXPECT_EQ(indices[i] - indices[i - 1], ((i + 1) % 5 == 0) ? 2 : 1) << i; // the fifth frame waits two periods
}

// A frame begins 3 ms before its vsync. At 90 Hz the frame with index 2 starts at 22.222 - 3 =
// 19.222 ms after the epoch.
TEST_F(VrEmulated, PacedFramesStartAMarginBeforeTheirBoundary) {
    bw_vr_set_clock(&kFakeClock);
    pcvr::EmuState& emu = bw_vr_emu_state();
    const double T = 1.0 / 90.0, m = 0.003;
    // The first call sets the epoch that the later starts are measured from, so it has to come
    // before the epoch is read.
    bw_vr_emu_pace();
    const std::uint64_t epoch = emu.pacing.epoch;
    for (int i = 0; i < 5; ++i) {
        bw_vr_emu_pace();
        // Reads `now` directly, because counter() would move the clock by another microsecond.
        const double at = double(FakeClock::now - epoch) / 1e9;
        // The 5 microseconds of tolerance leave room for the clock's own step at each reading.
        EXPECT_NEAR(at, double(emu.pacing.lastIndex) * T - m, 5e-6);
    }
    EXPECT_GT(FakeClock::slept, 0u); // it sleeps most of the wait
}

TEST_F(VrEmulated, TheIdlePosesHoldStill) {
    start();
    frameAt(0.0);
    EXPECT_TRUE(bw_vr_frame()->head.tracked);
    EXPECT_NEAR(bw_vr_frame()->head.pose.m[1][3], 1.65f, 1e-6f);
    EXPECT_NEAR(hand(0).grip.pose.m[0][3], -0.22f, 1e-6f);
    // Pitched 30 degrees down: forward (-z) tips towards -y by sin 30.
    EXPECT_NEAR(-hand(1).grip.pose.m[1][2], -0.5f, 1e-6f);
    EXPECT_TRUE(hand(0).connected);
    // A second frame half a second later would show any drift of the idle pose as a speed.
    frameAt(0.5);
    EXPECT_FLOAT_EQ(bw_vr_frame()->head.velocity[1], 0.0f);
}

TEST_F(VrEmulated, KeysInterpolateAndGiveVelocity) {
    // A key holds the position and then the angles in degrees. The head goes from x = 0 to x = 1
    // while it turns by 90 degrees, all within one second.
    scripted("head 0 1 0 0 0\nat 1\nhead 1 1 0 90 0\n");
    frameAt(0.0);
    EXPECT_FLOAT_EQ(bw_vr_frame()->head.velocity[0], 0.0f); // the first frame has no previous pose
    frameAt(0.5);
    EXPECT_NEAR(bw_vr_frame()->head.pose.m[0][3], 0.5f, 1e-5f);
    // (0.5 - 0) metres in 0.5 s make 1 metre per second.
    EXPECT_NEAR(bw_vr_frame()->head.velocity[0], 1.0f, 1e-4f);
    // Yaw 45 degrees half way: the rotation's first row (cos, 0, sin).
    EXPECT_NEAR(bw_vr_frame()->head.pose.m[0][0], std::cos(3.14159265f / 4.0f), 1e-5f);
    // After the last key the pose stays there and is not carried on past it.
    frameAt(2.0);
    EXPECT_NEAR(bw_vr_frame()->head.pose.m[0][3], 1.0f, 1e-6f);
}

// The limit itself does not count: 0.95 leaves the button up and 0.951 presses it. The analogue
// value is passed on in both cases.
TEST_F(VrEmulated, TheTriggerIsDownOnlyAboveNinetyFive) {
    scripted("left trigger 0.95\nat 1\nleft trigger 0.951\n");
    frameAt(0.0);
    EXPECT_FALSE(hand(0).triggerButton.down);
    EXPECT_FLOAT_EQ(hand(0).trigger, 0.95f);
    frameAt(1.0);
    EXPECT_TRUE(hand(0).triggerButton.pressed);
}

// With the default controller a moved pad reports its position but no touch. With a thumbstick
// controller, being away from the centre counts as a touch, and the deflection 1.2 is cut to 1.
TEST_F(VrEmulated, ThumbsticksAreHeldToLengthOneAndTouchedWhenMoved) {
    scripted("left pad 0.3 0\n");
    frameAt(0.0);
    EXPECT_FLOAT_EQ(hand(0).stick[0], 0.3f);
    EXPECT_FALSE(hand(0).padTouch.down);

    // The controller is chosen at the start, so the second half needs a clean state and a new
    // start; without the reset the first script would still be there.
    bw_vr_emu_reset_for_tests();
    env_.set("ZIBBET_VR_EMU_CONTROLLER", "index");
    scripted("left pad 1.2 0\n");
    frameAt(0.0);
    EXPECT_FLOAT_EQ(hand(0).stick[0], 1.0f);
    EXPECT_TRUE(hand(0).padTouch.down);
}

// "inf" and "nan" do parse as floating-point numbers, yet they must read as zero like plain
// letters, or they would spread into everything computed from the stick.
TEST_F(VrEmulated, AnAxisThatIsNoNumberReadsZero) {
    env_.set("ZIBBET_VR_EMU_CONTROLLER", "index");
    scripted("left pad x inf\nleft trigger nan\n");
    frameAt(0.0);
    EXPECT_FLOAT_EQ(hand(0).stick[0], 0.0f);
    EXPECT_FLOAT_EQ(hand(0).stick[1], 0.0f);
    EXPECT_FLOAT_EQ(hand(0).trigger, 0.0f);
}

// The script does not lift the click itself. Ending the touch must bring the stick to the centre
// and release the click as well, since a thumb that has let go can do neither.
TEST_F(VrEmulated, LettingGoOfAThumbstickCentresIt) {
    env_.set("ZIBBET_VR_EMU_CONTROLLER", "index");
    scripted("left pad 0.5 0.5\nleft padclick 1\nat 1\nleft padtouch 0\n");
    frameAt(0.0);
    EXPECT_TRUE(hand(0).padClick.down);
    frameAt(1.0);
    EXPECT_FLOAT_EQ(hand(0).stick[0], 0.0f);
    EXPECT_FALSE(hand(0).padClick.down);
}

TEST_F(VrEmulated, TrackingAndConnectionAreScripted) {
    // An event fires after the frame's poses: it shows from the next frame on.
    scripted("left tracked 0\nat 1\nleft tracked 1\nleft connected 0\n");
    // The event at time 0 fires in the first frame, so the second one is needed to see the hand
    // untracked.
    frameAt(0.0);
    frameAt(0.5);
    EXPECT_FALSE(hand(0).grip.tracked);
    EXPECT_FALSE(hand(0).aim.tracked);
    EXPECT_TRUE(hand(0).connected);
    frameAt(1.0);
    frameAt(1.5);
    EXPECT_FALSE(hand(0).connected);
    // The script turned tracking back on in the same step as it disconnected the controller, but a
    // disconnected controller still counts as untracked.
    EXPECT_FALSE(hand(0).grip.tracked);
    EXPECT_NEAR(hand(0).grip.pose.m[0][3], -0.22f, 1e-6f); // the pose still follows its key
}

// The d-pad is scripted on the left hand and read on the right hand's stick. The unknown field on
// the second line is logged and skipped, and the rest of the script still works.
TEST_F(VrEmulated, TheDpadBecomesTheStickHandsDeflection) {
    scripted("left dpad_left 1\nright bogus 1\n");
    const std::string out = frameAt(0.0);
    EXPECT_FLOAT_EQ(hand(1).stick[0], -1.0f);
    EXPECT_NE(out.find("[VR] script: unknown field 'bogus'\n"), std::string::npos);
}

TEST_F(VrEmulated, PulsesCloseTogetherMakeOneLogLine) {
    env_.set("ZIBBET_VR_EMU_HAPTIC_LOG", "1");
    scripted("");
    frameAt(0.0);
    std::string out;
    for (double t : {1.0, 1.1, 1.2}) {
        out += frameAt(t);
        // Sent after the frame, so the pulse carries that frame's time.
        bw_vr_haptic_pulse(0, 0.05f, 160.0f, 0.4f);
    }
    out += frameAt(1.3);
    EXPECT_EQ(out, "");
    out = frameAt(1.36);
    EXPECT_EQ(out,
              "[VR emu] haptic: left hand at 1.00 s, 0.20 s long, 3 pulses, 160-160 Hz, amplitude up to 0.40 "
              "(longest pulse 0.050 s)\n");
    // A lone pulse has no distance to another one, hence the length 0.00, and it is counted in the
    // singular.
    frameAt(2.0);
    bw_vr_haptic_pulse(1, 0.1f, 200.0f, 1.0f);
    EXPECT_NE(frameAt(2.5).find("right hand at 2.00 s, 0.00 s long, 1 pulse, "), std::string::npos);
}

// A pace of 10 lets the script move on by at most 1/10 s per frame. The frame from 5.0 to 6.0 s
// counts as 0.1, while the next one, 0.05 s long, counts in full: 0.15.
TEST_F(VrEmulated, AFramePacedScriptAdvancesAtMostItsPace) {
    env_.set("ZIBBET_VR_SCRIPT_PACE", "10");
    start();
    pcvr::EmuState& emu = bw_vr_emu_state();
    EXPECT_DOUBLE_EQ(emu.clock.pace, 0.0); // without a script it is not read
    // Set by hand, because the start above ran without a script and left the variable alone.
    emu.clock.pace = 10.0;
    pcvr::FrameState& f = *bw_vr_frame();
    f.time = 5.0;
    f.frameNumber = 1;
    // The first reading fixes the script's zero at this frame, although the headset's time is
    // already 5 s.
    EXPECT_DOUBLE_EQ(bw_vr_script_time(), 0.0);
    f.time = 6.0;
    f.frameNumber = 2;
    EXPECT_NEAR(bw_vr_script_time(), 0.1, 1e-12);
    EXPECT_NEAR(bw_vr_script_time(), 0.1, 1e-12); // one frame, one reading
    f.time = 6.05;
    f.frameNumber = 3;
    EXPECT_NEAR(bw_vr_script_time(), 0.15, 1e-12);
}

TEST_F(VrEmulated, TheVrStartChoosesTheEmulatedHeadset) {
    env_.set("ZIBBET_VR", "emulate");
    // The real clock is in use here; uncapped, the two ticks below do not wait for a display.
    env_.set("ZIBBET_VR_EMU_UNCAPPED", "1");
    const std::string out = runStart();
    EXPECT_TRUE(started_);
    EXPECT_EQ(bw_vr_backend(), pcvr::Backend::Emulated);
    EXPECT_NE(out.find("[VR] emulated headset (idle pose)"), std::string::npos) << out;
    captureStdout([] {
        bw_vr_tick();
        bw_vr_tick();
    });
    EXPECT_EQ(bw_vr_frame()->frameNumber, 2u);
    EXPECT_TRUE(bw_vr_frame()->hands[1].connected);
}

// The emulator has no compositor to hand pictures to. A loading frame counts as one more paced
// frame, so a long load keeps the display's rhythm.
TEST_F(VrEmulated, LoadingFramesKeepTheEmulatedDisplaysPace) {
    start();
    // Put in after the start, so that the frames below are the first to run on it.
    bw_vr_set_clock(&kFakeClock);
    captureStdout([] { bw_vr_runtime_frame(); });
    const std::int64_t before = bw_vr_emu_state().pacing.frames;
    FakeClock::now += 200000000ull; // 200 ms inside one game frame: a load
    EXPECT_TRUE(bw_vr_loading_frame(0, 0, pcvr::kIdentity34));
    EXPECT_EQ(bw_vr_emu_state().pacing.frames, before + 1);
    // Once the frame is marked as ended, no loading frame may follow, however long ago it started.
    bw_vr_end_frame_in_progress();
    EXPECT_FALSE(bw_vr_loading_frame(0, 0, pcvr::kIdentity34));
}

// The headset's time of each frame when the clock between frame starts
// moves by 10 ms, then 400 ms (a frame of a crowded machine), then 30 ms:
// the clock's seconds, or with ZIBBET_VR_EMU_FRAME_CLOCK the steps the game
// took (each frame the last one's step later), whatever the clock did. The
// script's clock, which its timed steps wait on, follows the headset's.
TEST_F(VrEmulated, TheFrameClockCountsTheGamesStepsInsteadOfTheClock) {
    struct Case {
        const char* frameClock;
        bool byFrames;
    };
    for (const Case c : {Case{nullptr, false}, Case{"0", false}, Case{"1", true}}) {
        SCOPED_TRACE(c.frameClock ? c.frameClock : "unset");
        // The rounds share global state, so both the emulator and the frame record go back to
        // their beginnings before the variable is read again by start().
        bw_vr_emu_reset_for_tests();
        bw_vr_reset_frame_state();
        if (c.frameClock)
            env_.set("ZIBBET_VR_EMU_FRAME_CLOCK", c.frameClock);
        else
            env_.unset("ZIBBET_VR_EMU_FRAME_CLOCK");
        const std::string out = start();
        EXPECT_EQ(out.find("the headset's clock goes by frames") != std::string::npos, c.byFrames) << out;
        // Uncapped, the emulator adds no sleep, and the clock moves by the steps below plus its
        // microsecond per reading.
        bw_vr_emu_state().pacing.uncapped = true;
        bw_vr_set_clock(&kFakeClock);
        // Makes the present moment the zero of the headset's time, to match `before` starting at
        // 0. Forgetting the frame start then keeps the first frame from being measured against an
        // older one.
        bw_vr_set_start_counter(FakeClock::now);
        bw_vr_forget_frame_start();
        const pcvr::FrameState& f = *bw_vr_frame();
        // In the frame-clock case the time moves by the step of the frame before, so that step is
        // remembered from round to round.
        double before = 0.0, stepBefore = double(f.dt);
        std::uint64_t wallBefore = FakeClock::now;
        for (const std::uint64_t ms : {10ull, 400ull, 30ull, 10ull}) {
            FakeClock::now += ms * 1000000ull;
            captureStdout([] { bw_vr_runtime_frame(); });
            if (c.byFrames) {
                EXPECT_NEAR(f.time - before, stepBefore, 1e-9) << ms << " ms";
            } else {
                // The wider tolerance takes in the microseconds that the readings themselves add.
                EXPECT_NEAR(f.time - before, double(FakeClock::now - wallBefore) / 1e9, 1e-4) << ms << " ms";
            }
            EXPECT_NEAR(bw_vr_script_time(), f.time - bw_vr_emu_state().clock.start, 1e-12);
            before = f.time;
            stepBefore = double(f.dt);
            wallBefore = FakeClock::now;
        }
        // The crowded frame counted only the game's longest step.
        if (c.byFrames) {
            // The clock moved 450 ms in all. Four frames of at most 0.05 s each stay below 0.2 s,
            // so the 400 ms frame cannot have counted in full.
            EXPECT_LT(f.time, 4 * 0.05);
        }
    }
}

TEST_F(VrEmulated, TheRuntimeFrameStepsTheEmulatedHeadset) {
    start();
    bw_vr_emu_state().pacing.uncapped = true;
    captureStdout([] { bw_vr_runtime_frame(); });
    EXPECT_TRUE(bw_vr_frame()->head.tracked);
    // The flag was set on the emulator's pacing and is read from the frame timing: the runtime
    // frame has to carry it over.
    EXPECT_TRUE(bw_vr_frame_timing().uncapped);
}

} // namespace
