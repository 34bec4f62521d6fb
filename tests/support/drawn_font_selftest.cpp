// The drawn glyphs the sample disc's fonts and the end-to-end word reader
// share: each fits the cell or picture it is drawn into, and a few letters
// have their ink where their shapes put it.
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "tests/support/drawn_font.h"

using namespace zbtest;
using namespace zbtest::drawn_font;

namespace {

// The ink of a glyph at a place given in shares of its ink box.
bool inkAt(const Glyph& g, double across, double down) {
    return g.at(int(across * (g.width - 1) + 0.5), int(down * (g.height - 1) + 0.5)) >= 128;
}

int totalInk(const std::vector<uint8_t>& coverage) { return std::accumulate(coverage.begin(), coverage.end(), 0); }

} // namespace

TEST(DrawnFont, EveryMessageGlyphFitsItsCellOnTheBaseline) {
    const GlyphSet& set = messageGlyphs();
    ASSERT_EQ(set.glyphs.size(), size_t(0x7E - 0x20 + 1));
    for (const Glyph& g : set.glyphs) {
        SCOPED_TRACE(std::string(1, g.code));
        EXPECT_EQ(&set.of(g.code), &g);
        EXPECT_GT(g.advance, 0);
        EXPECT_LE(g.advance, kMessageCell);
        if (g.blank()) continue;
        // Placed as the font's sheet places it: a column in, on the
        // baseline 13 rows down unless its ink would leave the cell.
        const InkPlace at = messageInkPlace(g);
        EXPECT_GE(at.x, kMessageInkColumn);
        EXPECT_GE(at.y, 0);
        EXPECT_LE(at.x + g.width, kMessageCell);
        EXPECT_LE(at.y + g.height, kMessageCell);
        if (g.top >= -kMessageAscent && g.top + g.height <= kMessageDescent)
            EXPECT_EQ(at.y, kMessageAscent + g.top) << "on the baseline";
    }
    EXPECT_EQ(messageInkPlace(set.of('_')).y + set.of('_').height, kMessageCell) << "the underscore raised to fit";
    EXPECT_TRUE(set.of(' ').blank());
    EXPECT_EQ(set.of('\x7F').code, ' ') << "a code past the set draws as the space";
}

TEST(DrawnFont, LettersHaveTheirInkWhereTheirShapesPutIt) {
    const struct {
        char letter;
        double across, down;
        bool ink;
    } cases[] = {
        {'T', 0.15, 0.1, true},   {'T', 0.85, 0.1, true}, {'T', 0.5, 0.95, true}, {'T', 0.05, 0.95, false},
        {'o', 0.5, 0.5, false},   {'o', 0.15, 0.5, true}, {'o', 0.85, 0.5, true}, {'L', 0.95, 0.95, true},
        {'L', 0.95, 0.05, false}, {'l', 0.5, 0.5, true},  {'i', 0.5, 0.95, true},
    };
    for (const auto& c : cases) {
        const Glyph& g = messageGlyphs().of(c.letter);
        EXPECT_EQ(inkAt(g, c.across, c.down), c.ink) << c.letter << " at (" << c.across << ", " << c.down << ")";
    }
    // The letters' sizes keep their face's proportions.
    EXPECT_GT(messageGlyphs().of('M').width, messageGlyphs().of('i').width * 3);
    EXPECT_GT(messageGlyphs().of('l').height, messageGlyphs().of('o').height);
    EXPECT_GT(messageGlyphs().of('p').top + messageGlyphs().of('p').height, 0) << "p reaches below the baseline";
}

TEST(DrawnFont, TitleLetterPicturesHoldTheirWholeCapital) {
    for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ<>")) {
        SCOPED_TRACE(std::string(1, c));
        const Glyph& g = titleGlyphs().of(c);
        const std::vector<uint8_t> picture = titleLetterCoverage(c);
        ASSERT_EQ(picture.size(), size_t(kTitleLetterSize * kTitleLetterSize));
        ASSERT_FALSE(g.blank());
        EXPECT_EQ(totalInk(picture), totalInk(g.coverage)) << "ink cut off at the picture's edge";
    }
    EXPECT_EQ(titleLetterCoverage('s'), titleLetterCoverage('S')) << "the pictures are capitals";
    EXPECT_NE(titleLetterCoverage('S'), titleLetterCoverage('T'));
}

// The level 0..15 of texel (x, y) of the resource's I4 sheet (8 x 8 texel
// tiles, two texels a byte, the left one high), 256 texels across.
int sheetLevel(const std::vector<uint8_t>& bfn, size_t sheetAt, int x, int y) {
    constexpr int kTilesAcross = 256 / 8;
    const size_t tile = size_t((y / 8) * kTilesAcross + x / 8) * 32;
    const uint8_t pair = bfn.at(sheetAt + tile + size_t((y % 8) * 8 + x % 8) / 2);
    return x % 2 == 0 ? pair >> 4 : pair & 15;
}

TEST(DrawnFont, TheMessageFontSheetHoldsEachGlyphsInkInItsCell) {
    const std::vector<uint8_t> bfn = messageFontBfn();
    ASSERT_EQ(std::string(bfn.begin(), bfn.begin() + 8), "FONTbfn1");
    const std::string bytes(bfn.begin(), bfn.end());
    const size_t glyphs = bytes.find("GLY1");
    ASSERT_NE(glyphs, std::string::npos);
    const size_t sheetAt = glyphs + 8 + 24; // the tag, the size and the sheet's fields
    for (char c : std::string("AgT_|")) {
        SCOPED_TRACE(std::string(1, c));
        const Glyph& g = messageGlyphs().of(c);
        const InkPlace at = messageInkPlace(g);
        const int index = c - 0x20, cellX = index % 16 * kMessageCell, cellY = index / 16 * kMessageCell;
        int drawn = 0, inked = 0;
        for (int y = 0; y < kMessageCell; ++y)
            for (int x = 0; x < kMessageCell; ++x) {
                const int level = sheetLevel(bfn, sheetAt, cellX + x, cellY + y);
                EXPECT_EQ(level, (g.at(x - at.x, y - at.y) + 8) / 17) << "texel (" << x << ", " << y << ")";
                drawn += level > 0;
            }
        for (uint8_t v : g.coverage) inked += (v + 8) / 17 > 0;
        EXPECT_EQ(drawn, inked) << "the whole ink in the cell";
    }
}
