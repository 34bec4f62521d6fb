/*
 * Writes small text straight into a frame buffer of 16-bit pixels, with luma in the high byte and
 * chroma in the low one. setFrameBuffer gives the target and setColor works out the values that
 * drawGlyph then stores through putPixel. Both printf and drawString end in drawText, which places
 * the glyphs. One shared instance is made by create and removed by destroy.
 */
#include "QSystem/QUtility/QUTFrameBufferPrinter.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "QSystem/QKernel/QKRHeap.h"
#include "QUTBuiltinGlyphs.h"
#include "QUTPrinterGlyphs.h"

QUTFrameBufferPrinter* QUTFrameBufferPrinter::sManager = nullptr;

QUTFrameBufferPrinter::QUTFrameBufferPrinter() = default;

QUTFrameBufferPrinter* QUTFrameBufferPrinter::create() {
    // Later calls return the existing instance until destroy clears the pointer.
    if (!sManager) sManager = new (static_cast<QKRHeap*>(nullptr), 0) QUTFrameBufferPrinter();
    return sManager;
}

void QUTFrameBufferPrinter::destroy() {
    delete sManager;
    sManager = nullptr;
}

void QUTFrameBufferPrinter::setFrameBuffer(void* address, std::uint16_t width, std::uint16_t height) {
    mFrameBuffer = static_cast<std::uint16_t*>(address);
    mWidth = width;
    mHeight = height;
    // Rows are stored at a width rounded up to a multiple of 16 pixels: 630 gives 640. Indexing
    // uses this stride, while clipping uses the real width.
    mStride = std::uint16_t((width + 15u) & ~15u);
    mBufferSize = std::uint32_t(mStride) * height * 2;
    mDrawingBuffer = address;
}

void QUTFrameBufferPrinter::setColor(GXColor color) {
    mColor = color;
    mColor.a = 255;
    // In double precision, so that a grey keeps the neutral chroma 128.
    const double r = color.r, g = color.g, b = color.b;
    const int y = int(0.257 * r + 0.504 * g + 0.098 * b + 16.0);
    const int u = int(-0.148 * r - 0.291 * g + 0.439 * b + 128.0);
    const int v = int(0.439 * r - 0.368 * g - 0.071 * b + 128.0);
    // Luma is shifted into place once here. White gives y = 235, stored as 0xEB00.
    mLuma = std::uint16_t(y << 8);
    mU = std::uint16_t(u);
    // The halves and quarters are the weights chromaAt adds up, prepared here so that no pixel
    // needs a division.
    mUHalf = std::uint16_t(u >> 1);
    mUQuarter = std::uint16_t(u >> 2);
    mV = std::uint16_t(v);
    mVHalf = std::uint16_t(v >> 1);
    mVQuarter = std::uint16_t(v >> 2);
}

void QUTFrameBufferPrinter::erase(int x, int y, int width, int height) {
    if (!mFrameBuffer) return;
    // Callers give coordinates for a small screen; on a 640 pixel wide buffer x = 10 becomes 20.
    if (mWidth > 400) {
        x *= 2;
        width *= 2;
    }
    if (mHeight > 300) {
        y *= 2;
        height *= 2;
    }
    if (width <= 0 || height <= 0) return;
    // Clipped to the buffer: a box near an edge may reach past it.
    const int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    const int x1 = x + width > mWidth ? int(mWidth) : x + width;
    const int y1 = y + height > mHeight ? int(mHeight) : y + height;
    for (int py = y0; py < y1; ++py) {
        std::uint16_t* row = mFrameBuffer + std::size_t(py) * mStride;
        for (int px = x0; px < x1; ++px) row[px] = kBlack;
    }
}

// The chroma of one pixel: its own and its two horizontal neighbours' share
// (1/4, 1/2, 1/4), the colour's chroma for set pixels and 128 for clear ones.
std::uint16_t QUTFrameBufferPrinter::chromaAt(int pixelX, bool left, bool self, bool right) const {
    // Even pixels carry U and odd pixels V, so neighbouring pixels share one chroma pair.
    const bool even = (pixelX & 1) == 0;
    const std::uint16_t quarter = even ? mUQuarter : mVQuarter;
    const std::uint16_t half = even ? mUHalf : mVHalf;
    // Clear pixels add 32, 64 and 32, which makes the neutral 128 when none of the three is set.
    return std::uint16_t((left ? quarter : 32) + (self ? half : 64) + (right ? quarter : 32));
}

void QUTFrameBufferPrinter::putPixel(int x, int y, bool set, std::uint16_t chroma) {
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return;
    // Clear pixels are written too, with luma 0, so a glyph blackens the background of its cell.
    mFrameBuffer[std::size_t(y) * mStride + std::size_t(x)] = std::uint16_t((set ? mLuma : 0) | (chroma & 0xFF));
}

void QUTFrameBufferPrinter::drawGlyph(int x, int y, int glyph) {
    const int scaleX = wide() ? 2 : 1;
    const int scaleY = tall() ? 2 : 1;
    const int px0 = x * scaleX, py0 = y * scaleY;
    const int cellPixels = kCell * scaleX;
    for (int row = 0; row < 7; ++row) {
        const std::uint32_t bits = qutPrinterGlyphRow(glyph, row);
        // Bit 5 is the leftmost column, and at scale 2 the positions 0 and 1 both read it.
        // Positions outside the cell count as clear, so colour does not spread in from the
        // neighbouring glyph.
        auto setAt = [&](int i) { return i >= 0 && i < cellPixels && (bits >> (5 - i / scaleX) & 1u) != 0; };
        for (int repeat = 0; repeat < scaleY; ++repeat) {
            const int py = py0 + row * scaleY + repeat;
            for (int i = 0; i < cellPixels; ++i) {
                const int px = px0 + i;
                putPixel(px, py, setAt(i), chromaAt(px, setAt(i - 1), setAt(i), setAt(i + 1)));
            }
        }
    }
}

// Expects a frame buffer to be set: neither this nor putPixel tests for one, so the public callers
// do.
void QUTFrameBufferPrinter::drawText(int x, int y, const char* text) {
    const int start = x;
    for (const auto* p = reinterpret_cast<const std::uint8_t*>(text); *p; ++p) {
        const std::uint8_t glyph = qutPrinterGlyphOf(*p);
        if (glyph == kPrinterNewline) {
            y += kLineStep;
            x = start;
        } else if (glyph == kPrinterTab) {
            x = x + kTabStop - ((x - start + kTabStop - 1) % kTabStop);
        } else {
            // A blank only moves on, leaving the picture behind it visible, unlike the cell of a
            // drawn glyph.
            if (glyph != kPrinterBlank) drawGlyph(x, y, glyph);
            x += kCell;
        }
    }
    // The console flushes the written range from the data cache here; the
    // host has none.
}

void QUTFrameBufferPrinter::printf(int x, int y, const char* format, ...) {
    if (!mFrameBuffer) return;
    char buffer[256];
    va_list args;
    va_start(args, format);
    // Longer output is cut to 255 characters and still ends in a zero.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    drawText(x, y, buffer);
}

void QUTFrameBufferPrinter::drawString(int x, int y, const char* text, bool eraseFirst) {
    if (!mFrameBuffer || !text) return;
    if (eraseFirst) {
        // The same limit of 255 as in printf, so the box matches what is printed. It reaches 3
        // lines above and 3 below the 7 glyph rows.
        const int length = int(std::strlen(text) < 255 ? std::strlen(text) : 255);
        // erase doubles the box itself in the large modes.
        erase(x - kCell, y - 3, length * kCell + 12, 13);
    }
    // Passed as an argument rather than as the format, so a percent sign in the text prints as
    // itself.
    printf(x, y, "%s", text);
}
