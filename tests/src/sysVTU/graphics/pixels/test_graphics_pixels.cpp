// The depth clear and a fader drawn through the real graphics translator and
// read back from a GL context on a hidden window (under xvfb-run). The
// presentation's mapping is the translator's test fake: every viewport and
// scissor is the window's whole area, so the tests read what is drawn, not
// where (the recorder tests pin the rectangles).
#include <gtest/gtest.h>

#include <SDL_opengl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "Graphics.h"
#include "QSystem/Q2D/Q2DGrafContext.h"
#include "System.h"
#include "Wipe.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/gx_translator.h"
#include "tests/support/present_2d_recorder.h"

namespace {

// The system object's current graphics object and frame time, without its
// services (see tests/src/sysVTU/graphics/graphics_test.h).
System* standInSystem() {
    alignas(System) static unsigned char storage[sizeof(System)];
    std::memset(storage, 0, sizeof storage);
    return std::launder(reinterpret_cast<System*>(storage));
}

class GraphicsPixels : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(zbtest::gx_translator_ready()) << "needs a display with GL 3.3 (run under xvfb-run)";
        zbtest::fake::reset_all();
        present2drec::reset();
        wipe_reset_state();
        sys = standInSystem();
        sys->deltaTime = 1.0f / 60.0f;
        sys->currentGraphics = &graphics;
        pc_gl.glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        pc_gl.glClearDepth(0.25);
        pc_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override {
        pc_gx_flush_batch();
        sys = nullptr;
    }
    // The pixel at a fraction of the window's width and height (from the top).
    static std::array<int, 2> at(float fx, float fy) {
        return {std::min(int(fx * float(zbtest::gl_width())), zbtest::gl_width() - 1),
                std::min(int((1.0f - fy) * float(zbtest::gl_height())), zbtest::gl_height() - 1)};
    }
    static std::array<uint8_t, 4> colour(float fx, float fy) {
        pc_gx_flush_batch();
        pc_gl.glFinish();
        const auto p = at(fx, fy);
        return zbtest::gl_read_pixel(p[0], p[1]);
    }
    static float depth(float fx, float fy) {
        pc_gx_flush_batch();
        pc_gl.glFinish();
        const auto p = at(fx, fy);
        float d = -1.0f;
        pc_gl.glReadPixels(p[0], p[1], 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &d);
        return d;
    }
    Graphics graphics;
};

TEST_F(GraphicsPixels, ClearZWritesDepthAndLeavesColour) {
    ASSERT_NEAR(depth(0.25f, 0.5f), 0.25f, 1e-3f);
    graphics.clearZ(Rectf(0.0f, 0.0f, 320.0f, 480.0f));
    // z = -0.999 through the clear's orthographic projection (near -1, far
    // 1) is a console clip depth of 0.0005, which the translator maps to
    // (1 - 0.0005) / 2.
    EXPECT_NEAR(depth(0.25f, 0.5f), 0.49975f, 1e-4f);
    const auto inside = colour(0.25f, 0.5f);
    EXPECT_EQ(inside[0], 0);
    EXPECT_EQ(inside[1], 0);
    EXPECT_EQ(inside[2], 255) << "the marker colour of the quad is never written";

    // Colour writes and the ordinary depth test are back: a box drawn next
    // shows over both halves.
    Q2DOrthoGraph ortho(0, 0, 640, 480, -1, 1);
    ortho.setPort();
    Q2DFillBox(0, 0, 640, 480, GXColor{0, 200, 0, 255});
    EXPECT_EQ(colour(0.25f, 0.5f)[1], 200);
    EXPECT_EQ(colour(0.75f, 0.5f)[1], 200);
}

TEST_F(GraphicsPixels, OutFaderDarkensTheScreenByItsAlpha) {
    Q2DOrthoGraph ortho(0, 0, 640, 480, -1, 1);
    ortho.setPort();
    Q2DFillBox(0, 0, 640, 480, GXColor{255, 255, 255, 255});
    WipeOutFader fader;
    fader.active = 1;
    fader.progress = 0.4f; // alpha 127
    fader.draw();
    const auto covered = colour(0.5f, 0.5f);
    EXPECT_NEAR(covered[0], 255 - 127, 2);
    EXPECT_NEAR(covered[1], 255 - 127, 2);
}

} // namespace
