/*
 * Sets up and takes down the GL objects and global state around each presentation test. Setup
 * clears the modules first, then records the drawable size and makes a framebuffer used for
 * reading textures back. A test that needs a scene builds one through makeScene, which also
 * publishes it in g_gx_backend and the screen state, so presentation code works on it. Teardown
 * deletes the objects and takes their names out of the backend again.
 */
#include "tests/pc_port/present/present_fixture.h"

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_submit.h"
#include "pc_port/present/efb_copy.h"
#include "pc_port/present/frame_begin.h"
#include "pc_port/present/present.h"
#include "pc_port/present/probes.h"
#include "pc_port/present/screen_map.h"
#include "pc_port/present/tick_stats.h"
#include "pc_port/texture/texture_registry.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/gl_call_counter.h"
#include "tests/support/gl_fixture.h"

namespace zbtest {

void resetPresentState() {
    pc_gx_reset_screen();
    pc_gx_reset_efb_copies();
    pc_gx_reset_frame_begin();
    pc_gx_reset_present();
    pc_gx_reset_probes();
    pc_tick_stats_clear();
    pc_gx_reset_state();
    pc_gx_reset_submit();
    pc_tex_reset_registry();
    fake::reset_all();
}

void PresentGl::SetUp() {
    ASSERT_TRUE(gl_context());
    if (!pc_gl_loaded()) pc_gx_load_gl_entry_points();
    // A test that stops at a failed ASSERT never reaches its own uninstall, so the call counter is
    // taken out here and again in TearDown.
    gltest::uninstall();
    resetPresentState();
    PcGxScreenState& s = pc_gx_screen();
    s.drawable_w = gl_width();
    s.drawable_h = gl_height();
    pc_gl.glGenFramebuffers(1, &read_framebuffer_);
}

void PresentGl::TearDown() {
    gltest::uninstall();
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The handles start at 0 in each test's fresh fixture object; a zero means makeScene never
    // made that object.
    if (scene_framebuffer_) pc_gl.glDeleteFramebuffers(1, &scene_framebuffer_);
    if (scene_colour_) pc_gl.glDeleteTextures(1, &scene_colour_);
    if (scene_depth_) pc_gl.glDeleteRenderbuffers(1, &scene_depth_);
    pc_gl.glDeleteFramebuffers(1, &read_framebuffer_);
    g_gx_backend.render_target_active = false;
    g_gx_backend.render_target_framebuffer = 0;
    g_gx_backend.render_target_color = 0;
    g_gx_backend.render_target_depth = 0;
    resetPresentState();
}

// Call it once per test: a second call would overwrite the three handles TearDown needs for
// deleting. The target is published only after the completeness check, since a failed ASSERT
// returns from here first.
void PresentGl::makeScene(int w, int h) {
    pc_gl.glGenFramebuffers(1, &scene_framebuffer_);
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, scene_framebuffer_);
    pc_gl.glGenTextures(1, &scene_colour_);
    pc_gl.glBindTexture(GL_TEXTURE_2D, scene_colour_);
    pc_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    pc_gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene_colour_, 0);
    pc_gl.glGenRenderbuffers(1, &scene_depth_);
    pc_gl.glBindRenderbuffer(GL_RENDERBUFFER, scene_depth_);
    pc_gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    pc_gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, scene_depth_);
    ASSERT_EQ(pc_gl.glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    g_gx_backend.render_target_active = true;
    g_gx_backend.render_target_framebuffer = scene_framebuffer_;
    g_gx_backend.render_target_color = scene_colour_;
    g_gx_backend.render_target_depth = scene_depth_;
    g_gx_backend.render_target_depth_readable = false;
    pc_gx_screen().render_w = w;
    pc_gx_screen().render_h = h;
}

void PresentGl::fillScene(float r, float g, float b, float a) {
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, scene_framebuffer_);
    // glClear obeys the scissor box, so a box left on would fill only part of the target.
    pc_gl.glDisable(GL_SCISSOR_TEST);
    pc_gl.glClearColor(r, g, b, a);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT);
}

std::array<uint8_t, 4> PresentGl::framebufferPixel(uint32_t framebuffer, int x, int y) {
    // If the read fails, the nines stay, and they match neither the 0 nor the 255 that tests
    // mostly expect.
    std::array<uint8_t, 4> px{9, 9, 9, 9};
    pc_gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    pc_gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    pc_gl.glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

// Attaches the texture to the fixture's own read framebuffer, then reads it as any framebuffer.
// Only the read binding changes, so the draw target stays bound. Row 0 is the texture's first row.
std::array<uint8_t, 4> PresentGl::texturePixel(uint32_t texture, int x, int y) {
    pc_gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, read_framebuffer_);
    pc_gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    return framebufferPixel(read_framebuffer_, x, y);
}

} // namespace zbtest
