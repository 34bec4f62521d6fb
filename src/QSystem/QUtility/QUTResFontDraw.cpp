// Drawing of the resource font: its graphics state, glyph sheets and quads.
#include "QSystem/QUtility/QUTResFont.h"

#include "QUTFontDraw.h"
#include "QUTFontFormat.h"
#include "pc_port/present/present_2d.h"

using namespace qutfont;

namespace {

// Vertex format 0 for text: position xyz, colour RGBA8, texture coordinate st
// u16 with 15 fraction bits, all sent directly; positions in the given type.
void setTextVertexFormat(int32_t positionType) {
    // Clears the descriptors first, so that no attribute left on by earlier drawing is expected in
    // the vertex stream.
    GXClearVertexDesc();
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_POS, GX_POS_XYZ, positionType, 0);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_CLR0, GX_CLR_RGBA, GX_COLOR_RGBA8, 0);
    // With 15 fraction bits 32768 stands for 1.0, the full sheet, and still fits in 16 unsigned
    // bits.
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_TEX0, GX_TEX_ST, GX_COMP_U16, 15);
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_DIRECT);
    GXSetVertexDesc(GX_ATTR_CLR0, GX_SEND_DIRECT);
    GXSetVertexDesc(GX_ATTR_TEX0, GX_SEND_DIRECT);
}

// What the one- and two-colour states share: the texture coordinate from the
// vertex, the vertex colour channel, alpha blending.
void setCommonTextState() {
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX3x4, GX_TG_SRC_TEX0, GX_IDENTITY_MTX, 0, GX_POSTMTX_IDENTITY);
    // Lighting is off and the material comes from the vertex, so the vertex colour reaches the
    // texture stages unchanged.
    GXSetChannelControl(GX_CHAN_COLOR0A0, 0, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NONE, GX_DF_NONE, GX_AF_NONE);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRC_ALPHA, GX_BL_INV_SRC_ALPHA, GX_LO_SET);
}

// Adds without bias or scaling, clamps, and writes to the previous-stage register, from which the
// second stage of the blend reads.
void setPlainTevOps(uint32_t stage) {
    GXSetTevColorOp(stage, GX_TEV_ADD, GX_TEV_BIAS_ZERO, GX_TEV_SCALE_1, 1, GX_TEVREG_PREV);
    GXSetTevAlphaOp(stage, GX_TEV_ADD, GX_TEV_BIAS_ZERO, GX_TEV_SCALE_1, 1, GX_TEVREG_PREV);
}

} // namespace

// One stage multiplies the texture by the vertex colour. Both font classes use it and differ only
// in the position type they pass.
void qutSetFontDrawState(int32_t positionType) {
    GXSetColorChannelCount(1);
    GXSetTevStageCount(1);
    GXSetTexCoordGenCount(1);
    setCommonTextState();
    GXSetTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_CHAN_COLOR0A0);
    GXSetTevPresetOp(0, GX_PRESET_MODULATE);
    setTextVertexFormat(positionType);
}

// Leaves 16-bit integer positions set; drawGlyph changes to floats for its own quad and then back.
void QUTResFont::setDrawState() { qutSetFontDrawState(GX_COMP_S16); }

void QUTResFont::setDrawStateBlend(GXColor from, GXColor to) {
    // Blending from transparent black to opaque white gives back the texture itself, so the
    // one-stage state draws the same picture.
    const bool plain = from.r == 0 && from.g == 0 && from.b == 0 && from.a == 0 && to.r == 255 && to.g == 255 &&
                       to.b == 255 && to.a == 255;
    if (plain) {
        setDrawState();
        return;
    }
    GXSetColorChannelCount(1);
    GXSetTevStageCount(2);
    GXSetTexCoordGenCount(1);
    setCommonTextState();
    GXSetTevColor(GX_TEVREG0, from);
    GXSetTevColor(GX_TEVREG1, to);
    // Stage 0: from blended to `to` by the glyph's intensity and alpha.
    GXSetTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_CHAN_NONE);
    // The inputs a, b, c, d combine to d + a x (1 - c) + b x c. A texel of 0 gives `from`, a full
    // one gives `to`, and the values between mix the two.
    GXSetTevColorInputs(0, GX_CIN_REG0, GX_CIN_REG1, GX_CIN_TEX, GX_CIN_ZERO);
    GXSetTevAlphaInputs(0, GX_AIN_REG0, GX_AIN_REG1, GX_AIN_TEX, GX_AIN_ZERO);
    setPlainTevOps(0);
    // Stage 1: times the vertex colour.
    GXSetTevOrder(1, GX_TEXCOORD_NONE, GX_TEXMAP_NONE, GX_CHAN_COLOR0A0);
    // With a and d zero, the same formula leaves the stage 0 result times the vertex colour.
    GXSetTevColorInputs(1, GX_CIN_ZERO, GX_CIN_PREV, GX_CIN_RAS, GX_CIN_ZERO);
    GXSetTevAlphaInputs(1, GX_AIN_ZERO, GX_AIN_PREV, GX_AIN_RAS, GX_AIN_ZERO);
    setPlainTevOps(1);
    setTextVertexFormat(GX_COMP_S16);
}

// Finds the glyph block, then the sheet and the cell. With 8 columns and 64 cells per sheet, local
// glyph 75 is cell 11 of sheet 1, in column 3 and row 1; cells of 24 x 24 put it at 72, 24. A
// glyph in no block leaves the earlier selection as it was.
void QUTResFont::loadGlyphSheet(int glyph, int textureMap) {
    for (std::uint16_t i = 0; i < mGly1Count; ++i) {
        const GlyphBlock g(mGly1[i]);
        if (!g.holds(glyph)) continue;
        const int local = glyph - g.first, perSheet = int(g.perSheet()); // bounded by the resource check
        const int inSheet = local % perSheet;
        mCellX = inSheet % g.columns * g.cellWidth;
        mCellY = inSheet / g.columns * g.cellHeight;
        const int sheet = local / perSheet;
        // The texture object is set up again only when the sheet or its block changes. Both must
        // be compared, since sheet numbers start at 0 in every block. The load below happens each
        // time, as the texture map may differ.
        if (sheet != mCurrentSheet || i != mCurrentGly1) {
            mSheetImage = mGly1[i] + kGly1HeaderSize + std::size_t(sheet) * g.sheetSize;
            GXInitTexObj(&mTexObj, const_cast<std::uint8_t*>(mSheetImage), g.sheetWidth, g.sheetHeight, g.format,
                         GX_WRAP_CLAMP, GX_WRAP_CLAMP, 0);
            GXInitTexObjFilter(&mTexObj, GX_FILTER_LINEAR, GX_FILTER_LINEAR, 0.0f, 0.0f, 0.0f, 0, 0, 0);
            mCurrentSheet = sheet;
            mCurrentGly1 = i;
        }
        GXLoadTexObj(&mTexObj, std::uint32_t(textureMap));
        return;
    }
}

// The cell's left, top, right and bottom as fractions of 32768. On a sheet 512 wide a cell at 72
// with width 24 gives 4608 and 6144. All are 0 while no sheet is selected.
void QUTResFont::cellTexRect(std::uint16_t rect[4]) const {
    rect[0] = rect[1] = rect[2] = rect[3] = 0;
    if (mCurrentSheet < 0 || mCurrentGly1 >= mGly1Count) return;
    const GlyphBlock g(mGly1[mCurrentGly1]);
    rect[0] = std::uint16_t(std::uint32_t(mCellX) * 32768u / g.sheetWidth);
    rect[1] = std::uint16_t(std::uint32_t(mCellY) * 32768u / g.sheetHeight);
    rect[2] = std::uint16_t((std::uint32_t(mCellX) + g.cellWidth) * 32768u / g.sheetWidth);
    rect[3] = std::uint16_t((std::uint32_t(mCellY) + g.cellHeight) * 32768u / g.sheetHeight);
}

// Draws one character with y as the base line and returns how far to move for the next one. The
// state from setDrawState or setDrawStateBlend must be set before.
float QUTResFont::drawGlyph(float x, float y, float width, float height, int code, bool kerning) {
    if (!mInf1) return 0.0f;
    std::uint8_t pair[2];
    // Must come before cellTexRect, which reads the cell chosen here.
    selectGlyph(code, GX_TEXMAP0, pair);
    const float kern = pair[0], advanceWidth = pair[1];
    const int cellWidth = getCellWidth();
    const float scale = cellWidth ? width / float(cellWidth) : 0.0f;
    // With cell width 24, width 12, kerning 2 and glyph width 20 the scale is 0.5. With kerning
    // on, the quad moves left by 1 and the advance is 10; with it off, the quad stays and the
    // advance is 11. A fixed-width font ignores both values.
    if (!mFixed && kerning) x -= scale * kern;
    float advance;
    if (mFixed)
        advance = scale * float(mFixedWidth);
    else
        advance = kerning ? scale * advanceWidth : scale * (kern + advanceWidth);

    const int ascent = getAscent(), fontHeight = ascent + getDescent();
    // The height is shared out by ascent and descent. With 20 and 4, a height of 12 puts the top
    // 10 above y and the bottom 2 below.
    const float unit = fontHeight ? height / float(fontHeight) : 0.0f;
    const float top = y - unit * float(ascent), bottom = y + unit * float(getDescent());
    std::uint16_t st[4];
    cellTexRect(st);

    // The format has to change before GXBegin, as the positions are sent as floats. It is set back
    // after GXEnd to match setDrawState.
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    GXBegin(GX_PRIM_QUADS, GX_VTXFMT0, 4);
    const float xs[4] = {x, x + width, x + width, x};
    const float ys[4] = {top, top, bottom, bottom};
    // The colours are stored row by row while the quad runs round its edge, so the last two change
    // places.
    const int corner[4] = {0, 1, 3, 2}; // top-left, top-right, bottom-right, bottom-left
    const std::uint16_t ss[4] = {st[0], st[2], st[2], st[0]};
    const std::uint16_t ts[4] = {st[1], st[1], st[3], st[3]};
    for (int v = 0; v < 4; ++v) {
        const GXColor c = mColor[corner[v]];
        GXPosition3f(xs[v], ys[v], 0.0f);
        GXColor4u8(c.r, c.g, c.b, c.a);
        GXTexCoord2Int(ss[v], ts[v]);
    }
    if (mCurrentSheet >= 0 && mCurrentGly1 < mGly1Count) {
        const GlyphBlock g(mGly1[mCurrentGly1]);
        PcGxFontGlyph glyph;
        glyph.char_code = std::uint16_t(code);
        glyph.code = std::uint16_t(getGlyphIndex(code));
        glyph.page = glyph.tex_page_index = mCurrentSheet;
        // Row and column are won back from the cell's pixel position, which loadGlyphSheet made by
        // multiplying with the cell size.
        glyph.row = g.cellHeight ? mCellY / g.cellHeight : 0;
        glyph.column = g.cellWidth ? mCellX / g.cellWidth : 0;
        glyph.texture_object = &mTexObj;
        glyph.page_data = mSheetImage;
        for (int i = 0; i < 4; ++i) glyph.uv[i] = st[i];
        const float corners[4] = {x, top, x + width, bottom};
        for (int i = 0; i < 4; ++i) glyph.pos[i] = corners[i];
        pc_gx_font_glyph_trace(glyph);
    }
    GXEnd();
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_S16, 0);
    return advance;
}
