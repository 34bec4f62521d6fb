// The built-in frame-buffer printer: its YUV colour, erasing, glyph pixels in
// the plain and doubled modes, the tab and newline rules, and clipping.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QUtility/QUTFrameBufferPrinter.h"

namespace {

constexpr std::uint16_t kUntouched = 0x7777;

// The printer is one for the program: a case that changes it puts it back as
// made (white, no frame buffer), so the next case does not draw its colour or
// into its freed pixels.
void restorePrinter(QUTFrameBufferPrinter* printer) {
    printer->setColor(255, 255, 255);
    printer->setFrameBuffer(nullptr, 0, 0);
}

struct Buffer {
    Buffer(std::uint16_t w, std::uint16_t h)
        : width(w), stride((w + 15) & ~15), pixels(size_t(stride) * h, kUntouched) {
        printer = QUTFrameBufferPrinter::create();
        printer->setColor(255, 255, 255);
        printer->setFrameBuffer(pixels.data(), w, h);
    }
    ~Buffer() { restorePrinter(printer); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    std::uint16_t at(int x, int y) const { return pixels[size_t(y) * stride + size_t(x)]; }
    int luma(int x, int y) const { return at(x, y) >> 8; }
    // The luma row of a glyph cell as '#' (235) and '.' (0), other values '?'.
    std::string row(int x, int y, int n) const {
        std::string s;
        for (int i = 0; i < n; ++i) s += luma(x + i, y) == 235 ? '#' : luma(x + i, y) == 0 ? '.' : '?';
        return s;
    }
    int width, stride;
    std::vector<std::uint16_t> pixels;
    QUTFrameBufferPrinter* printer;
};

TEST(QUTFrameBufferPrinter, ColourIsKeptInYuv) {
    QUTFrameBufferPrinter* p = QUTFrameBufferPrinter::create();
    EXPECT_EQ(p->getLuma(), 235 << 8); // white by default
    EXPECT_EQ(p->getU(), 128);
    struct Case {
        std::uint8_t r, g, b;
        int y, u, v;
    };
    const Case cases[] = {{255, 255, 255, 235, 128, 128}, {0, 0, 0, 16, 128, 128},   {255, 0, 0, 81, 90, 239},
                          {0, 255, 0, 144, 53, 34},       {0, 0, 255, 40, 239, 109}, {128, 64, 32, 84, 104, 158}};
    for (const Case& c : cases) {
        p->setColor(GXColor{c.r, c.g, c.b, 7});
        EXPECT_EQ(p->getLuma() >> 8, c.y) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_EQ(p->getU(), c.u);
        EXPECT_EQ(p->getV(), c.v);
        EXPECT_EQ(p->getColor().a, 255);
    }
    p->setFrameBuffer(nullptr, 608, 448);
    EXPECT_EQ(p->getStride(), 608);
    EXPECT_EQ(p->getBufferSize(), 608u * 448 * 2);
    p->setFrameBuffer(nullptr, 600, 10);
    EXPECT_EQ(p->getStride(), 608);
    restorePrinter(p);
}

TEST(QUTFrameBufferPrinter, GlyphPixelsAndChroma) {
    Buffer b(64, 32);
    b.printer->drawString(2, 1, "A");
    // .###. then the gap column, each row of the cell written.
    EXPECT_EQ(b.row(2, 1, 6), ".###..");
    EXPECT_EQ(b.row(2, 2, 6), "#...#.");
    EXPECT_EQ(b.row(2, 4, 6), "#####.");
    EXPECT_EQ(b.at(8, 1), kUntouched);
    EXPECT_EQ(b.at(2, 8), kUntouched);
    // Chroma: 1/4, 1/2, 1/4 of the pixel and its neighbours, 128 where clear.
    // White has U = V = 128, so every chroma is 128.
    EXPECT_EQ(b.at(3, 1) & 0xFF, 128);
    b.printer->setColor(255, 0, 0); // U 90, V 239
    b.printer->drawString(10, 1, "I");
    // Row 0 of I is .###.: pixel 11 (odd, V) is set with a clear left
    // neighbour: 32 + 239/2 + 239/4 = 32 + 119 + 59.
    EXPECT_EQ(b.at(11, 1) & 0xFF, 32 + 119 + 59);
    // Pixel 12 (even, U) and both neighbours set; pixel 10 clear with a set
    // right neighbour and a clear one outside the cell.
    EXPECT_EQ(b.at(12, 1) & 0xFF, 22 + 45 + 22);
    EXPECT_EQ(b.at(10, 1) & 0xFF, 32 + 64 + 22);
}

TEST(QUTFrameBufferPrinter, DoubledModesWidenAndRepeat) {
    Buffer b(416, 304);
    b.printer->drawString(3, 2, "L");
    // x doubles (6 -> 12 pixels a cell), y doubles, every row twice.
    EXPECT_EQ(b.row(6, 4, 12), "##..........");
    EXPECT_EQ(b.row(6, 5, 12), "##..........");
    EXPECT_EQ(b.row(6, 16, 12), "##########..");
    EXPECT_EQ(b.row(6, 17, 12), "##########..");
    EXPECT_EQ(b.at(6, 18), kUntouched);
    EXPECT_EQ(b.at(5, 4), kUntouched);

    // Erase doubles only above 400 x 300: at 400 x 300 it does not.
    Buffer edge(400, 300);
    edge.printer->erase(10, 10, 2, 2);
    EXPECT_EQ(edge.at(11, 11), QUTFrameBufferPrinter::kBlack);
    EXPECT_EQ(edge.at(12, 11), kUntouched);
    b.printer->setFrameBuffer(b.pixels.data(), 416, 304); // the one printer, back on b
    b.printer->erase(10, 10, 2, 2);
    EXPECT_EQ(b.at(23, 23), QUTFrameBufferPrinter::kBlack);
    EXPECT_EQ(b.at(24, 23), kUntouched);
}

TEST(QUTFrameBufferPrinter, TabsAndNewlines) {
    Buffer b(200, 40);
    // From the start column a tab moves 1 pixel on; from start + 6, to start + 49.
    b.printer->drawString(10, 1, "\tI");
    EXPECT_EQ(b.row(11, 1, 6), ".###..");
    b.printer->drawString(10, 10, "A\tI");
    EXPECT_EQ(b.row(59, 10, 6), ".###..");
    // A newline goes 7 rows down, back to the start column; blanks advance.
    b.printer->drawString(100, 20, "  \nI");
    EXPECT_EQ(b.row(100, 27, 6), ".###..");
    EXPECT_EQ(b.at(100, 20), kUntouched);
    // The top bit is dropped: 0xC9 prints as 'I'; an unknown control as a box.
    b.printer->drawString(150, 1, "\xC9\x01");
    EXPECT_EQ(b.row(150, 1, 6), ".###..");
    EXPECT_EQ(b.row(156, 1, 6), "#####.");
    EXPECT_EQ(b.row(156, 3, 6), "#...#.");
}

TEST(QUTFrameBufferPrinter, EverythingIsClippedToTheBuffer) {
    Buffer b(20, 10);
    b.printer->erase(-5, -5, 100, 100);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(b.at(x, y), QUTFrameBufferPrinter::kBlack);
    // The padding columns past the width stay untouched.
    EXPECT_EQ(b.pixels[19 + 1], kUntouched);
    b.printer->erase(5, 5, 0, 3);
    b.printer->drawString(16, 6, "WW", true); // past the right and bottom edges
    b.printer->drawString(-4, -3, "MM");      // past the top-left corner
    EXPECT_EQ(b.row(16, 6, 4), "#...");
    EXPECT_EQ(b.pixels[31], kUntouched);
    // Without a frame buffer nothing happens.
    b.printer->setFrameBuffer(nullptr, 20, 10);
    b.printer->drawString(0, 0, "X");
    b.printer->erase(0, 0, 5, 5);
}

TEST(QUTFrameBufferPrinter, LongTextIsCut) {
    Buffer b(4096, 8); // wide: every cell 12 pixels
    std::string text = std::string(254, ' ') + std::string(46, 'I');
    b.printer->printf(0, 0, "%s", text.c_str());
    EXPECT_EQ(b.row(254 * 12, 0, 12), "..######....");
    EXPECT_EQ(b.at(255 * 12 + 2, 0), kUntouched); // the 256th character is cut
}

} // namespace
