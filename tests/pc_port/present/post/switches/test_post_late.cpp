// ZIBBET_POST_LATE set for this program: the scene-end hook never runs the
// passes; a frame that drew 2D is presented unprocessed, one that did not is
// processed by the present.
#include <gtest/gtest.h>

#include <string>

#include "pc_port/host/hooks/present.h"
#include "pc_port/present/post.h"
#include "pc_port/present/present_2d.h"
#include "tests/pc_port/present/post/post_fixture.h"
#include "tests/support/gl_fixture.h"

namespace {

class PostLate : public zbtest::PostGl {
protected:
    std::array<uint8_t, 4> window() { return windowPixel(zbtest::gl_width() / 2, zbtest::gl_height() / 2); }
};

TEST_F(PostLate, OnlyFramesWithout2DArePostProcessed) {
    makeDepthScene(8, 8);
    PcGxPostSettings s;
    s.grading = 1;
    s.gamma = 2.0f;
    usePost(s);
    fillScene(0.25f, 0.25f, 0.25f);
    primeProjection(1, 1, 1, 1000);
    capture();
    pc_gx_post_on_2d_begin();
    EXPECT_FALSE(pc_gx_post_ran());
    pc_gx_present();
    const std::string out = captured();
    EXPECT_NE(out.find("[PC Port] ZIBBET_POST_LATE: post-processing at the end of the frame\n"), std::string::npos);
    EXPECT_NEAR(window()[0], 64, 2) << "2D began: no post";

    fillScene(0.25f, 0.25f, 0.25f);
    primeProjection(1, 1, 1, 1000);
    capture();
    pc_gx_post_scene_end();
    pc_gx_present();
    EXPECT_EQ(captured().find("ZIBBET_POST_LATE"), std::string::npos) << "said once";
    EXPECT_NEAR(window()[0], 128, 2) << "no 2D: the present runs the passes";
}

} // namespace
