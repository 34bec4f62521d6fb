// ZIBBET_AO_DEBUG set for this program: the level presets switch the
// occlusion debug view on, and the composite then shows the grey occlusion
// term whatever the other passes do.
#include <gtest/gtest.h>

#include "pc_port/present/post.h"
#include "tests/pc_port/present/post/post_fixture.h"

namespace {

class AoDebug : public zbtest::PostGl {};

TEST_F(AoDebug, PresetsShowTheOcclusionTerm) {
    PcGxPostLevels l;
    l.ssao = 1;
    l.bloom = 3;
    l.colourGrading = 1;
    l.brightness = -0.5f;
    const PcGxPostSettings s = pc_gx_post_settings_for_levels(l);
    EXPECT_EQ(s.aoDebugView, 1);
    makeDepthScene(32, 32);
    writeDepth(zbtest::rawDepthFor(100, 1, 1000));
    fillScene(0.1f, 0.9f, 0.1f);
    usePost(s);
    const uint32_t out = pc_gx_post_run(1);
    ASSERT_NE(out, scene_framebuffer_);
    const auto px = framebufferPixel(out, 16, 16);
    EXPECT_EQ(px[0], 255) << "flat: unoccluded, grey, no bloom or grading";
    EXPECT_EQ(px[1], 255);
    EXPECT_EQ(px[2], 255);
}

} // namespace
