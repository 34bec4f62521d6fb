// Frames through the real translator: draw, copy the frame with GXCopyTex,
// draw something else, then draw with the copy as the texture: the texture
// load binds the copy in place of the game's memory. And a headset present
// between two draws with one program: the second makes it current again.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/host/hooks/present.h"
#include "pc_port/present/overlay.h"
#include "pc_port/present/present.h"
#include "pc_port/present/screen_map.h"
#include "pc_port/texture/texture_registry.h"
#include "tests/pc_port/present/present_fixture.h"
#include "tests/support/fakes/pc_port/present/hooks/vr_render.h"
#include "tests/support/fakes/pc_port/texture/hooks/vr_render.h"
#include "tests/support/gl_call_counter.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/gx_colour_quad.h"

namespace {

// A quad over clip-space x from x0 to x1 left in the open batch.
void batched_quad(GXColor c, float x0, float x1) {
    const float corners[4][3] = {{x0, -1, 0}, {x1, -1, 0}, {x1, 1, 0}, {x0, 1, 0}};
    zbtest::gx_colour_quad(corners, c);
}

void quad(GXColor c, bool textured) {
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_DIRECT);
    GXSetVertexDesc(GX_ATTR_CLR0, GX_SEND_DIRECT);
    GXSetVertexAttrFormat(0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    GXSetVertexAttrFormat(0, GX_ATTR_CLR0, GX_CLR_RGBA, GX_COLOR_RGBA8, 0);
    if (textured) {
        GXSetVertexDesc(GX_ATTR_TEX0, GX_SEND_DIRECT);
        GXSetVertexAttrFormat(0, GX_ATTR_TEX0, GX_TEX_ST, GX_COMP_F32, 0);
    }
    GXBegin(GX_PRIM_QUADS, 0, 4);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& p : corners) {
        GXPosition3f(p[0], p[1], 0.0f);
        GXColor4u8(c.r, c.g, c.b, c.a);
        if (textured) GXTexCoord2f((p[0] + 1) / 2, (1 - p[1]) / 2);
    }
    GXEnd();
    pc_gx_flush_batch();
}

std::array<uint8_t, 4> scene_pixel(int x = 320, int y = 240) {
    pc_gl.glFinish();
    uint8_t px[4] = {};
    pc_gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, g_gx_backend.render_target_framebuffer);
    pc_gl.glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return std::array<uint8_t, 4>{px[0], px[1], px[2], px[3]};
}

// The real translator on a 640 x 480 logical screen with clip-space
// positions: no blending, depth or culling.
void start_translator() {
    gltest::uninstall();
    zbtest::resetPresentState();
    pc_gx_reset_backend();
    GXInit(nullptr, 0);
    const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    GXSetProjection(identity, 1);
    GXSetViewport(0, 0, 640, 480, 0, 1);
    GXSetScissor(0, 0, 640, 480);
    GXSetBlendMode(GX_BM_NONE, 1, 0, 3);
    GXSetZMode(0, 7, 0);
    GXSetCullMode(0);
}

TEST(EndToEnd, DrawCopyAndDrawWithTheCopy) {
    ASSERT_TRUE(zbtest::gl_context());
    start_translator();
    ASSERT_TRUE(g_gx_backend.started);
    ASSERT_TRUE(g_gx_backend.render_target_active) << "the scene target";
    quad({255, 0, 0, 255}, false);

    alignas(32) static uint8_t copy_memory[64 * 48 * 4] = {};
    GXSetTexCopySrc(0, 0, 640, 480);
    GXSetTexCopyDst(64, 48, GX_TF_RGBA8, 0);
    GXCopyTex(copy_memory, 0);
    ASSERT_EQ(pc_tex_registry().efb_copies.count(pc_tex_key(copy_memory)), 1u);

    quad({0, 0, 255, 255}, false);
    EXPECT_EQ(scene_pixel()[2], 255) << "blue over the copied red";

    GXTexObj obj;
    GXInitTexObj(&obj, copy_memory, 64, 48, GX_TF_RGBA8, 0, 0, 0);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    GXSetTexCoordGenCount(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_SRC_TEX0, GX_IDENTITY_MTX, 0, 125);
    GXSetTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_CHAN_COLOR0A0);
    GXSetTevColorInputs(0, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_TEX);
    GXSetTevAlphaInputs(0, GX_AIN_ZERO, GX_AIN_ZERO, GX_AIN_ZERO, GX_AIN_TEX);
    quad({255, 255, 255, 255}, true);
    const auto px = scene_pixel();
    EXPECT_EQ(px[0], 255) << "the copy's red, not the game's zero memory";
    EXPECT_EQ(px[2], 0);
    EXPECT_GE(pc_tex_registry().efb_copies[pc_tex_key(copy_memory)].hits, 1u);
    pc_gx_reset_backend();
    zbtest::resetPresentState();
}

// The headset's present draws with programs of its own and leaves none
// current. A frame whose first draw uses the program of the last frame's
// last draw (a screen with one picture on it, a loading screen's cover) still
// draws its colour, not an untextured white quad or nothing.
TEST(EndToEnd, TheFirstDrawAfterAHeadsetPresentMakesItsProgramCurrent) {
    ASSERT_TRUE(zbtest::gl_context());
    start_translator();
    ASSERT_TRUE(g_gx_backend.render_target_active) << "the scene target";
    zbtest::fake::texture::vr_render().eye_targets_ready = true;
    zbtest::fake::present::vr_render().on_present = [] { pc_gl.glUseProgram(0); };
    const GXColor green = {0, 255, 0, 255};
    quad(green, false);
    ASSERT_EQ(scene_pixel()[1], 255);
    for (int frame = 0; frame < 2; ++frame) {
        testing::internal::CaptureStdout();
        pc_gx_present();
        testing::internal::GetCapturedStdout();
        // The headset showed the frame; the next one starts from blue.
        pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, g_gx_backend.render_target_framebuffer);
        pc_gl.glDisable(GL_SCISSOR_TEST);
        pc_gl.glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        pc_gl.glClear(GL_COLOR_BUFFER_BIT);
        pc_gl.glEnable(GL_SCISSOR_TEST);
        quad(green, false);
        const auto px = scene_pixel();
        EXPECT_EQ(px[0], 0) << "frame " << frame;
        EXPECT_EQ(px[1], 255) << "frame " << frame;
        EXPECT_EQ(px[2], 0) << "frame " << frame;
    }
    EXPECT_EQ(zbtest::fake::present::vr_render().records.size(), 2u) << "both frames went to the headset";
    pc_gx_reset_backend();
    zbtest::resetPresentState();
}

// A wide 2D screen's bars are painted from the picture's edges straight
// through GL: the screen's draws still waiting in the batch go first, so the
// bars take the picture's colour and the picture is not drawn over them later.
TEST(EndToEnd, SideBarsFollowTheDrawsStillInTheBatch) {
    ASSERT_TRUE(zbtest::gl_context());
    start_translator();
    ASSERT_TRUE(g_gx_backend.render_target_active) << "the scene target";
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, g_gx_backend.render_target_framebuffer);
    pc_gl.glDisable(GL_SCISSOR_TEST);
    pc_gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT);
    pc_gl.glEnable(GL_SCISSOR_TEST);
    pc_gx_screen().persp2d = 2.0f; // the picture is the middle half
    batched_quad({255, 0, 0, 255}, -0.5f, 0.5f);
    ASSERT_TRUE(pc_gx_batch().open);
    pc_gx_fill_side_bars(0, 480, 64);
    pc_gx_flush_batch();
    EXPECT_EQ(scene_pixel(320, 240)[0], 255) << "the picture";
    EXPECT_EQ(scene_pixel(20, 240)[0], 255) << "the left bar takes the picture's edge";
    EXPECT_EQ(scene_pixel(620, 240)[0], 255) << "the right bar";
    pc_gx_screen().persp2d = 1.0f;
    pc_gx_reset_backend();
    zbtest::resetPresentState();
}

} // namespace
