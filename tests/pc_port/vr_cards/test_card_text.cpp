// Card text: the UTF-8 walk, measuring, wrapping, the note layout and what a
// draw leaves on the canvas, with the bitmap font in this process (it is never
// loaded here, which is the bitmap font) and the TrueType font in a child.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pc_port/vr_cards/card_text.h"
#include "tests/pc_port/vr_cards/card_test_support.h"

using cardtest::pixelOf;

namespace {

std::vector<uint32_t> codePoints(const char* text) {
    std::vector<uint32_t> out;
    for (const char* p = text; *p;) out.push_back(bw_comfort_utf8_next(p));
    return out;
}

TEST(CardText, Utf8Walk) {
    struct Case {
        const char* bytes;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        {"\xC3\xA9", {0xE9}},
        {"\xE2\x80\x94", {0x2014}},
        {"\xF0\x9F\x98\x80", {'?', '?', '?', '?'}},
        {"\xC3"
         "A",
         {'?', 'A'}},
        {"\x80\x80", {'?', '?'}},
        {"\xE2\x80", {'?', '?'}}, // cut before its last byte (the NUL ends it)
        {"ab", {'a', 'b'}},
    };
    for (const Case& c : cases) EXPECT_EQ(codePoints(c.bytes), c.expected) << c.bytes;
}

TEST(CardText, BitmapMeasure) {
    ASSERT_FALSE(bw_comfort_font_is_truetype());
    EXPECT_FLOAT_EQ(bw_comfort_measure_text("Hello", 20.0f, 2.0f), 83.0f);
    EXPECT_FLOAT_EQ(bw_comfort_measure_text("", 20.0f, 2.0f), 0.0f);
    EXPECT_FLOAT_EQ(bw_comfort_measure_text("\xC2\xB7", 20.0f), 15.0f);
    // A lone middle dot is a blank advance in the bitmap font.
    CardCanvas c(60, 40);
    EXPECT_FLOAT_EQ(bw_comfort_draw_text(c, "\xC2\xB7", 10, 30, 20, {1, 1, 1, 1}, 0, 0), 25.0f);
    for (float v : c.pixels) EXPECT_EQ(v, 0.0f);
}

TEST(CardText, WrapBreaksOnlyBetweenWords) {
    ASSERT_FALSE(bw_comfort_font_is_truetype());
    // At size 20 a character is 15 wide: "aa bb" is 75, "aa bb cc" 120.
    EXPECT_EQ(bw_comfort_wrap_text("aa bb cc", 20, 75), (std::vector<std::string>{"aa bb", "cc"}));
    EXPECT_EQ(bw_comfort_wrap_text("aa bb cc", 20, 74.9f), (std::vector<std::string>{"aa", "bb", "cc"}));
    EXPECT_EQ(bw_comfort_wrap_text("aa\n\nbb", 20, 500), (std::vector<std::string>{"aa", "", "bb"}));
    EXPECT_EQ(bw_comfort_wrap_text("averyveryverylongword x", 20, 60),
              (std::vector<std::string>{"averyveryverylongword", "x"}));
    EXPECT_EQ(bw_comfort_wrap_text("", 20, 60), (std::vector<std::string>{""}));
    EXPECT_EQ(bw_comfort_wrap_text("ab\n", 20, 60), (std::vector<std::string>{"ab", ""}));
    EXPECT_EQ(bw_comfort_wrap_text(" ab ", 20, 600), (std::vector<std::string>{"ab "}));
}

TEST(CardText, NoteHeights) {
    ASSERT_FALSE(bw_comfort_font_is_truetype());
    const NoteLayout one = bw_comfort_layout_note("Word");
    EXPECT_EQ(one.lines, (std::vector<std::string>{"Word"}));
    EXPECT_FLOAT_EQ(one.height, 68.0f);
    // A body line holds 550 / 20.25 = 27 characters at size 27.
    const NoteLayout three = bw_comfort_layout_note("Title\n" + std::string(20, 'a') + " " + std::string(20, 'b') +
                                                    " " + std::string(20, 'c'));
    ASSERT_EQ(three.lines.size(), 4u);
    EXPECT_FALSE(three.isBody[0]);
    EXPECT_TRUE(three.isBody[1] && three.isBody[2] && three.isBody[3]);
    EXPECT_FLOAT_EQ(three.height, 164.0f);
}

bool anyDarkInk(const CardCanvas& c) {
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const auto p = pixelOf(c, x, y);
            if (p.a > 0.0f && p.r < 0.5f * p.a) return true; // the halo's near-black
        }
    return false;
}

TEST(CardText, HaloZeroInksOnlyTheGlyphsAndHaloReachesTwoPixels) {
    ASSERT_FALSE(bw_comfort_font_is_truetype());
    CardCanvas plain(120, 50), haloed(120, 50);
    const CardColor white{1, 1, 1, 1};
    bw_comfort_draw_text(plain, "Hi", 10, 35, 24, white, 0, 0);
    bw_comfort_draw_text(haloed, "Hi", 10, 35, 24, white, 0, 1.6f);
    EXPECT_FALSE(anyDarkInk(plain));
    EXPECT_TRUE(anyDarkInk(haloed));
    // The halo reaches two pixels beyond the ink and no further.
    int plainLeft = 120, haloLeft = 120;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 120; ++x) {
            if (pixelOf(plain, x, y).a > 0) plainLeft = std::min(plainLeft, x);
            if (pixelOf(haloed, x, y).a > 0) haloLeft = std::min(haloLeft, x);
        }
    EXPECT_EQ(plainLeft - haloLeft, 2);
}

TEST(CardText, DrawOffTheCanvasStillReturnsTheEnd) {
    ASSERT_FALSE(bw_comfort_font_is_truetype());
    CardCanvas c(50, 50);
    EXPECT_FLOAT_EQ(bw_comfort_draw_text(c, "abc", -500, 30, 20, {1, 1, 1, 1}, 0, 2), -455.0f);
    EXPECT_FLOAT_EQ(bw_comfort_draw_text(c, "abc", 5000, 30, 20, {1, 1, 1, 1}, 0, 2), 5045.0f);
    for (float v : c.pixels) EXPECT_EQ(v, 0.0f);
}

TEST(CardText, TrueTypeMeasureDrawAndMiddleDot) {
    if (!cardtest::inChild()) return;
    ASSERT_TRUE(cardtest::useFont(cardtest::Font::TrueType));
    const float w = bw_comfort_measure_text("Hello", 20.0f);
    EXPECT_GT(w, 30.0f);
    EXPECT_LT(w, 75.0f);
    EXPECT_FLOAT_EQ(bw_comfort_measure_text("Hello", 20.0f, 2.0f), w + 8.0f);
    // A code point the font lacks is set as '?', a missing middle dot as a hyphen.
    EXPECT_FLOAT_EQ(bw_comfort_measure_text("a\xE2\x98\x83"
                                            "b",
                                            30.0f),
                    bw_comfort_measure_text("a?b", 30.0f));
    if (stbtt_FindGlyphIndex(&bw_comfort_card_font().info, 0xB7) == 0) {
        EXPECT_FLOAT_EQ(bw_comfort_measure_text("a\xC2\xB7"
                                                "b",
                                                30.0f),
                        bw_comfort_measure_text("a-b", 30.0f));
    }
    CardCanvas c(200, 60);
    EXPECT_FLOAT_EQ(bw_comfort_draw_text(c, "Hello", 10, 40, 20, {1, 1, 1, 1}, 0, 0), 10 + w);
    int inked = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            if (pixelOf(c, x, y).a > 0.5f) {
                ++inked;
                EXPECT_GE(x, 9);
                EXPECT_LE(x, int(12 + w));
                EXPECT_LE(y, 44);
                EXPECT_GE(y, 20);
            }
    EXPECT_GT(inked, 40);
}

} // namespace
