// One overlay frame through the real present layer under the test's GL
// context: shapes, built-in-font text and a skinned panel, read back at a few
// pixels, in the skinned look (menu archives on the disc) and the plain one.
#include <gtest/gtest.h>

#include "pc_port/gx/gx_gl.h"
#include "tests/pc_port/present/post/post_fixture.h"
#include "tests/pc_port/settings/glass/glass_fixture.h"

namespace {

class GlassPixels : public zbtest::PostGl {
protected:
    void SetUp() override {
        PostGl::SetUp();
        zbtest::glassRecord() = zbtest::GlassRecord{};
        static const GlassFiles files{zbtest::glassHeapReady, zbtest::glassLoad, zbtest::glassRelease};
        glass_set_files(&files);
        glass_set_backend(nullptr);
        glass_forget_atlas();
        glass_atlas_reset();
        glass_discard_atlas_batch();
        glass_canvas() = GlassCanvas{};
        makeDepthScene(640, 480);
        fillScene(0, 0, 0);
    }
    void TearDown() override {
        glass_forget_atlas();
        glass_atlas_reset();
        glass_set_files(nullptr);
        PostGl::TearDown();
    }
    // Canvas pixels (top-left origin) of the 640 x 480 scene.
    std::array<uint8_t, 4> at(int x, int y) { return scenePixel(x, 479 - y); }

    void drawFrame() {
        glass_fill_quad(10, 10, 60, 40, 0xff0000ffu); // red
        glass_fill_circle(100, 100, 12, 0xff00ff00u, 0.5f);
        const uint32_t white = 0xffffffffu;
        glass_mono_text(200, 200, "HH", 48, &white);
        glass_draw_panel(300, 300, 120, 80, GlassPanel::WindowBody);
        glass_flush();
    }
};

TEST_F(GlassPixels, ShapesTextAndASkinnedPanel) {
    zbtest::glassPutSampleDisc(zbtest::glassRecord());
    ASSERT_TRUE(glass_font_ready());
    drawFrame();
    EXPECT_EQ(at(30, 25)[0], 255);
    EXPECT_EQ(at(30, 25)[1], 0);
    EXPECT_EQ(at(100, 100)[1], 255) << "the disc";
    EXPECT_EQ(at(100, 120)[1], 0) << "outside the disc";
    // "H" at size 48: its left stem lies a few cells in from the pen.
    int lit = 0;
    for (int x = 196; x < 236; ++x) lit += at(x, 235)[0] > 128 ? 1 : 0;
    EXPECT_GE(lit, 4) << "the built-in font's ink";
    EXPECT_EQ(at(320, 235)[0], 0) << "nothing beside the text";
    const auto border = at(302, 340);
    EXPECT_GT(border[0], 200) << "the frame's light border";
    const auto body = at(360, 340);
    EXPECT_GT(body[2], 100) << "the blue body fill";
    EXPECT_LT(body[0], 100);
}

TEST_F(GlassPixels, ThePlainLookDrawsNoPanelWithoutArt) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(glass_font_ready());
    testing::internal::GetCapturedStdout();
    drawFrame();
    EXPECT_EQ(at(30, 25)[0], 255);
    int lit = 0;
    for (int x = 196; x < 236; ++x) lit += at(x, 235)[0] > 128 ? 1 : 0;
    EXPECT_GE(lit, 4);
    EXPECT_EQ(at(360, 340)[2], 0) << "no art: the panel is not drawn";
}

} // namespace
