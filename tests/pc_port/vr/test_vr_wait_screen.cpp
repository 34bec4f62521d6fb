// The wait screen in a hidden window: title, painting and the simulated
// start's capture.
#include <gtest/gtest.h>

#include <SDL.h>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "pc_port/platform/platform.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_start_internal.h"
#include "tests/pc_port/vr/vr_test_env.h"
#include "tests/support/ppm.h"
#include "tests/support/temp_dir.h"

namespace {

class VrWaitScreen : public zbtest::VrTest {
protected:
    void SetUp() override {
        zbtest::VrTest::SetUp();
        // Video stays up for the process: shutting it down leaves the X library's blocks behind.
        if (!SDL_WasInit(SDL_INIT_VIDEO)) {
            ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        }
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    }
    void TearDown() override {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        // The context an earlier case drew in is current again for the next.
        if (context_) SDL_GL_MakeCurrent(earlier_window_, earlier_context_);
        zbtest::VrTest::TearDown();
    }
    void openWindow(int width, int height) {
        earlier_window_ = SDL_GL_GetCurrentWindow();
        earlier_context_ = SDL_GL_GetCurrentContext();
        window_ = SDL_CreateWindow("Open Sapphel 2", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        context_ = SDL_GL_CreateContext(window_);
        ASSERT_NE(context_, nullptr) << SDL_GetError();
        ASSERT_EQ(SDL_GL_MakeCurrent(window_, context_), 0) << SDL_GetError();
        pcplat::keep_gl_libraries_mapped();
    }
    std::string startSimulated(const char* value) {
        env_.set("ZIBBET_VR", "openvr");
        env_.set("ZIBBET_VR_TEST_OPENVR", value);
        env_.set("ZIBBET_VR_CAPTURE_DIR", dir_.path().c_str());
        return runStart();
    }
    zbtest::TempDir dir_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    SDL_Window* earlier_window_ = nullptr;
    SDL_GLContext earlier_context_ = nullptr;
};

constexpr std::array<int, 3> kBackground = {9, 11, 15};
constexpr std::array<int, 3> kBar = {28, 33, 41};

// The simulated start's own delay is the subject here: a wall-clock wait.
TEST_F(VrWaitScreen, PaintsTheBarAndSavesOnePicture) {
    openWindow(1280, 720);
    const std::string out = startSimulated("init:301:1.5");
    EXPECT_STREQ(SDL_GetWindowTitle(window_), "Open Sapphel 2");
    const std::size_t at = out.find("[VR] waited ");
    ASSERT_NE(at, std::string::npos) << out;
    const double waited = std::strtod(out.c_str() + at + 12, nullptr);
    EXPECT_GE(waited, 1.4);
    EXPECT_LT(waited, 3.0);
    const std::string saved = (dir_.path() / "vr_wait_screen.ppm").string();
    EXPECT_NE(out.find("[VR] TEST: wait screen saved to " + saved + " (1280x720)\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("wait screen saved", out.find("wait screen saved") + 1), std::string::npos) << out;
    zbtest::Picture picture;
    ASSERT_TRUE(zbtest::readPpm(saved, picture));
    ASSERT_EQ(picture.width, 1280);
    ASSERT_EQ(picture.height, 720);
    for (auto [x, y] : {std::pair{0, 0}, {1279, 0}, {0, 719}, {1279, 719}})
        EXPECT_TRUE(picture.near(x, y, kBackground, 1)) << x << "," << y;
    for (int y : {357, 362}) {
        EXPECT_TRUE(picture.near(384, y, kBar, 1)) << y;
        EXPECT_TRUE(picture.near(895, y, kBar, 1)) << y;
    }
    for (auto [x, y] : {std::pair{383, 360}, {896, 360}, {384, 356}, {384, 363}})
        EXPECT_TRUE(picture.near(x, y, kBackground, 1)) << x << "," << y;
}

TEST_F(VrWaitScreen, ASmallWindowGetsANarrowBar) {
    openWindow(300, 200);
    startSimulated("init:301:1.1");
    zbtest::Picture picture;
    ASSERT_TRUE(zbtest::readPpm(dir_.path() / "vr_wait_screen.ppm", picture));
    // 120 x 4 at (90, 98)
    EXPECT_TRUE(picture.near(90, 98, kBar, 1));
    EXPECT_TRUE(picture.near(209, 101, kBar, 1) || picture.near(209, 101, {115, 199, 84}, 1));
    EXPECT_TRUE(picture.near(89, 99, kBackground, 1));
    EXPECT_TRUE(picture.near(210, 99, kBackground, 1));
    EXPECT_TRUE(picture.near(100, 97, kBackground, 1));
    EXPECT_TRUE(picture.near(100, 102, kBackground, 1));
}

} // namespace

// Ctrl-C or SIGTERM from the terminal end the wait for SteamVR as a closed
// window does (in a child: the signal state is the process's). The child is
// the program started again, not a fork: the window tests before it leave
// the software rasteriser's threads behind, which a forked child cannot join.
TEST_F(VrWaitScreen, AStopSignalEndsTheWaitAsAClosedWindowDoes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            pcplat::catch_stop_signals();
            std::raise(SIGTERM);
            std::uint8_t done = 0; // SteamVR never comes
            const bool ended = bw_vr_wait_with_screen(&done, false);
            // The exit runs no destructor: the child's own folder goes first.
            std::error_code ignored;
            std::filesystem::remove_all(dir_.path(), ignored);
            std::exit(ended ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
