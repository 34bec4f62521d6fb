/*
 * Helpers for reading, checking, drawing and animating panes. They keep no data of their own; what
 * the drawing ones share is the GX state, where each call leaves settings that later draws
 * inherit. A flat quad needs q2d_pass_flat_colour and q2d_send_position_colour before its
 * vertices. For corner colours, animated_corners makes the mask that animate_corner_colors then
 * works from.
 */
#include "src/QSystem/Q2D/Q2DShared.h"

#include <algorithm>

#include "QSystem/Q2D/Q2DAnimation.h"
#include "QSystem/Q2D/Q2DFlatDraw.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QKernel/QKRFileLoader.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "src/QSystem/Q2D/Q2DRecordReader.h"

bool is_white(GXColor c) { return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255; }
bool is_clear(GXColor c) { return c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0; }

// The palette in use wins over the texture's own one, and the stored number serves only when there
// is neither.
int palette_slot_of(const QUTTexture* t) {
    if (const QUTPalette* p = t->getPaletteInUse()) return p->getSlot();
    if (const QUTPalette* p = t->getPalette()) return p->getSlot();
    return t->getPaletteNumber();
}

const QUTImageHeader* converted(const QUTImageHeader* image) {
    // The const is cast away because the header is handed over for conversion in place; the same
    // pointer comes back, and null passes through.
    if (image) QUTTexture::convertHeader(const_cast<QUTImageHeader*>(image));
    return image;
}

bool image_fits_its_resource(const void* image) {
    const int32_t size = QKRFileLoader::getGlobalResSize(image);
    // A negative size gives no bound to check against, so such an image is accepted.
    return size < 0 || QUTTexture::fitsResource(static_cast<const QUTImageHeader*>(image), uint32_t(size));
}

void q2d_read_pane_sub_block(Q2DPane& pane, Q2DPane* parent, QSURandomInputStream& stream, uint32_t blockEnd) {
    const int32_t paneStart = stream.getPosition();
    uint32_t paneSize = 0;
    {
        Q2DRecordReader peek(stream, blockEnd);
        uint8_t paneHeader[8];
        if (peek.holds(8)) {
            stream.peek(paneHeader, 8);
            paneSize = pcplat::read_be32(paneHeader + 4);
        }
    }
    pane.readPan2(parent, stream, blockEnd);
    // However much readPan2 took, the stream goes to the sub-block's end, held to the outer block:
    // start 100, size 72 and blockEnd 160 give 160, not 172. With no whole header the size is 0
    // and the stream returns to its start.
    const int64_t after = std::min<int64_t>(int64_t(paneStart) + paneSize, blockEnd);
    stream.seek(int32_t(std::min<int64_t>(after, stream.getLength())), 0);
}

void set_tex_coord_format(int32_t type, uint8_t fraction) {
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_TEX0, 1, type, fraction);
}
void set_position_format(int32_t type) { GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_POS, GX_POS_XYZ, type, 0); }

void restore_passing_stage() {
    GXSetTexCoordGenCount(0);
    GXSetTevPresetOp(0, 4);
    GXSetTevOrder(0, 255, 255, 4);
    GXSetTevStageCount(1);
}

void q2d_pass_flat_colour(Q2DFlatColour source) {
    const uint32_t material = source == Q2DFlatColour::Vertex ? GX_SRC_VTX : GX_SRC_REG;
    GXSetColorChannelCount(1);
    GXSetChannelControl(GX_CHAN_COLOR0A0, 0, GX_SRC_REG, material, GX_LIGHT_NONE, GX_DF_NONE, GX_AF_NONE);
    GXSetTexCoordGenCount(0);
    GXSetTevStageCount(1);
    GXSetTevOrder(0, GX_TEXCOORD_NONE, GX_TEXMAP_NONE, GX_CHAN_COLOR0A0);
    GXSetTevPresetOp(0, GX_PRESET_PASS_COLOR);
}

// After this each vertex must send exactly a position and then a colour, as vertex does.
void q2d_send_position_colour() {
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_DIRECT);
    GXSetVertexDesc(GX_ATTR_CLR0, GX_SEND_DIRECT);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_CLR0, GX_CLR_RGBA, GX_COLOR_RGBA8, 0);
}

void vertex(float x, float y, GXColor c) {
    GXPosition3f(x, y, 0.0f);
    GXColor4u8(c.r, c.g, c.b, c.a);
}

// Colours and coordinates are stored row by row, but a quad is sent going round, so corner 3 comes
// before corner 2.
void textured_quad_s16(float x, float y, float width, float height, const GXColor c[4], const int16_t st[8]) {
    // With 8 fraction bits a coordinate of 256 means 1.0 and 128 means 0.5.
    set_tex_coord_format(GX_COMP_S16, 8);
    GXBegin(GX_PRIM_QUADS, GX_VTXFMT0, 4);
    vertex(x, y, c[0]);
    GXTexCoord2Int(st[0], st[1]);
    vertex(x + width, y, c[1]);
    GXTexCoord2Int(st[2], st[3]);
    vertex(x + width, y + height, c[3]);
    GXTexCoord2Int(st[6], st[7]);
    vertex(x, y + height, c[2]);
    GXTexCoord2Int(st[4], st[5]);
    GXEnd();
    set_tex_coord_format(GX_COMP_U16, 15);
}

void animate_visibility(Q2DPane& pane, const Q2DAnmVisibilityFull* anm, uint16_t index) {
    if (!anm || index == Q2DPane::kNoAnimation) return;
    uint8_t visible = pane.isVisible() ? 1 : 0;
    pane.setVisible(anm->getVisibility(index, &visible) != 0);
}

// Sets bit i for each corner that has an entry: corners 0 and 3 give 9.
uint8_t animated_corners(const Q2DAnmVtxColor* anm, const uint16_t indices[4]) {
    uint8_t corners = 0;
    for (int i = 0; anm && i < 4; ++i)
        if (indices[i] != Q2DPane::kNoAnimation && anm->findEntry(0, indices[i]) >= 0) corners |= uint8_t(1u << i);
    return corners;
}

void animate_corner_colors(const Q2DAnmVtxColor* anm, uint8_t corners, const uint16_t indices[4], GXColor colors[4]) {
    for (int i = 0; anm && i < 4; ++i) {
        if (!(corners & (1u << i))) continue;
        // The mask does not carry the entry number, so it is looked up again; a corner without one
        // keeps its colour.
        const int32_t entry = anm->findEntry(0, indices[i]);
        if (entry >= 0) anm->getColor(0, uint16_t(entry), &colors[i]);
    }
}
