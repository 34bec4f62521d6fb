// Clipping of a pane tree under an orthographic 2D port on a 16:9 target,
// through the presentation's real screen mapping (which hands the scissor to
// GL): a full-screen picture under a smaller pane shows only inside that
// pane, where the 4:3 mapping of 2D ports puts it on the wide target.
#include <gtest/gtest.h>

#include <SDL_opengl.h>

#include <vector>

#include "QSystem/Q2D/Q2DGrafContext.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_uniforms.h"
#include "tests/pc_port/present/present_fixture.h"
#include "tests/support/timg_writer.h"

namespace {

class Q2DClipPixels : public zbtest::PresentGl {
protected:
    void SetUp() override {
        PresentGl::SetUp();
        if (!g_gx_backend.started) GXInit(nullptr, 0);
        ASSERT_TRUE(g_gx_backend.started) << "needs a display with GL 3.3 (run under xvfb-run)";
        pc_gx_reset_state();
        g_gx.bound_program = g_gx_backend.ubershader_program;
        g_gx_current_locations = pc_gx_ubershader_locations();
        pc_gx_set_checked_program(g_gx_backend.ubershader_program);
        pc_gl.glUseProgram(g_gx_backend.ubershader_program);
        Q2DPerspGraph::resetWideState();
    }
    void TearDown() override {
        pc_gx_flush_batch();
        Q2DPerspGraph::resetWideState();
        PresentGl::TearDown();
    }
    // The target's pixel at (x, y) counted from its top-left corner.
    std::array<uint8_t, 4> at(int x, int y) {
        pc_gx_flush_batch();
        pc_gl.glFinish();
        return framebufferPixel(scene_framebuffer_, x, kHeight - 1 - y);
    }
    static constexpr int kWidth = 320, kHeight = 180;
};

// A 4 x 4 RGBA8 image of one colour (one tile: alpha-red pairs, then
// green-blue pairs).
std::vector<uint8_t> solid_image(uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> tile;
    for (int k = 0; k < 16; ++k) tile.insert(tile.end(), {255, r});
    for (int k = 0; k < 16; ++k) tile.insert(tile.end(), {g, b});
    zbtest::TimgFields f;
    f.width = 4, f.height = 4, f.format = 6;
    f.min_filter = f.mag_filter = 0;
    return zbtest::write_timg(f, tile);
}

TEST_F(Q2DClipPixels, ChildrenShowOnlyInsideTheirParentOnAWideTarget) {
    makeScene(kWidth, kHeight);
    fillScene(0, 0, 0, 0);
    const std::vector<uint8_t> red = solid_image(255, 0, 0);

    // An orthographic port keeps the logical screen 4:3: on the 320 x 180
    // target it fills 240 x 180 from x = 40, 0.375 pixels per logical unit.
    Q2DOrthoGraph ortho(0, 0, 640, 480, -1, 1);
    ortho.setPort();
    Q2DPane root(0, Q2DBox{0, 0, 640, 480});
    auto* frame = new Q2DPane(&root, true, 0, Q2DBox{160, 120, 480, 360});
    auto* picture = new Q2DPicture(reinterpret_cast<const QUTImageHeader*>(red.data()));
    frame->appendChild(picture);
    picture->place(Q2DBox{-160, -120, 480, 360}); // the whole logical screen
    root.draw(0, 0, &ortho, true, true);

    // The frame covers logical 160..480 x 120..360: target 100..220 x 45..135.
    struct Probe {
        int x, y;
        uint8_t red;
    } clipped[] = {
        {160, 90, 255}, {102, 47, 255}, {218, 133, 255}, // inside, near two corners
        {96, 90, 0},    {224, 90, 0},                    // left and right of it
        {160, 41, 0},   {160, 139, 0},                   // above and below
        {42, 2, 0},     {278, 177, 0},                   // the logical screen's corners
    };
    for (const Probe& p : clipped) EXPECT_EQ(at(p.x, p.y)[0], p.red) << p.x << ", " << p.y;

    // Without clipping (the port's own scissor back, as a screen restores it
    // after its tree) the picture fills the logical screen and no more.
    ortho.setPort();
    root.draw(0, 0, &ortho, false, true);
    const Probe whole[] = {{42, 2, 255}, {278, 177, 255}, {30, 90, 0}, {290, 90, 0}};
    for (const Probe& p : whole) EXPECT_EQ(at(p.x, p.y)[0], p.red) << p.x << ", " << p.y;
}

} // namespace
