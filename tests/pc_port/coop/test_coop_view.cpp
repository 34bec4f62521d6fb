// Player 2's monitor view: the rate's numbers from the headset's refresh
// rate, its windows stepping down and up (with the doubled waits), the
// test switch that holds it; the viewport hook's routing of the section's
// passes over a scripted monitor target; and the HUD's second pass with the
// screen fade, by pixels in the real monitor target.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "QSystem/Q2D/Q2DGrafContext.h"
#include "pc_port/coop/coop_notes.h"
#include "pc_port/coop/coop_session.h"
#include "pc_port/coop/coop_view.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_uniforms.h"
#include "pc_port/present/screen_map.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_controls/hand_play.h"
#include "pc_port/vr_render/coop_target.h"
#include "pc_port/vr_render/vr_render_testing.h"
#include "tests/support/child_process.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/SysShape/hooks/vr.h"
#include "tests/support/gl_fixture.h"

namespace {

// ---- the rate ----

struct RateRun {
    CoopViewRate rate;
    std::uint64_t frame = 10;
    double hz = 90.0;
    std::string log;

    // The stage's two-second warm-up, not counted.
    void warmUp() {
        const CoopRateNumbers n = bw_coop_rate_numbers(hz);
        for (int i = 0; i < n.window; ++i) step(1);
    }
    void step(int periods) {
        CoopRateFrame f;
        f.frame = frame++;
        f.periods = periods;
        f.stageKey = 7;
        f.refreshHz = hz;
        bw_coop_rate_measure(rate, f, true);
    }
    // One whole window with `late` late frames first.
    void window(int late) {
        const CoopRateNumbers n = bw_coop_rate_numbers(hz);
        testing::internal::CaptureStdout();
        for (int i = 0; i < n.window; ++i) step(i < late ? 2 : 1);
        log += testing::internal::GetCapturedStdout();
    }
};

struct CoopRate : testing::Test {
    void SetUp() override {
        unsetenv("BRIMWATER_COOP_TEST_RATE");
        bw_vr_state_reset_for_tests();
        bw_coop_notes_reset_for_test();
    }
    void TearDown() override {
        unsetenv("BRIMWATER_COOP_TEST_RATE");
        bw_vr_state_reset_for_tests();
        bw_coop_notes_reset_for_test();
    }
};

TEST_F(CoopRate, TheWindowAndItsLateFramesFollowTheHeadsetsRate) {
    const struct {
        double hz;
        int window, late, stall;
        double printed;
    } cases[] = {
        {90.0, 180, 6, 45, 90.0}, {72.0, 144, 5, 36, 72.0}, {120.0, 240, 8, 60, 120.0},
        {30.0, 60, 3, 15, 30.0},  {0.0, 180, 6, 45, 90.0},  {1000.0, 180, 6, 45, 90.0},
    };
    for (const auto& c : cases) {
        const CoopRateNumbers n = bw_coop_rate_numbers(c.hz);
        EXPECT_EQ(n.window, c.window) << c.hz;
        EXPECT_EQ(n.lateLimit, c.late) << c.hz;
        EXPECT_EQ(n.stall, c.stall) << c.hz;
        EXPECT_EQ(n.hz, c.printed) << c.hz;
    }
}

// A window with C late frames halves the view, one with fewer does not.
TEST_F(CoopRate, AWindowWithTheLateLimitHalvesTheView) {
    const struct {
        double hz;
        int late;
        int state;
    } cases[] = {
        {90.0, 6, kCoopHalfRate}, {90.0, 5, kCoopEveryFrame}, {72.0, 5, kCoopHalfRate}, {72.0, 4, kCoopEveryFrame}};
    for (const auto& c : cases) {
        RateRun run;
        run.hz = c.hz;
        run.warmUp();
        run.window(c.late);
        EXPECT_EQ(run.rate.state, c.state) << c.hz << " Hz, " << c.late << " late";
        EXPECT_NE(run.log.find("[VR coop] perf: player 2's view every frame"), std::string::npos) << run.log;
    }
    RateRun run;
    run.warmUp();
    run.window(6);
    EXPECT_NE(run.log.find("[VR coop] player 2's view: every frame -> every other frame (6 of 180 headset frames "
                           "late)\n"),
              std::string::npos)
        << run.log;
}

// The warm-up of a new stage is not counted: late frames there change
// nothing.
TEST_F(CoopRate, TheStagesWarmUpIsNotCounted) {
    RateRun run;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 180; ++i) run.step(2);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(run.rate.state, kCoopEveryFrame);
    EXPECT_EQ(run.rate.windowFrames, 0);
}

// At least half of the frames late ends the window early: 18 late frames in a
// row at 90 Hz.
TEST_F(CoopRate, AWindowOfMostlyLateFramesEndsEarly) {
    RateRun run;
    run.warmUp();
    testing::internal::CaptureStdout();
    for (int i = 0; i < 17; ++i) run.step(2);
    EXPECT_EQ(run.rate.state, kCoopEveryFrame);
    run.step(2);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(run.rate.state, kCoopHalfRate);
    EXPECT_NE(log.find("(18 of 18 headset frames late)"), std::string::npos) << log;
}

// Eight clean windows at half rate return to every frame; failing the next
// window there says " again" and doubles the wait to 16.
TEST_F(CoopRate, EightCleanWindowsStepUpAndFailingAgainDoublesTheWait) {
    RateRun run;
    run.warmUp();
    run.window(6);
    ASSERT_EQ(run.rate.state, kCoopHalfRate);
    for (int i = 0; i < 7; ++i) run.window(0);
    EXPECT_EQ(run.rate.state, kCoopHalfRate);
    run.window(0);
    EXPECT_EQ(run.rate.state, kCoopEveryFrame);
    EXPECT_TRUE(run.rate.again);
    EXPECT_NE(run.log.find("every other frame -> every frame (no late frames at half rate: trying every frame "
                           "again)"),
              std::string::npos);
    run.log.clear();
    run.window(6);
    EXPECT_EQ(run.rate.state, kCoopHalfRate);
    EXPECT_NE(run.log.find("(6 of 180 headset frames late again)"), std::string::npos) << run.log;
    EXPECT_EQ(run.rate.cleanNeeded, 16);
    for (int i = 0; i < 15; ++i) run.window(0);
    EXPECT_EQ(run.rate.state, kCoopHalfRate);
    run.window(0);
    EXPECT_EQ(run.rate.state, kCoopEveryFrame);
}

// A clean window at every frame forgets the step up: the next failure is a
// first one again.
TEST_F(CoopRate, ACleanWindowAtEveryFrameClearsAgain) {
    RateRun run;
    run.warmUp();
    run.window(6);
    for (int i = 0; i < 8; ++i) run.window(0);
    ASSERT_TRUE(run.rate.again);
    run.window(0);
    EXPECT_FALSE(run.rate.again);
    run.window(6);
    EXPECT_EQ(run.rate.cleanNeeded, 8);
}

// Late at half rate turns the view off with a note to each player; late on
// the mirror too is not the view's doing, so the next quiet window brings it
// back at half rate at once.
TEST_F(CoopRate, LateAtHalfRateMirrorsAndLateOnTheMirrorComesBackAtOnce) {
    bw_vr_set_backend(pcvr::Backend::Emulated);
    RateRun run;
    run.warmUp();
    run.window(6);
    run.window(6);
    EXPECT_EQ(run.rate.state, kCoopMirror);
    EXPECT_NE(run.log.find("every other frame -> off (the headset mirror) (6 of 180 headset frames late at half "
                           "rate; the headset keeps its 90 Hz)"),
              std::string::npos)
        << run.log;
    EXPECT_EQ(bw_coop_note(CoopNoteWhere::headset).title, "Monitor: your view");
    EXPECT_NE(bw_coop_note(CoopNoteWhere::headset).body.find("keep the headset at 90 Hz."), std::string::npos);
    EXPECT_EQ(bw_coop_note(CoopNoteWhere::monitor).title, "Showing the headset's view");
    run.log.clear();
    run.window(6);
    EXPECT_TRUE(run.rate.mirrorLate);
    EXPECT_NE(run.log.find("headset frames are late on the mirror too: not player 2's view's doing"),
              std::string::npos);
    run.window(0);
    EXPECT_EQ(run.rate.state, kCoopHalfRate);
    EXPECT_FALSE(run.rate.mirrorLate);
}

// Off for 30 quiet windows, then half rate; the next wait is 60.
TEST_F(CoopRate, AQuietMinuteOnTheMirrorTriesHalfRateAndDoublesTheWait) {
    RateRun run;
    run.warmUp();
    run.window(6);
    run.window(6);
    ASSERT_EQ(run.rate.state, kCoopMirror);
    for (int i = 0; i < 29; ++i) run.window(2);
    EXPECT_EQ(run.rate.state, kCoopMirror);
    run.window(2);
    EXPECT_EQ(run.rate.state, kCoopHalfRate);
    EXPECT_EQ(run.rate.offNeeded, 60);
}

// With the test switch's "full" nothing is counted: no state change and no
// perf line, whatever the frames.
TEST_F(CoopRate, TheTestSwitchFullCountsNothing) {
    setenv("BRIMWATER_COOP_TEST_RATE", "full", 1);
    RateRun run;
    run.warmUp();
    for (int i = 0; i < 4; ++i) run.window(180);
    EXPECT_EQ(run.rate.state, kCoopEveryFrame);
    EXPECT_EQ(run.rate.windowFrames, 0);
    EXPECT_EQ(run.log.find("perf:"), std::string::npos) << run.log;
}

// A stall (a load) pushes the measure half a second on; a capture's frame
// and the next one are not counted.
TEST_F(CoopRate, StallsAndCapturesAreNotCounted) {
    RateRun run;
    run.warmUp();
    run.step(9);
    EXPECT_EQ(run.rate.windowFrames, 0);
    for (int i = 0; i < 44; ++i) run.step(1);
    EXPECT_EQ(run.rate.windowFrames, 0) << "within the stall's half second";
    run.step(1);
    EXPECT_EQ(run.rate.windowFrames, 1);
    run.rate.captureFrame = run.frame;
    run.step(2);
    run.step(2);
    EXPECT_EQ(run.rate.windowFrames, 1);
    EXPECT_EQ(run.rate.windowLate, 0);
}

// ---- the viewport hook over a scripted target ----

struct Target {
    bool hasSize = true;
    bool makes = true;
    bool binds = true;
    bool bound = false;
    int bindCalls = 0;
    int gloves = 0;
    std::vector<std::string> marks;
};
Target g_target;

CoopViewCalls scriptedTarget() {
    CoopViewCalls c{};
    c.windowViewSize = [](std::int32_t* w, std::int32_t* h) {
        *w = 640;
        *h = 360;
        return g_target.hasSize;
    };
    c.makeTarget = [](std::int32_t, std::int32_t) { return g_target.makes; };
    c.bind = [] {
        ++g_target.bindCalls;
        g_target.bound = g_target.binds;
        return g_target.binds;
    };
    c.bound = [] { return g_target.bound; };
    c.unbindIfBound = [] { g_target.bound = false; };
    c.debugBind = [](const char* label) { g_target.marks.push_back(label); };
    c.drawFlatGloves = [] { ++g_target.gloves; };
    return c;
}

CoopSnapshot g_snap;

CoopSessionCalls sessionWithRecord() {
    CoopSessionCalls c = bw_coop_session_calls();
    c.fillSnapshot = [](CoopSnapshot& r) {
        r = g_snap;
        return true;
    };
    c.captainModel = [](int player) { return player; };
    return c;
}

struct CoopViewHook : testing::Test {
    CoopSessionCalls savedSession{};
    void SetUp() override {
        unsetenv("BRIMWATER_COOP_VIEW");
        unsetenv("BRIMWATER_COOP_TEST_RATE");
        zbtest::fake::reset_all();
        bw_vr_state_reset_for_tests();
        bw_vr_set_backend(pcvr::Backend::Emulated);
        bw_coop_session_reset_for_test();
        bw_coop_view_reset_for_test();
        savedSession = bw_coop_session_calls();
        bw_coop_set_session_calls(sessionWithRecord());
        g_target = Target{};
        bw_coop_set_view_calls(nullptr);
        const CoopViewCalls calls = scriptedTarget();
        bw_coop_set_view_calls(&calls);
        g_snap = CoopSnapshot{};
        g_snap.story = true;
        g_snap.active = g_snap.split = true;
        g_snap.viewportVisible[0] = g_snap.viewportVisible[1] = true;
        g_snap.stageKey = 3;
        // The flat gloves bring the hand play in, so its own answer to "in
        // play" is the one asked.
        bw_play_state().inPlay = true;
        testing::internal::CaptureStdout();
    }
    void TearDown() override {
        testing::internal::GetCapturedStdout();
        bw_coop_set_session_calls(savedSession);
        bw_coop_view_reset_for_test();
        bw_vr_state_reset_for_tests();
        unsetenv("BRIMWATER_COOP_VIEW");
    }
    std::string log() {
        captured += testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        return captured;
    }
    // One frame's passes in the section's order; the answers for viewport 1
    // in passes 0, 1 and 2.
    std::vector<int> frame() {
        ++bw_vr_frame()->frameNumber;
        std::vector<int> one;
        bw_coop_viewport_hook(0, 0);
        one.push_back(bw_coop_viewport_hook(1, 0));
        bw_coop_viewport_hook(0, 1);
        one.push_back(bw_coop_viewport_hook(1, 1));
        bw_coop_viewport_hook(0, 2);
        one.push_back(bw_coop_viewport_hook(1, 2));
        bw_coop_viewport_hook(-1, 3);
        return one;
    }
    std::string captured;
};

// In co-op every pass of viewport 1 goes into the monitor target, the
// gloves once a frame in its effects pass; viewport 0 and the frame's end
// unbind it, and the start line names both players once.
TEST_F(CoopViewHook, PlayerTwosPassesGoIntoTheMonitorTargetAndTheGlovesOnce) {
    EXPECT_EQ(frame(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(g_target.marks, (std::vector<std::string>{"world", "effects", "after the gloves", "gauges"}));
    EXPECT_EQ(g_target.gloves, 1);
    EXPECT_FALSE(g_target.bound) << "the frame's last stage ends the stretch";
    EXPECT_EQ(bw_coop_viewport_hook(1, 1), 0);
    EXPECT_EQ(g_target.gloves, 1) << "a second effects pass in the frame draws no second pair";
    EXPECT_TRUE(bw_coop_drawing_monitor_view());
    bw_coop_viewport_hook(0, 2);
    EXPECT_FALSE(bw_coop_drawing_monitor_view()) << "player 1's viewport never draws into the monitor target";
    EXPECT_TRUE(bw_coop_view_frame().worldDrawn);
    frame();
    EXPECT_EQ(bw_coop_view_frame().lastDrawnFrame + 1, bw_vr_frame()->frameNumber);
    const std::string out = log();
    const std::string line =
        "[VR coop] co-op in VR: Kestor in the headset, Wemmet (player 2) on the monitor with his own view\n";
    EXPECT_NE(out.find(line), std::string::npos) << out;
    EXPECT_EQ(out.find(line), out.rfind(line)) << "once a run";
}

// At half rate the view is never due two frames in a row, and a frame that
// is not due skips viewport 1 in every pass and never binds the monitor
// target, not even for the HUD.
TEST_F(CoopViewHook, AtHalfRateEveryOtherFrameIsSkippedWholeWithoutABind) {
    bw_coop_view_rate().state = kCoopHalfRate;
    std::vector<bool> drawn;
    for (int i = 0; i < 6; ++i) {
        const int binds = g_target.bindCalls;
        const std::vector<int> one = frame();
        const bool due = bw_coop_view_frame().due;
        drawn.push_back(due);
        if (!due) {
            EXPECT_EQ(one, (std::vector<int>{1, 1, 1}));
            EXPECT_FALSE(bw_coop_view_hud_begin());
            EXPECT_EQ(g_target.bindCalls, binds) << "frame " << i;
        } else {
            EXPECT_EQ(one, (std::vector<int>{0, 0, 0}));
        }
    }
    EXPECT_EQ(drawn, (std::vector<bool>{false, true, false, true, false, true}));
}

// A bind that fails skips the view for the rest of the frame (effects and
// gauges too), and the rate stays; a target that cannot be made turns the
// view off with its reason.
TEST_F(CoopViewHook, AFailedBindSkipsTheFrameAndNoTargetTurnsTheViewOff) {
    g_target.binds = false;
    EXPECT_EQ(frame(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(g_target.gloves, 0);
    EXPECT_EQ(bw_coop_view_rate().state, kCoopEveryFrame);
    g_target.binds = true;
    g_target.makes = false;
    EXPECT_EQ(frame(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(bw_coop_view_rate().state, kCoopMirror);
    EXPECT_NE(log().find("[VR coop] player 2's view: every frame -> off (the headset mirror) (no render target)\n"),
              std::string::npos);
    g_target.makes = true;
    EXPECT_EQ(frame(), (std::vector<int>{1, 1, 1})) << "off stays off until the windows say";
}

// In 2-P Battle without a gamepad for player 2 nobody plays him: viewport 1
// is skipped in every pass and nothing is measured.
TEST_F(CoopViewHook, ATwoPlayerModeWithoutAGamepadSkipsPlayerTwoAndMeasuresNothing) {
    g_snap.story = false;
    g_snap.twoPlayer = true;
    for (int i = 0; i < 400; ++i) EXPECT_EQ(frame(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(bw_coop_view_rate().windowFrames, 0);
    EXPECT_EQ(g_target.bindCalls, 0);
    EXPECT_NE(log().find("-- no gamepad: nobody plays him, the monitor mirrors the headset\n"), std::string::npos);
}

// Outside two-player VR play every viewport draws as usual.
TEST_F(CoopViewHook, OutsideTwoPlayerPlayEveryViewportDraws) {
    const struct {
        bool inPlay;
        bool split;
        bool secondViewport;
    } cases[] = {{false, true, true}, {true, false, true}, {true, true, false}};
    for (const auto& c : cases) {
        bw_play_state().inPlay = c.inPlay;
        g_snap.split = c.split;
        g_snap.viewportVisible[1] = c.secondViewport;
        EXPECT_EQ(frame(), (std::vector<int>{0, 0, 0}));
        EXPECT_EQ(g_target.bindCalls, 0);
    }
}

// The test switch "1" keeps player 2's view whatever the setting says; "2"
// leaves it to the setting.
TEST_F(CoopViewHook, TheViewSwitchOverridesTheSettingOnlyWithZeroOrOne) {
    const struct {
        const char* value;
        bool setting;
        bool wanted;
    } cases[] = {
        {"1", false, true}, {"0", true, false}, {"2", false, false}, {"2", true, true}, {nullptr, false, false}};
    for (const auto& c : cases) {
        bw_coop_view_switches_reset_for_test();
        if (c.value)
            setenv("BRIMWATER_COOP_VIEW", c.value, 1);
        else
            unsetenv("BRIMWATER_COOP_VIEW");
        bw_vr_settings()->coopDesktopView = c.setting;
        EXPECT_EQ(bw_coop_view_wanted(), c.wanted) << (c.value ? c.value : "unset");
    }
    EXPECT_NE(log().find("[VR coop] test: player 2's view on (BRIMWATER_COOP_VIEW)\n"), std::string::npos);
}

// The HUD's pass is due only in a frame whose world went to the monitor:
// it binds again, and its end adds the stretch to the frame's cost.
TEST_F(CoopViewHook, TheHudPassRebindsOnlyAfterTheWorldAndCountsItsCost) {
    frame();
    const int binds = g_target.bindCalls;
    ASSERT_TRUE(bw_coop_view_hud_begin());
    EXPECT_EQ(g_target.bindCalls, binds + 1);
    EXPECT_TRUE(bw_coop_view_frame().hudRebound);
    bw_coop_view_hud_end();
    EXPECT_FALSE(g_target.bound);
    EXPECT_GE(bw_coop_view_frame().frameCost, 0.0);
    ++bw_vr_frame()->frameNumber;
    EXPECT_FALSE(bw_coop_view_hud_begin()) << "a frame the hook has not prepared";
}

// Once VR ends the frame number stands still and the record keeps its last
// frame: the flat game's HUD must stay on the flat picture.
TEST_F(CoopViewHook, AfterVrEndsTheHudIsNeverDrawnIntoTheMonitorTarget) {
    frame();
    const int binds = g_target.bindCalls;
    bw_vr_set_backend(pcvr::Backend::Flat);
    EXPECT_FALSE(bw_coop_view_hud_begin());
    EXPECT_EQ(g_target.bindCalls, binds);
    EXPECT_EQ(bw_coop_viewport_hook(1, 0), 0) << "flat play draws every viewport";
}

// ---- the fade over player 2's HUD ----

TEST(CoopViewFade, TheFadesAlphaRoundsTheLevel) {
    const struct {
        float level;
        int alpha;
    } cases[] = {{0.0f, 0}, {-1.0f, 0}, {0.5f, 128}, {1.0f, 255}, {2.0f, 255}, {0.1f, 26}};
    for (const auto& c : cases) EXPECT_EQ(bw_coop_fade_alpha(c.level), c.alpha) << c.level;
}

// A fade of 0.5 ends the monitor's HUD pass with a black box at alpha 128:
// white in the monitor target turns to half grey from corner to corner. In
// a process of its own, so that the translator starts on this case's GL
// context whatever the program's other cases asked of it before.
TEST(CoopViewFade, AHalfFadeDarkensTheWholeMonitorTargetByHalf) {
    if (!zbtest::is_child()) {
        const zbtest::ChildResult r = zbtest::run_self("CoopViewFade.AHalfFadeDarkensTheWholeMonitorTargetByHalf");
        EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
        return;
    }
    ASSERT_TRUE(zbtest::gl_context()) << "needs a display with GL 3.3 (run under xvfb-run)";
    if (!g_gx_backend.started) GXInit(nullptr, 0);
    ASSERT_TRUE(g_gx_backend.started);
    bw_render_reset_for_tests();
    pc_gx_reset_screen();
    ASSERT_TRUE(bw_render_coop_make_target(320, 180));
    ASSERT_TRUE(bw_render_coop_bind());
    pc_gx_reset_state();
    g_gx.bound_program = g_gx_backend.ubershader_program;
    g_gx_current_locations = pc_gx_ubershader_locations();
    pc_gx_set_checked_program(g_gx_backend.ubershader_program);
    pc_gl.glUseProgram(g_gx_backend.ubershader_program);
    pc_gl.glDisable(GL_SCISSOR_TEST);
    pc_gl.glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT);
    Q2DOrthoGraph ortho(0, 0, 640, 480, -1, 1);
    bw_coop_fade_view(ortho, 0.5f);
    pc_gx_flush_batch();
    pc_gl.glFinish();
    bw_render_coop_unbind();
    std::vector<std::uint8_t> px;
    std::int32_t w = 0, h = 0;
    ASSERT_TRUE(bw_render_read_window(kWindowSourceMonitor, &px, &w, &h));
    ASSERT_EQ(w, 320);
    for (const auto& at : {std::pair<int, int>{1, 1}, {160, 90}, {318, 178}}) {
        const std::size_t i = (std::size_t(at.second) * std::size_t(w) + std::size_t(at.first)) * 4;
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(px[i + std::size_t(c)], 127, 2) << at.first << "," << at.second;
    }
    bw_render_reset_for_tests();
    pc_gx_reset_screen();
}

} // namespace
