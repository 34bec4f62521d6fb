// The UI overlay's canvas fit and mask upload, the edge strips and bar bands
// of wide 2D perspective screens, and the overlay programs' failure lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/present/overlay.h"
#include "pc_port/present/post.h"
#include "pc_port/present/screen_map.h"
#include "tests/pc_port/present/post/post_fixture.h"
#include "tests/support/gl_call_counter.h"
#include "tests/support/gl_fixture.h"

namespace {

class Overlay : public zbtest::PostGl {};

// Two triangles of one solid colour over a canvas rectangle.
std::vector<PcGxUiVertex> solid_rect(float x0, float y0, float x1, float y1) {
    // Both triangles share the diagonal from (x0, y0) to (x1, y1), giving six vertices with no
    // index list.
    const float c[6][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}};
    std::vector<PcGxUiVertex> v;
    for (const auto& p : c) v.push_back({p[0], p[1], 0.0f, 0.0f, {255, 255, 255, 255}, 0.0f});
    return v;
}

TEST_F(Overlay, CanvasScalesAndCentresInTheTarget) {
    struct Row {
        int tw, th;
        float rect[4];          // canvas units
        // A dark entry of -1 means there is no pixel to check.
        int lit[2], dark[2][2]; // a pixel inside, two outside (GL rows from the bottom)
        const char* what;
    };
    // The scale is the smaller of the two ratios and the rest is split evenly. For 1920 x 1200
    // these are 1.5 and 1.67, so the picture is 1080 high with 120 rows to spare, and GL rows 60
    // to 1139 are lit. Canvas y runs downwards: the rectangle from (640, 360) covers x from 960
    // and GL rows 0 to 539, and its checks sit right on that corner.
    const Row rows[] = {
        {1920, 1080, {0, 0, 1280, 720}, {0, 0}, {{-1, -1}, {-1, -1}}, "same shape: scale 1.5, no offset"},
        {1920, 1080, {640, 360, 1280, 720}, {960, 539}, {{959, 100}, {1000, 540}}, "quarter rectangle at 1.5"},
        {1920, 1200, {0, 0, 1280, 720}, {10, 60}, {{10, 59}, {10, 1140}}, "taller target: 60 pixels above and below"},
    };
    for (const Row& r : rows) {
        makeDepthScene(r.tw, r.th);
        fillScene(0, 0, 0);
        const std::vector<PcGxUiVertex> v = solid_rect(r.rect[0], r.rect[1], r.rect[2], r.rect[3]);
        pc_gx_draw_ui_overlay(v.data(), static_cast<int32_t>(v.size()), 1280, 720, nullptr, 0, 0);
        EXPECT_EQ(scenePixel(r.lit[0], r.lit[1])[0], 255) << r.what;
        if (r.rect[0] == 0 && r.th == 1080) {
            EXPECT_EQ(scenePixel(r.tw - 1, r.th - 1)[0], 255) << r.what;
        }
        for (const auto& d : r.dark)
            if (d[0] >= 0) {
                EXPECT_EQ(scenePixel(d[0], d[1])[0], 0) << r.what << " at " << d[0] << "," << d[1];
            }
        // The next row makes a target of another size and overwrites these names, so the old
        // objects go first. Zeroing them keeps a later delete from hitting an object that was
        // given the same number.
        pc_gl.glDeleteTextures(1, &depth_texture_);
        depth_texture_ = 0;
        pc_gl.glDeleteFramebuffers(1, &scene_framebuffer_);
        pc_gl.glDeleteTextures(1, &scene_colour_);
        pc_gl.glDeleteRenderbuffers(1, &scene_depth_);
        scene_framebuffer_ = scene_colour_ = scene_depth_ = 0;
    }
}

TEST_F(Overlay, MaskIsUploadedOncePerImageAndMasksGlyphs) {
    makeDepthScene(64, 64);
    fillScene(0, 0, 0);
    // Both images are all zero, so the second upload counted below shows that the image's address
    // decides, not its content. Static storage keeps these addresses from being reused for another
    // image.
    static uint8_t font[192 * 96] = {};
    static uint8_t other[192 * 96] = {};
    std::vector<PcGxUiVertex> v = solid_rect(0, 0, 64, 64);
    for (PcGxUiVertex& p : v) p.mode = 1.0f; // glyph: alpha from the mask's red
    for (int i = 0; i < 3; ++i) pc_gx_draw_ui_overlay(v.data(), 6, 64, 64, font, 192, 96);
    EXPECT_EQ(pc_gx_overlay_stats().mask_uploads, 1u);
    EXPECT_EQ(scenePixel(32, 32)[0], 0) << "an empty mask hides the glyph";
    pc_gx_draw_ui_overlay(v.data(), 6, 64, 64, other, 192, 96);
    EXPECT_EQ(pc_gx_overlay_stats().mask_uploads, 2u);
    pc_gx_draw_ui_overlay(v.data(), 6, 64, 64, nullptr, 0, 0);
    EXPECT_EQ(pc_gx_overlay_stats().mask_uploads, 2u) << "no image: the last mask stays";
}

TEST_F(Overlay, EdgeStripSmoothingRadius) {
    struct Row {
        int rows, bright;                     // one bright row in a black strip
        std::vector<std::pair<int, int>> out; // row -> red value
    };
    // Each output row is the mean of the rows within the radius. One row of 255 among 5 gives 51,
    // among 21 gives 12.1. At the strip's start the window is cut and the divisor shrinks with it:
    // row 0 averages rows 0 to 2, 255 / 3 = 85, while row 2 has its full five again.
    const Row cases[] = {
        {60, 30, {{27, 0}, {28, 51}, {30, 51}, {32, 51}, {33, 0}}},        // radius 2: 5 rows
        {60, 0, {{0, 85}, {2, 51}, {3, 0}}},                               // clipped at the strip's start
        {400, 200, {{189, 0}, {190, 12}, {200, 12}, {210, 12}, {211, 0}}}, // radius 10: 21 rows
    };
    for (const Row& r : cases) {
        makeDepthScene(4, r.rows);
        fillScene(0, 0, 0);
        fillBox(1, 0, 0, 0, r.bright, 4, 1);
        pc_gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_framebuffer_);
        std::vector<float> out;
        pc_gx_read_edge_strip(0, 0, 4, r.rows, &out);
        // Three floats a row, red first; the strip's width is averaged away.
        ASSERT_EQ(out.size(), static_cast<size_t>(r.rows) * 3);
        for (const auto& [row, red] : r.out) EXPECT_NEAR(out[static_cast<size_t>(row) * 3], red, 0.5f) << row;
        pc_gl.glDeleteTextures(1, &depth_texture_);
        depth_texture_ = 0;
    }
}

TEST_F(Overlay, BarBandsAreTwoRowsHighAndTheLastOddRowIsOne) {
    makeDepthScene(40, 16);
    fillScene(0, 0, 0);
    // Three floats for each of the five rows: red for the left bar, blue for the right.
    const std::vector<float> left = {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0};
    const std::vector<float> right = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    // The bands come after the 2D screen, whose port covers the target; the
    // port an earlier draw left (a smaller scene's) would clip the right bar.
    pc_gl.glViewport(0, 0, 40, 16);
    gltest::install();
    gltest::clear();
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, scene_framebuffer_);
    pc_gx_paint_bar_bands(10, 3, 20, 5, left, right, false);
    gltest::uninstall();
    // Scissor boxes as x, y, width, height, the left bar complete before the right. Five rows from
    // 3 split into 3-4, 5-6 and a single 7. The right bar starts at 10 + 20 = 30 and takes the
    // remaining 10 columns.
    const int64_t expect[6][4] = {{0, 3, 10, 2},  {0, 5, 10, 2},  {0, 7, 10, 1},
                                  {30, 3, 10, 2}, {30, 5, 10, 2}, {30, 7, 10, 1}};
    for (size_t i = 0; i < 6; ++i) {
        const gltest::GlCall* c = gltest::find("glScissor", i);
        ASSERT_NE(c, nullptr) << i;
        EXPECT_EQ(c->ints, (std::vector<int64_t>{expect[i][0], expect[i][1], expect[i][2], expect[i][3]})) << i;
    }
    EXPECT_EQ(scenePixel(5, 7)[0], 255) << "the last single row";
    EXPECT_EQ(scenePixel(5, 8)[0], 0) << "nothing above the bands";
    EXPECT_EQ(scenePixel(35, 3)[2], 255);
    EXPECT_EQ(scenePixel(20, 5)[0], 0) << "the picture is untouched";
}

// A 64 x 48 target under a 2D perspective factor of 2: the picture column is
// x 16..47 and a strip width of 64 logical units is 3 pixels.
class SideBars : public Overlay {
protected:
    void SetUp() override {
        Overlay::SetUp();
        makeDepthScene(64, 48);
        // The picture column is 64 / 2 = 32 pixels wide, which leaves 16 on either side. 64 of the
        // 640 logical units are a tenth of it, 3.2 pixels, taken as 3.
        pc_gx_screen().persp2d = 2.0f;
        pc_gx_set_viewport(0, 0, 640, 480); // the 2D screen's port covers the target
    }
};

TEST_F(SideBars, FillCopiesThePicturesEdges) {
    fillScene(0, 0, 0);
    // The coloured boxes match the 3-pixel strips, x 16-18 and 45-47. A strip read any wider would
    // mix in black and miss 255.
    fillBox(1, 0, 0, 16, 0, 3, 48);
    fillBox(0, 0, 1, 45, 0, 3, 48);
    pc_gx_fill_side_bars(0, 480, 64);
    EXPECT_EQ(scenePixel(2, 24)[0], 255) << "left bar from the left edge";
    EXPECT_EQ(scenePixel(60, 24)[2], 255) << "right bar from the right edge";
    EXPECT_EQ(scenePixel(30, 24)[0], 0) << "the picture is untouched";
}

// A bar brighter than the picture's edge is scaled down to it: 200 times 128 / 200 gives 128.
// Without the special case the left bar, at value 1, would be multiplied by 128.
TEST_F(SideBars, ExtendFactorIsOneForBarsAtOrBelowOne) {
    fillScene(1.0f / 255.0f, 1.0f / 255.0f, 1.0f / 255.0f); // left bar: value 1
    fillBox(200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 48, 0, 16, 48);
    fillBox(128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 16, 0, 32, 48);
    pc_gx_extend_side_bars(0, 480, 64);
    EXPECT_EQ(scenePixel(14, 24)[0], 1) << "factor 1";
    EXPECT_NEAR(scenePixel(50, 24)[0], 128, 2) << "200 darkened by 128 / 200";
}

TEST_F(SideBars, NothingWithoutAWidenedScreen) {
    fillScene(0.5f, 0.5f, 0.5f);
    pc_gx_screen().persp2d = 1.0f;
    // A red edge that would show in the left bar if either call still ran; the bar has to keep its
    // grey, 0.5 * 255 rounded to 128.
    fillBox(1, 0, 0, 16, 0, 3, 48);
    pc_gx_fill_side_bars(0, 480, 64);
    EXPECT_FALSE(pc_gx_tile_side_bars(0, 480, 64, 0));
    EXPECT_EQ(scenePixel(2, 24)[0], 128);
}

TEST_F(SideBars, TileRepeatsTheEdgeStripsUnlessTooBright) {
    fillScene(0, 0, 0);
    fillBox(1, 1, 1, 16, 0, 32, 48);
    EXPECT_FALSE(pc_gx_tile_side_bars(0, 480, 64, 0.5f)) << "white edges are above the limit";
    EXPECT_EQ(scenePixel(2, 24)[0], 0);
    // Edges of 0.4 lie under the limit of 0.5 and read back as 0.4 * 255 = 102. The refused call
    // above must have left the bars black.
    fillBox(0.4f, 0, 0, 16, 0, 3, 48);
    fillBox(0, 0, 0.4f, 45, 0, 3, 48);
    EXPECT_TRUE(pc_gx_tile_side_bars(0, 480, 64, 0.5f));
    // Both ends and the middle of the 16-pixel bar, so the 3-pixel strip has to repeat across the
    // whole width without a gap.
    for (int x : {0, 7, 15}) EXPECT_EQ(scenePixel(x, 24)[0], 102) << x;
    for (int x : {48, 55, 63}) EXPECT_EQ(scenePixel(x, 24)[2], 102) << x;
    EXPECT_EQ(scenePixel(30, 24)[0], 255) << "the picture is untouched";
}

TEST_F(SideBars, KeepSavesAndRestoresTheColumns) {
    fillScene(0, 1, 0);
    // False saves the side columns and true puts them back; the black fill in between stands for a
    // draw that covers them.
    pc_gx_keep_persp2d_sides(false);
    EXPECT_TRUE(pc_gx_persp2d_sides_kept());
    fillScene(0, 0, 0);
    pc_gx_keep_persp2d_sides(true);
    EXPECT_EQ(scenePixel(3, 10)[1], 255) << "left column back";
    EXPECT_EQ(scenePixel(60, 10)[1], 255) << "right column back";
    EXPECT_EQ(scenePixel(30, 10)[1], 0) << "the picture column is not restored";
    pc_gx_forget_side_strips();
    EXPECT_FALSE(pc_gx_persp2d_sides_kept());
}

TEST_F(Overlay, ProgramFailureLines) {
    makeDepthScene(16, 16);
    // The name selects which program fails, and the fault is set before that program is first
    // asked for.
    pc_gx_post_break_shader("overlay", PcGxShaderBreak::Link);
    capture();
    EXPECT_FALSE(pc_gx_overlay_program());
    EXPECT_NE(captured().find("[PC Port] overlay program failed to link:\n"), std::string::npos);
    pc_gx_post_break_shader("ui overlay", PcGxShaderBreak::Link);
    const std::vector<PcGxUiVertex> v = solid_rect(0, 0, 16, 16);
    // Black, so that the white rectangle would be visible if it were drawn in spite of the
    // failure.
    fillScene(0, 0, 0);
    capture();
    pc_gx_draw_ui_overlay(v.data(), 6, 16, 16, nullptr, 0, 0);
    EXPECT_NE(captured().find("[PC GX] UI overlay program failed: "), std::string::npos);
    EXPECT_EQ(scenePixel(8, 8)[0], 0) << "nothing drawn";
    pc_gx_post_break_shader(nullptr, PcGxShaderBreak::None);
    EXPECT_TRUE(pc_gx_overlay_program()) << "tried again on the next use";
}

TEST_F(Overlay, QuadInWindowPixelsFromTheTopLeft) {
    makeDepthScene(16, 16);
    const int h = zbtest::gl_height();
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A scissor box left on would confine the clear to part of the window.
    pc_gl.glDisable(GL_SCISSOR_TEST);
    pc_gl.glClearColor(0, 0, 0, 1);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT);
    pc_gx_overlay_begin();
    const float red[4] = {1, 0, 0, 1};
    // A 20 x 10 quad turned a quarter turn stands 10 wide and 20 high.
    pc_gx_overlay_quad(pc_gx_post_white_texture(), 20, 10, 20, 10, red, 1.5707964f);
    // The quad spans x 20-40 and y 10-20 from the top, so its centre is (30, 15) and stays there
    // as it turns. Eight pixels off the centre tells the two shapes apart: turned, it reaches 10
    // up and 5 sideways; unturned it would be the reverse.
    const int cx = 30, cy = h - 15; // its centre, in GL rows from the bottom
    EXPECT_EQ(windowPixel(cx, cy)[0], 255);
    EXPECT_EQ(windowPixel(cx, cy + 8)[0], 255) << "tall after turning";
    EXPECT_EQ(windowPixel(cx + 8, cy)[0], 0) << "narrow after turning";
    // The quad was drawn with a texture of its own, so the backend's note of what unit 0 holds
    // must be cleared.
    EXPECT_EQ(g_gx_backend.bound_textures[0], 0u);
}

TEST_F(Overlay, DimFrameDarkensAndAsksForTheBars) {
    makeDepthScene(16, 16);
    fillScene(1, 1, 1);
    EXPECT_FALSE(pc_gx_dim_frame(0));
    uint8_t alpha = 0;
    EXPECT_FALSE(pc_gx_take_bar_darkening(&alpha)) << "alpha 0 asks for nothing";
    // The result is false here too, so it does not tell whether the frame was darkened. Black at
    // alpha 128 leaves 255 * (1 - 128 / 255) = 127 of white.
    EXPECT_FALSE(pc_gx_dim_frame(128));
    EXPECT_NEAR(scenePixel(8, 8)[0], 127, 2);
    EXPECT_TRUE(pc_gx_take_bar_darkening(&alpha));
    EXPECT_EQ(alpha, 128);
    EXPECT_FALSE(pc_gx_take_bar_darkening(&alpha)) << "taken once";
}

} // namespace
