// One frame through the real translator: draw, copy the frame with
// GXCopyTex, draw something else, then draw with the copy as the texture:
// the texture load binds the copy in place of the game's memory.
#include <gtest/gtest.h>

#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/present/screen_map.h"
#include "pc_port/texture/texture_registry.h"
#include "tests/pc_port/present/present_fixture.h"
#include "tests/support/gl_call_counter.h"
#include "tests/support/gl_fixture.h"

namespace {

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

TEST(EndToEnd, DrawCopyAndDrawWithTheCopy) {
    ASSERT_TRUE(zbtest::gl_context());
    gltest::uninstall();
    zbtest::resetPresentState();
    pc_gx_reset_backend();
    GXInit(nullptr, 0);
    ASSERT_TRUE(g_gx_backend.started);
    ASSERT_TRUE(g_gx_backend.render_target_active) << "the scene target";
    const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    GXSetProjection(identity, 1);
    GXSetViewport(0, 0, 640, 480, 0, 1);
    GXSetScissor(0, 0, 640, 480);
    GXSetBlendMode(GX_BM_NONE, 1, 0, 3);
    GXSetZMode(0, 7, 0);
    GXSetCullMode(0);
    quad({255, 0, 0, 255}, false);

    alignas(32) static uint8_t copy_memory[64 * 48 * 4] = {};
    GXSetTexCopySrc(0, 0, 640, 480);
    GXSetTexCopyDst(64, 48, GX_TF_RGBA8, 0);
    GXCopyTex(copy_memory, 0);
    ASSERT_EQ(pc_tex_registry().efb_copies.count(pc_tex_key(copy_memory)), 1u);

    quad({0, 0, 255, 255}, false);
    auto scene_pixel = [] {
        pc_gl.glFinish();
        uint8_t px[4] = {};
        pc_gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, g_gx_backend.render_target_framebuffer);
        pc_gl.glReadPixels(320, 240, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return std::array<uint8_t, 4>{px[0], px[1], px[2], px[3]};
    };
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

} // namespace
