// The ROM font: its shared data, the host's metrics, the built-in sheet that
// stands in for the missing glyph images, and its quads.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "QSystem/QUtility/QUTRomFont.h"
#include "tests/support/gx_recorder.h"

using Fn = gxrec::Fn;

namespace {

TEST(QUTRomFont, FontsShareOneDataBlock) {
    testing::internal::CaptureStdout();
    // Made on the heap so that the test decides the order in which the two fonts go away.
    auto* a = new QUTRomFont(nullptr);
    const std::string made = testing::internal::GetCapturedStdout();
    EXPECT_NE(made.find("Font Encode Type 0\n"), std::string::npos);
    // The block is 0x120 bytes of header and a 512 x 512 sheet at half a byte per texel: 288 +
    // 131072 = 131360.
    EXPECT_NE(made.find("IPLROM fontdata size : 131360\n"), std::string::npos);
    const pc_os_font_header* data = QUTRomFont::getFontData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(a->isValid());
    // The fixed width starts out at the font's width but is not in force until it is switched on.
    EXPECT_EQ(a->getFixedWidth(), 12);
    EXPECT_FALSE(a->isFixed());

    testing::internal::CaptureStdout();
    auto* b = new QUTRomFont(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), ""); // nothing made again
    EXPECT_EQ(QUTRomFont::getFontData(), data);
    EXPECT_EQ(QUTRomFont::getReferenceCount(), 2);
    // The font that made the data goes first; the block must outlive it while the other still
    // holds a reference.
    delete a;
    EXPECT_EQ(QUTRomFont::getFontData(), data);
    EXPECT_EQ(b->getAscent(), 12);
    delete b;
    // The last reference releases the block and clears the shared pointer, so a later font would
    // make its data anew.
    EXPECT_EQ(QUTRomFont::getFontData(), nullptr);
    EXPECT_EQ(QUTRomFont::getReferenceCount(), 0);

    QUTRomFont empty; // holds no reference
    EXPECT_FALSE(empty.isValid());
}

TEST(QUTRomFont, MetricsComeFromTheHost) {
    QUTRomFont font(nullptr);
    EXPECT_EQ(font.getAscent(), 12);
    EXPECT_EQ(font.getDescent(), 2);
    EXPECT_EQ(font.getHeight(), 14);
    EXPECT_EQ(font.getWidth(), 12);
    EXPECT_EQ(font.getLeading(), 14);
    EXPECT_EQ(font.getCellWidth(), 12);
    EXPECT_EQ(font.getCellHeight(), 14);
    EXPECT_EQ(font.getEncoding(), QUTFont::kOneByte);
    EXPECT_FALSE(font.isLeadByte(0x81));
    EXPECT_EQ(font.getResource(), nullptr);
    // Filled with 9 beforehand, so the 0 checked below must have been written by the call.
    std::uint8_t w[2] = {9, 9};
    font.getGlyphWidth('M', w);
    EXPECT_EQ(w[0], 0);
    // Letters are 8 pixels wide inside a 12 pixel cell.
    EXPECT_EQ(w[1], 8);
}

TEST(QUTRomFont, DrawsFromTheBuiltInSheet) {
    QUTRomFont font(nullptr);
    gxrec::reset();
    EXPECT_FLOAT_EQ(font.drawGlyph(10, 20, 12, 14, 0, true), 0.0f); // code 0: nothing
    EXPECT_EQ(gxrec::count(Fn::GXBegin), 0u);

    // The fraction in x shows the cut: 100.7 is drawn at 100, and the right edge is 100 + 8.
    EXPECT_FLOAT_EQ(font.drawGlyph(100.7f, 50.0f, 12, 14, 'A', true), 8.0f);
    const gxrec::Call* init = gxrec::find(Fn::GXInitTexObj);
    ASSERT_NE(init, nullptr);
    // The sheet lies inside the shared block, so it can be read while a font holds a reference.
    const auto* sheet = reinterpret_cast<const std::uint8_t*>(QUTRomFont::getFontData()) + 0x120;
    EXPECT_EQ(init->i[0], reinterpret_cast<std::int64_t>(sheet));
    EXPECT_EQ(init->i[1], 512);
    EXPECT_EQ(init->i[2], 512);
    EXPECT_EQ(init->i[3], GX_TF_INT4);
    // 'A' is character 33 from the first (32): cell (396, 0); 8 pixels wide,
    // 14 high; positions cut to whole numbers.
    const float xs[4] = {100, 108, 108, 100}, ys[4] = {38, 38, 52, 52};
    // The sheet is 512 both ways, so one pixel is 32768 / 512 = 64 units in each direction. The
    // right edge is 404, not 408, because the quad covers the letter's 8 pixels and not its whole
    // cell.
    const int s[4] = {396 * 64, 404 * 64, 404 * 64, 396 * 64}, t[4] = {0, 0, 14 * 64, 14 * 64};
    for (int v = 0; v < 4; ++v) {
        EXPECT_FLOAT_EQ(gxrec::find(Fn::GXPosition3f, size_t(v))->f[0], xs[v]) << v;
        EXPECT_FLOAT_EQ(gxrec::find(Fn::GXPosition3f, size_t(v))->f[1], ys[v]) << v;
        EXPECT_EQ(gxrec::find(Fn::GXTexCoord2Int, size_t(v))->i[0], s[v]) << v;
        EXPECT_EQ(gxrec::find(Fn::GXTexCoord2Int, size_t(v))->i[1], t[v]) << v;
    }
    // The cell holds the letter: texels in its first 8 columns, none after.
    auto texel = [&](int x, int y) {
        // Tiles of 8 x 8 texels and 32 bytes, 64 to a row; the left texel of a pair is in the high
        // four bits.
        const int at = ((y / 8) * 64 + x / 8) * 32 + (y % 8) * 4 + (x % 8) / 2;
        return x % 2 == 0 ? sheet[at] >> 4 : sheet[at] & 15;
    };
    int inside = 0, outside = 0;
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 8; ++x) inside += texel(396 + x, y);
        for (int x = 8; x < 12; ++x) outside += texel(396 + x, y);
    }
    // This is a sum of intensities from 0 to 15, not a number of texels.
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

TEST(QUTRomFont, FixedWidthCentresTheGlyph) {
    QUTRomFont font(nullptr);
    font.setFixedWidth(true, 12);
    gxrec::reset();
    // Scale 2: offset 4 x 2 / 2 on the left, advance 12 x 2.
    EXPECT_FLOAT_EQ(font.drawGlyph(10, 40, 24, 28, 'W', true), 24.0f);
    // The 12 - 8 = 4 spare pixels are split in two and doubled by the scale: 10 + 4 = 14, and the
    // right edge is 14 + 8 x 2 = 30.
    EXPECT_FLOAT_EQ(gxrec::find(Fn::GXPosition3f, 0)->f[0], 14.0f);
    EXPECT_FLOAT_EQ(gxrec::find(Fn::GXPosition3f, 1)->f[0], 30.0f);
    // The ascent scales too: 40 - 12 x 2 = 16, and the bottom is 16 + 28 = 44.
    EXPECT_FLOAT_EQ(gxrec::find(Fn::GXPosition3f, 0)->f[1], 16.0f);
    EXPECT_FLOAT_EQ(gxrec::find(Fn::GXPosition3f, 2)->f[1], 44.0f);
}

TEST(QUTRomFont, StateIsOneColourWithFloatPositions) {
    QUTRomFont font(nullptr);
    gxrec::reset();
    font.setDrawState();
    const auto one = gxrec::sequence();
    EXPECT_EQ(gxrec::find(Fn::GXSetVertexAttrFormat, 0)->i[3], GX_COMP_F32);
    gxrec::reset();
    // Unlike the resource font, this one makes no use of the two colours; it issues the same calls
    // and sets no colour register.
    font.setDrawStateBlend(GXColor{1, 2, 3, 4}, GXColor{5, 6, 7, 8});
    EXPECT_EQ(gxrec::sequence(), one);
    EXPECT_EQ(gxrec::count(Fn::GXSetTevColor), 0u);
}

} // namespace
