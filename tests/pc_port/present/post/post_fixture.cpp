/*
 * Builds a scene framebuffer with a sampleable depth texture and puts the global state the post
 * passes read into a known condition. A test calls makeDepthScene first, since writeDepth and
 * fillBox draw into its framebuffer and writeDepth takes its default size from it. Settings,
 * projection and shadow records live in globals outside the fixture, which is why SetUp and
 * TearDown both reset post and overlay state.
 */
#include "tests/pc_port/present/post/post_fixture.h"

#include "pc_port/present/post_gl.h"

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_uniforms.h"
#include "pc_port/present/overlay.h"
#include "pc_port/present/screen_map.h"

namespace zbtest {

// At the near plane ndc is -1 and raw 0; at the far plane ndc is 0 and raw 0.5. For distance 250
// with planes 1 and 1000: (1 - 4) / 999 = -0.0030, raw 0.4985. The distance must not be 0, nor the
// planes equal.
float rawDepthFor(float distance, float n, float f) {
    // Inverse of the view-depth function: ndc = (n - n f / d) / (f - n).
    const float ndc = (n - n * f / distance) / (f - n);
    return (ndc + 1.0f) / 2.0f;
}

PcGxPostSettings noPasses() { return PcGxPostSettings{}; }

void PostGl::SetUp() {
    PresentGl::SetUp();
    pc_gx_reset_post();
    pc_gx_reset_overlays();
    pc_gx_reset_uniforms();
    pc_gx_reset_shadow_casters();
}

void PostGl::TearDown() {
    // A test that stopped between capture() and captured() leaves standard output redirected, and
    // gtest allows one capture at a time, so the next one would abort.
    if (capturing_) ::testing::internal::GetCapturedStdout();
    pc_gx_post_break_shader(nullptr, PcGxShaderBreak::None);
    pc_gx_post_break_target(nullptr);
    pc_gx_reset_post();
    pc_gx_reset_overlays();
    pc_gx_reset_shadow_casters();
    if (depth_texture_) pc_gl.glDeleteTextures(1, &depth_texture_);
    PresentGl::TearDown();
}

// A second call overwrites depth_texture_, so a test that makes several scenes deletes the old
// texture first. The ASSERT below leaves this function alone; the calling test runs on.
void PostGl::makeDepthScene(int w, int h) {
    makeScene(w, h);
    w_ = w;
    h_ = h;
    // Filtered like the translator's scene target, and the renderbuffer
    // swapped for a depth texture the passes can sample.
    pc_gl.glBindTexture(GL_TEXTURE_2D, scene_colour_);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, scene_framebuffer_);
    // Depth and stencil are both detached because the new texture has no stencil; the old buffer
    // left on the stencil point could make the framebuffer incomplete.
    pc_gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    pc_gl.glGenTextures(1, &depth_texture_);
    pc_gl.glBindTexture(GL_TEXTURE_2D, depth_texture_);
    pc_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    // The default minifying filter expects mipmaps, without which the texture could not be
    // sampled; nearest also keeps depths from being blended.
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    pc_gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_texture_, 0);
    ASSERT_EQ(pc_gl.glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    g_gx_backend.render_target_depth = depth_texture_;
    g_gx_backend.render_target_depth_readable = true;
    // The texture was allocated without contents. This clear needs the framebuffer, w_ and h_, so
    // it comes last.
    writeDepth(1.0f);
}

void PostGl::writeDepth(float raw, int x, int y, int w, int h) {
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, scene_framebuffer_);
    // glClear obeys the depth mask, so a mask left off by an earlier draw would make the clear do
    // nothing.
    pc_gl.glDepthMask(GL_TRUE);
    pc_gl.glEnable(GL_SCISSOR_TEST);
    pc_gl.glScissor(x, y, w ? w : w_, h ? h : h_);
    pc_gl.glClearDepth(raw);
    pc_gl.glClear(GL_DEPTH_BUFFER_BIT);
    pc_gl.glDisable(GL_SCISSOR_TEST);
}

void PostGl::fillBox(float r, float g, float b, int x, int y, int w, int h) {
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, scene_framebuffer_);
    pc_gl.glEnable(GL_SCISSOR_TEST);
    pc_gl.glScissor(x, y, w, h);
    pc_gl.glClearColor(r, g, b, 1.0f);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT);
    pc_gl.glDisable(GL_SCISSOR_TEST);
}

void PostGl::primeProjection(float inv_x, float inv_y, float near_z, float far_z) {
    PcGxFrameProjection& fp = pc_gx_screen().frame_proj;
    fp.best_run = 10;
    fp.best_inv_m00 = inv_x;
    fp.best_inv_m11 = inv_y;
    fp.best_near = near_z;
    fp.best_far = far_z;
}

void PostGl::usePost(const PcGxPostSettings& s) {
    pc_gx_set_post_settings(&s);
    pc_gx_set_post_allowed(1);
}

void PostGl::capture() {
    ::testing::internal::CaptureStdout();
    // Tells TearDown that a capture is still open.
    capturing_ = true;
}

std::string PostGl::captured() {
    capturing_ = false;
    return ::testing::internal::GetCapturedStdout();
}

// The recorder's lists, filled by hand as the frame's draws would.
PcGxShadowCasters& PostGl::casters() { return const_cast<PcGxShadowCasters&>(pc_gx_shadow_casters()); }

} // namespace zbtest
