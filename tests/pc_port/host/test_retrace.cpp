// The retrace wait on a fake clock: the order of a frame's work, software
// pacing, the vsync check, swapping at a fraction of the game rate, the
// frame-rate title, the VR branch, the quit path and other threads.
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pc_port/host/pc_video.h"
#include "tests/pc_port/host/host_test.h"
#include "tests/support/child_process.h"

using namespace zbtest;

namespace {

constexpr int64_t kMs = 1000000;
constexpr int64_t kPeriod60 = 16666 * 1000; // whole microseconds, as ns

std::vector<std::string> g_callbacks;
void pre_cb(uint32_t n) { g_callbacks.push_back("pre " + std::to_string(n)); }
void post_cb(uint32_t n) { g_callbacks.push_back("post " + std::to_string(n)); }

// Prints what a child test measured, for the parent to check.
void report(const std::string& key, const std::vector<int64_t>& values) {
    std::printf("%s:", key.c_str());
    for (int64_t v : values) std::printf(" %lld", static_cast<long long>(v));
    std::printf("\n");
}

std::vector<int64_t> reported(const std::string& out, const std::string& key) {
    std::vector<int64_t> v;
    size_t at = out.find(key + ":");
    if (at == std::string::npos) return v;
    std::istringstream in(out.substr(at + key.size() + 1, out.find('\n', at) - at - key.size() - 1));
    long long x;
    while (in >> x) v.push_back(x);
    return v;
}

} // namespace

class Retrace : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        g_callbacks.clear();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) pc_vi_wait_retrace();
    }
    // Runs this same test in a child with the given environment.
    ChildResult child(const std::map<std::string, std::string>& env) {
        ChildOptions opt;
        opt.env = env;
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        return run_self(std::string(info->test_suite_name()) + "." + info->name(), opt);
    }
};

TEST_F(Retrace, FrameWorkRunsInOrder) {
    fake::call_log().record = true;
    pc_vi_set_pre_retrace_callback(pre_cb);
    EXPECT_EQ(pc_vi_set_post_retrace_callback(post_cb), nullptr);
    pc_vi_wait_retrace();
    EXPECT_EQ(pc_vi_get_retrace_count(), 1u);
    EXPECT_EQ(g_callbacks, (std::vector<std::string>{"pre 1", "post 1"}));
    const std::vector<std::string> flat = {"speedrun_frame_tick",          "overlay_set_view_size",
                                           "overlay_idle_counter_draw",    "speedrun_draw_overlay",
                                           "overlay_share_code_draw",      "overlay_rnd_debug_draw",
                                           "overlay_crash_copy_frame",     "overlay_notice_frame",
                                           "overlay_newgame_draw",         "overlay_controllers_draw",
                                           "overlay_captains_draw",        "overlay_speedrun_draw",
                                           "overlay_expedition_lost_draw", "f1menu_frame",
                                           "overlay_achievement_draw",     "glass_flush",
                                           "overlay_captains_draw_models", "pc_gx_present"};
    EXPECT_EQ(fake::call_log().calls, flat);
    EXPECT_EQ(fake_host().swaps, 1);

    // In VR the compositor's hand-off follows the present; the VR runtime paces.
    fake::call_log().calls.clear();
    fake::host::vr_controls().vr_on = true;
    fake::host::vr().vr_now_ms = 5.0;
    pc_vi_wait_retrace();
    std::vector<std::string> vr = flat;
    vr.push_back("bw_vr_present_handoff");
    EXPECT_EQ(fake::call_log().calls, vr);
    EXPECT_EQ(fake_host().swaps, 2);
    EXPECT_EQ(fake::host::vr_render().mirror_swap_ms, std::vector<double>{0.0});
    EXPECT_EQ(fake_host().sleeps.size(), 1u); // only the flat frame slept
    fake::host::vr_render().mirror_swap_due = false;
    pc_vi_wait_retrace();
    EXPECT_EQ(fake_host().swaps, 2);

    EXPECT_EQ(pc_vi_set_pre_retrace_callback(nullptr), &pre_cb);
}

TEST_F(Retrace, SoftwarePacingHoldsTheRate) {
    frames(61);
    // The first frame starts the schedule; 60 more take exactly 60 periods.
    ASSERT_EQ(fake_host().sleeps.size(), 61u);
    for (int64_t s : fake_host().sleeps) EXPECT_EQ(s, kPeriod60);
    EXPECT_EQ(fake_host().swaps, 61);
}

TEST_F(Retrace, ALongFrameIsMadeUpAndAStallIsNotBurst) {
    frames(3);
    fake_host().sleeps.clear();
    fake_host().now += 20 * kMs; // this frame's work ran 20 ms
    frames(2);
    ASSERT_EQ(fake_host().sleeps.size(), 1u); // no sleep at all for the late frame
    EXPECT_EQ(fake_host().sleeps[0], 2 * kPeriod60 - 20 * kMs);

    fake_host().sleeps.clear();
    fake_host().now += 150 * kMs; // a stall
    frames(4);
    // No sleep for the frame that ended late; from then on whole periods
    // counted from that moment, with no burst of unpaced frames.
    EXPECT_EQ(fake_host().sleeps, (std::vector<int64_t>{kPeriod60, kPeriod60, kPeriod60}));
}

TEST_F(Retrace, NoWindowStillPacesButNeverSwaps) {
    fake_host().window = false;
    frames(5);
    EXPECT_EQ(fake_host().swaps, 0);
    EXPECT_EQ(fake_host().sleeps.size(), 5u);
}

TEST_F(Retrace, DriverVsyncThatDoesNotBlockFallsBackOnce) {
    pc_video_set_driver_vsync_wanted(true); // accepted by the fake driver
    ASSERT_TRUE(pc_video_driver_vsync_active());
    fake_host().swap_ns = 1 * kMs; // a swap that returns at once
    testing::internal::CaptureStdout();
    const int64_t start = fake_host().now;
    while (fake_host().now - start < 600 * kMs) pc_vi_wait_retrace();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[PC Port] VSync is not pacing swap ("), std::string::npos) << out;
    EXPECT_NE(out.find(" frames in 0.50s); using software monitor pacing"), std::string::npos);
    EXPECT_FALSE(pc_video_driver_vsync_active());

    // From then on software pacing brings the rate back to 60 Hz.
    fake_host().sleeps.clear();
    testing::internal::CaptureStdout();
    const int64_t later = fake_host().now;
    frames(60);
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("VSync is not pacing"), std::string::npos); // said once
    EXPECT_NEAR(double(fake_host().now - later), 60.0 * kPeriod60, double(2 * kPeriod60));
}

TEST_F(Retrace, DriverVsyncThatBlocksIsTrusted) {
    pc_video_set_driver_vsync_wanted(true);
    fake_host().swap_ns = 16667000; // the swap waits for the display
    testing::internal::CaptureStdout();
    frames(180);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(pc_video_driver_vsync_active());
    EXPECT_TRUE(fake_host().sleeps.empty()); // no software pacing on top
}

TEST_F(Retrace, GameRateAboveTheDisplaySwapsEveryGthRetrace) {
    fake::host::system_layer().refresh_rate = 120;
    fake_host().display_hz = 60;
    frames(10);
    EXPECT_EQ(fake_host().swaps, 5);
    // 144 on a 60 Hz display: every third retrace.
    pc_vi_reset_state();
    fake_host().swaps = 0;
    fake::host::system_layer().refresh_rate = 144;
    frames(9);
    EXPECT_EQ(fake_host().swaps, 3);
    // An unknown display rate swaps every retrace.
    pc_vi_reset_state();
    fake_host().swaps = 0;
    fake_host().display_hz = 0;
    frames(4);
    EXPECT_EQ(fake_host().swaps, 4);
}

TEST_F(Retrace, DisplayIsProbedOnTheFirstFlatFrameAndEvery240th) {
    fake::host::system_layer().refresh_rate = 120;
    fake_host().display_hz = 60;
    frames(1);
    fake_host().display_hz = 120; // the window moved to a faster display
    fake_host().swaps = 0;
    frames(239); // retraces 2..240, still swapping at the old g = 2
    EXPECT_EQ(fake_host().swaps, 120);
    fake_host().swaps = 0;
    frames(10); // probed on flat frame 241
    EXPECT_EQ(fake_host().swaps, 10);
}

TEST_F(Retrace, FpsTitleCountsScreenFrames) {
    if (!is_child()) {
        ChildResult r = child({{"ZIBBET_SHOW_FPS", "1"}});
        EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
        EXPECT_NE(r.out.find("[FPS] juego 100 / pantalla 50\n"), std::string::npos) << r.out;
        return;
    }
    fake::host::system_layer().refresh_rate = 120;
    fake_host().display_hz = 60;
    fake::host::system_layer().system_exists = true;
    for (int i = 0; i < 101; ++i) {
        pc_vi_wait_retrace();
        ++fake::host::system_layer().section_ticks;
        fake_host().ms += 10;
    }
}

TEST_F(Retrace, FpsVariableSetsOrSwitchesOffPacing) {
    if (!is_child()) {
        struct {
            const char* fps;
            int64_t period;
        } cases[] = {{"30", 33333000}, {"0", -1}, {"abc", -1}, {"-5", -1}, {"144", 6944000}};
        for (auto& c : cases) {
            ChildResult r = child({{"ZIBBET_FPS", c.fps}});
            EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
            std::vector<int64_t> sleeps = reported(r.out, "sleeps");
            if (c.period < 0) {
                EXPECT_TRUE(sleeps.empty()) << c.fps;
            } else {
                EXPECT_EQ(sleeps, (std::vector<int64_t>{c.period, c.period, c.period})) << c.fps;
            }
        }
        return;
    }
    frames(3);
    report("sleeps", fake_host().sleeps);
}

TEST_F(Retrace, RateLogAndHeapLogLines) {
    if (!is_child()) {
        ChildResult r = child({{"ZIBBET_FPS_LOG", "1"}, {"ZIBBET_HEAP_DEBUG", "100"}});
        EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
        EXPECT_NE(r.out.find("[PC Port] retrace rate: 60.0 Hz, section ticks: 29.9 Hz, sim "
                             "speed: 1.00\n"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("[HEAP] retrace 100  system free=1000 max=600  current=0x1234 "
                             "free=-1\n"),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(r.out.find("[HEAP] retrace 50 "), std::string::npos);
        return;
    }
    fake::host::system_layer().system_exists = true;
    fake::host::system_layer().frame_time = 1.0f / 30.0f;
    fake::host::system_layer().heap_exists = true;
    fake::host::system_layer().heap = {1000, 600, reinterpret_cast<const void*>(0x1234), -1};
    // 5 s and a bit at 60 retraces and 30 game ticks of 1/30 s each second.
    for (int i = 0; i < 302; ++i) {
        pc_vi_wait_retrace();
        if (i % 2 == 1) ++fake::host::system_layer().section_ticks;
    }
}

TEST_F(Retrace, F1AtOpensTheMenuOnThatRetrace) {
    if (!is_child()) {
        ChildResult r = child({{"ZIBBET_F1_AT", "3"}});
        EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
        EXPECT_EQ(reported(r.out, "f1"), (std::vector<int64_t>{0, 0, 1, 1}));
        return;
    }
    std::vector<int64_t> seen;
    for (int i = 0; i < 4; ++i) {
        pc_vi_wait_retrace();
        seen.push_back(fake::host::settings().f1_requests);
    }
    report("f1", seen);
}

// With the run's clock counting from play, the switch's frame is the run's:
// the clock stands at frame 2 through three retraces that are not play, so
// frame 3 comes at the sixth retrace.
TEST_F(Retrace, F1AtCountsTheRunsFramesWhenTheyCountFromPlay) {
    if (!is_child()) {
        ChildResult r = child({{"ZIBBET_F1_AT", "3"}, {"ZIBBET_RUN_FROM_PLAY", "2"}});
        EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
        EXPECT_EQ(reported(r.out, "f1"), (std::vector<int64_t>{0, 0, 0, 0, 0, 1, 1}));
        return;
    }
    std::vector<int64_t> seen;
    for (int i = 0; i < 7; ++i) {
        fake::host::automation().play_runs = i >= 4;
        pc_vi_wait_retrace();
        seen.push_back(fake::host::settings().f1_requests);
    }
    report("f1", seen);
}

TEST_F(Retrace, ForcedVsyncInVr) {
    if (!is_child()) {
        ChildResult one = child({{"BRIMWATER_TEST_FORCE_VSYNC", "1"}});
        EXPECT_TRUE(one.exited_with(0)) << one.out << one.err;
        EXPECT_EQ(reported(one.out, "intervals"), (std::vector<int64_t>{1, 1, 1}));
        ChildResult two = child({{"BRIMWATER_TEST_FORCE_VSYNC", "2"}});
        EXPECT_TRUE(two.exited_with(0)) << two.out << two.err;
        EXPECT_EQ(reported(two.out, "intervals").size(), 401u); // before every mirror swap
        return;
    }
    fake::host::vr_controls().vr_on = true;
    frames(401); // VR frames 0, 200 and 400
    std::vector<int64_t> calls(fake_host().interval_calls.begin(), fake_host().interval_calls.end());
    report("intervals", calls);
}

TEST_F(Retrace, ClosingTheWindowEndsTheProcessWithStatusZero) {
    if (!is_child()) {
        ChildResult r = child({});
        EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
        EXPECT_NE(r.out.find("frame before"), std::string::npos);
        EXPECT_EQ(r.out.find("after quit"), std::string::npos) << r.out;
        return;
    }
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0);
    pc_vi_wait_retrace();
    std::printf("frame before\n");
    std::fflush(stdout);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    pc_vi_wait_retrace();
    std::printf("after quit\n");
    std::exit(3);
}

// Ctrl-C in the terminal and a SIGTERM end the game as its window's close
// does, at the next frame (status 0, the quit note run); a second signal
// before that frame ends the process by the signal itself.
TEST_F(Retrace, StopSignalsQuitThroughTheClosedWindowsRoad) {
    if (!is_child()) {
        for (const char* sig : {"INT", "TERM"}) {
            ChildResult r = child({{"ZBTEST_SIGNAL", sig}});
            EXPECT_TRUE(r.exited_with(0)) << sig << r.out << r.err;
            EXPECT_NE(r.out.find("still running\n[PC Port] SIG" + std::string(sig) +
                                 " received: the game quits as when its window is closed.\n"),
                      std::string::npos)
                << r.out;
            EXPECT_EQ(r.out.find("after quit"), std::string::npos) << r.out;
        }
        ChildResult twice = child({{"ZBTEST_SIGNAL", "twice"}});
        EXPECT_TRUE(twice.signaled && twice.signal == SIGINT) << twice.out << twice.err;
        return;
    }
    const std::string which = std::getenv("ZBTEST_SIGNAL");
    pc_video_catch_stop_signals();
    const int sig = which == "TERM" ? SIGTERM : SIGINT;
    std::raise(sig);
    std::printf("still running\n");
    std::fflush(stdout);
    if (which == "twice") std::raise(SIGINT);
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0);
    pc_vi_wait_retrace();
    std::printf("after quit\n");
    std::exit(3);
}

TEST_F(Retrace, VrQuitRequestEndsTheProcess) {
    if (!is_child()) {
        for (const char* vr : {"0", "1"}) {
            ChildResult r = child({{"ZBTEST_VR", vr}});
            EXPECT_TRUE(r.exited_with(0)) << vr << r.out << r.err;
        }
        return;
    }
    fake::host::vr_controls().vr_on = std::getenv("ZBTEST_VR")[0] == '1';
    fake::host::vr().vr_quit = true;
    pc_vi_wait_retrace();
    std::exit(3);
}

TEST_F(Retrace, OtherThreadsOnlySleepOnePeriod) {
    frames(2);
    fake::call_log().record = true;
    fake_host().sleeps.clear();
    const int swaps = fake_host().swaps;
    std::thread loader([] { pc_vi_wait_retrace(); });
    loader.join();
    EXPECT_EQ(pc_vi_get_retrace_count(), 2u);
    EXPECT_TRUE(fake::call_log().calls.empty());
    EXPECT_EQ(fake_host().swaps, swaps);
    EXPECT_EQ(fake_host().sleeps, std::vector<int64_t>{kPeriod60});
}

TEST_F(Retrace, SmallVideoOperations) {
    pc_vi_set_next_frame_buffer(0x123456789ull);
    EXPECT_EQ(pc_vi_get_current_frame_buffer(), 0x123456789ull);
    EXPECT_EQ(pc_vi_get_progressive_cable(), 0u);
    pc_vi_set_black(true);
    pc_render_mode mode{};
    mode.fb_width = 608;
    mode.efb_height = 448;
    pc_vi_configure(&mode);
    EXPECT_EQ(fake::host::present().logical_width, 608);
    EXPECT_EQ(fake::host::present().logical_height, 448);
    pc_vi_configure(nullptr);
    EXPECT_EQ(fake::host::present().logical_width, 608);
}
