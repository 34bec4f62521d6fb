// The window's start-up and the vsync state: which swap interval is asked
// for, what a refusal does, and the target refresh rate.
#include <string>

#include "pc_port/host/pc_video.h"
#include "tests/pc_port/host/host_test.h"
#include "tests/support/child_process.h"

using namespace zbtest;

class Vsync : public HostTest {
protected:
    std::string capture(void (*fn)(bool), bool on) {
        testing::internal::CaptureStdout();
        fn(on);
        return testing::internal::GetCapturedStdout();
    }
};

// These tests share one process-wide vsync state, so one test walks through
// the whole sequence.
TEST_F(Vsync, WantedAcceptedRefusedAndVr) {
    // At load: user vsync on, not wanted, interval 0.
    EXPECT_TRUE(pc_video_get_vsync());
    EXPECT_EQ(pc_video_applied_swap_interval(), 0);
    EXPECT_EQ(pc_video_desired_swap_interval(), 0);
    EXPECT_FALSE(pc_video_driver_vsync_active());

    // Wanted and accepted.
    EXPECT_EQ(capture(pc_video_set_driver_vsync_wanted, true), "");
    EXPECT_EQ(fake_host().interval_calls, std::vector<int>{1});
    EXPECT_TRUE(pc_video_driver_vsync_active());
    // The same wish again applies nothing new.
    pc_video_set_driver_vsync_wanted(true);
    EXPECT_EQ(fake_host().interval_calls.size(), 1u);
    // VR asks for interval 0 whatever else holds.
    fake::host::vr_controls().vr_on = true;
    EXPECT_EQ(pc_video_desired_swap_interval(), 0);
    pc_video_reapply_vsync();
    EXPECT_EQ(fake_host().interval_calls.back(), 0);
    EXPECT_FALSE(pc_video_driver_vsync_active());
    fake::host::vr_controls().vr_on = false;
    pc_video_reapply_vsync();
    EXPECT_TRUE(pc_video_driver_vsync_active());
    // The user's option turns it off.
    pc_video_set_vsync(false);
    EXPECT_FALSE(pc_video_driver_vsync_active());
    EXPECT_EQ(pc_video_applied_swap_interval(), 0);
    pc_video_set_vsync(true);
    EXPECT_TRUE(pc_video_driver_vsync_active());

    // A driver that refuses interval 1: one warning, software pacing, and no
    // retry until the wish changes.
    pc_video_set_driver_vsync_wanted(false);
    fake_host().accept_interval = false;
    fake_host().interval_calls.clear();
    std::string out = capture(pc_video_set_driver_vsync_wanted, true);
    EXPECT_EQ(out,
              "[PC Port] Driver VSync unavailable: swap interval refused; using software "
              "monitor pacing\n");
    EXPECT_EQ(fake_host().interval_calls, (std::vector<int>{1, 0}));
    EXPECT_FALSE(pc_video_driver_vsync_active());
    EXPECT_EQ(pc_video_applied_swap_interval(), 0);
    EXPECT_EQ(capture(pc_video_set_driver_vsync_wanted, true), "");
    pc_video_set_vsync(true);
    pc_video_reapply_vsync();
    EXPECT_EQ(fake_host().interval_calls, (std::vector<int>{1, 0, 0}));

    // A wish change clears the refusal.
    fake_host().accept_interval = true;
    pc_video_set_driver_vsync_wanted(false);
    pc_video_set_driver_vsync_wanted(true);
    EXPECT_TRUE(pc_video_driver_vsync_active());
    // Marked failed by the frame's check: back to 0 for the rest of the run.
    pc_video_mark_vsync_failed();
    EXPECT_FALSE(pc_video_driver_vsync_active());
    EXPECT_EQ(pc_video_applied_swap_interval(), 0);
    pc_video_set_driver_vsync_wanted(false);
    pc_video_mark_vsync_failed(); // not wanted: nothing to mark
    EXPECT_EQ(pc_video_desired_swap_interval(), 0);
}

TEST_F(Vsync, RefreshRateAndWindowSizeLimits) {
    double before = pc_video_get_refresh_rate();
    pc_video_set_refresh_rate(10);
    pc_video_set_refresh_rate(2000);
    EXPECT_EQ(pc_video_get_refresh_rate(), before);
    pc_video_set_refresh_rate(144);
    EXPECT_EQ(pc_video_get_refresh_rate(), 144);
    pc_video_set_refresh_rate(20);
    EXPECT_EQ(pc_video_get_refresh_rate(), 20);
    pc_video_set_refresh_rate(1000);
    EXPECT_EQ(pc_video_get_refresh_rate(), 1000);

    pc_video_set_window_size(1600, 900);
    pc_video_set_window_size(0, 600);
    pc_video_set_window_size(800, -1);
    EXPECT_EQ(pc_video_get_window_width(), 1600);
    EXPECT_EQ(pc_video_get_window_height(), 900);
    EXPECT_EQ(pc_video_get_display_index(), 0); // no window
    EXPECT_STREQ(pc_video_get_status_text(), "");
}

// The window under Xvfb, in a fresh process each (SDL and the refresh
// variable are process-wide).
class Window : public ::testing::Test {
protected:
    // Runs the child half of this test with the variable set (or unset).
    ChildResult run(const char* test, const char* refresh) {
        ChildOptions opt;
        opt.env["ZIBBET_TEST_HIDDEN"] = "1";
        if (refresh)
            opt.env["ZIBBET_REFRESH_RATE"] = refresh;
        else
            opt.unset_env.push_back("ZIBBET_REFRESH_RATE");
        return run_self(std::string("Window.") + test, opt);
    }
};

TEST_F(Window, OpensHiddenWithTitleSizeAndTarget) {
    if (!is_child()) {
        struct {
            const char* env;
            const char* line;
        } cases[] = {{nullptr, "Target refresh rate: 60.00 Hz"}, {"144", "Target refresh rate: 144.00 Hz"},
                     {"10", "Target refresh rate: 60.00 Hz"},    {"2000", "Target refresh rate: 60.00 Hz"},
                     {"abc", "Target refresh rate: 60.00 Hz"},   {"59.94", "Target refresh rate: 59.94 Hz"}};
        for (auto& c : cases) {
            ChildResult r = run("OpensHiddenWithTitleSizeAndTarget", c.env);
            EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
            EXPECT_NE(r.out.find(c.line), std::string::npos) << (c.env ? c.env : "unset") << r.out;
        }
        return;
    }
    // Xvfb reports no refresh rate for its display, so 60 stays unless the
    // variable names a rate within 20..1000.
    ASSERT_TRUE(pc_video_init("Open Sapphel 2", 1280, 720));
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(w), "Open Sapphel 2");
    int width = 0, height = 0;
    SDL_GetWindowSize(w, &width, &height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    Uint32 flags = SDL_GetWindowFlags(w);
    EXPECT_TRUE(flags & SDL_WINDOW_HIDDEN);
    EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
    EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr);
    EXPECT_TRUE(pc_video_init("again", 10, 10)); // already open: stays as it is
    EXPECT_STREQ(SDL_GetWindowTitle(w), "Open Sapphel 2");
    // Audio was not started with the window.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    pc_video_set_window_size(0, 600);
    SDL_GetWindowSize(w, &width, &height);
    EXPECT_EQ(width, 1280);
    pc_input_reset_controller_state();
    SDL_Quit();
}

TEST_F(Window, NoDisplayFails) {
    if (!is_child()) {
        ChildOptions opt;
        opt.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
        opt.unset_env.push_back("SDL_VIDEODRIVER");
        ChildResult r = run_self("Window.NoDisplayFails", opt);
        EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
        EXPECT_NE(r.out.find("[PC Port Error] SDL_Init failed: "), std::string::npos) << r.out;
        return;
    }
    EXPECT_FALSE(pc_video_init("Open Sapphel 2", 1280, 720));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u); // SDL shut down again
}
