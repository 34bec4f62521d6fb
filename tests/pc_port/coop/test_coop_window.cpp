// The desktop window in two-player play: the capture's picture and name, the
// present's choice of what fills the window (through the real letterbox on a
// hidden GL window), and the finish's monitor note and capture file. Player
// 2's view is a fake of its frame record; the session, the notes and the
// renderer's targets are the real ones.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pc_port/coop/coop_notes.h"
#include "pc_port/coop/coop_script.h"
#include "pc_port/coop/coop_session.h"
#include "pc_port/coop/coop_window.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_render/coop_target.h"
#include "tests/support/child_process.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/monitor_target_gl.h"
#include "tests/support/ppm.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

TEST(CoopDesktopPicture, WideWindowsAreHalvedNarrowOnesAndFullCapturesKeptWhole) {
    const struct {
        int w, h;
        CoopCaptureSize size;
        int wantW, wantH;
    } rows[] = {
        {1920, 1080, CoopCaptureSize::halveWide, 960, 540}, {1920, 1080, CoopCaptureSize::full, 1920, 1080},
        {1600, 900, CoopCaptureSize::halveWide, 1600, 900}, {1601, 901, CoopCaptureSize::halveWide, 800, 450},
        {1700, 1, CoopCaptureSize::halveWide, 1700, 1},
    };
    for (const auto& r : rows) {
        const std::vector<std::uint8_t> rgba(std::size_t(r.w) * std::size_t(r.h) * 4, 7);
        int w = 0, h = 0;
        const std::vector<std::uint8_t> rgb = bw_coop_desktop_picture(rgba.data(), r.w, r.h, r.size, &w, &h);
        EXPECT_EQ(w, r.wantW) << r.w << "x" << r.h;
        EXPECT_EQ(h, r.wantH) << r.w << "x" << r.h;
        EXPECT_EQ(rgb.size(), std::size_t(w) * std::size_t(h) * 3) << r.w << "x" << r.h;
    }
}

TEST(CoopDesktopPicture, AHalvedPixelIsItsFourRoundedAndAlphaIsDropped) {
    // 1603 x 3: the odd last column and row fall away.
    constexpr int kW = 1603, kH = 3;
    std::vector<std::uint8_t> rgba(std::size_t(kW) * kH * 4, 0);
    const auto set = [&](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        std::uint8_t* p = &rgba[(std::size_t(y) * kW + std::size_t(x)) * 4];
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = 200;
    };
    set(0, 0, 10, 0, 255);
    set(1, 0, 11, 1, 255);
    set(0, 1, 12, 0, 255);
    set(1, 1, 14, 0, 254);
    set(kW - 1, 0, 255, 255, 255); // the dropped column
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb = bw_coop_desktop_picture(rgba.data(), kW, kH, CoopCaptureSize::halveWide, &w, &h);
    ASSERT_EQ(w, 801);
    ASSERT_EQ(h, 1);
    EXPECT_EQ(rgb[0], 12); // (10 + 11 + 12 + 14 + 2) / 4
    EXPECT_EQ(rgb[1], 0);  // (0 + 1 + 0 + 0 + 2) / 4
    EXPECT_EQ(rgb[2], 255);
    EXPECT_EQ(rgb[std::size_t(w - 1) * 3], 0);
    rgb = bw_coop_desktop_picture(rgba.data(), kW, kH, CoopCaptureSize::full, &w, &h);
    ASSERT_EQ(w, kW);
    EXPECT_EQ((std::vector<std::uint8_t>{rgb[3], rgb[4], rgb[5]}), (std::vector<std::uint8_t>{11, 1, 255}));
}

TEST(CoopCaptureLabel, ALongLabelIsCutTo95AndNoneLeavesTheFolder) {
    EXPECT_EQ(bw_coop_capture_label(std::string(120, 'q').c_str()), std::string(95, 'q'));
    const struct {
        const char* name;
        const char* label;
    } rows[] = {
        {"../../x", ".._.._x"},
        {"a:b\\c", "a_b_c"},
        {"/etc/passwd", "_etc_passwd"},
        {"wemmet-1.walk", "wemmet-1.walk"},
        {"", ""},
        {nullptr, ""},
    };
    for (const auto& r : rows) EXPECT_EQ(bw_coop_capture_label(r.name), r.label) << (r.name ? r.name : "null");
}

// Player 2's view as the fake record says it stands.
CoopWindowView g_view;
std::vector<std::uint64_t> g_captureFrames;
CoopWindowCalls fakeView() {
    return {[] { return g_view; }, [](std::uint64_t frame) { g_captureFrames.push_back(frame); }};
}

// Two-player play in the emulated headset, the window's calls faked.
void startTwoPlayers(std::uint64_t frame) {
    bw_vr_state_reset_for_tests();
    bw_vr_set_backend(pcvr::Backend::Emulated);
    bw_vr_frame()->frameNumber = frame;
    bw_coop_session_reset_for_test();
    bw_coop_session_edit().twoPlayerVr = true;
    bw_coop_window_reset_for_test();
    bw_coop_set_window_calls(fakeView());
    g_view = CoopWindowView{};
    g_captureFrames.clear();
}

void stopTwoPlayers() {
    bw_coop_set_window_calls(bw_coop_default_window_calls());
    bw_coop_session_reset_for_test();
    bw_coop_window_reset_for_test();
    bw_vr_state_reset_for_tests();
}

// The script's pending capture names the frame's capture when the VR layer
// gives none, already made safe for the path; a name from the VR layer
// comes first. In a child: the script's test pad is SDL's virtual one.
TEST(CoopWindowLabel, TheScriptsCaptureIsTakenOnceAndMadeSafe) {
    zbtest::TempDir dir;
    const auto path = dir.write("p2.txt", "capture ../../y\n");
    zbtest::ChildResult r = zbtest::run_forked([&] {
        if (SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) return 2;
        bw_coop_script_reset_for_test(path.string().c_str());
        bw_coop_script_frame(true, 0.0);
        bw_coop_script_frame(true, 0.05);
        startTwoPlayers(10);
        int failures = 0;
        failures += bw_coop_present_window(true, nullptr) ? 1 : 0; // the view is not wanted
        failures += std::string(bw_coop_window_capture_label()) == ".._.._y" ? 0 : 1;
        bw_coop_finish_window(); // no window in the child: the label cleared all the same
        failures += bw_coop_window_capture_label()[0] == '\0' ? 0 : 1;
        bw_coop_present_window(true, nullptr);
        failures += bw_coop_window_capture_label()[0] == '\0' ? 0 : 1; // taken once
        bw_coop_present_window(true, "eyes");
        failures += std::string(bw_coop_window_capture_label()) == "eyes" ? 0 : 1;
        stopTwoPlayers();
        return failures;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
}

TEST(CoopWindowLabel, OutsideTwoPlayerPlayNothingIsTakenAndTheFinishClears) {
    startTwoPlayers(3);
    bw_coop_session_edit().twoPlayerVr = false;
    g_view.wanted = true;
    g_view.frameNumber = 3;
    g_view.worldDrawn = true;
    EXPECT_FALSE(bw_coop_present_window(true, "shot"));
    EXPECT_STREQ(bw_coop_window_capture_label(), "");
    bw_coop_finish_window();
    EXPECT_TRUE(g_captureFrames.empty());
    stopTwoPlayers();
}

// The hidden GL window of the fixture as the desktop window, the monitor
// target filled green.
class CoopWindowGl : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The capture folder is read once a run: this suite's own.
        static zbtest::TempDir folder;
        captures_ = folder.path();
        setenv("ZIBBET_VR_CAPTURE_DIR", captures_.string().c_str(), 1);
    }
    void SetUp() override {
        ASSERT_TRUE(gl_.begin());
        startTwoPlayers(40);
        bw_coop_notes_reset_for_test();
        // The window's own shape, so that the letterbox leaves no bars.
        ASSERT_TRUE(bw_render_coop_make_target(zbtest::gl_width(), zbtest::gl_height()));
        ASSERT_TRUE(bw_render_coop_bind());
        fill(0.0f, 1.0f, 0.0f);
        bw_render_coop_unbind();
    }
    void TearDown() override {
        stopTwoPlayers();
        bw_coop_notes_reset_for_test();
        gl_.end();
    }
    static void fill(float r, float g, float b) {
        pc_gl.glDisable(GL_SCISSOR_TEST);
        pc_gl.glClearColor(r, g, b, 1.0f);
        pc_gl.glClear(GL_COLOR_BUFFER_BIT);
    }
    static void windowRed() {
        pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        pc_gl.glViewport(0, 0, zbtest::gl_width(), zbtest::gl_height());
        fill(1.0f, 0.0f, 0.0f);
    }
    static std::array<std::uint8_t, 4> windowMiddle() {
        pc_gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return zbtest::gl_read_pixel(zbtest::gl_width() / 2, zbtest::gl_height() / 2);
    }
    static fs::path captures_;
    zbtest::MonitorTargetGl gl_;
};
fs::path CoopWindowGl::captures_;

TEST_F(CoopWindowGl, ThePresentShowsTheViewTheFlatFrameOrLeavesTheWindowToTheMirror) {
    constexpr std::uint64_t kNow = 40;
    const struct {
        const char* what;
        CoopWindowView view;
        bool stereo;
        CoopWindowShown shown;
        bool filled; // the present draws none of its own views
    } rows[] = {
        {"the view is off", {false, kNow, true, true, 0, kNow, true}, true, CoopWindowShown::headsetMirror, false},
        {"drawn this frame", {true, kNow, true, true, 0, kNow - 1, true}, true, CoopWindowShown::playerTwoView, true},
        {"drawn this frame, a flat frame",
         {true, kNow, true, true, 0, 0, false},
         false,
         CoopWindowShown::playerTwoView,
         true},
        // No frame target in this program: the present falls back.
        {"a flat frame without the view",
         {true, kNow, true, false, 0, 0, false},
         false,
         CoopWindowShown::flatFrame,
         false},
        {"half rate, three frames old",
         {true, kNow, true, false, 1, kNow - 3, true},
         true,
         CoopWindowShown::playerTwoView,
         true},
        {"half rate, four frames old",
         {true, kNow, true, false, 1, kNow - 4, true},
         true,
         CoopWindowShown::headsetMirror,
         false},
        {"every frame, not drawn",
         {true, kNow, true, false, 0, kNow - 1, true},
         true,
         CoopWindowShown::headsetMirror,
         false},
        {"half rate, a record of another frame",
         {true, kNow - 1, true, false, 1, kNow - 1, true},
         true,
         CoopWindowShown::headsetMirror,
         false},
        {"half rate, nothing drawn yet",
         {true, kNow, true, false, 1, kNow, false},
         true,
         CoopWindowShown::headsetMirror,
         false},
    };
    for (const auto& r : rows) {
        windowRed();
        g_view = r.view;
        EXPECT_EQ(bw_coop_present_window(r.stereo, nullptr), r.filled) << r.what;
        EXPECT_EQ(bw_coop_window_shown(), r.shown) << r.what;
        const auto middle = windowMiddle();
        EXPECT_EQ(int(middle[0]), r.filled ? 0 : 255) << r.what;
        EXPECT_EQ(int(middle[1]), r.filled ? 255 : 0) << r.what;
        bw_coop_finish_window();
    }
}

double g_windowNoteNow = 0.0;
double windowNoteClock() { return g_windowNoteNow; }

// A capture named "../../x" by the VR layer: the window with the monitor's
// note over player 2's view, written inside the folder, its frame told to
// the rate, the line logged.
TEST_F(CoopWindowGl, TheFinishDrawsTheNoteOverTheWindowAndCapturesItInTheFolder) {
    g_view = {true, 40, true, true, 0, 39, true};
    bw_coop_set_monitor_clock_for_test(windowNoteClock);
    g_windowNoteNow = 50.0;
    bw_coop_show_note(CoopNoteWhere::monitor, "pad", "Player 2", "This gamepad plays the second captain.", 4.0f);
    g_windowNoteNow = 51.0; // past the fade-in
    testing::internal::CaptureStdout();
    ASSERT_TRUE(bw_coop_present_window(true, "../../x"));
    bw_coop_finish_window();
    const std::string out = testing::internal::GetCapturedStdout();
    bw_coop_set_monitor_clock_for_test(nullptr);
    const int w = zbtest::gl_width(), h = zbtest::gl_height();
    EXPECT_EQ(out, "[VR coop] capture .._.._x_desktop: the window shows player 2's own view, " + std::to_string(w) +
                       "x" + std::to_string(h) + "\n");
    EXPECT_STREQ(bw_coop_window_capture_label(), "");
    EXPECT_EQ(g_captureFrames, std::vector<std::uint64_t>{40});
    EXPECT_FALSE(fs::exists(captures_.parent_path().parent_path() / "x_desktop.ppm"));
    zbtest::Picture shot;
    ASSERT_TRUE(zbtest::readPpm(captures_ / ".._.._x_desktop.ppm", shot));
    ASSERT_EQ(shot.width, w);
    ASSERT_EQ(shot.height, h);
    // The card's middle is dark over the green view; below the card the view
    // stays as the letterbox drew it.
    const CoopNoteRect card = bw_coop_monitor_card(w, h);
    const auto pixel = [&](int x, int y) {
        const std::uint8_t* p = &shot.rgb[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const auto middle = pixel(w / 2, int(card.top + card.height / 2));
    EXPECT_LT(middle[1], 100) << "the view's green covered by the panel";
    const auto below = pixel(w / 2, std::min(h - 1, int(card.top + card.height) + 4));
    EXPECT_EQ(below[1], 255);
}

TEST_F(CoopWindowGl, NoCaptureAskedWritesNothingAndAMirrorFrameStillCaptures) {
    g_view = CoopWindowView{}; // the view is off: the mirror's frame
    testing::internal::CaptureStdout();
    EXPECT_FALSE(bw_coop_present_window(true, nullptr));
    bw_coop_finish_window();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(g_captureFrames.empty());
    windowRed();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(bw_coop_present_window(true, "mirror"));
    bw_coop_finish_window();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[VR coop] capture mirror_desktop: the window shows the headset mirror, "), std::string::npos)
        << out;
    zbtest::Picture shot;
    ASSERT_TRUE(zbtest::readPpm(captures_ / "mirror_desktop.ppm", shot));
    EXPECT_EQ(int(shot.rgb[0]), 255);
}

} // namespace
