// Draws the movie's picture through the console graphics API, as the console
// player did: one textured quad replacing the colour, no blending, depth or
// culling, then the state the game's 2D drawing expects back.
#include "pc_port/bramlow_stubs/hooks/movie_draw.h"
#include "pc_port/gx/gx.h"
#include "pc_port/present/post.h"
#include "pc_port/texture/rgba_texture.h"

namespace {

constexpr uint32_t kVertexFormat = 7;

// One texture object is the picture's key for the texture layer.
GXTexObj& picture_texture() {
    static GXTexObj obj;
    return obj;
}

void set_quad_state() {
    GXSetColorChannelCount(0);
    GXSetTexCoordGenCount(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_SRC_TEX0, GX_IDENTITY_MTX, 0, GX_POSTMTX_IDENTITY);
    GXSetTevStageCount(1);
    GXSetTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_CHAN_NONE);
    GXSetTevPresetOp(0, GX_PRESET_REPLACE);
    GXSetIndStageCount(0);
    GXSetTevDirect(0);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    GXSetZMode(0, GX_CMP_ALWAYS, 0);
    GXSetAlphaCompare(GX_CMP_ALWAYS, 0, GX_ALPHA_OP_AND, GX_CMP_ALWAYS, 0);
    GXSetCullMode(GX_CULL_NONE);
    static const float identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadPositionMatrix(identity, GX_PNMTX0);
    GXSetCurrentMatrix(GX_PNMTX0);
}

void restore_state() {
    GXSetColorChannelCount(1);
    GXSetTexCoordGenCount(0);
    GXSetTevOrder(0, GX_TEXCOORD_NONE, GX_TEXMAP_NONE, GX_CHAN_COLOR0A0);
    GXSetTevPresetOp(0, GX_PRESET_PASS_COLOR);
}

} // namespace

void pc_thp_draw_picture(const uint8_t* rgba, uint32_t width, uint32_t height, float x, float y, float w, float h) {
    if (!rgba || width == 0 || height == 0) return;
    set_quad_state();
    // Clamp in both directions (any wrap code but 1 and 2), linear filtering.
    pc_gx_init_rgba_tex_obj(&picture_texture(), rgba, int(width), int(height), 0, 0);
    GXLoadTexObj(&picture_texture(), GX_TEXMAP0);
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_DIRECT);
    GXSetVertexDesc(GX_ATTR_TEX0, GX_SEND_DIRECT);
    GXSetVertexAttrFormat(kVertexFormat, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    GXSetVertexAttrFormat(kVertexFormat, GX_ATTR_TEX0, GX_TEX_ST, GX_COMP_F32, 0);
    GXBegin(GX_PRIM_QUADS, kVertexFormat, 4);
    GXPosition3f(x, y, 0);
    GXTexCoord2f(0, 0);
    GXPosition3f(x + w, y, 0);
    GXTexCoord2f(1, 0);
    GXPosition3f(x + w, y + h, 0);
    GXTexCoord2f(1, 1);
    GXPosition3f(x, y + h, 0);
    GXTexCoord2f(0, 1);
    GXEnd();
    restore_state();
}

void pc_thp_set_post_suppressed(int suppressed) { pc_gx_set_post_suppressed(suppressed); }
