// A font with fixed metrics for the tests of text layout: every glyph
// advances by `advance` font units in a cell of `cellWidth` x `cellHeight`,
// and every draw is recorded instead of drawn. With `twoByte` set, bytes
// 0x81..0x9F and 0xE0..0xFC start two-byte codes.
#pragma once

#include <cstdint>
#include <vector>

#include "QSystem/QUtility/QUTFont.h"

namespace zbtest {

class FakeFont final : public QUTFont {
public:
    struct Glyph {
        float x, y, width, height;
        int code;
        GXColor top, bottom;
    };

    FakeFont() { mValid = 1; }

    int ascent = 24, descent = 8, leading = 32, width = 10, cellWidth = 16, cellHeight = 32;
    uint8_t advance = 10, bearing = 0;
    bool twoByte = false;
    bool record = true;
    std::vector<Glyph> glyphs;
    int drawStates = 0, blendStates = 0;
    GXColor blendFrom = {}, blendTo = {};

    void setDrawState() override { ++drawStates; }
    void setDrawStateBlend(GXColor from, GXColor to) override {
        ++blendStates;
        blendFrom = from;
        blendTo = to;
    }
    float drawGlyph(float x, float y, float w, float h, int code, bool) override {
        if (record) glyphs.push_back({x, y, w, h, code, mColor[0], mColor[2]});
        return float(advance) * w / float(cellWidth);
    }
    int getLeading() const override { return leading; }
    int getAscent() const override { return ascent; }
    int getDescent() const override { return descent; }
    int getHeight() const override { return ascent + descent; }
    int getWidth() const override { return width; }
    void getGlyphWidth(int, std::uint8_t out[2]) const override {
        out[0] = bearing;
        out[1] = advance;
    }
    int getCellWidth() const override { return cellWidth; }
    int getCellHeight() const override { return cellHeight; }
    int getEncoding() const override { return twoByte ? kShiftJIS : kOneByte; }
    const void* getResource() const override { return nullptr; }
    bool isLeadByte(int b) const override { return twoByte && ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)); }
    void loadGlyphSheet(int, int) override {}
    void indexBlocks() override {}
};

} // namespace zbtest
