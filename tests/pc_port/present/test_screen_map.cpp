// The logical screen mapping: the three mappings' arithmetic on a 1280 x 720
// target (f32, halves away from zero), the scissor narrowing and holds, the
// projection's 4:3 switch and frame projection, and what reaches GL.
#include <gtest/gtest.h>

#include <cmath>

#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/present/present_2d.h"
#include "pc_port/present/screen_map.h"
#include "tests/pc_port/present/present_fixture.h"
#include "tests/support/fakes/pc_port/present/hooks/vr_render.h"
#include "tests/support/gl_call_counter.h"

namespace {

// Checks how logical 640 x 480 coordinates become pixel rectangles, first as plain arithmetic on
// the shared screen state and then through real GL. Setters change that state; viewport and
// scissor requests are remembered, mapped through it and passed to GL. A generation counter,
// g_gx.gl_epoch, marks mapping changes, and a projection change can switch the mapping and apply
// the remembered viewport again. Expected rectangles are often taken from pc_gx_map_rect under the
// same state, so those tests check the request path, while the literal numbers check the mapping
// itself.
class ScreenMap : public ::testing::Test {
protected:
    void SetUp() override {
        zbtest::resetPresentState();
        PcGxScreenState& s = pc_gx_screen();
        s.drawable_w = 1280;
        s.drawable_h = 720;
        s.display_aspect = 1.7777778f;
    }
    // The screen state is global, so it is put back for whichever test runs next.
    void TearDown() override { zbtest::resetPresentState(); }
};

// A failure is reported at these lines and not at the caller's; the unequal values are what tells
// the cases apart.
void expect_rect(const PcGxPixelRect& r, int x, int y, int w, int h) {
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.w, w);
    EXPECT_EQ(r.h, h);
}

const float kOrtho[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

// near 1, far 100: M22 = -(f)/(f-n)... any M22 != 0, 1 with M23 giving far > near > 0.
void perspective(float out[4][4], float n, float f) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[r][c] = 0.0f;
    out[0][0] = 1.5f;
    out[1][1] = 2.0f;
    // Near and far can be recovered as M23 / (M22 - 1) and M23 / M22. For 2 and 500, M22 is about
    // -0.00402 and M23 about -2.00803, which gives back 2 and 500.
    out[2][2] = -n / (f - n);
    out[2][3] = -(f * n) / (f - n);
    out[3][2] = -1.0f;
}

TEST_F(ScreenMap, ThreeMappingsAt1280x720) {
    // The 4:3 picture keeps one scale, min(1280 / 640, 720 / 480) = 1.5, so it is 960 wide with
    // (1280 - 960) / 2 = 160 pixels on either side.
    pc_gx_screen().mapping_43 = true;
    PcGxMapping m = pc_gx_mapping_for(1280, 720);
    EXPECT_FLOAT_EQ(m.sx, 1.5f);
    EXPECT_FLOAT_EQ(m.sy, 1.5f);
    EXPECT_FLOAT_EQ(m.ox, 160.0f);
    EXPECT_FLOAT_EQ(m.oy, 0.0f);
    expect_rect(pc_gx_map_rect(0, 0, 640, 480), 160, 0, 960, 720);

    pc_gx_screen().mapping_43 = false;
    m = pc_gx_mapping_for(1280, 720);
    // The 853 wide space is fitted first: min(1.5, 1.5006) = 1.5. The 640 logical units are then
    // stretched across it, so sx is about 1.999 while sy stays 1.5. The rectangle's origin 0.25
    // becomes 0 and its width 1279.5 becomes 1280.
    const float d = std::fmin(720.0f / 480.0f, 1280.0f / 853.0f);
    EXPECT_FLOAT_EQ(m.sx, 853.0f / 640.0f * d);
    EXPECT_FLOAT_EQ(m.ox, (1280.0f - 853.0f * d) / 2.0f);
    expect_rect(pc_gx_map_rect(0, 0, 640, 480), 0, 0, 1280, 720);

    // HUD-wide keeps the wide origin but drops the stretch: both axes scale by 1.5, and the
    // target's width holds 853 logical units instead of 640.
    pc_gx_set_hud_wide(true);
    m = pc_gx_mapping_for(1280, 720);
    EXPECT_FLOAT_EQ(m.sx, 1.5f);
    EXPECT_FLOAT_EQ(m.sy, 1.5f);
    EXPECT_FLOAT_EQ(m.ox, (1280.0f - 853.0f * 1.5f) / 2.0f);
    EXPECT_EQ(pc_gx_get_hud_space_width(), 853);
}

TEST_F(ScreenMap, SubRectangleAndEfbSize) {
    pc_gx_screen().mapping_43 = true;
    // The arguments are edges as fractions of the target: left 0.5, top 0, right 1, bottom 1. At
    // scale 1 the 480 high picture leaves (720 - 480) / 2 = 120 pixels above it.
    pc_gx_set_screen_subrect(0.5f, 0.0f, 1.0f, 1.0f);
    // The right half, 640 x 720: c = min(1.5, 1) = 1.
    expect_rect(pc_gx_map_rect(0, 0, 640, 480), 640, 120, 640, 480);
    pc_gx_clear_screen_subrect();
    pc_gx_set_efb_size(640, 528);
    pc_gx_set_efb_size(0, 480); // ignored
    EXPECT_FLOAT_EQ(pc_gx_screen().efb_h, 528.0f);
}

TEST_F(ScreenMap, ScissorNarrowingHoldsAndNegativeOrigins) {
    PcGxScreenState& s = pc_gx_screen();
    s.mapping_43 = true; // a plain 1:1.5 scale keeps the logical numbers readable
    // Narrowing divides distances from the centre, x 320, by this factor. For x 100 and width 200:
    // 320 - 220 * 0.75 = 155, and 200 * 0.75 = 150.
    s.persp2d = 4.0f / 3.0f;
    struct Case {
        int32_t x, y, w, h;
        int hold;
        float lx, lw;
    } cases[] = {
        {0, 0, 640, 480, 0, 80, 480},   // full width: the centre column
        {0, 0, 640, 480, 1, 0, 640},    // held: stays full width
        {100, 0, 200, 480, 0, 155, 150} // narrowed toward the centre
    };
    for (const Case& c : cases) {
        s.full_scissor_hold = c.hold;
        // The 4:3 flag stops the narrowing; compute with it off at 4:3 aspect.
        s.mapping_43 = false;
        s.display_aspect = 4.0f / 3.0f;
        pc_gx_set_scissor(c.x, c.y, c.w, c.h);
        // Mapped after the aspect and flag are set, so the expected rectangle and the scissor come
        // from the same mapping.
        const PcGxPixelRect want = pc_gx_map_rect(c.lx, 0, c.lw, 480);
        expect_rect(s.gl_scissor, want.x, want.y, want.w, want.h);
    }
    // A factor of 0 means no narrowing, which leaves the clipping of negative origins to be seen
    // alone.
    s.persp2d = 0.0f;
    // The far edges stay where they were asked for while the origin is cut to 0: -100 + 300 leaves
    // a width of 200, and -20 + 10 ends above the screen, so the height is 0 and not negative.
    pc_gx_set_scissor(-100, -20, 300, 10);
    const PcGxPixelRect want = pc_gx_map_rect(0, 0, 200, 0);
    expect_rect(s.gl_scissor, want.x, want.y, want.w, 0);
    int32_t req[4];
    pc_gx_get_scissor_request(req);
    EXPECT_EQ(req[0], -100); // the request keeps what the game asked
    // The hold is a count that stops at 0. If surplus releases took it below, the following hold
    // would not return 1.
    EXPECT_EQ(pc_gx_hold_full_scissor(false), 0);
    EXPECT_EQ(pc_gx_hold_full_scissor(false), 0);
    EXPECT_EQ(pc_gx_hold_full_scissor(true), 1);
}

TEST_F(ScreenMap, OrthographicProjectionSwitchesTheMappingUnlessHeld) {
    // Requested under the wide mapping, where x comes out as 0; the ortho projection below must
    // move this same request without another viewport call.
    pc_gx_set_viewport(0, 0, 640, 480);
    EXPECT_EQ(pc_gx_screen().gl_viewport.x, 0);
    const uint32_t gen = g_gx.gl_epoch;
    pc_gx_set_projection(kOrtho, 1);
    EXPECT_TRUE(pc_gx_get_mapping_43());
    EXPECT_GT(g_gx.gl_epoch, gen);
    EXPECT_EQ(pc_gx_screen().gl_viewport.x, 160) << "the viewport request is applied again";
    float p[4][4];
    perspective(p, 1.0f, 100.0f);
    pc_gx_set_projection(p, 0);
    EXPECT_FALSE(pc_gx_get_mapping_43());
    EXPECT_TRUE(pc_gx_projection().perspective);
    // Row 3, column 2 of the row-major input lands at index 2 * 4 + 3 = 11.
    EXPECT_FLOAT_EQ(pc_gx_projection().m[11], -1.0f) << "stored column-major";
    // While this count is above 0, an orthographic projection leaves the 4:3 flag off.
    EXPECT_EQ(pc_gx_hold_unmapped_ortho(true), 1);
    pc_gx_set_projection(kOrtho, 1);
    EXPECT_FALSE(pc_gx_get_mapping_43());
    EXPECT_EQ(pc_gx_hold_unmapped_ortho(false), 0);
    EXPECT_TRUE(pc_gx_get_mapping_43()) << "leaving the hold with an ortho projection maps it";
}

TEST_F(ScreenMap, PerspectiveTrackingAndUnusableMatrices) {
    float p[4][4];
    perspective(p, 2.0f, 500.0f);
    testing::internal::CaptureStdout();
    pc_gx_screen().frame_proj.log = true;
    pc_gx_set_projection(p, 0);
    // With M22 at 1 the divisor M22 - 1 is zero, so no near distance can be worked out.
    p[2][2] = 1.0f; // no near and far
    pc_gx_set_projection(p, 0);
    perspective(p, 2.0f, 500.0f);
    // Near and far are usable again here; it is the zero horizontal scale that rules this matrix
    // out.
    p[0][0] = 0.0f;
    pc_gx_set_projection(p, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    // fovScale is M11, the 2.0 set by perspective(), and not the 1.5 in M00.
    EXPECT_NE(out.find("[PC Port] Proj #0: near=2.0 far=500.0 fovScale=2.000 drawsSincePrevious=0\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("Proj #1"), std::string::npos) << "unusable matrices log nothing";
    EXPECT_NEAR(pc_gx_screen().frame_proj.near_z, 2.0f, 1e-3f);
    // The wider tolerance allows for f32 error: far is a quotient with the small M22, about
    // -0.004, as its divisor.
    EXPECT_NEAR(pc_gx_screen().frame_proj.far_z, 500.0f, 0.1f);
}

TEST_F(ScreenMap, Persp2dFactorEndsWithTheNextProjection) {
    pc_gx_set_persp2d_factor(1.5f);
    EXPECT_FLOAT_EQ(pc_gx_screen().persp2d, 1.5f);
    // The factor covers a single projection's drawing; without this reset, later scissors would
    // still be narrowed.
    pc_gx_set_projection(kOrtho, 1);
    EXPECT_FLOAT_EQ(pc_gx_screen().persp2d, 0.0f);
}

TEST_F(ScreenMap, MenuQueriesAndWindowToLogical) {
    EXPECT_EQ(pc_gx_menu_is_wide(), 1);
    EXPECT_EQ(pc_gx_get_menu_width(), 853);
    // Integer division: 426 - 320 = 106, half of the 213 extra units rounded down.
    EXPECT_EQ(pc_gx_get_menu_offset(), 853 / 2 - 320);
    EXPECT_EQ(pc_gx_get_menu_extra_width(), 213);
    EXPECT_EQ(pc_gx_get_menu_side_offset(0), 0);
    EXPECT_EQ(pc_gx_get_menu_side_offset(2), 213);
    // Each dimension is judged by itself: 1000 is taken, giving 1000 / 2 - 320 = 180, while the
    // negative height falls back to 480.
    pc_gx_set_hud_space_size(1000, -5);
    EXPECT_EQ(pc_gx_get_menu_offset(), 180);
    EXPECT_EQ(pc_gx_get_hud_space_height(), 480);
    pc_gx_set_hud_space_size(0, 0);
    float x = -1, y = -1;
    EXPECT_EQ(pc_gx_window_to_logical(0.5f, 0.5f, &x, &y), 0) << "no pointer mapping yet";
    pc_gx_screen().mapping_43 = true;
    ASSERT_TRUE(pc_gx_update_pointer_mapping(0, 0));
    // The inputs are fractions of the window: 0.5 is pixel 640, and (640 - 160) / 1.5 = 320;
    // vertically 360 / 1.5 = 240.
    ASSERT_EQ(pc_gx_window_to_logical(0.5f, 0.5f, &x, &y), 1);
    EXPECT_NEAR(x, 320.0f, 0.01f);
    EXPECT_NEAR(y, 240.0f, 0.01f);
    // 0.125 * 1280 = 160, exactly the left offset of the 4:3 picture.
    ASSERT_EQ(pc_gx_window_to_logical(0.125f, 0.0f, &x, &y), 1);
    EXPECT_NEAR(x, 0.0f, 0.01f) << "the left bar's edge is logical x 0";
    EXPECT_NEAR(y, 0.0f, 0.01f);
}

TEST_F(ScreenMap, SettersClampAndCountGenerations) {
    pc_gx_set_aspect_mode(9);
    EXPECT_EQ(pc_gx_get_aspect_mode(), 4);
    testing::internal::CaptureStdout();
    pc_gx_set_render_scale(10.0f);
    // The negative width is raised to 0 while the height passes unchanged, as the logged 0x1080
    // shows.
    pc_gx_request_render_resolution(-4, 1080);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FLOAT_EQ(pc_gx_get_render_scale(), 4.0f);
    EXPECT_NE(out.find("[PC Port] Internal render scale set to 4.00\n"), std::string::npos);
    EXPECT_NE(out.find("[PC Port] Internal render resolution requested: 0x1080\n"), std::string::npos);
    const uint32_t gen = g_gx.gl_epoch;
    // These four calls ask for what is already in place after the reset, so cached viewports and
    // scissors must stay valid.
    pc_gx_set_hud_wide(false); // no change
    pc_gx_set_aspect_override(-1.0f);
    pc_gx_clear_screen_subrect();
    pc_gx_set_projection_offset(0, 0);
    EXPECT_EQ(g_gx.gl_epoch, gen);
    pc_gx_set_mapping_43(false);
    EXPECT_EQ(g_gx.gl_epoch, gen + 1) << "the 4:3 setter always counts";
    pc_gx_set_aspect_override(2.0f);
    // The override wins over the display aspect of 1.7777778 set in SetUp.
    EXPECT_FLOAT_EQ(pc_gx_get_aspect(), 2.0f);
}

// ---- On GL ----

class ScreenMapGl : public zbtest::PresentGl {};

TEST_F(ScreenMapGl, RepeatedViewportAndScissorMakeNoGlCall) {
    gltest::install();
    gltest::clear();
    pc_gx_set_viewport(10, 20, 300, 200);
    pc_gx_set_scissor(10, 20, 300, 200);
    EXPECT_EQ(gltest::count("glViewport"), 1u);
    EXPECT_EQ(gltest::count("glScissor"), 1u);
    for (int i = 0; i < 5; ++i) {
        pc_gx_set_viewport(10, 20, 300, 200);
        pc_gx_set_scissor(10, 20, 300, 200);
    }
    EXPECT_EQ(gltest::count("glViewport"), 1u);
    EXPECT_EQ(gltest::count("glScissor"), 1u);
    // Drops the remembered result although the request is the same. Only the viewport is asked for
    // again, so only its count rises.
    pc_gx_bump_mapping_generation();
    pc_gx_set_viewport(10, 20, 300, 200);
    EXPECT_EQ(gltest::count("glViewport"), 2u) << "a new generation applies again";
    gltest::uninstall();
    GLint vp[4] = {};
    pc_gl.glGetIntegerv(GL_VIEWPORT, vp);
    const PcGxPixelRect want = pc_gx_map_rect(10, 20, 300, 200);
    EXPECT_EQ(vp[0], want.x);
    EXPECT_EQ(vp[1], want.y);
    EXPECT_EQ(vp[2], want.w);
    EXPECT_EQ(vp[3], want.h);
}

// A repeated request stops before the mapping only while nothing it maps
// from changed: each of these inputs changes without a new generation, and
// the same request must then reach GL with the rectangle the mapping now
// gives.
TEST_F(ScreenMapGl, RepeatedRequestsFollowInputsThatKeepTheGeneration) {
    // The lambdas capture nothing, which lets them convert to a plain function pointer; each one
    // reaches the global state itself.
    struct Case {
        const char* what;
        void (*change)();
    };
    const Case cases[] = {
        {"render size", [] { pc_gx_screen().render_w = 150; }},
        {"efb size", [] { pc_gx_set_efb_size(640, 528); }},
        {"4:3 flag set by the frame begin", [] { pc_gx_screen().mapping_43 = true; }},
        {"HUD-wide flag set by the frame begin", [] { pc_gx_screen().hud_wide = true; }},
        {"display aspect", [] { pc_gx_screen().display_aspect = 1.25f; }},
        {"eye pass", [] { zbtest::fake::present::vr_render().eye_pass_active = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from fresh state so that one input's change cannot hide another's. The
        // eye pass flag lives in the VR fake and is cleared separately.
        zbtest::resetPresentState();
        zbtest::fake::present::vr_render().eye_pass_active = false;
        // The previous case's GL objects are deleted before makeScene builds new ones; otherwise
        // each round would leak a set.
        if (scene_framebuffer_) pc_gl.glDeleteFramebuffers(1, &scene_framebuffer_);
        if (scene_colour_) pc_gl.glDeleteTextures(1, &scene_colour_);
        if (scene_depth_) pc_gl.glDeleteRenderbuffers(1, &scene_depth_);
        makeScene(200, 100);
        // This first pair is what the later, identical pair could be mistaken for; without it
        // nothing would be remembered to skip.
        pc_gx_set_viewport(100, 100, 300, 200);
        pc_gx_set_scissor(100, 100, 300, 200);
        const uint32_t gen = g_gx.gl_epoch;
        c.change();
        // A moved generation would force the request through by itself, and the case would no
        // longer show that the input is compared.
        ASSERT_EQ(g_gx.gl_epoch, gen);
        pc_gx_set_viewport(100, 100, 300, 200);
        pc_gx_set_scissor(100, 100, 300, 200);
        const bool eye = zbtest::fake::present::vr_render().eye_pass_active;
        const PcGxScreenState& s = pc_gx_screen();
        // In an eye pass the logical rectangle is ignored and the whole render target is expected.
        const PcGxPixelRect want =
            eye ? PcGxPixelRect{0, 0, s.render_w, s.render_h} : pc_gx_map_rect(100, 100, 300, 200);
        GLint vp[4] = {}, sc[4] = {};
        pc_gl.glGetIntegerv(GL_VIEWPORT, vp);
        pc_gl.glGetIntegerv(GL_SCISSOR_BOX, sc);
        EXPECT_EQ(vp[0], want.x);
        EXPECT_EQ(vp[1], want.y);
        EXPECT_EQ(vp[2], want.w);
        EXPECT_EQ(vp[3], want.h);
        EXPECT_EQ(sc[0], want.x);
        EXPECT_EQ(sc[1], want.y);
        EXPECT_EQ(sc[2], want.w);
        EXPECT_EQ(sc[3], want.h);
    }
    zbtest::fake::present::vr_render().eye_pass_active = false;
}

TEST_F(ScreenMapGl, EyePassCoversTheWholeTarget) {
    makeScene(200, 100);
    zbtest::fake::present::vr_render().eye_pass_active = true;
    // A small rectangle away from the origin, so a result of 200 x 100 cannot come from mapping
    // the request.
    pc_gx_set_viewport(100, 100, 10, 10);
    pc_gx_set_scissor(100, 100, 10, 10);
    GLint vp[4] = {}, sc[4] = {};
    pc_gl.glGetIntegerv(GL_VIEWPORT, vp);
    pc_gl.glGetIntegerv(GL_SCISSOR_BOX, sc);
    EXPECT_EQ(vp[2], 200);
    EXPECT_EQ(vp[3], 100);
    EXPECT_EQ(sc[2], 200);
    EXPECT_EQ(sc[3], 100);
}

TEST_F(ScreenMapGl, ClearBarsLeavesThePicture) {
    makeScene(128, 48); // wide: the 4:3 area is 64 x 48 in the middle
    fillScene(1, 1, 1);
    pc_gx_set_mapping_43_and_clear(true);
    // The picture spans columns 32 to 95, so columns 2 and 125 lie in the bars and column 64
    // inside. The white fill makes a cleared pixel differ from a kept one.
    EXPECT_EQ(framebufferPixel(scene_framebuffer_, 2, 24)[0], 0) << "left bar";
    EXPECT_EQ(framebufferPixel(scene_framebuffer_, 125, 24)[0], 0) << "right bar";
    EXPECT_EQ(framebufferPixel(scene_framebuffer_, 64, 24)[0], 255) << "the picture stays";
}

} // namespace
