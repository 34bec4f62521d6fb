// A tiny text printer that writes a built-in 5 x 7 font straight into a
// 16-bit YUYV frame buffer, needing no graphics state: the halt screen's
// printer. Pixels are words with the luma in the high byte and the chroma in
// the low byte (U on even pixels, V on odd ones); black is 0x1080.
#pragma once

#include <cstdint>

#include "pc_port/gx/gx.h"

class QUTFrameBufferPrinter {
public:
    static constexpr std::uint16_t kBlack = 0x1080;
    static constexpr int kCell = 6;     // pixels per character cell, before doubling
    static constexpr int kLineStep = 7; // rows per text line, before doubling
    static constexpr int kTabStop = 48;

    // The one printer, white, with no frame buffer; made once.
    static QUTFrameBufferPrinter* create();
    static QUTFrameBufferPrinter* getManager() { return sManager; }
    static void destroy();

    void setFrameBuffer(void* address, std::uint16_t width, std::uint16_t height);
    void* getFrameBuffer() const { return mFrameBuffer; }
    std::uint16_t getWidth() const { return mWidth; }
    std::uint16_t getHeight() const { return mHeight; }
    std::uint16_t getStride() const { return mStride; }
    std::uint32_t getBufferSize() const { return mBufferSize; }

    void setColor(GXColor color);
    void setColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) { setColor(GXColor{r, g, b, 255}); }
    GXColor getColor() const { return mColor; }
    std::uint16_t getLuma() const { return mLuma; }
    std::uint16_t getU() const { return mU; }
    std::uint16_t getV() const { return mV; }

    // Blackens a rectangle (coordinates double in the large modes), clipped to
    // the buffer.
    void erase(int x, int y, int width, int height);
    void printf(int x, int y, const char* format, ...) __attribute__((format(printf, 4, 5)));
    void drawString(int x, int y, const char* text) { drawString(x, y, text, false); }
    // With eraseFirst, the box under the text is blackened before drawing.
    void drawString(int x, int y, const char* text, bool eraseFirst);

private:
    QUTFrameBufferPrinter();
    bool wide() const { return mWidth >= 400; }
    bool tall() const { return mHeight >= 300; }
    void drawText(int x, int y, const char* text);
    void drawGlyph(int x, int y, int glyph);
    void putPixel(int x, int y, bool set, std::uint16_t chroma);
    std::uint16_t chromaAt(int pixelX, bool left, bool self, bool right) const;

    std::uint16_t* mFrameBuffer = nullptr;
    std::uint16_t mWidth = 0;
    std::uint16_t mHeight = 0;
    std::uint16_t mStride = 0;
    std::uint32_t mBufferSize = 0;
    void* mDrawingBuffer = nullptr;
    GXColor mColor{255, 255, 255, 255};
    std::uint16_t mLuma = 235 << 8;
    std::uint16_t mU = 128, mUHalf = 64, mUQuarter = 32;
    std::uint16_t mV = 128, mVHalf = 64, mVQuarter = 32;

    static QUTFrameBufferPrinter* sManager;
};
