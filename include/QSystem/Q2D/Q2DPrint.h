// The text printer: lays out and draws a string in one font at a position in
// the current 2D drawing space, y being the baseline of the current line.
// The text may carry control characters and two-letter escape sequences
// (ESC and two letters, some with an argument in brackets) that move the
// cursor and change colours, spacing, glyph size and tab width for the rest
// of one print call. The same pass can only measure, for aligning a text in a
// box. Printers are cheap stack objects; all of them format into one shared
// text buffer, so only one print call may run at a time.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "pc_port/gx/gx.h"

class QUTFont;

class Q2DPrint {
public:
    // Lines a line table holds, and its end mark.
    static constexpr int kMaxLines = 256;
    static constexpr uint16_t kEndOfTable = 0xFFFF;
    static constexpr uint32_t kDefaultBufferSize = 1024;

    Q2DPrint(QUTFont* font, float charSpacing, float lineSpacing, GXColor charColor, GXColor gradColor, GXColor black,
             GXColor white);
    Q2DPrint(QUTFont* font, GXColor charColor, GXColor gradColor);
    Q2DPrint(QUTFont* font, float charSpacing);
    virtual ~Q2DPrint() = default;

    void prepareFont();
    QUTFont* changeFont(QUTFont* font);
    void setGlyphSize(float width, float height);
    void moveTo(float x, float y);
    float print(float x, float y, const char* format, ...) __attribute__((format(printf, 4, 5)));
    float print(float x, float y, uint8_t alpha, const char* format, ...) __attribute__((format(printf, 5, 6)));
    float measureWidth(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void printInBox(const char* text, float boxWidth, float boxHeight, int horizontalBinding, int verticalBinding,
                    float xOffset, float yOffset, uint8_t alpha);
    void resetToDefaults();
    // The pass every print and measure runs: draws (or only measures) up to
    // `byteLimit` bytes of text, wrapping glyph by glyph past `wrapWidth`.
    // A measuring pass fills the line table with each line's width; a
    // drawing pass shifts each line by its entry. `size` gets the text's
    // width and height; the result is how far the bottom of the lowest line
    // lies below the first baseline.
    float layoutText(const char* text, int32_t byteLimit, int32_t wrapWidth, uint16_t* lineTable, float size[2],
                     uint8_t alpha, bool draw);

    // Swaps the shared buffer for one of `size` bytes, freeing the old one
    // when the printers own it.
    static void replaceTextBuffer(uint32_t size);
    static char* getTextBuffer() { return sTextBuffer; }
    static uint32_t getTextBufferSize() { return sTextBufferSize; }
    // Frees an owned buffer and forgets it, so the next printer allocates
    // afresh (tests).
    static void resetTextBuffer();

    QUTFont* getFont() const { return mFont; }
    float getCursorX() const { return mCursorX; }
    float getCursorY() const { return mCursorY; }
    float getOriginX() const { return mOriginX; }
    float getOriginY() const { return mOriginY; }
    GXColor getCharColor() const { return mCharColor; }
    GXColor getGradColor() const { return mGradColor; }
    bool getGradientFlag() const { return mGradient; }
    float getCharSpacing() const { return mCharSpacing; }
    float getLineSpacing() const { return mLineSpacing; }
    float getGlyphWidth() const { return mGlyphWidth; }
    float getGlyphHeight() const { return mGlyphHeight; }
    int16_t getTabWidth() const { return mTabWidth; }
    int16_t getDefaultTabWidth() const { return mDefTabWidth; }
    float getDefaultLineSpacing() const { return mDefLineSpacing; }
    float getDefaultGlyphWidth() const { return mDefGlyphWidth; }
    float getDefaultGlyphHeight() const { return mDefGlyphHeight; }

private:
    // One pass's reading position and trackers.
    struct Pass;

    void configure(QUTFont* font, float charSpacing, float lineSpacing, GXColor charColor, GXColor gradColor,
                   GXColor black, GXColor white);
    void takeFontCellSize();
    void refreshFontColors(uint8_t alpha);
    void applyControlChar(int code);
    // The escape after an ESC at `pos`: the two-letter code (0 when
    // unrecognised, the position then unchanged) with its argument applied.
    int applyEscape(const char* text, int32_t limit, int32_t* pos, uint8_t alpha);
    // A bracketed argument after an escape: none (or "[]" for a number), a
    // value (the position then past the "]"), or malformed (the position
    // stays at the "[", which prints as text).
    enum class Argument { None, Value, Malformed };
    static Argument readIntArgument(const char* text, int32_t limit, int32_t* pos, long* value);
    static Argument readColorArgument(const char* text, int32_t limit, int32_t* pos, GXColor* value);
    void trackGlyph(Pass* pass, float xBefore) const;
    // A glyph's advance at the glyph width, one-byte codes kept for the pass.
    float scaledAdvance(Pass* pass, int code, int cellWidth) const;
    // Records the line's width when measuring; false once 256 lines ended.
    bool endLine(Pass* pass) const;
    float formatAndLayout(const char* format, va_list args, uint8_t alpha, bool draw);

    QUTFont* mFont = nullptr;
    GXColor mCharColor = {255, 255, 255, 255};
    GXColor mGradColor = {255, 255, 255, 255};
    float mCharSpacing = 0.0f;
    float mLineSpacing = 32.0f;
    float mGlyphWidth = 0.0f;
    float mGlyphHeight = 0.0f;
    int16_t mTabWidth = 80;
    bool mGradient = true;
    float mOriginX = 0.0f, mOriginY = 0.0f;
    float mCursorX = 0.0f, mCursorY = 0.0f;
    float mLastAdvance = 0.0f;
    GXColor mBlack = {0, 0, 0, 0};
    GXColor mWhite = {255, 255, 255, 255};
    GXColor mDefCharColor = {255, 255, 255, 255};
    GXColor mDefGradColor = {255, 255, 255, 255};
    float mDefCharSpacing = 0.0f;
    float mDefLineSpacing = 32.0f;
    float mDefGlyphWidth = 0.0f;
    float mDefGlyphHeight = 0.0f;
    int16_t mDefTabWidth = 80;
    bool mDefGradient = true;

    static char* sTextBuffer;
    static uint32_t sTextBufferSize;
    static bool sOwnsTextBuffer;
};
