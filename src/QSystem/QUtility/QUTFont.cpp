/*
 * Holds the text colour and validity state of a font and lays out strings glyph by glyph through
 * drawGlyph, which supplies each advance.
 */
#include "QSystem/QUtility/QUTFont.h"

#include <cstring>

void QUTFont::resetState() {
    mFixedWidth = 0;
    mValid = 0;
    mFixed = 0;
    setColor(GXColor{255, 255, 255, 255});
}

void QUTFont::setColor(GXColor color) {
    for (GXColor& c : mColor) c = color;
}

void QUTFont::setGradColor(GXColor top, GXColor bottom) {
    // Entries 0 and 1 are the top colour, 2 and 3 the bottom.
    mColor[0] = mColor[1] = top;
    mColor[2] = mColor[3] = bottom;
}

float QUTFont::drawString(float x, float y, float width, float height, const char* text, int length, bool kerning) {
    if (length == 0 || !text) return 0.0f;
    const std::size_t end = length < 0 ? std::strlen(text) : std::size_t(length);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    const float start = x;
    for (std::size_t i = 0; i < end;) {
        // A lead byte joins the next one: 0x82, 0xA0 gives 0x82A0.
        int code = bytes[i++];
        if (isLeadByte(code)) {
            if (i >= end) break; // the second byte lies beyond the text
            code = code << 8 | bytes[i++];
        }
        x += drawGlyph(x, y, width, height, code, kerning);
        // The caller's kerning choice applies to the first glyph only.
        kerning = true;
    }
    return x - start;
}
