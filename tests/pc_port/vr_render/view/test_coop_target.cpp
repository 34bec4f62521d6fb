// The monitor target on a hidden GL window: the view size for the window,
// one clear a frame however many binds, what a bind sets aside and an unbind
// puts back, an incomplete framebuffer, the frame end's check, and the
// letterbox into the window with its black bars.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/present/present.h"
#include "pc_port/present/screen_map.h"
#include "pc_port/vr_render/coop_target.h"
#include "pc_port/vr_render/vr_render_testing.h"
#include "pc_port/vr_render/world_pass.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/monitor_target_gl.h"

namespace {

// The fixture gives each test its own GL setup through gl_, but the render scale is global. SetUp
// puts it back to 1 because the view size test ends with 0.25, which would otherwise carry over
// into the next test.
class CoopTarget : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl_.begin());
        pc_gx_set_render_scale(1.0f);
    }
    void TearDown() override { gl_.end(); }
    // Returns what the call printed, so a test can compare the whole log line as well as the
    // result in `made`. googletest allows one stdout capture at a time, so this can't be called
    // while a test has its own capture open.
    static std::string make(int32_t w, int32_t h, bool* made) {
        testing::internal::CaptureStdout();
        *made = bw_render_coop_make_target(w, h);
        return testing::internal::GetCapturedStdout();
    }
    // The monitor target's pixel at (x, y) from the bottom left.
    static std::array<uint8_t, 4> target_pixel(int x, int y) {
        std::vector<uint8_t> px;
        int32_t w = 0, h = 0;
        EXPECT_TRUE(bw_render_read_window(kWindowSourceMonitor, &px, &w, &h));
        // The rows come back from the top down, so y is flipped: in a 64x36 target (10, 10) lies
        // in row 25 and starts at byte (25 * 64 + 10) * 4 = 6440.
        const size_t i = (size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4;
        return {px[i], px[i + 1], px[i + 2], px[i + 3]};
    }
    static void fill(float r, float g, float b) {
        // glClear obeys the scissor box, so a scissor left on would colour just a part of the
        // target.
        pc_gl.glDisable(GL_SCISSOR_TEST);
        pc_gl.glClearColor(r, g, b, 1.0f);
        pc_gl.glClear(GL_COLOR_BUFFER_BIT);
    }
    zbtest::MonitorTargetGl gl_;
};

TEST_F(CoopTarget, ViewSizeFollowsTheWindowTheAspectChoiceAndTheScale) {
    struct Case {
        int32_t w, h, mode;
        float scale;
        int32_t wantW, wantH;
    };
    // Mode 1 narrows 1920x1080 to 4:3 (1080 * 4 / 3 = 1440) and mode 4 lowers it to 21:9 (1920 * 9
    // / 21 = 823). Mode 0 keeps the window's shape: 5000x1000 shrinks to 2560 wide and 1000x3000
    // to 1600 high. At scale 0.25, 800x600 would be 200x150; the expected 320x180 is no longer
    // 4:3, so small sides are not raised in proportion.
    const Case cases[] = {
        {1920, 1080, 1, 1.0f, 1440, 1080}, {1920, 1080, 4, 1.0f, 1920, 823}, {5000, 1000, 0, 1.0f, 2560, 512},
        {1000, 3000, 0, 1.0f, 533, 1600},  {800, 600, 0, 0.25f, 320, 180},
    };
    for (const Case& c : cases) {
        PcGxScreenState& s = pc_gx_screen();
        s.drawable_w = c.w;
        s.drawable_h = c.h;
        s.aspect_mode = c.mode;
        pc_gx_set_render_scale(c.scale);
        int32_t w = 0, h = 0;
        ASSERT_TRUE(bw_render_window_view_size(&w, &h));
        EXPECT_EQ(w, c.wantW) << c.w << "x" << c.h << " mode " << c.mode;
        EXPECT_EQ(h, c.wantH) << c.w << "x" << c.h << " mode " << c.mode;
    }
    // The last case leaves a height of 600, so the missing width alone has to make the call fail.
    pc_gx_screen().drawable_w = 0;
    int32_t w = 0, h = 0;
    EXPECT_FALSE(bw_render_window_view_size(&w, &h)) << "a window without a size";
}

TEST_F(CoopTarget, BindsOfAFrameClearOnceAndUnbindPutsTheTranslatorBack) {
    bool made = false;
    EXPECT_EQ(make(64, 36, &made), "[VR coop] the monitor's target 64x36\n");
    ASSERT_TRUE(made);
    EXPECT_EQ(make(64, 36, &made), "") << "the same size returns at once";
    // A width of 15 is refused although the height is fine. The refusal leaves the 64x36 target in
    // place, as the bind below shows by its width of 64.
    EXPECT_FALSE(bw_render_coop_make_target(15, 36));
    // Starting values that differ from the target's, so both the bind's change and the unbind's
    // restore can be seen.
    g_gx_backend.render_target_framebuffer = 0;
    pc_gx_screen().render_w = 320;
    pc_gx_screen().render_h = 240;
    bw_render_set_world_pass_flags({true, true, false});

    ASSERT_TRUE(bw_render_coop_bind());
    EXPECT_TRUE(bw_render_coop_target_bound());
    EXPECT_NE(g_gx_backend.render_target_framebuffer, 0u) << "the translator draws into the monitor target";
    EXPECT_EQ(pc_gx_screen().render_w, 64);
    EXPECT_FALSE(bw_render_world_pass_flags().inWorldPass) << "the stereo state set aside";
    EXPECT_FALSE(bw_render_coop_make_target(128, 72)) << "no resize while bound";
    // Red marks the picture: it must survive the second bind of this frame and be gone after the
    // first bind of the next.
    fill(1.0f, 0.0f, 0.0f);
    bw_render_coop_unbind();
    EXPECT_EQ(g_gx_backend.render_target_framebuffer, 0u);
    EXPECT_EQ(pc_gx_screen().render_w, 320);
    EXPECT_TRUE(bw_render_world_pass_flags().inWorldPass && bw_render_world_pass_flags().stereoMultiview);
    // The flags are global; they are cleared so that the remaining binds start outside a world
    // pass.
    bw_render_set_world_pass_flags({});

    ASSERT_TRUE(bw_render_coop_bind());
    bw_render_coop_unbind();
    EXPECT_EQ(target_pixel(10, 10)[0], 255) << "the second bind of the frame keeps the picture";
    // Counting a frame is what makes the next bind a first one again; without it the red would
    // stay.
    pc_gx_count_frame();
    ASSERT_TRUE(bw_render_coop_bind());
    bw_render_coop_unbind();
    const PcGxCopyClear& clear = pc_gx_copy_clear();
    // The clear colour is a float and the pixel a byte, so the comparison leaves room for
    // rounding.
    EXPECT_NEAR(target_pixel(10, 10)[0], clear.color[0] * 255.0f, 1.5f) << "a new frame's first bind clears";
}

// Takes the place of the GL entry point in the pc_gl table, so the status check fails whatever the
// driver supports.
GLenum incomplete(GLenum) { return GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT; }

TEST_F(CoopTarget, AnIncompleteTargetKeepsTheMirror) {
    pc_gl.glCheckFramebufferStatus = incomplete;
    // The outputs start at values the call must overwrite: true here, and -1 for the size below.
    bool made = true;
    EXPECT_EQ(make(64, 36, &made),
              "[VR coop] the monitor's target 64x36 INCOMPLETE: the window keeps the headset mirror\n");
    EXPECT_FALSE(made);
    int32_t w = -1, h = -1;
    bw_render_coop_target_size(&w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_FALSE(bw_render_coop_bind());
    EXPECT_FALSE(bw_render_blit_to_window(kWindowSourceMonitor, 64, 64));
}

TEST_F(CoopTarget, TheFrameEndUnbindsWithALineForTheFirstThree) {
    bool made = false;
    make(32, 32, &made);
    ASSERT_TRUE(made);
    testing::internal::CaptureStdout();
    // Four frames each leave the target bound. All four must be unbound, but the fourth without a
    // line.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(bw_render_coop_bind());
        bw_render_coop_unbind_at_frame_end();
        EXPECT_FALSE(bw_render_coop_target_bound());
    }
    // With nothing bound the call has nothing to undo and must add no output.
    bw_render_coop_unbind_at_frame_end();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string line =
        "[VR coop] the monitor's target was still bound at the frame's end: back to the headset's\n";
    EXPECT_EQ(out, line + line + line);
}

TEST_F(CoopTarget, LetterboxLeavesBlackBars) {
    bool made = false;
    make(64, 36, &made);
    ASSERT_TRUE(made);
    ASSERT_TRUE(bw_render_coop_bind());
    fill(0.0f, 1.0f, 0.0f);
    bw_render_coop_unbind();
    const int ww = zbtest::gl_width(), wh = zbtest::gl_height();
    ASSERT_GE(ww, 32);
    // 16:9 into a 4:3 window: bars at top and bottom.
    ASSERT_TRUE(bw_render_blit_to_window(kWindowSourceMonitor, wh * 4 / 3, wh));
    std::vector<uint8_t> px;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(bw_render_read_window(kWindowSourceDefault, &px, &w, &h));
    // Rows count from the top here, so y = 1 lies in the upper bar.
    auto at = [&](int x, int y) { return &px[(size_t(y) * size_t(w) + size_t(x)) * 4]; };
    // In a window 480 high the area is 640 wide and the 16:9 picture 360 high, which leaves a bar
    // of 60 rows above and below.
    const int width43 = wh * 4 / 3;
    EXPECT_EQ(at(width43 / 2, 1)[1], 0) << "a bar at the top";
    EXPECT_EQ(at(width43 / 2, wh - 2)[1], 0) << "a bar at the bottom";
    EXPECT_EQ(at(width43 / 2, wh / 2)[1], 255) << "the picture in the middle";
    EXPECT_EQ(at(width43 / 2, wh / 2)[3], 255) << "alpha forced to 255";
    // Into a 21:9 window: bars at the sides.
    const int height219 = ww * 9 / 21;
    ASSERT_TRUE(bw_render_blit_to_window(kWindowSourceMonitor, ww, height219));
    ASSERT_TRUE(bw_render_read_window(kWindowSourceDefault, &px, &w, &h));
    // The area sits at the window's bottom, where GL has its origin, while the rows read back
    // start at the top. Its middle is therefore half its height up from the last row: with h = 480
    // and a height of 274, row 343.
    const int row = h - height219 / 2;
    EXPECT_EQ(at(1, row)[1], 0) << "a bar at the left";
    EXPECT_EQ(at(ww - 2, row)[1], 0) << "a bar at the right";
    EXPECT_EQ(at(ww / 2, row)[1], 255);
    EXPECT_FALSE(bw_render_blit_to_window(3, ww, wh)) << "no such source";
}

} // namespace
