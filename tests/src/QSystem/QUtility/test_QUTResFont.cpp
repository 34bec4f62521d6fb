// The resource font: the built-in console font, the big-endian form and its
// one conversion, every refused resource, code-to-glyph mapping, widths,
// sheets, and the quads and state a string is drawn with.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QUtility/QUTResFont.h"
#include "tests/support/font_writer.h"
#include "tests/support/gx_recorder.h"

using zbtest::FontWriter;
using Fn = gxrec::Fn;
using Bytes = std::vector<std::uint8_t>;

namespace {

// An 8 x 8 I4 sheet is 32 bytes.
constexpr std::uint32_t kSheet = 32;

// Describes glyphs first..last on count sheets of 4 x 4 pixel cells. Each image is filled with its
// own byte, 0x10 for sheet 0 and 0x11 for sheet 1, so the sheets differ in content. The grid comes
// from the caller unchecked: zero columns or 256 x 256 cells are written as asked, which the
// refusal and limit tests rely on.
FontWriter::Sheets sheets(std::uint16_t first, std::uint16_t last, std::uint16_t columns, std::uint16_t rows,
                          int count) {
    FontWriter::Sheets s;
    s.first = first;
    s.last = last;
    s.cell_width = 4;
    s.cell_height = 4;
    s.sheet_size = kSheet;
    s.columns = columns;
    s.rows = rows;
    for (int i = 0; i < count; ++i) s.images.push_back(Bytes(kSheet, std::uint8_t(0x10 + i)));
    return s;
}

// One byte encoding; glyphs 0..7 on two sheets of 2 x 2 cells; codes 'A'..'H'.
FontWriter smallFont(bool host = false) {
    // Big-endian unless host is true. The block order INF1, WID1, GLY1, MAP1 fixes the offsets
    // used by the corruption table and by the sheet address check, so a block added or resized
    // here moves them.
    FontWriter w(host);
    // INF1 takes encoding, ascent, descent, width, leading and default glyph. WID1 holds kerning
    // and width pairs for glyphs 0 to 2 alone, which leaves 'D' to 'H' without an entry.
    w.inf1(0, 6, 2, 5, 9, 7)
        .wid1(0, {{1, 4}, {2, 3}, {0, 5}})
        .gly1(sheets(0, 7, 2, 2, 2))
        .map1(QUTResFont::kMapLinear, 'A', 'H', {});
    return w;
}

// Returns what the load printed and hands its result back through ok, so a test can check both.
// The load may rewrite bytes in place, and sized picks between the overload that is told the
// buffer's length and the one that has to rely on the resource's own size field.
std::string loadCapturing(QUTResFont& font, Bytes& bytes, bool* ok, bool sized = true) {
    testing::internal::CaptureStdout();
    *ok = sized ? font.load(bytes.data(), std::uint32_t(bytes.size()), nullptr) : font.load(bytes.data(), nullptr);
    return testing::internal::GetCapturedStdout();
}

TEST(QUTResFont, BuiltInFontParsesAsItsLayoutGives) {
    // 352 bytes come before the sheet, and a 512 x 64 sheet at half a byte per texel takes 16384:
    // 352 + 16384 = 16736.
    ASSERT_EQ(kQUTSystemFontResource.size(), 16736u);
    QUTResFont font(kQUTSystemFontResource.data(), nullptr);
    ASSERT_TRUE(font.isValid());
    EXPECT_EQ(font.getWidthBlockCount(), 1);
    EXPECT_EQ(font.getGlyphBlockCount(), 1);
    EXPECT_EQ(font.getMapBlockCount(), 1);
    EXPECT_EQ(font.getEncoding(), QUTFont::kOneByte);
    EXPECT_EQ(font.getAscent(), 12);
    EXPECT_EQ(font.getDescent(), 0);
    EXPECT_EQ(font.getWidth(), 12);
    EXPECT_EQ(font.getLeading(), 12);
    EXPECT_EQ(font.getHeight(), 12);
    EXPECT_EQ(font.getCellWidth(), 12);
    EXPECT_EQ(font.getCellHeight(), 12);
    EXPECT_FALSE(font.isLeadByte(0x81));
    EXPECT_EQ(font.getGlyphIndex(' '), 0);
    // The map is linear from the blank, so the glyph is the code less 0x20: 65 - 32 = 33 for 'A'
    // and 127 - 32 = 95 for the last code.
    EXPECT_EQ(font.getGlyphIndex('A'), 33);
    EXPECT_EQ(font.getGlyphIndex(0x7F), 95);
    EXPECT_EQ(font.getGlyphIndex(0x10), 0); // the default glyph
    std::uint8_t w[2];
    font.getGlyphWidth('Q', w);
    EXPECT_EQ(w[0], 0);
    EXPECT_EQ(w[1], 12);

    // 'A' is glyph 33: column 33 of the first row of 42; 'j' (74) is on row 1.
    gxrec::reset();
    // The second argument is the texture map to load into. Glyph 74 is 42 + 32, hence row 1,
    // column 32.
    font.loadGlyphSheet(33, 0);
    EXPECT_EQ(font.getCellX(), 33 * 12);
    EXPECT_EQ(font.getCellY(), 0);
    font.loadGlyphSheet(74, 1);
    EXPECT_EQ(font.getCellX(), 32 * 12);
    EXPECT_EQ(font.getCellY(), 12);
    // The second call stays on sheet 0, so the texture object is not set up again, yet it is still
    // loaded, this time into map 1.
    ASSERT_EQ(gxrec::count(Fn::GXInitTexObj), 1u); // one sheet
    const gxrec::Call* init = gxrec::find(Fn::GXInitTexObj);
    EXPECT_EQ(init->i[0], reinterpret_cast<std::int64_t>(kQUTSystemFontResource.data() + 352));
    EXPECT_EQ(init->i[1], 512);
    EXPECT_EQ(init->i[2], 64);
    EXPECT_EQ(init->i[3], GX_TF_INT4);
    EXPECT_EQ(gxrec::last(Fn::GXLoadTexObj)->i[0], 1);

    // The sheet holds the glyphs where the cells say: the blank is empty,
    // 'I' has texels in its cell's middle column.
    const std::uint8_t* sheet = kQUTSystemFontResource.data() + 352;
    // I4 texels lie in 8 x 8 tiles of 32 bytes, 64 tiles to a row of this sheet, with the left
    // texel of each pair in the high four bits. For x = 498, y = 0 (the column tested for 'I'):
    // tile 62, byte 62 x 32 + 1 = 1985, high half.
    auto texel = [&](int x, int y) {
        const int at = ((y / 8) * 64 + x / 8) * 32 + (y % 8) * 4 + (x % 8) / 2;
        return x % 2 == 0 ? sheet[at] >> 4 : sheet[at] & 15;
    };
    int blank = 0, tall = 0;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) blank += texel(x, y);
        // Adds one for each row whose texel is brighter than half, so tall counts rows and not
        // intensity.
        tall += texel(('I' - 0x20) * 12 + 6, y) > 8;
    }
    EXPECT_EQ(blank, 0);
    // Nine of the twelve rows must be bright, which leaves room for blank rows above and below the
    // letter.
    EXPECT_GE(tall, 9);
}

TEST(QUTResFont, DrawsAStringAsQuadsAtNativeSize) {
    QUTResFont font(kQUTSystemFontResource.data(), nullptr);
    // The first colour goes to the two top corners and the second to the two bottom ones; the red
    // values 1 and 5 tell them apart below.
    font.setGradColor(GXColor{1, 2, 3, 4}, GXColor{5, 6, 7, 8});
    gxrec::reset();
    // The y passed is the baseline, not the top: with an ascent of 12 the quad starts at 50 - 12 =
    // 38. Two glyphs of width 12 at scale 1 advance 24.
    const float advance = font.drawString(100.0f, 50.0f, 12.0f, 12.0f, "AB", 2, true);
    EXPECT_FLOAT_EQ(advance, 24.0f);
    ASSERT_EQ(gxrec::count(Fn::GXBegin), 2u);
    EXPECT_EQ(gxrec::find(Fn::GXBegin)->i[0], GX_PRIM_QUADS);
    EXPECT_EQ(gxrec::find(Fn::GXBegin)->i[2], 4);
    // Positions switch to floats for the quad and back to s16 after it.
    std::vector<gxrec::Call> formats;
    // Two glyphs with two format changes each give four calls. Without the change back to s16,
    // later drawing that relies on that format would read its positions wrongly.
    for (const auto& c : gxrec::calls())
        if (c.fn == Fn::GXSetVertexAttrFormat) formats.push_back(c);
    ASSERT_EQ(formats.size(), 4u);
    EXPECT_EQ(formats[0].i[3], GX_COMP_F32);
    EXPECT_EQ(formats[1].i[3], GX_COMP_S16);
    // 'A': the top at y - ascent, native width; corners clockwise from the
    // top left with their colours; the cell (396, 0)..(408, 12) of 512 x 64.
    const float xs[4] = {100, 112, 112, 100}, ys[4] = {38, 38, 50, 50};
    // Texture coordinates have 15 fraction bits, so the full sheet is 32768. Across, 396 / 512 x
    // 32768 = 25344 and 408 / 512 x 32768 = 26112; down, 12 / 64 x 32768 = 6144.
    const int s[4] = {25344, 26112, 26112, 25344}, t[4] = {0, 0, 6144, 6144};
    const std::uint8_t red[4] = {1, 1, 5, 5};
    for (int v = 0; v < 4; ++v) {
        // The second argument of find picks the nth recorded call, so 0 to 3 are the corners of
        // 'A' and 4 is the first corner of 'B'.
        const gxrec::Call* p = gxrec::find(Fn::GXPosition3f, size_t(v));
        EXPECT_FLOAT_EQ(p->f[0], xs[v]) << v;
        EXPECT_FLOAT_EQ(p->f[1], ys[v]) << v;
        EXPECT_FLOAT_EQ(p->f[2], 0.0f);
        EXPECT_EQ(gxrec::find(Fn::GXTexCoord2Int, size_t(v))->i[0], s[v]) << v;
        EXPECT_EQ(gxrec::find(Fn::GXTexCoord2Int, size_t(v))->i[1], t[v]) << v;
        EXPECT_EQ(gxrec::find(Fn::GXColor4u8, size_t(v))->i[0], red[v]) << v;
    }
    EXPECT_FLOAT_EQ(gxrec::find(Fn::GXPosition3f, 4)->f[0], 112.0f); // 'B' follows
    // Zero length, a length that cuts, and the terminator when negative.
    EXPECT_FLOAT_EQ(font.drawString(0, 0, 12, 12, "AB", 0, true), 0.0f);
    EXPECT_FLOAT_EQ(font.drawString(0, 0, 12, 12, "ABC", 1, true), 12.0f);
    // Three glyphs of 12 pixels drawn at twice the cell width: 3 x 12 x 2 = 72.
    EXPECT_FLOAT_EQ(font.drawString(0, 0, 24, 12, "ABC", -1, true), 72.0f);
}

TEST(QUTResFont, KerningAppliesToTheFirstGlyphOnlyAsAsked) {
    // Both glyphs have a kerning other than zero, so a shift wrongly applied to either one would
    // move a corner checked below.
    Bytes bytes = FontWriter()
                      .inf1(0, 8, 0, 6, 8, 0)
                      .wid1(0, {{2, 8}, {3, 9}})
                      .gly1(sheets(0, 1, 2, 1, 1))
                      .map1(QUTResFont::kMapLinear, 'A', 'B', {})
                      .build();
    QUTResFont font;
    ASSERT_TRUE(font.load(bytes.data(), std::uint32_t(bytes.size()), nullptr));
    gxrec::reset();
    // Cell width 4 drawn 8 wide: scale 2.
    const float advance = font.drawString(0.0f, 10.0f, 8.0f, 8.0f, "AB", 2, false);
    // A: not shifted, advances 2 x (2 + 8); B: shifted left by 2 x 3,
    // advances 2 x 9.
    EXPECT_FLOAT_EQ(gxrec::find(Fn::GXPosition3f, 0)->f[0], 0.0f);
    // 'B' starts where the advance of 'A' ended, 20, less its own kerning of 3 at scale 2.
    EXPECT_FLOAT_EQ(gxrec::find(Fn::GXPosition3f, 4)->f[0], 20.0f - 6.0f);
    EXPECT_FLOAT_EQ(advance, 20.0f + 18.0f);

    // Fixed width replaces the widths of the table: each glyph advances 5 x 2 = 10, and the
    // kerning of 'B' is ignored even though the last argument is now true.
    font.setFixedWidth(true, 5);
    gxrec::reset();
    EXPECT_FLOAT_EQ(font.drawString(0.0f, 10.0f, 8.0f, 8.0f, "AB", 2, true), 20.0f);
    EXPECT_FLOAT_EQ(gxrec::find(Fn::GXPosition3f, 4)->f[0], 10.0f); // fixed width: no shift
}

TEST(QUTResFont, BigEndianResourceConvertsOnceAndLoadsAgainUnconverted) {
    Bytes bytes = smallFont().build();
    // The block tag reads as plain text before the load because the resource is big-endian; the
    // conversion swaps it along with the block's size.
    EXPECT_EQ(std::memcmp(bytes.data() + 32, "INF1", 4), 0);
    QUTResFont a;
    bool ok = false;
    EXPECT_EQ(loadCapturing(a, bytes, &ok), "");
    ASSERT_TRUE(ok);
    // The load converts the caller's buffer in place, so this copy is the reference for showing
    // that a second load changes nothing.
    const Bytes converted = bytes;
    // The header's size and every block header are host order now.
    std::uint32_t size;
    // Copied out instead of read through a cast pointer, since a byte vector makes no promise to
    // the type system that an integer lies there.
    std::memcpy(&size, bytes.data() + 8, 4);
    EXPECT_EQ(size, bytes.size());
    // The file's own eight byte signature stays as text; it is not swapped as the block tags are.
    EXPECT_EQ(std::memcmp(bytes.data(), "FONTbfn1", 8), 0);
    // Comparing with the writer's host-order output checks every field of every block at once,
    // including any that no getter exposes.
    EXPECT_EQ(bytes, smallFont(true).build()); // exactly the host-order form

    QUTResFont b;
    // Uses the overload without a length, so the size field converted by the first load must be
    // right for this one to pass.
    EXPECT_EQ(loadCapturing(b, bytes, &ok, false), "");
    ASSERT_TRUE(ok);
    EXPECT_EQ(bytes, converted); // not converted twice
    // Both fonts share one buffer, so this also shows that the second load left the first font
    // usable.
    for (QUTResFont* f : {&a, &b}) {
        EXPECT_EQ(f->getAscent(), 6);
        EXPECT_EQ(f->getDescent(), 2);
        EXPECT_EQ(f->getLeading(), 9);
        EXPECT_EQ(f->getGlyphIndex('C'), 2);
        // 'Z' lies past the mapped range 'A' to 'H', which gives the default glyph 7 from INF1.
        EXPECT_EQ(f->getGlyphIndex('Z'), 7);
        std::uint8_t w[2];
        f->getGlyphWidth('B', w);
        EXPECT_EQ(w[0], 2);
        EXPECT_EQ(w[1], 3);
        // 'E' is glyph 4, past the last width entry, 2.
        f->getGlyphWidth('E', w); // no WID1 entry: kerning 0, the INF1 width
        EXPECT_EQ(w[0], 0);
        EXPECT_EQ(w[1], 5);
    }
}

TEST(QUTResFont, GlyphSheetsFollowTheGlyph) {
    Bytes bytes = smallFont().build();
    QUTResFont font;
    ASSERT_TRUE(font.load(bytes.data(), nullptr));
    // Offset 84 in the resource. The images begin 32 bytes further on, after the block's own
    // header.
    const std::uint8_t* gly1 = bytes.data() + 32 + 32 + 20; // after INF1 (32) and WID1 (20)
    gxrec::reset();
    font.loadGlyphSheet(1, 0); // sheet 0, cell (1, 0)
    EXPECT_EQ(font.getCellX(), 4);
    EXPECT_EQ(font.getCellY(), 0);
    font.loadGlyphSheet(2, 0); // sheet 0, cell (0, 1)
    EXPECT_EQ(font.getCellY(), 4);
    // Glyphs 1 and 2 are both on sheet 0, so a change of cell alone sets up no new texture object.
    EXPECT_EQ(gxrec::count(Fn::GXInitTexObj), 1u);
    // Four cells to a sheet: 5 / 4 is sheet 1, with cell 1 left over.
    font.loadGlyphSheet(5, 0); // sheet 1
    EXPECT_EQ(font.getCurrentSheet(), 1);
    ASSERT_EQ(gxrec::count(Fn::GXInitTexObj), 2u);
    // Sheet 1 starts one sheet size after sheet 0, at gly1 + 32 + 32.
    EXPECT_EQ(gxrec::last(Fn::GXInitTexObj)->i[0], reinterpret_cast<std::int64_t>(gly1 + 32 + kSheet));
    EXPECT_EQ(gxrec::last(Fn::GXInitTexObjFilter)->i[0], GX_FILTER_LINEAR);
    EXPECT_EQ(gxrec::last(Fn::GXInitTexObj)->i[4], GX_WRAP_CLAMP);
    const size_t loads = gxrec::count(Fn::GXLoadTexObj);
    // The glyph block covers 0 to 7, so 40 belongs to no sheet.
    font.loadGlyphSheet(40, 0); // no sheet: the previous one stays, nothing loads
    EXPECT_EQ(gxrec::count(Fn::GXLoadTexObj), loads);
    EXPECT_EQ(font.getCurrentSheet(), 1);
}

TEST(QUTResFont, TheLargestSheetLayoutPlacesItsLastCell) {
    // 256 x 256 cells of 256 x 256 pixels: the most cells and the widest grid
    // a sheet may have; glyph 0xFFFF is its last cell.
    FontWriter::Sheets s = sheets(0, 0xFFFF, 256, 256, 1);
    s.cell_width = s.cell_height = 256;
    // No MAP1 is needed here because loadGlyphSheet takes a glyph index, not a character code.
    Bytes bytes = FontWriter(true).inf1(0, 6, 2, 5, 9, 0).gly1(s).build();
    QUTResFont font;
    ASSERT_TRUE(font.load(bytes.data(), std::uint32_t(bytes.size()), nullptr));
    font.loadGlyphSheet(0xFFFF, 0);
    EXPECT_EQ(font.getCurrentSheet(), 0);
    // 65535 = 255 x 256 + 255, so the last cell is column 255, row 255, at pixel 65280 both ways.
    EXPECT_EQ(font.getCellX(), 255 * 256);
    EXPECT_EQ(font.getCellY(), 255 * 256);
}

TEST(QUTResFont, ShiftJisMapsHalfWidthLettersToFullWidthWhenAllMapsAreHigh) {
    FontWriter w;
    // With no map for one byte codes, a plain letter is looked up under its full-width form. The
    // range holds 26 codes, 0x8260 to 0x8279, giving glyphs 0 to 25.
    w.inf1(QUTFont::kShiftJIS, 10, 2, 12, 12, 99).map1(QUTResFont::kMapLinear, 0x8260, 0x8279, {});
    Bytes high = w.build();
    QUTResFont font;
    ASSERT_TRUE(font.load(high.data(), nullptr));
    EXPECT_EQ(font.getGlyphIndex('A'), 0);  // as 0x8260
    EXPECT_EQ(font.getGlyphIndex('Z'), 25); // as 0x8279
    // The mark is turned into its full-width code as well, but that code falls outside the map and
    // ends at the default glyph 99.
    EXPECT_EQ(font.getGlyphIndex('!'), 99); // 0x8149 is not in the map
    EXPECT_TRUE(font.isLeadByte(0x81));
    EXPECT_TRUE(font.isLeadByte(0xFC));
    // 0xA0 and 0xFD lie outside the lead byte ranges; 0xFD is the first value past the upper one.
    // Taking either for a lead byte would swallow the character after it.
    EXPECT_FALSE(font.isLeadByte(0xA0));
    EXPECT_FALSE(font.isLeadByte(0xFD));
    EXPECT_EQ(font.getCellWidth(), 12); // no GLY1: the INF1 width and height
    EXPECT_EQ(font.getCellHeight(), 12);

    // The writer keeps its blocks, so this builds the same font plus one map of low codes. That
    // one map is enough to stop the full-width conversion: 'A' becomes 0x41 - 0x20 = 33 where it
    // was 0 before.
    w.map1(QUTResFont::kMapLinear, 0x20, 0x7E, {});
    Bytes low = w.build();
    // Loads over a font that is still valid; the new resource's maps must fully replace the old
    // ones.
    ASSERT_TRUE(font.load(low.data(), nullptr));
    EXPECT_EQ(font.getGlyphIndex('A'), 0x41 - 0x20); // the code itself
}

TEST(QUTResFont, KanjiTableAndSortedPairMaps) {
    FontWriter w;
    // The pair map is given its count apart from its values: 5 pairs are 10 numbers. An odd number
    // of pairs, ordered by code, lets the lookups below reach the first, middle and last. None
    // maps to 7, so the default glyph cannot pass for a hit.
    w.inf1(QUTFont::kShiftJIS, 10, 2, 12, 12, 7)
        .map1(QUTResFont::kMapKanji, 0x889F, 0x9872, {500})
        .map1(QUTResFont::kMapKanji, 0x989F, 0x9FFC, {1, 2})
        .map1(QUTResFont::kMapTable, 0x8140, 0x8143, {40, 41, 42, 43})
        .map1_counted(QUTResFont::kMapPairs, 0x8150, 0x81FF, 5,
                      {0x8150, 1, 0x8160, 2, 0x8170, 3, 0x8180, 4, 0x81A0, 5});
    Bytes bytes = w.build();
    QUTResFont font;
    ASSERT_TRUE(font.load(bytes.data(), nullptr));
    // Each lead byte has 188 trail codes, 0x40 to 0xFC without 0x7F. The glyph is (lead - 0x88) x
    // 188 + trail - 0x40, one less past 0x7F, less 94, plus the base. For 0x889F: 0 + 95 - 1 - 94
    // + 500 = 500.
    EXPECT_EQ(font.getGlyphIndex(0x889F), 500); // one entry: its glyph first
    EXPECT_EQ(font.getGlyphIndex(0x88A0), 501);
    // A step to the next lead byte: 188 + 0 - 94 + 500 = 594.
    EXPECT_EQ(font.getGlyphIndex(0x8940), 500 + 188 - 94);
    EXPECT_EQ(font.getGlyphIndex(0x8980), 500 + 188 - 94 + 0x3F);     // past 0x7F one less
    // This map has two entries, so their values 1 and 2 are not used as a base: 16 x 188 + 796 =
    // 3804.
    EXPECT_EQ(font.getGlyphIndex(0x989F), (0x98 - 0x88) * 188 + 796); // other counts: 796
    // A table is indexed by the distance from its first code: 0x8142 - 0x8140 = 2, the third
    // entry.
    EXPECT_EQ(font.getGlyphIndex(0x8142), 42);
    for (int code : {0x8150, 0x8160, 0x8170, 0x8180, 0x81A0})
        EXPECT_NE(font.getGlyphIndex(code), 7) << std::hex << code;
    EXPECT_EQ(font.getGlyphIndex(0x81A0), 5);
    EXPECT_EQ(font.getGlyphIndex(0x8165), 7); // between two pairs: the default glyph
    // 0x81FF is inside the map's range but after its last pair, so being in range is not enough
    // for a hit.
    EXPECT_EQ(font.getGlyphIndex(0x81FF), 7);
}

TEST(QUTResFont, DrawStateOneAndTwoColours) {
    QUTResFont font(kQUTSystemFontResource.data(), nullptr);
    gxrec::reset();
    font.setDrawState();
    const std::vector<Fn> one = gxrec::sequence();
    // The whole order of calls is compared, so a state call added, dropped or moved makes this
    // fail. The three formats and three descriptors cover the attributes a glyph's vertices send.
    const std::vector<Fn> expected = {Fn::GXSetColorChannelCount, Fn::GXSetTevStageCount,    Fn::GXSetTexCoordGenCount,
                                      Fn::GXSetTexCoordGen,       Fn::GXSetChannelControl,   Fn::GXSetBlendMode,
                                      Fn::GXSetTevOrder,          Fn::GXSetTevPresetOp,      Fn::GXClearVertexDesc,
                                      Fn::GXSetVertexAttrFormat,  Fn::GXSetVertexAttrFormat, Fn::GXSetVertexAttrFormat,
                                      Fn::GXSetVertexDesc,        Fn::GXSetVertexDesc,       Fn::GXSetVertexDesc};
    EXPECT_EQ(one, expected);
    const gxrec::Call* gen = gxrec::find(Fn::GXSetTexCoordGen);
    EXPECT_EQ(std::vector<std::int64_t>(gen->i, gen->i + 6), (std::vector<std::int64_t>{0, 0, 4, 60, 0, 125}));
    const gxrec::Call* chan = gxrec::find(Fn::GXSetChannelControl);
    EXPECT_EQ(std::vector<std::int64_t>(chan->i, chan->i + 7), (std::vector<std::int64_t>{4, 0, 0, 1, 0, 0, 2}));
    const gxrec::Call* blend = gxrec::find(Fn::GXSetBlendMode);
    EXPECT_EQ(std::vector<std::int64_t>(blend->i, blend->i + 4), (std::vector<std::int64_t>{1, 4, 5, 15}));
    // Index 2 is the third format call, the texture coordinate. Its 15 fraction bits are the scale
    // behind the values a quad sends, where 32768 spans the whole sheet.
    const gxrec::Call* tex = gxrec::find(Fn::GXSetVertexAttrFormat, 2);
    EXPECT_EQ(std::vector<std::int64_t>(tex->i, tex->i + 5),
              (std::vector<std::int64_t>{0, GX_ATTR_TEX0, GX_TEX_ST, GX_COMP_U16, 15}));

    gxrec::reset();
    // All zeros to all 255 is what the one-colour state already draws, so this pair must take that
    // path and cost no second stage.
    font.setDrawStateBlend(GXColor{0, 0, 0, 0}, GXColor{255, 255, 255, 255});
    EXPECT_EQ(gxrec::sequence(), one);

    gxrec::reset();
    font.setDrawStateBlend(GXColor{10, 20, 30, 40}, GXColor{50, 60, 70, 80});
    EXPECT_EQ(gxrec::last(Fn::GXSetTevStageCount)->i[0], 2);
    EXPECT_EQ(gxrec::find(Fn::GXSetTevColor, 0)->i[0], GX_TEVREG0);
    // The first colour goes to REG0 with its red at index 1; the second set call carries the other
    // colour, whose alpha is at index 4.
    EXPECT_EQ(gxrec::find(Fn::GXSetTevColor, 0)->i[1], 10);
    EXPECT_EQ(gxrec::find(Fn::GXSetTevColor, 1)->i[4], 80);
    // The stage blends from its first input to its second by the third: a texel of 0 gives the
    // first colour and a full texel the second.
    const gxrec::Call* in0 = gxrec::find(Fn::GXSetTevColorInputs, 0);
    EXPECT_EQ(std::vector<std::int64_t>(in0->i, in0->i + 5),
              (std::vector<std::int64_t>{0, GX_CIN_REG0, GX_CIN_REG1, GX_CIN_TEX, GX_CIN_ZERO}));
    // With zero as first and last input, this comes to the previous stage's alpha times the vertex
    // alpha, so vertex colours still fade the text.
    const gxrec::Call* in1 = gxrec::find(Fn::GXSetTevAlphaInputs, 1);
    EXPECT_EQ(std::vector<std::int64_t>(in1->i, in1->i + 5),
              (std::vector<std::int64_t>{1, GX_AIN_ZERO, GX_AIN_PREV, GX_AIN_RAS, GX_AIN_ZERO}));
    // Vertex colour enters in the second stage; the first works from the two registers and the
    // texture alone.
    EXPECT_EQ(gxrec::find(Fn::GXSetTevOrder, 0)->i[3], GX_CHAN_NONE);
    EXPECT_EQ(gxrec::find(Fn::GXSetTevOrder, 1)->i[3], GX_CHAN_COLOR0A0);
}

TEST(QUTResFont, UnknownBlocksOfAHostOrderResourceAreSkipped) {
    // Host order matters: a block of unknown layout cannot be converted, so the same thing in a
    // big-endian resource is refused, as the corruption table shows.
    Bytes bytes = FontWriter(true)
                      .inf1(0, 8, 0, 6, 8, 0)
                      .block("XTRA", Bytes(12, 0xEE))
                      .map1(QUTResFont::kMapLinear, 'A', 'B', {})
                      .build();
    QUTResFont font;
    bool ok = false;
    EXPECT_EQ(loadCapturing(font, bytes, &ok), "QUTResFont: Unknown data block\nUnknown data block\n");
    EXPECT_TRUE(ok);
    // The map sits behind the unknown block, so finding it shows that the block was stepped over
    // by its stated size.
    EXPECT_EQ(font.getGlyphIndex('B'), 1);
}

// Corrupts a big-endian resource; the load must fail with the message and
// leave every byte as it was.
struct Corruption {
    // Names the case in every failure message of the loop, since all cases share one test.
    const char* what;
    // Damages a fresh smallFont() in place. It is a plain function pointer, so the lambdas in the
    // table must not capture anything.
    void (*apply)(Bytes& b);
    // The exact text expected on standard output, which also tells which of the two checks refused
    // the resource.
    const char* message;
};

// Writes in big-endian order to match the unconverted resource: 31 becomes 00 00 00 1F. The offset
// is not checked, so at + 3 must lie inside the buffer.
void put32(Bytes& b, size_t at, std::uint32_t v) {
    b[at] = std::uint8_t(v >> 24);
    b[at + 1] = std::uint8_t(v >> 16);
    b[at + 2] = std::uint8_t(v >> 8);
    b[at + 3] = std::uint8_t(v);
}
void put16(Bytes& b, size_t at, std::uint16_t v) {
    b[at] = std::uint8_t(v >> 8);
    b[at + 1] = std::uint8_t(v);
}

// Offsets in smallFont(): INF1 at 32 (32 bytes), WID1 at 64 (20), GLY1 at 84
// (32 + 2 sheets), MAP1 at 180 (20); 200 bytes.
constexpr size_t kWid = 64, kGly = 84, kMap = 180;
// Printed when the check made before conversion refuses; nothing may have been swapped by then.
const char* const kBig = "QUTResFont: invalid big-endian resource\n";
const char* const kHost = "QUTResFont: invalid resource\n";

// Header fields are the size at 8 and the block count at 12; within a block the tag is at 0 and
// the size at 4. Each entry should leave the other checks satisfied where it can, so that it
// exercises the one it is named after.
const Corruption kCorruptions[] = {
    {"size below a header", [](Bytes& b) { put32(b, 8, 31); }, kBig},
    {"no blocks", [](Bytes& b) { put32(b, 12, 0); }, kBig},
    {"257 blocks", [](Bytes& b) { put32(b, 12, 257); }, kBig},
    {"more blocks than fit", [](Bytes& b) { put32(b, 12, 5); }, kBig},
    {"size beyond the data", [](Bytes& b) { put32(b, 8, std::uint32_t(b.size() + 4)); }, kBig},
    {"block smaller than its header", [](Bytes& b) { put32(b, kWid + 4, 4); }, kBig},
    {"block past the end", [](Bytes& b) { put32(b, kMap + 4, 64); }, kBig},
    {"unknown block", [](Bytes& b) { b[kWid] = 'X'; }, kBig},
    {"short INF1", [](Bytes& b) { put32(b, 36, 16); }, kBig},
    {"short GLY1",
     [](Bytes& b) {
         // A size of 24 makes the next block start at kGly + 24, so a MAP1 tag is planted there.
         // Without it the case would be refused as an unknown block and the short size would go
         // untested.
         put32(b, kGly + 4, 24);
         put32(b, kGly + 24, 0x4D415031); // a MAP1 would follow; the count still ends early
     },
     kBig},
    {"zero columns", [](Bytes& b) { put16(b, kGly + 22, 0); }, kBig},
    {"zero rows", [](Bytes& b) { put16(b, kGly + 24, 0); }, kBig},
    {"zero sheet width", [](Bytes& b) { put16(b, kGly + 26, 0); }, kBig},
    {"sheet too small for its image", [](Bytes& b) { put16(b, kGly + 28, 16); }, kBig},
    {"sheet so large its size wraps",
     [](Bytes& b) {
         // At four bytes a texel and rounded up to whole 4 x 4 tiles this is 65536 x 65536 x 4 =
         // 2^34 bytes. The low 32 bits of that are zero, so a 32 bit product would seem to fit the
         // 32 byte sheet.
         put16(b, kGly + 20, GX_TF_RGBA8);
         put16(b, kGly + 26, 0xFFFF);
         put16(b, kGly + 28, 0xFFFF);
     },
     kBig},
    {"glyphs on a sheet past the block", [](Bytes& b) { put16(b, kGly + 10, 8); }, kBig},
    // Cell numbers and positions must stay within the fonts' int arithmetic.
    {"more cells on a sheet than glyph indices",
     [](Bytes& b) {
         put16(b, kGly + 12, 1);      // cell width: the grid is 65535 pixels wide
         put16(b, kGly + 22, 0xFFFF); // x 2 rows: 131070 cells
     },
     kBig},
    {"every cell count at its largest",
     [](Bytes& b) {
         // Cells of zero size make the grid zero pixels wide and tall, so the pixel limits cannot
         // catch this; the number of cells has to, and 65535 x 65535 does not fit an int.
         put16(b, kGly + 12, 0);
         put16(b, kGly + 14, 0);
         put16(b, kGly + 22, 0xFFFF);
         put16(b, kGly + 24, 0xFFFF);
     },
     kBig},
    {"a cell grid wider than any sheet",
     [](Bytes& b) {
         // 8 x 8193 = 65544 pixels, just past the 65536 that the largest layout uses, while 8193 x
         // 2 = 16386 cells stay within the limit on cells.
         put16(b, kGly + 12, 8);
         put16(b, kGly + 22, 0x2001);
     },
     kBig},
    {"a cell grid taller than any sheet",
     [](Bytes& b) {
         // 65535 x 2 = 131070 pixels tall, with no more than four cells.
         put16(b, kGly + 14, 0xFFFF);
         put16(b, kGly + 24, 2);
     },
     kBig},
    {"widths past the block", [](Bytes& b) { put16(b, kWid + 10, 9); }, kBig},
    {"table map shorter than its codes", [](Bytes& b) { put16(b, kMap + 8, 2); }, kBig},
    {"pairs past the block",
     [](Bytes& b) {
         // Kind 3 with a count of 2 needs two pairs of 4 bytes from offset 16, ending at 24 in a
         // block of 20.
         put16(b, kMap + 8, 3);
         put16(b, kMap + 14, 2);
     },
     kBig},
    {"first block not INF1", [](Bytes& b) { b[32] = 'J'; }, kHost},
};

TEST(QUTResFont, BrokenResourcesAreRefusedAndLeftAsTheyWere) {
    for (const Corruption& c : kCorruptions) {
        Bytes bytes = smallFont().build();
        // Guards the offsets above: if smallFont() changes size, the test stops here instead of
        // damaging the wrong fields.
        ASSERT_EQ(bytes.size(), 200u);
        c.apply(bytes);
        // Taken after the damage, since the load must leave the broken bytes as it found them, not
        // restore them.
        const Bytes before = bytes;
        QUTResFont font;
        bool ok = true;
        EXPECT_EQ(loadCapturing(font, bytes, &ok), c.message) << c.what;
        EXPECT_FALSE(ok) << c.what;
        EXPECT_FALSE(font.isValid()) << c.what;
        EXPECT_EQ(font.getResource(), nullptr) << c.what;
        EXPECT_EQ(bytes, before) << c.what;
        // A refused font still has to answer calls: every code maps to glyph 0 and drawing
        // advances by nothing, with no resource to read.
        EXPECT_EQ(font.getGlyphIndex('A'), 0) << c.what;
        EXPECT_FLOAT_EQ(font.drawGlyph(0, 0, 8, 8, 'A', true), 0.0f) << c.what;
    }
}

TEST(QUTResFont, HostOrderResourcesAreCheckedToo) {
    // Without INF1, with zero columns, and cut short of its own size.
    Bytes noInfo = FontWriter(true).map1(QUTResFont::kMapLinear, 'A', 'B', {}).build();
    // Zero columns in a host-order resource, which goes through no conversion and so must be
    // caught by the other check.
    FontWriter::Sheets flat = sheets(0, 1, 0, 1, 1);
    Bytes noColumns = FontWriter(true).inf1(0, 8, 0, 6, 8, 0).gly1(flat).build();
    Bytes cut = smallFont(true).build();
    const std::uint32_t full = std::uint32_t(cut.size());
    for (Bytes* b : {&noInfo, &noColumns}) {
        QUTResFont font;
        bool ok = true;
        EXPECT_EQ(loadCapturing(font, *b, &ok), kHost);
        EXPECT_FALSE(ok);
    }
    QUTResFont font;
    // The buffer is whole here; it is the length passed that is one byte less than the size the
    // resource states.
    EXPECT_FALSE(font.load(cut.data(), full - 1, nullptr));
    EXPECT_FALSE(font.load(cut.data(), 16, nullptr));
    EXPECT_FALSE(font.load(nullptr, nullptr));
    // The same buffer loads at its full length, so the refusals before it were due to the length
    // alone.
    EXPECT_TRUE(font.load(cut.data(), full, nullptr));
    // A failed load empties a valid font.
    EXPECT_FALSE(font.load(noInfo.data(), nullptr));
    // Keeping the old state after a failed load would leave the font drawing from a resource its
    // caller may have let go.
    EXPECT_FALSE(font.isValid());
    EXPECT_EQ(font.getWidthBlockCount(), 0);
}

} // namespace
