// One quad of one colour through the translator's immediate calls: direct
// positions (three floats) and colours (RGBA8) in vertex format 0. The
// quad is left in the open batch; the caller flushes when it needs pixels.
#pragma once

#include "pc_port/gx/gx.h"

namespace zbtest {

inline void gx_colour_quad(const float (&corners)[4][3], GXColor c) {
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_DIRECT);
    GXSetVertexDesc(GX_ATTR_CLR0, GX_SEND_DIRECT);
    GXSetVertexAttrFormat(0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    GXSetVertexAttrFormat(0, GX_ATTR_CLR0, GX_CLR_RGBA, GX_COLOR_RGBA8, 0);
    GXBegin(GX_PRIM_QUADS, 0, 4);
    for (const auto& p : corners) {
        GXPosition3f(p[0], p[1], p[2]);
        GXColor4u8(c.r, c.g, c.b, c.a);
    }
    GXEnd();
}

} // namespace zbtest
