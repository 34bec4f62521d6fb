// The text printer over a font with fixed metrics: control characters, the
// escape sequences and their arguments well and badly formed, wrapping,
// measuring, the line table, byte limits and two-byte codes, and the box
// printer's alignment.
#include <cstdint>
#include <string>

#include "QSystem/Q2D/Q2DPrint.h"
#include "tests/src/QSystem/Q2D/q2d_test.h"
#include "tests/support/fake_font.h"

using namespace q2dtest;

namespace {

class Q2DPrintTest : public Q2DTest {
protected:
    zbtest::FakeFont font; // advance 10 in a 16-wide cell drawn 16 wide
};

std::string esc(const char* rest) { return std::string("\x1b") + rest; }

TEST_F(Q2DPrintTest, ConstructionDefaults) {
    Q2DPrint p(&font, 2.0f);
    EXPECT_EQ(p.getDefaultTabWidth(), 40);
    EXPECT_EQ(p.getDefaultLineSpacing(), 32.0f);
    EXPECT_EQ(p.getDefaultGlyphWidth(), 16.0f);
    EXPECT_EQ(p.getDefaultGlyphHeight(), 32.0f);
    EXPECT_EQ(font.drawStates, 1) << "default black and white: the plain set-up";
    EXPECT_EQ(Q2DPrint::getTextBufferSize(), 1024u);

    Q2DPrint tinted(&font, 0, 20, kWhite, kWhite, GXColor{1, 2, 3, 4}, kWhite);
    EXPECT_EQ(font.blendStates, 1);
    EXPECT_EQ(font.blendFrom.a, 4);

    Q2DPrint none(nullptr, 0, 20, kWhite, kWhite, kWhite, kWhite);
    EXPECT_EQ(none.getDefaultLineSpacing(), 32.0f);
    EXPECT_EQ(none.getDefaultTabWidth(), 80);
    EXPECT_EQ(none.print(0, 0, "abc"), 0.0f);
    EXPECT_EQ(none.measureWidth("abc"), 0.0f);
    none.printInBox("abc", 100, 100, 0, 0, 0, 0, 255);

    // A new font for a printer without one brings its glyph size; a printer
    // with one keeps its own.
    zbtest::FakeFont big;
    big.cellWidth = 40, big.cellHeight = 50;
    EXPECT_EQ(none.changeFont(&big), nullptr);
    EXPECT_EQ(none.getDefaultGlyphWidth(), 40.0f);
    EXPECT_EQ(p.changeFont(&big), &font);
    EXPECT_EQ(p.getDefaultGlyphWidth(), 16.0f);
    EXPECT_EQ(p.changeFont(nullptr), &big);
}

TEST_F(Q2DPrintTest, TabsAndBackspace) {
    Q2DPrint p(&font, 0.0f);
    p.setGlyphSize(16, 32);
    // The tab width comes from ST here: 32.
    p.print(0, 100,
            "%sA\tB\tC\x08"
            "D",
            esc("ST[32]").c_str());
    ASSERT_EQ(font.glyphs.size(), 4u);
    EXPECT_EQ(font.glyphs[0].x, 0.0f);
    EXPECT_EQ(font.glyphs[1].x, 32.0f);
    EXPECT_EQ(font.glyphs[2].x, 64.0f) << "from 42 the next stop is 64";
    EXPECT_EQ(font.glyphs[3].x, 64.0f) << "the backspace takes back C's advance";

    font.glyphs.clear();
    p.print(0, 0,
            "%sA\t\x08"
            "B",
            esc("ST[32]").c_str());
    ASSERT_EQ(font.glyphs.size(), 2u);
    EXPECT_EQ(font.glyphs[1].x, 10.0f) << "a backspace after a tab takes back the whole tab";

    font.glyphs.clear();
    p.print(0, 0,
            "A\x1c\x1c\x1f"
            "B\r"
            "C\n"
            "D");
    ASSERT_EQ(font.glyphs.size(), 4u);
    EXPECT_EQ(font.glyphs[1].x, 12.0f);
    EXPECT_EQ(font.glyphs[1].y, 1.0f);
    EXPECT_EQ(font.glyphs[2].x, 0.0f);
    EXPECT_EQ(font.glyphs[3].y, 33.0f);
}

TEST_F(Q2DPrintTest, ColourEscapesWellAndBadlyFormed) {
    Q2DPrint p(&font, GXColor{10, 20, 30, 40}, GXColor{50, 60, 70, 80});
    const struct {
        const char* text;
        GXColor top;
        size_t glyphs;
    } cases[] = {
        {"CC[FF0000]x", {255, 0, 0, 255}, 1}, {"CC[FF000080]x", {255, 0, 0, 128}, 1},
        {"CC[FF00]x", {10, 20, 30, 40}, 7},   // malformed: "[FF00]" and x are printed
        {"CC[]x", {10, 20, 30, 40}, 3},       // empty is malformed for a colour
        {"CC[FF0000x", {10, 20, 30, 40}, 8},  // no "]"
        {"CCx", {10, 20, 30, 40}, 1},         // no argument: the default
        {"CC[0x00FF00]x", {0, 0, 255, 0}, 1}, // the prefix counts: 8 characters
    };
    for (const auto& c : cases) {
        font.glyphs.clear();
        p.print(0, 0, "%s", esc(c.text).c_str());
        ASSERT_EQ(font.glyphs.size(), c.glyphs) << c.text;
        const GXColor top = font.glyphs.back().top;
        EXPECT_EQ(top.r, c.top.r) << c.text;
        EXPECT_EQ(top.a, c.top.a) << c.text;
    }
    // Gradient: the bottom colour, toggled, off and on.
    font.glyphs.clear();
    p.print(0, 0, "a%sb%sc%sd", esc("GM").c_str(), esc("GM[0]").c_str(), esc("GM[1]").c_str());
    ASSERT_EQ(font.glyphs.size(), 4u);
    EXPECT_EQ(font.glyphs[0].bottom.r, 50);
    EXPECT_EQ(font.glyphs[1].bottom.r, 10) << "toggled off: one colour";
    EXPECT_EQ(font.glyphs[2].bottom.r, 10);
    EXPECT_EQ(font.glyphs[3].bottom.r, 50);
    // The pass's alpha scales both colours.
    font.glyphs.clear();
    p.print(0, 0, uint8_t(128), "a");
    EXPECT_EQ(font.glyphs[0].top.a, 40 * 128 / 255);
    EXPECT_EQ(font.glyphs[0].bottom.a, 80 * 128 / 255);
}

TEST_F(Q2DPrintTest, SizeTabAndCursorEscapes) {
    Q2DPrint p(&font, 0.0f);
    const struct {
        const char* text;
        float x, y, width;
    } cases[] = {
        {"\x1b"
         "CRx",
         1, 0, 16},
        {"\x1b"
         "CR[]x",
         1, 0, 16},
        {"\x1b"
         "CR[7]x",
         7, 0, 16},
        {"\x1b"
         "CL[3]x",
         -3, 0, 16},
        {"\x1b"
         "CD[4]x",
         0, 4, 16},
        {"\x1b"
         "CUx",
         0, -1, 16},
        {"\x1b"
         "LDx",
         0, 32, 16},
        {"\x1b"
         "FX[8]x",
         0, 0, 8},
        {"\x1b"
         "FX[-1]x",
         0, 0, 16},
        {"\x1b"
         "SV[10]\x1b"
         "LDx",
         0, 10, 16},
        {"\x1b"
         "FX[8]\x1b"
         "FXx",
         0, 0, 16},
    };
    for (const auto& c : cases) {
        font.glyphs.clear();
        p.print(0, 0, "%s", c.text);
        ASSERT_FALSE(font.glyphs.empty()) << c.text;
        EXPECT_EQ(font.glyphs.back().x, c.x) << c.text;
        EXPECT_EQ(font.glyphs.back().y, c.y) << c.text;
        EXPECT_EQ(font.glyphs.back().width, c.width) << c.text;
    }
    // CR with "[5" and no "]" moves by 0 and prints the bracket and the 5.
    font.glyphs.clear();
    p.print(0, 0, "%s", esc("CR[5").c_str());
    ASSERT_EQ(font.glyphs.size(), 2u);
    EXPECT_EQ(font.glyphs[0].code, '[');
    EXPECT_EQ(font.glyphs[0].x, 0.0f);
    EXPECT_EQ(font.glyphs[1].code, '5');
    // ST with 0 or a negative value leaves the tab width.
    for (const char* st : {"ST[0]", "ST[-4]"}) {
        font.glyphs.clear();
        p.print(0, 0, "%s\tx", esc(st).c_str());
        EXPECT_EQ(font.glyphs.back().x, 40.0f) << st;
    }
    // The defaults come back with the next call.
    font.glyphs.clear();
    p.print(0, 0, "%sx", esc("FX[8]").c_str());
    p.print(0, 0, "x");
    EXPECT_EQ(font.glyphs.back().width, 16.0f);
}

TEST_F(Q2DPrintTest, UnknownEscapeIsAnEmptyGlyphThenText) {
    Q2DPrint p(&font, 3.0f);
    p.print(0, 0, "%sb", esc("QQ").c_str());
    ASSERT_EQ(font.glyphs.size(), 3u);
    EXPECT_EQ(font.glyphs[0].code, 'Q');
    EXPECT_EQ(font.glyphs[0].x, 3.0f) << "one character spacing first";
    // An escape whose letters are not printable, or a lone ESC at the end.
    font.glyphs.clear();
    p.print(0, 0, "%s", esc("\x01Z").c_str());
    EXPECT_EQ(font.glyphs.size(), 1u);
    font.glyphs.clear();
    p.print(0, 0, "\x1b");
    EXPECT_EQ(font.glyphs.size(), 0u);
}

TEST_F(Q2DPrintTest, MeasuringLeavesTheCursorAndFillsTheLineTable) {
    Q2DPrint p(&font, 0.0f);
    p.moveTo(5, 50);
    uint16_t table[Q2DPrint::kMaxLines + 1];
    float size[2];
    const std::string text = "abc\nab" + esc("HM") + "abcd";
    const float r = p.layoutText(text.c_str(), int32_t(text.size()), 2147483647, table, size, 255, false);
    EXPECT_EQ(p.getCursorX(), 5.0f);
    EXPECT_EQ(p.getCursorY(), 50.0f);
    EXPECT_EQ(font.glyphs.size(), 0u);
    EXPECT_EQ(table[0], 30);
    EXPECT_EQ(table[1], 20) << "HM ends the line";
    EXPECT_EQ(table[2], 40) << "back at the start";
    EXPECT_EQ(table[3], Q2DPrint::kEndOfTable);
    EXPECT_EQ(size[0], 40.0f);
    EXPECT_EQ(size[1], 32.0f + 32.0f);
    EXPECT_EQ(r, 32.0f + 8.0f) << "the second baseline plus the descent";

    // A drawing pass leaves the cursor after the last glyph.
    p.layoutText("ab", 2, 2147483647, nullptr, size, 255, true);
    EXPECT_EQ(p.getCursorX(), 25.0f);
    EXPECT_EQ(p.measureWidth("%s", "abcd"), 40.0f);
    EXPECT_EQ(p.getCursorX(), 25.0f);
}

TEST_F(Q2DPrintTest, WrappingIsGlyphByGlyph) {
    Q2DPrint p(&font, 0.0f);
    float size[2];
    uint16_t table[Q2DPrint::kMaxLines + 1];
    // Wrap width 25: two glyphs fit, the third wraps.
    p.layoutText("abcde", 5, 25, table, size, 255, false);
    EXPECT_EQ(table[0], 20);
    EXPECT_EQ(table[1], 20);
    EXPECT_EQ(table[2], 10);
    EXPECT_EQ(table[3], Q2DPrint::kEndOfTable);
    // A glyph wider than the wrap width at the start is drawn, not wrapped forever.
    font.advance = 40;
    p.moveTo(0, 0);
    p.layoutText("aa", 2, 25, nullptr, size, 255, true);
    ASSERT_EQ(font.glyphs.size(), 2u);
    EXPECT_EQ(font.glyphs[0].y, 0.0f);
    EXPECT_EQ(font.glyphs[1].y, 32.0f);
}

// Wide wrap limits skip the cut to four decimals where it cannot matter;
// around the edge where the cut starts to apply, the wrap falls where the
// measured width says, and a letter met again after the glyph width changed
// takes the new width.
TEST_F(Q2DPrintTest, WideWrapLimitsAndRepeatedLettersAfterAWidthChange) {
    struct Case {
        const char* move;
        int32_t wrapWidth;
        float secondY; // where the second "x" lands: 0 kept on the line, 32 wrapped
    };
    const Case cases[] = {
        {"CR[199985]", 200005, 0.0f},  // ends at 200,005: not past the limit
        {"CR[199986]", 200005, 32.0f}, // ends at 200,006: past it
        {"CR[199990]", 200000, 32.0f}, // ends at 200,010 against the edge itself
        {"CR[199980]", 200000, 0.0f},  // ends at 200,000 exactly
        {"CR[20]", 35, 32.0f},         // a narrow limit, cut as before
        {"CR[20]", 2147483647, 0.0f},  // the no-wrap limit
    };
    for (const Case& c : cases) {
        Q2DPrint p(&font, 0.0f);
        font.glyphs.clear();
        const std::string text = esc(c.move) + "xx";
        float size[2];
        p.layoutText(text.c_str(), int32_t(text.size()), c.wrapWidth, nullptr, size, 255, true);
        ASSERT_EQ(font.glyphs.size(), 2u) << c.move << " " << c.wrapWidth;
        EXPECT_EQ(font.glyphs[1].y, c.secondY) << c.move << " " << c.wrapWidth;
    }

    // Advance 10 in a 16-wide cell: 10 at width 16, 5 at width 8, 10 again.
    Q2DPrint p(&font, 0.0f);
    font.glyphs.clear();
    p.print(0, 0, "%s", ("aa" + esc("FX[8]") + "aa" + esc("FX") + "aa").c_str());
    ASSERT_EQ(font.glyphs.size(), 6u);
    const float xs[] = {0, 10, 20, 25, 30, 40};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(font.glyphs[i].x, xs[i]) << i;
}

TEST_F(Q2DPrintTest, At256LinesThePassStops) {
    Q2DPrint p(&font, 0.0f);
    const std::string text = std::string(300, '\n') + "x";
    uint16_t table[Q2DPrint::kMaxLines + 1];
    float size[2];
    p.layoutText(text.c_str(), int32_t(text.size()), 2147483647, table, size, 255, false);
    EXPECT_EQ(table[Q2DPrint::kMaxLines], Q2DPrint::kEndOfTable);
    EXPECT_EQ(table[255], 0);
    p.moveTo(0, 0);
    p.layoutText(text.c_str(), int32_t(text.size()), 2147483647, nullptr, size, 255, true);
    EXPECT_EQ(font.glyphs.size(), 0u) << "the x after line 300 is dropped";
}

TEST_F(Q2DPrintTest, ByteLimitsAndTwoByteCodes) {
    Q2DPrint p(&font, 0.0f);
    float size[2];
    p.layoutText("abc", 0, 2147483647, nullptr, size, 255, true);
    EXPECT_EQ(font.glyphs.size(), 0u);
    font.twoByte = true;
    p.moveTo(0, 0);
    p.layoutText(
        "a\x82\xa0"
        "b",
        4, 2147483647, nullptr, size, 255, true);
    ASSERT_EQ(font.glyphs.size(), 3u);
    EXPECT_EQ(font.glyphs[1].code, 0x82A0);
    font.glyphs.clear();
    p.moveTo(0, 0);
    p.layoutText("a\x82\xa0", 2, 2147483647, nullptr, size, 255, true);
    EXPECT_EQ(font.glyphs.size(), 1u) << "the second byte lies past the limit";
    font.glyphs.clear();
    p.moveTo(0, 0);
    p.layoutText("a\x82", 10, 2147483647, nullptr, size, 255, true);
    EXPECT_EQ(font.glyphs.size(), 1u) << "a lead byte before the terminator ends the text";
    // A two-byte code in an escape makes it unrecognised.
    font.glyphs.clear();
    p.print(0, 0,
            "\x1b\x82\xa0"
            "C");
    EXPECT_EQ(font.glyphs.size(), 2u);
}

TEST_F(Q2DPrintTest, FormattingIsCutToTheBuffer) {
    Q2DPrint::replaceTextBuffer(8);
    Q2DPrint p(&font, 0.0f);
    EXPECT_EQ(p.print(0, 0, "%s", "abcdefghijkl"), 70.0f) << "seven of twelve";
    EXPECT_EQ(font.glyphs.size(), 7u);
}

TEST_F(Q2DPrintTest, BoxPrinterAlignsLinesAndTheBlock) {
    Q2DPrint p(&font, 0.0f);
    p.moveTo(100, 200);
    // Box 11 wide, a line 4 wide (advance 4): centre offset trunc(3.5) = 3.
    font.advance = 4;
    p.setGlyphSize(16, 32);
    p.printInBox("a", 11, 100, 0, 2, 0, 0, 255);
    ASSERT_EQ(font.glyphs.size(), 1u);
    EXPECT_EQ(font.glyphs[0].x, 103.0f);
    EXPECT_EQ(font.glyphs[0].y, 200.0f + 24.0f) << "top binding: the first line's top at the box top";

    // Right binding, vertical centre: text height = 8 + 24 = 32 in a box of 100.
    font.glyphs.clear();
    p.moveTo(100, 200);
    p.printInBox("ab\na", 50, 100, 1, 0, 0, 0, 255);
    ASSERT_EQ(font.glyphs.size(), 3u);
    EXPECT_EQ(font.glyphs[0].x, 100.0f + 42.0f);
    EXPECT_EQ(font.glyphs[2].x, 100.0f + 46.0f);
    const int d = int(100.0f - (32.0f + 8.0f + 24.0f) - 0.5f);
    EXPECT_EQ(font.glyphs[0].y, 200.0f + float(d / 2) + 24.0f);
}

// Escapes may move the cursor, or size the glyphs, beyond any 32-bit integer
// (strtol takes 64-bit arguments). Where the pass takes an integer part it
// saturates: the tab stop, the drawn glyph size, the line table and the box's
// offsets stay at the far end rather than wrapping round to the other side.
TEST_F(Q2DPrintTest, FarEscapesSaturateWhereTheLayoutTakesIntegers) {
    Q2DPrint p(&font, 0.0f);
    const float farStop = float(int64_t(40) * (INT32_MAX / 40 + 1));
    const float nearStop = float(int64_t(40) * (INT32_MIN / 40 + 1));
    const struct {
        const char* text;
        float x, width;
    } cases[] = {
        {"\x1b"
         "CR[22221222122]\tx",
         farStop, 16},
        {"\x1b"
         "CL[22221222122]\tx",
         nearStop, 16},
        {"\x1b"
         "FX[99999999999]x",
         0, float(INT32_MAX)},
        // Stops one wide: the stop after the largest integer lies past it.
        {"\x1b"
         "ST[1]\x1b"
         "CR[22221222122]\tx",
         float(int64_t(INT32_MAX) + 1), 16},
    };
    for (const auto& c : cases) {
        font.glyphs.clear();
        p.print(0, 0, "%s", c.text);
        ASSERT_EQ(font.glyphs.size(), 1u) << c.text;
        EXPECT_EQ(font.glyphs[0].x, c.x) << c.text;
        EXPECT_EQ(font.glyphs[0].width, c.width) << c.text;
    }
    // A line measured wider than the table can say keeps the widest entry
    // short of the end mark; the table still ends after the last line.
    uint16_t table[Q2DPrint::kMaxLines + 1];
    float size[2];
    const std::string wide = esc("FX[99999999999]") + "x\n" + esc("FX") + "y" + esc("CR[65530]") + "z";
    p.resetToDefaults();
    p.moveTo(0, 0);
    p.layoutText(wide.c_str(), int32_t(wide.size()), 2147483647, table, size, 255, false);
    EXPECT_EQ(table[0], Q2DPrint::kEndOfTable - 1) << "a glyph 6.25e10 wide";
    EXPECT_EQ(table[1], Q2DPrint::kEndOfTable - 1) << "10 + 65530 + 10";
    EXPECT_EQ(table[2], Q2DPrint::kEndOfTable);
    // A box far taller than its text: the bottom binding's offset saturates
    // instead of lifting the text above the box.
    font.glyphs.clear();
    p.moveTo(0, 0);
    p.printInBox("a", 100, 1e20f, 2, 1, 0, 0, 255);
    ASSERT_EQ(font.glyphs.size(), 1u);
    EXPECT_GT(font.glyphs[0].y, 2.0e9f);
    // A line moved far left: the right binding's offset saturates too.
    font.glyphs.clear();
    p.moveTo(0, 0);
    p.printInBox("a", 1e20f, 100, 1, 2, 0, 0, 255);
    ASSERT_EQ(font.glyphs.size(), 1u);
}

} // namespace
