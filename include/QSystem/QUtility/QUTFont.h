// The abstract bitmap font every text printer draws through: glyph sheets
// (console textures) plus tables that map character codes to glyphs and give
// each glyph its advance. QUTResFont reads the "FONT"/"bfn1" resource;
// QUTRomFont draws the host's font; QUTCacheFont keeps its sheets in
// auxiliary RAM.
#pragma once

#include <cstdint>

#include "pc_port/gx/gx.h"

class QUTFont {
public:
    // Encodings of getEncoding.
    static constexpr int kOneByte = 0;
    static constexpr int kTwoByte = 1;
    static constexpr int kShiftJIS = 2;

    QUTFont() { resetState(); }
    virtual ~QUTFont() = default;
    QUTFont(const QUTFont&) = delete;
    QUTFont& operator=(const QUTFont&) = delete;

    // Graphics state for one-colour text, and for text blended between two
    // colours by the glyph's intensity.
    virtual void setDrawState() = 0;
    virtual void setDrawStateBlend(GXColor from, GXColor to) = 0;
    // Draws one glyph with its base line at y, scaled to width x height;
    // answers the advance.
    virtual float drawGlyph(float x, float y, float width, float height, int code, bool kerning) = 0;
    virtual int getLeading() const = 0;
    virtual int getAscent() const = 0;
    virtual int getDescent() const = 0;
    virtual int getHeight() const = 0;
    virtual int getWidth() const = 0;
    // out[0] = kerning (left bearing), out[1] = width (advance).
    virtual void getGlyphWidth(int code, std::uint8_t out[2]) const = 0;
    virtual int getCellWidth() const = 0;
    virtual int getCellHeight() const = 0;
    virtual int getEncoding() const = 0;
    virtual const void* getResource() const = 0;
    virtual bool isLeadByte(int byte) const = 0;
    virtual void loadGlyphSheet(int glyph, int textureMap) = 0;
    virtual void indexBlocks() = 0;

    // Fixed width 0, invalid, not fixed, every corner white.
    void resetState();
    void setColor(GXColor color);
    void setGradColor(GXColor top, GXColor bottom);
    // Draws `length` bytes of text (to the terminator when negative) from x;
    // the kerning flag applies to the first glyph, every later one is kerned.
    // Answers the total advance.
    float drawString(float x, float y, float width, float height, const char* text, int length, bool kerning);

    bool isValid() const { return mValid != 0; }
    bool isFixed() const { return mFixed != 0; }
    int getFixedWidth() const { return mFixedWidth; }
    void setFixedWidth(bool fixed, int width) {
        mFixed = fixed ? 1 : 0;
        mFixedWidth = width;
    }
    // Corners: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
    GXColor getCornerColor(int corner) const { return mColor[corner & 3]; }

protected:
    std::uint8_t mValid;
    std::uint8_t mFixed;
    int mFixedWidth;
    GXColor mColor[4];
};
