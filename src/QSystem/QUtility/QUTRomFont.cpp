/*
 * Provides a font from the host system's font data, with built-in glyphs for when the host returns
 * no image. All instances share one data block, made by the first constructor that needs it and
 * freed with the last valid instance. The block holds a header, which the metrics read, and a
 * sheet of 4-bit pixels. Drawing asks the host for the character's image, falls back to the sheet,
 * and sends one textured quad.
 */
#include "QSystem/QUtility/QUTRomFont.h"

#include <cstring>
#include <new>

#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTReport.h"
#include "QUTBuiltinGlyphs.h"
#include "QUTFontDraw.h"

pc_os_font_header* QUTRomFont::sData = nullptr;
const QUTRomFont::Encoding* QUTRomFont::sEncoding = nullptr;
// Counts the valid instances. sData and sEncoding are set and cleared together with the first and
// last of them.
int QUTRomFont::sReferences = 0;

namespace {

bool noLead(int) { return false; }
bool qUTRomFontShiftJisLead(int byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

// The sheet lies after the header in the data block of the ANSI font:
// 0x120 + 512 x 512 / 2 bytes.
constexpr std::uint32_t kSheetAt = 0x120;
static_assert(sizeof(pc_os_font_header) <= kSheetAt &&
              kSheetAt + QUTRomFont::kSheetSize * QUTRomFont::kSheetSize / 2 == 0x20120);

// The texture object of the sheet being drawn; every ROM font draws through it.
GXTexObj gSheetObject;

std::uint8_t* sheetOf(pc_os_font_header* data) { return reinterpret_cast<std::uint8_t*>(data) + kSheetAt; }

// Cuts towards zero, so 10.7 becomes 10 and -10.7 becomes -10. The first test is negated so that
// NaN takes it too; converting NaN or a value out of range to an integer would be undefined.
float cutToInt16(float v) {
    if (!(v > -32768.0f)) return -32768.0f;
    if (v > 32767.0f) return 32767.0f;
    return float(std::int16_t(v));
}

} // namespace

QUTRomFont::QUTRomFont() = default;

QUTRomFont::QUTRomFont(QKRHeap* heap) {
    if (!sData) {
        // On failure neither the count nor mValid is raised, so the destructor does not give back
        // a reference that was never taken.
        if (!makeData(heap)) return;
        mFixedWidth = sData->width; // the fixed-width flag stays off
    }
    ++sReferences;
    mValid = 1;
}

QUTRomFont::~QUTRomFont() {
    if (!mValid) return;
    mValid = 0;
    if (--sReferences > 0) return;
    ::operator delete(static_cast<void*>(sData));
    sData = nullptr;
    sEncoding = nullptr;
}

// Only encoding type 1 selects the larger Shift_JIS block; any other value gets the single-byte
// one. Returns false if the heap has no room, with the shared pointers untouched.
bool QUTRomFont::makeData(QKRHeap* heap) {
    static constexpr Encoding kEncodings[2] = {{0, 0x20120, noLead}, {2, 0x120F00, qUTRomFontShiftJisLead}};
    const int type = pc_os_get_font_encoding();
    QUTReportf("Font Encode Type %d\n", type);
    const Encoding* encoding = &kEncodings[type == 1 ? 1 : 0];
    QUTReportf("IPLROM fontdata size : %u\n", unsigned(encoding->dataSize));
    void* block = ::operator new(encoding->dataSize, heap, 32);
    if (!block) return false;
    // drawBuiltinSheet merges its pixels in with OR and therefore needs a sheet of zeros.
    std::memset(block, 0, encoding->dataSize);
    sData = static_cast<pc_os_font_header*>(block);
    sEncoding = encoding;
    // Has to run before the sheet is drawn, which takes cell size and character range from the
    // header.
    OSInitFont(sData);
    drawBuiltinSheet();
    return true;
}

// Draws the built-in glyphs into the sheet, one per host cell from the first
// to the last character, 7 x 11 pixels at the cell's left, one row down, so
// that they sit on the host's base line (its ascent) in its 8-pixel width.
void QUTRomFont::drawBuiltinSheet() {
    const int cw = sData->cell_width, ch = sData->cell_height;
    if (cw <= 0 || ch <= 0 || cw > kSheetSize || ch > kSheetSize) return;
    const int columns = kSheetSize / cw;
    std::uint8_t* sheet = sheetOf(sData);
    for (int code = sData->first_char; code <= sData->last_char && code <= 0x7F; ++code) {
        const int number = qutFontGlyphNumber(code);
        if (number < 0) continue;
        const int index = code - sData->first_char;
        // Cells run left to right, then down. Cells of 24 x 24 give 21 columns, so index 33 is
        // column 12 of row 1, at x 288 and y 24 + 1.
        const int cx = index % columns * cw, cy = index / columns * ch + 1;
        // Later characters never lie higher up, so the loop can end at the first one that does not
        // fit.
        if (cy + 11 > kSheetSize) break;
        qutScaleGlyphArt(qutGlyphArt(number), 7, 11, [&](int x, int y, int level) {
            const int px = cx + x, py = cy + y;
            // The sheet is stored in tiles of 8 x 8 pixels and 32 bytes, 4 bytes to a pixel row,
            // the left pixel of a pair in the high half. Pixel 9, 10 lies in tile 65 at byte 65 x
            // 32 + 2 x 4 = 2088, in the low half.
            const int tile = (py / 8) * (kSheetSize / 8) + px / 8;
            std::uint8_t& b = sheet[tile * 32 + (py % 8) * 4 + (px % 8) / 2];
            b = std::uint8_t(b | (px % 2 == 0 ? level << 4 : level));
        });
    }
}

// Returns the sheet that holds the character and its place there; the width is the host's in both
// cases. sData must be set, as the fallback reads it unchecked.
const void* QUTRomFont::glyphImage(int code, int* x, int* y, int* width) {
    char text[3] = {};
    if (code > 0xFF) {
        // A two-byte character goes to the host as a string, lead byte first; the zeroed array
        // supplies the terminator.
        text[0] = char(code >> 8);
        text[1] = char(code);
    } else {
        text[0] = char(code);
    }
    void* image = nullptr;
    std::int32_t gx = 0, gy = 0, gw = 0;
    pc_os_get_font_texture(text, &image, &gx, &gy, &gw);
    *width = gw;
    if (image) {
        *x = gx;
        *y = gy;
        return image;
    }
    // No image from the host: the built-in sheet's cell of the character (the
    // invalid character's cell for one outside the font).
    int c = code;
    if (c < sData->first_char || c > sData->last_char) c = sData->inval_char;
    const int cw = sData->cell_width ? sData->cell_width : 1;
    const int columns = kSheetSize / cw;
    const int index = c - sData->first_char;
    *x = index % columns * cw;
    *y = index / columns * sData->cell_height;
    return sheetOf(sData);
}

// Float positions are chosen here because drawGlyph sends floats without changing the vertex
// format itself.
void QUTRomFont::setDrawState() { qutSetFontDrawState(GX_COMP_F32); }

// The two colours are ignored, so this font is drawn in its vertex colours alone.
void QUTRomFont::setDrawStateBlend(GXColor, GXColor) { setDrawState(); }

float QUTRomFont::drawGlyph(float x, float y, float width, float height, int code, bool) {
    if (code == 0 || !sData) return 0.0f;
    const float scaleX = sData->cell_width ? width / float(sData->cell_width) : 0.0f;
    const float scaleY = sData->cell_height ? height / float(sData->cell_height) : 0.0f;
    int gx = 0, gy = 0, g = 0;
    const void* image = glyphImage(code, &gx, &gy, &g);
    // The object is shared and the host may return another image for each character, so it is set
    // up for every glyph.
    GXInitTexObj(&gSheetObject, const_cast<void*>(image), kSheetSize, kSheetSize, GX_TF_INT4, GX_WRAP_CLAMP,
                 GX_WRAP_CLAMP, 0);
    GXInitTexObjFilter(&gSheetObject, GX_FILTER_LINEAR, GX_FILTER_LINEAR, 0.0f, 0.0f, 0.0f, 0, 0, 0);
    GXLoadTexObj(&gSheetObject, GX_TEXMAP0);

    // Centres the glyph in the fixed width. With fixed width 24, glyph width 16 and scale 1 the
    // offset is 8: the quad runs from x + 4 to x + 20 and the advance is 24. Without the flag the
    // advance is the scaled glyph width.
    const int offset = mFixed ? mFixedWidth - g : 0;
    const float x0 = cutToInt16(x + float(offset) * scaleX / 2.0f);
    const float x1 = cutToInt16(x + float(offset) * scaleX / 2.0f + float(g) * scaleX);
    const float top = cutToInt16(y - float(sData->ascent) * scaleY);
    const float bottom = cutToInt16(y + float(sData->descent) * scaleY);
    const int fontHeight = sData->ascent + sData->descent;
    // One texel is 32768 / 512 = 64 units, so even the far edge, 32768, fits in 16 bits.
    const auto s0 = std::uint16_t(gx * 64), t0 = std::uint16_t(gy * 64);
    const auto s1 = std::uint16_t((gx + g) * 64), t1 = std::uint16_t((gy + fontHeight) * 64);

    GXBegin(GX_PRIM_QUADS, GX_VTXFMT0, 4);
    const float xs[4] = {x0, x1, x1, x0};
    const float ys[4] = {top, top, bottom, bottom};
    const int corner[4] = {0, 1, 3, 2};
    const std::uint16_t ss[4] = {s0, s1, s1, s0};
    const std::uint16_t ts[4] = {t0, t0, t1, t1};
    for (int v = 0; v < 4; ++v) {
        const GXColor c = mColor[corner[v]];
        GXPosition3f(xs[v], ys[v], 0.0f);
        GXColor4u8(c.r, c.g, c.b, c.a);
        GXTexCoord2Int(ss[v], ts[v]);
    }
    GXEnd();
    return float(offset + g) * scaleX;
}

// The metrics come from the shared header and read 0 while no data is loaded.
int QUTRomFont::getLeading() const { return sData ? sData->leading : 0; }
int QUTRomFont::getAscent() const { return sData ? sData->ascent : 0; }
int QUTRomFont::getDescent() const { return sData ? sData->descent : 0; }
int QUTRomFont::getHeight() const { return getAscent() + getDescent(); }
int QUTRomFont::getWidth() const { return sData ? sData->width : 0; }
int QUTRomFont::getCellWidth() const { return sData ? sData->cell_width : 0; }
int QUTRomFont::getCellHeight() const { return sData ? sData->cell_height : 0; }
int QUTRomFont::getEncoding() const { return sEncoding ? int(sEncoding->type) : 0; }
bool QUTRomFont::isLeadByte(int byte) const { return sEncoding && sEncoding->isLead(byte); }

// Asks the host directly, so no font data is needed. The kerning is always 0, and the width is cut
// to 8 bits.
void QUTRomFont::getGlyphWidth(int code, std::uint8_t out[2]) const {
    char text[3] = {};
    if (code > 0xFF) {
        text[0] = char(code >> 8);
        text[1] = char(code);
    } else {
        text[0] = char(code);
    }
    std::int32_t width = 0;
    pc_os_get_font_width(text, &width);
    out[0] = 0;
    out[1] = std::uint8_t(width);
}
