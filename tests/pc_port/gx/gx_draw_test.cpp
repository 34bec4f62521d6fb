/*
 * Puts a real GL context and a started back end behind the GX calls, so that a test can draw and
 * read a pixel back. The fixture calls draw_ready first, because its clear goes straight through
 * pc_gl and needs that context. The drawing helpers describe their vertices in format 0 and can
 * leave the batch open, so a test that counts draws decides itself when to flush.
 */
#include "tests/pc_port/gx/gx_draw_test.h"

#include <SDL_opengl.h>

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "tests/support/gl_call_counter.h"
#include "tests/support/gl_fixture.h"

namespace gxtest {

bool draw_ready() {
    if (!zbtest::gl_context()) return false;
    // Another test may have put the back end's record aside: start again.
    if (!g_gx_backend.started || !g_gx_backend.ubershader_program) {
        gltest::uninstall();
        pc_gx_reset_backend();
        GXInit(nullptr, 0);
        // Has to follow GXInit: reset_all rebinds the ubershader only when the back end is marked
        // as started.
        reset_all();
    }
    return g_gx_backend.started;
}

void GxDrawTest::SetUp() {
    GxTest::SetUp();
    ASSERT_TRUE(draw_ready()) << "needs a display with GL 3.3 (run under xvfb-run)";
    // Kept for TearDown, which undoes use_ubershader_only. If the assertion above fails, this line
    // is not reached and TearDown writes back the default, true.
    specialize_ = g_gx_backend.tev_specialize;
    pc_gl.glClearColor(0, 0, 0, 0);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GXSetBlendMode(GX_BM_NONE, 1, 0, 3);
    GXSetZMode(0, 7, 0);
    GXSetCullMode(0);
}

void GxDrawTest::TearDown() {
    pc_gx_flush_batch();
    gltest::uninstall();
    g_gx_backend.tev_specialize = specialize_;
    GxTest::TearDown();
}

void use_ubershader_only() { g_gx_backend.tev_specialize = false; }

void use_positions_and_colors() {
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_DIRECT);
    GXSetVertexDesc(GX_ATTR_CLR0, GX_SEND_DIRECT);
    GXSetVertexAttrFormat(0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    GXSetVertexAttrFormat(0, GX_ATTR_CLR0, GX_CLR_RGBA, GX_COLOR_RGBA8, 0);
}

void draw_quad(GXColor c, bool flush) {
    use_positions_and_colors();
    GXBegin(GX_PRIM_QUADS, 0, 4);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& p : corners) {
        GXPosition3f(p[0], p[1], 0.0f);
        GXColor4u8(c.r, c.g, c.b, c.a);
    }
    GXEnd();
    if (flush) pc_gx_flush_batch();
}

void line_strip() {
    use_positions_and_colors();
    GXBegin(GX_PRIM_LINE_STRIP, 0, 3);
    for (float x : {-1.0f, 0.0f, 1.0f}) {
        GXPosition3f(x, 0.0f, 0.0f);
        GXColor4u8(255, 255, 255, 255);
    }
    GXEnd();
}

std::array<uint8_t, 4> centre_pixel() {
    pc_gl.glFinish();
    return zbtest::gl_read_pixel(zbtest::gl_width() / 2, zbtest::gl_height() / 2);
}

} // namespace gxtest
