// The 2D views and boxes the utility library asks for, until the 2D layout
// library exists: an orthographic port over a box, and a filled rectangle in
// vertex colour.
#include "QSystem/QUtility/hooks/Q2D.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "pc_port/gx/gx.h"

// The same box serves as projection and viewport, so one unit is one viewport pixel: x 10 with
// width 100 covers 10 to 110 in both. The vertical bounds go to the projection first, y before y +
// height, so y grows downwards.
void Q2DSetOrthoPort(float x, float y, float width, float height, float nearZ, float farZ) {
    pc_mtx44 projection;
    pc_mtx44_ortho(projection, y, y + height, x, x + width, nearZ, farZ);
    GXSetProjection(projection, GX_PROJ_ORTHOGRAPHIC);
    GXSetViewport(x, y, width, height, 0.0f, 1.0f);
    // Fractions are dropped here, 10.9 becoming 10, and the conversion needs values that are not
    // negative.
    GXSetScissor(std::uint32_t(x), std::uint32_t(y), std::uint32_t(width), std::uint32_t(height));
    pc_mtx34 identity;
    pc_mtx_identity(identity);
    // Later vertices reach the projection untransformed; Q2DFillBox sets no matrix of its own and
    // depends on this.
    GXLoadPositionMatrix(identity, GX_PNMTX0);
    GXSetCurrentMatrix(GX_PNMTX0);
}

void Q2DFillBox(float x, float y, float width, float height, GXColor color) {
    GXSetColorChannelCount(1);
    GXSetTexCoordGenCount(0);
    GXSetTevStageCount(1);
    GXSetChannelControl(GX_CHAN_COLOR0A0, 0, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NONE, GX_DF_NONE, GX_AF_NONE);
    GXSetTevOrder(0, GX_TEXCOORD_NONE, GX_TEXMAP_NONE, GX_CHAN_COLOR0A0);
    GXSetTevPresetOp(0, GX_PRESET_PASS_COLOR);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRC_ALPHA, GX_BL_INV_SRC_ALPHA, GX_LO_SET);
    GXClearVertexDesc();
    // Position, then colour: the loop below must send them in this order.
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_DIRECT);
    GXSetVertexDesc(GX_ATTR_CLR0, GX_SEND_DIRECT);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_CLR0, GX_CLR_RGBA, GX_COLOR_RGBA8, 0);
    GXBegin(GX_PRIM_QUADS, GX_VTXFMT0, 4);
    const float xs[4] = {x, x + width, x + width, x};
    const float ys[4] = {y, y, y + height, y + height};
    for (int i = 0; i < 4; ++i) {
        GXPosition3f(xs[i], ys[i], 0.0f);
        GXColor4u8(color.r, color.g, color.b, color.a);
    }
    GXEnd();
}
