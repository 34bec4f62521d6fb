// The text printer: the shared text buffer, the control characters, the
// escape sequences and their bracketed arguments, and the one pass that lays
// text out glyph by glyph, drawing it or only measuring its lines.
#include "QSystem/Q2D/Q2DPrint.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "QSystem/Q3D/GDBase.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTFont.h"

namespace {

constexpr int kEsc = 27;
constexpr int32_t kNoWrap = 2147483647;
constexpr GXColor kClear = {0, 0, 0, 0};
constexpr GXColor kWhite = {255, 255, 255, 255};

constexpr int code2(char a, char b) { return uint8_t(a) << 8 | uint8_t(b); }

bool same(GXColor a, GXColor b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

GXColor with_alpha(GXColor c, uint8_t alpha) {
    c.a = uint8_t(c.a * alpha / 255);
    return c;
}

// Whether a line `x` wide passes the wrap width, x cut to four decimals as
// the wrap test measures. A width that cuts at all is under 2e9 / 10000, so
// it cuts to at most 200,000; against a wider limit (the "no wrap" limit most
// layouts pass) the answer is no without the cut's division, the dearest step
// of measuring a glyph.
bool past_wrap_width(float x, int32_t wrapWidth) {
    const float limit = float(wrapWidth);
    const float scaled = x * 10000.0f;
    if (!(std::fabs(scaled) < 2.0e9f)) return x > limit;
    if (limit >= 200000.0f) return false;
    return float(int32_t(scaled)) / 10000.0f > limit;
}

// A line width as the line table keeps it: rounded, and held below the end
// mark, since cursor escapes can stretch a line past 16 bits (or any integer)
// and a wider line must not read as the end of the table.
uint16_t lineTableWidth(float width) {
    const int32_t rounded = GDTruncToS32(width + 0.5f);
    return uint16_t(std::clamp<int32_t>(rounded, 0, Q2DPrint::kEndOfTable - 1));
}

} // namespace

char* Q2DPrint::sTextBuffer = nullptr;
uint32_t Q2DPrint::sTextBufferSize = 0;
bool Q2DPrint::sOwnsTextBuffer = false;

namespace {

// The next character code of the text at `*at`, or 0 at the end of the text
// or the limit; a two-byte code must lie wholly inside the limit.
int read_code(const QUTFont* font, const char* text, int32_t limit, int32_t* at) {
    const int32_t p = *at;
    if (p >= limit) return 0;
    const uint8_t first = uint8_t(text[p]);
    if (first == 0) return 0;
    if (!font->isLeadByte(first)) {
        *at = p + 1;
        return first;
    }
    // A lead byte before the terminator ends the text rather than joining it.
    if (p + 1 >= limit || text[p + 1] == '\0') return 0;
    *at = p + 2;
    return first << 8 | uint8_t(text[p + 1]);
}

// A one-byte glyph's advance scaled to the glyph width, asked of the font
// once a pass (a font's widths do not change within it) and made again when
// an escape changes the glyph width: most text repeats a few dozen letters.
struct AdvanceCache {
    static constexpr unsigned kCodes = 256;
    std::bitset<kCodes> known;
    float glyphWidth = 0;
    bool kept = false;
    float scaled[kCodes];
};

} // namespace

struct Q2DPrint::Pass {
    const char* text = nullptr;
    int32_t limit = 0;
    int32_t pos = 0;
    float startX = 0, startY = 0;
    float minX = 0, maxX = 0, minY = 0, maxY = 0, lowest = 0;
    float lineWidth = 0.0f;
    int line = 0;
    bool recording = false;
    uint16_t* table = nullptr;
    // The font's metrics do not change within a pass.
    float descent = 0;
    int totalHeight = 0;
    // The descent scaled to the glyph height, kept while that height stays
    // (only an escape changes it) so that a glyph costs no division for it.
    float descentShift = 0;
    float descentShiftHeight = 0;
    bool descentShiftKept = false;
    AdvanceCache advances;
};

// ---- construction ----

Q2DPrint::Q2DPrint(QUTFont* font, float charSpacing, float lineSpacing, GXColor charColor, GXColor gradColor,
                   GXColor black, GXColor white) {
    configure(font, charSpacing, font ? lineSpacing : 32.0f, charColor, gradColor, black, white);
}

Q2DPrint::Q2DPrint(QUTFont* font, GXColor charColor, GXColor gradColor) {
    configure(font, 0.0f, font ? float(font->getLeading()) : 32.0f, charColor, gradColor, kClear, kWhite);
}

Q2DPrint::Q2DPrint(QUTFont* font, float charSpacing) {
    configure(font, charSpacing, font ? float(font->getLeading()) : 32.0f, kWhite, kWhite, kClear, kWhite);
}

void Q2DPrint::configure(QUTFont* font, float charSpacing, float lineSpacing, GXColor charColor, GXColor gradColor,
                         GXColor black, GXColor white) {
    if (!sTextBuffer) {
        sTextBuffer = new (QKRHeap::getSystemHeap(), 0) char[kDefaultBufferSize];
        sTextBuffer[0] = '\0';
        sTextBufferSize = kDefaultBufferSize;
        sOwnsTextBuffer = true;
    }
    mFont = font;
    mDefCharSpacing = charSpacing;
    mDefLineSpacing = lineSpacing;
    mDefCharColor = charColor;
    mDefGradColor = gradColor;
    mBlack = black;
    mWhite = white;
    mOriginX = mOriginY = mCursorX = mCursorY = mLastAdvance = 0.0f;
    mDefGradient = true;
    mDefTabWidth = int16_t(font ? 4 * font->getWidth() : 80);
    if (font) takeFontCellSize();
    prepareFont();
    resetToDefaults();
}

void Q2DPrint::takeFontCellSize() {
    mDefGlyphWidth = float(mFont->getCellWidth());
    mDefGlyphHeight = float(mFont->getCellHeight());
}

void Q2DPrint::replaceTextBuffer(uint32_t size) {
    if (sOwnsTextBuffer) delete[] sTextBuffer;
    sTextBuffer = new (QKRHeap::getSystemHeap(), 0) char[size ? size : 1];
    sTextBuffer[0] = '\0';
    sTextBufferSize = size ? size : 1;
    sOwnsTextBuffer = true;
}

void Q2DPrint::resetTextBuffer() {
    if (sOwnsTextBuffer) delete[] sTextBuffer;
    sTextBuffer = nullptr;
    sTextBufferSize = 0;
    sOwnsTextBuffer = false;
}

void Q2DPrint::prepareFont() {
    if (!mFont) return;
    if (same(mBlack, kClear) && same(mWhite, kWhite))
        mFont->setDrawState();
    else
        mFont->setDrawStateBlend(mBlack, mWhite);
}

QUTFont* Q2DPrint::changeFont(QUTFont* font) {
    QUTFont* previous = mFont;
    if (!font) return previous;
    mFont = font;
    // A printer that had a font keeps its glyph size.
    if (!previous) takeFontCellSize();
    return previous;
}

void Q2DPrint::setGlyphSize(float width, float height) {
    mDefGlyphWidth = width;
    mDefGlyphHeight = height;
}

void Q2DPrint::moveTo(float x, float y) {
    mOriginX = mCursorX = x;
    mOriginY = mCursorY = y;
    mLastAdvance = 0.0f;
}

void Q2DPrint::resetToDefaults() {
    mCharColor = mDefCharColor;
    mGradColor = mDefGradColor;
    mCharSpacing = mDefCharSpacing;
    mLineSpacing = mDefLineSpacing;
    mGlyphWidth = mDefGlyphWidth;
    mGlyphHeight = mDefGlyphHeight;
    mTabWidth = mDefTabWidth;
    mGradient = mDefGradient;
}

// ---- print calls ----

float Q2DPrint::formatAndLayout(const char* format, va_list args, uint8_t alpha, bool draw) {
    if (!sTextBuffer || !format) return 0.0f;
    const int written = std::vsnprintf(sTextBuffer, sTextBufferSize, format, args);
    if (written < 0 && draw) return 0.0f;
    float size[2] = {0.0f, 0.0f};
    layoutText(sTextBuffer, int32_t(sTextBufferSize), kNoWrap, nullptr, size, alpha, draw);
    return size[0];
}

float Q2DPrint::print(float x, float y, const char* format, ...) {
    resetToDefaults();
    moveTo(x, y);
    va_list args;
    va_start(args, format);
    const float width = formatAndLayout(format, args, 255, true);
    va_end(args);
    return width;
}

float Q2DPrint::print(float x, float y, uint8_t alpha, const char* format, ...) {
    resetToDefaults();
    moveTo(x, y);
    va_list args;
    va_start(args, format);
    const float width = formatAndLayout(format, args, alpha, true);
    va_end(args);
    return width;
}

float Q2DPrint::measureWidth(const char* format, ...) {
    resetToDefaults();
    va_list args;
    va_start(args, format);
    const float width = formatAndLayout(format, args, 255, false);
    va_end(args);
    return width;
}

void Q2DPrint::printInBox(const char* text, float boxWidth, float boxHeight, int horizontalBinding, int verticalBinding,
                          float xOffset, float yOffset, uint8_t alpha) {
    if (!mFont || !text) return;
    resetToDefaults();
    mOriginX = mCursorX;
    mOriginY = mCursorY;
    int32_t limit = int32_t(std::strlen(text));
    if (sTextBufferSize > 0 && uint32_t(limit) >= sTextBufferSize) limit = int32_t(sTextBufferSize - 1);
    const int32_t wrap = GDTruncToS32(boxWidth);

    uint16_t table[kMaxLines + 1];
    float size[2];
    const float r = layoutText(text, limit, wrap, table, size, alpha, false);
    const int cellHeight = mFont->getCellHeight();
    const float ascentShare = cellHeight != 0 ? mDefGlyphHeight / float(cellHeight) * float(mFont->getAscent()) : 0.0f;
    const float textHeight = r + ascentShare;

    // Saturated: escapes may have moved the text's bottom far off.
    const int d = GDTruncToS32(boxHeight - textHeight - 0.5f);
    if (verticalBinding == 0)
        yOffset += float(d / 2);
    else if (verticalBinding == 1)
        yOffset += float(d);

    if (table[0] != kEndOfTable) {
        for (int i = 0; i <= kMaxLines && table[i] != kEndOfTable; ++i) {
            const float w = float(table[i]);
            int offset;
            switch (horizontalBinding) {
            case 0: offset = GDTruncToS32((boxWidth - w) * 0.5f); break;
            case 1: offset = GDTruncToS32(boxWidth - w); break;
            case 2: offset = 0; break;
            default: continue;
            }
            table[i] = uint16_t(int16_t(offset));
        }
    }

    resetToDefaults();
    mOriginX = mCursorX = mCursorX + xOffset;
    mOriginY = mCursorY = mCursorY + yOffset + ascentShare;
    layoutText(text, limit, wrap, table, size, alpha, true);
}

// ---- control characters and escapes ----

void Q2DPrint::applyControlChar(int code) {
    switch (code) {
    case 8:
        mCursorX -= mLastAdvance;
        mLastAdvance = 0.0f;
        break;
    case 9:
        if (mTabWidth > 0) {
            // The cursor's integer part saturates: a cursor escape may have
            // moved it beyond 32 bits; the next stop is reckoned in 64, the
            // step past the cursor too (at the top a one-wide stop is one
            // past the largest integer).
            const int64_t stops = int64_t(GDTruncToS32(mCursorX)) / mTabWidth + 1;
            const float x = float(int64_t(mTabWidth) * stops);
            mLastAdvance = x - mCursorX;
            mCursorX = x;
        }
        break;
    case 10:
        mCursorX = mOriginX;
        mCursorY += mLineSpacing;
        mLastAdvance = 0.0f;
        break;
    case 13:
        mCursorX = mOriginX;
        mLastAdvance = 0.0f;
        break;
    case 28: mCursorX += 1.0f; break;
    case 29: mCursorX -= 1.0f; break;
    case 30: mCursorY -= 1.0f; break;
    case 31: mCursorY += 1.0f; break;
    default: break;
    }
}

void Q2DPrint::refreshFontColors(uint8_t alpha) {
    const GXColor top = with_alpha(mCharColor, alpha);
    const GXColor bottom = with_alpha(mGradient ? mGradColor : mCharColor, alpha);
    mFont->setGradColor(top, bottom);
}

namespace {

// The characters of a bracketed argument, copied out of the text so that a
// number's conversion never reads past the byte limit.
struct Bracket {
    char text[40];
    int32_t length = 0;
};

bool take_bracket(const char* text, int32_t limit, int32_t pos, Bracket* b) {
    if (pos >= limit || text[pos] != '[') return false;
    for (int32_t p = pos + 1; p < limit && text[p] != '\0' && b->length < int32_t(sizeof b->text) - 1; ++p)
        b->text[b->length++] = text[p];
    b->text[b->length] = '\0';
    return true;
}

} // namespace

Q2DPrint::Argument Q2DPrint::readIntArgument(const char* text, int32_t limit, int32_t* pos, long* value) {
    Bracket b;
    if (!take_bracket(text, limit, *pos, &b)) return Argument::None;
    char* end = nullptr;
    const long number = std::strtol(b.text, &end, 10);
    const int32_t used = int32_t(end - b.text);
    // A missing "]" leaves the bracket to be printed as text.
    if (used >= b.length || b.text[used] != ']') return Argument::Malformed;
    *pos += used + 2;
    if (used == 0) return Argument::None;
    *value = number;
    return Argument::Value;
}

Q2DPrint::Argument Q2DPrint::readColorArgument(const char* text, int32_t limit, int32_t* pos, GXColor* value) {
    Bracket b;
    if (!take_bracket(text, limit, *pos, &b)) return Argument::None;
    char* end = nullptr;
    const unsigned long number = std::strtoul(b.text, &end, 16);
    // Exactly 0xRRGGBBAA or 0xRRGGBB, counting all the conversion took.
    const int32_t used = int32_t(end - b.text);
    if ((used != 8 && used != 6) || used >= b.length || b.text[used] != ']') return Argument::Malformed;
    const uint32_t rgba = used == 6 ? uint32_t(number) << 8 | 0xFF : uint32_t(number);
    *value = GXColor{uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba)};
    *pos += used + 2;
    return Argument::Value;
}

int Q2DPrint::applyEscape(const char* text, int32_t limit, int32_t* pos, uint8_t alpha) {
    // Exactly two single-byte characters from 0x20 to 0x7F name the code.
    int32_t p = *pos;
    const int a = read_code(mFont, text, limit, &p);
    if (a < 0x20 || a > 0x7F) return 0;
    const int b = read_code(mFont, text, limit, &p);
    if (b < 0x20 || b > 0x7F) return 0;
    const int code = a << 8 | b;
    long v = 0;
    GXColor c = {};
    const auto colour = [&](GXColor* target, GXColor byDefault) {
        switch (readColorArgument(text, limit, &p, &c)) {
        case Argument::None: *target = byDefault; break;
        case Argument::Value: *target = c; break;
        case Argument::Malformed: break;
        }
        refreshFontColors(alpha);
    };
    // A float setting: the default without an argument, unchanged when
    // malformed, the value when `accept` takes it.
    const auto decimal = [&](float* target, float byDefault, bool nonNegative) {
        switch (readIntArgument(text, limit, &p, &v)) {
        case Argument::None: *target = byDefault; break;
        case Argument::Value:
            if (!nonNegative || v >= 0) *target = float(v);
            break;
        case Argument::Malformed: break;
        }
    };
    const auto move = [&]() {
        switch (readIntArgument(text, limit, &p, &v)) {
        case Argument::None: return 1.0f;
        case Argument::Value: return float(v);
        case Argument::Malformed: return 0.0f;
        }
        return 0.0f;
    };
    switch (code) {
    case code2('C', 'C'): colour(&mCharColor, mDefCharColor); break;
    case code2('G', 'C'): colour(&mGradColor, mDefGradColor); break;
    case code2('G', 'M'):
        switch (readIntArgument(text, limit, &p, &v)) {
        case Argument::None: mGradient = !mGradient; break;
        case Argument::Value: mGradient = v != 0; break;
        case Argument::Malformed: break;
        }
        refreshFontColors(alpha);
        break;
    case code2('F', 'X'): decimal(&mGlyphWidth, mDefGlyphWidth, true); break;
    case code2('F', 'Y'): decimal(&mGlyphHeight, mDefGlyphHeight, true); break;
    case code2('S', 'H'): decimal(&mCharSpacing, mDefCharSpacing, false); break;
    case code2('S', 'V'): decimal(&mLineSpacing, mDefLineSpacing, false); break;
    case code2('S', 'T'):
        if (readIntArgument(text, limit, &p, &v) == Argument::Value && v > 0) mTabWidth = int16_t(v);
        break;
    case code2('C', 'U'): mCursorY -= move(); break;
    case code2('C', 'D'): mCursorY += move(); break;
    case code2('C', 'L'): mCursorX -= move(); break;
    case code2('C', 'R'): mCursorX += move(); break;
    case code2('L', 'U'): mCursorY -= mLineSpacing; break;
    case code2('L', 'D'): mCursorY += mLineSpacing; break;
    case code2('H', 'M'): break;
    default: return 0;
    }
    *pos = p;
    return code;
}

// ---- the pass ----

inline void Q2DPrint::trackGlyph(Pass* pass, float xBefore) const {
    pass->minX = std::min({pass->minX, xBefore, mCursorX});
    pass->maxX = std::max(pass->maxX, mCursorX);
    pass->minY = std::min(pass->minY, mCursorY);
    pass->maxY = std::max(pass->maxY, mCursorY);
    if (pass->totalHeight == 0) return;
    if (!pass->descentShiftKept || pass->descentShiftHeight != mGlyphHeight) {
        pass->descentShift = pass->descent * mGlyphHeight / float(pass->totalHeight);
        pass->descentShiftHeight = mGlyphHeight;
        pass->descentShiftKept = true;
    }
    pass->lowest = std::max(pass->lowest, mCursorY + pass->descentShift);
}

inline float Q2DPrint::scaledAdvance(Pass* pass, int code, int cellWidth) const {
    AdvanceCache& cache = pass->advances;
    const bool oneByte = code < int(AdvanceCache::kCodes);
    if (oneByte) {
        if (cache.glyphWidth != mGlyphWidth || !cache.kept) {
            cache.known.reset();
            cache.glyphWidth = mGlyphWidth;
            cache.kept = true;
        }
        if (cache.known.test(size_t(code))) return cache.scaled[code];
    }
    float advance;
    if (mFont->isFixed()) {
        advance = float(mFont->getFixedWidth());
    } else {
        uint8_t widths[2] = {0, 0};
        mFont->getGlyphWidth(code, widths);
        advance = float(widths[1]);
    }
    const float scaled = cellWidth != 0 ? advance * mGlyphWidth / float(cellWidth) : advance;
    if (oneByte) {
        cache.scaled[code] = scaled;
        cache.known.set(size_t(code));
    }
    return scaled;
}

bool Q2DPrint::endLine(Pass* pass) const {
    if (pass->recording) pass->table[pass->line] = lineTableWidth(pass->lineWidth);
    pass->lineWidth = 0.0f;
    return ++pass->line < kMaxLines;
}

float Q2DPrint::layoutText(const char* text, int32_t byteLimit, int32_t wrapWidth, uint16_t* lineTable, float size[2],
                           uint8_t alpha, bool draw) {
    if (!mFont || !text) return 0.0f;
    Pass pass;
    pass.text = text;
    pass.limit = byteLimit;
    pass.startX = mCursorX;
    pass.startY = mCursorY;
    refreshFontColors(alpha);
    pass.recording = lineTable && !draw;
    pass.table = lineTable;
    pass.minX = pass.maxX = pass.startX;
    pass.minY = pass.maxY = pass.lowest = pass.startY;
    pass.descent = float(mFont->getDescent());
    pass.totalHeight = mFont->getHeight();
    const int cellWidth = mFont->getCellWidth();
    bool more = true;

    while (more) {
        int32_t at = pass.pos;
        const int code = read_code(mFont, text, byteLimit, &at);
        if (code == 0) break;
        if (code < 32 && code != kEsc) {
            pass.pos = at;
            applyControlChar(code);
            if (code == 10) more = endLine(&pass);
            continue;
        }
        if (code == kEsc) {
            pass.pos = at;
            const int escape = applyEscape(text, byteLimit, &pass.pos, alpha);
            if (escape == code2('H', 'M')) {
                more = endLine(&pass);
                mCursorX = pass.startX;
                mCursorY = pass.startY;
            } else if (escape == 0) {
                // An unknown sequence is an empty glyph; its letters print.
                const float before = mCursorX;
                pass.lineWidth = std::max(pass.lineWidth, mCursorX - pass.startX);
                mCursorX += mCharSpacing;
                mLastAdvance += mCharSpacing;
                trackGlyph(&pass, before);
            }
            continue;
        }

        const float scaled = scaledAdvance(&pass, code, cellWidth);
        mLastAdvance = scaled;
        // Glyph by glyph: a glyph past the wrap width starts a new line,
        // unless the line holds nothing yet.
        if (past_wrap_width(mCursorX + scaled - mOriginX, wrapWidth) && mCursorX > pass.startX) {
            mCursorY += mLineSpacing;
            more = endLine(&pass);
            mCursorX = mOriginX;
            continue;
        }
        pass.pos = at;
        if (draw) {
            const float offset = lineTable ? float(int16_t(lineTable[pass.line])) : 0.0f;
            mFont->drawGlyph(mCursorX + offset, mCursorY, float(GDTruncToS32(mGlyphWidth)),
                             float(GDTruncToS32(mGlyphHeight)), code, true);
        }
        const float before = mCursorX;
        pass.lineWidth = std::max(pass.lineWidth, mCursorX + scaled - pass.startX);
        mCursorX += scaled + mCharSpacing;
        mLastAdvance = scaled + mCharSpacing;
        trackGlyph(&pass, before);
    }

    if (lineTable) {
        if (more && pass.recording) lineTable[pass.line] = lineTableWidth(pass.lineWidth);
        lineTable[more ? pass.line + 1 : kMaxLines] = kEndOfTable;
    }
    size[0] = pass.maxX - pass.minX;
    size[1] = pass.maxY - pass.minY + float(mFont->getLeading());
    if (!draw) {
        mCursorX = pass.startX;
        mCursorY = pass.startY;
    }
    return pass.lowest - pass.startY;
}
