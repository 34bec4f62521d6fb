// Text and pictures of the overlay: the two fonts' widths and quads, the fit
// box, the shadow, the panels' corners, the spinning dot and the icons.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/pc_port/settings/glass/glass_fixture.h"

namespace {

using zbtest::GlassTest;

constexpr uint32_t kWhite = 0xffffffffu;
constexpr float kPi = 3.14159265f;

class GlassText : public GlassTest {};

// With no font widths to read, three characters at size 13 come to 3 x 13 x 0.78 = 30.42, given as
// 30. The printf text steps a fixed 10 a character, so four make 40.
TEST_F(GlassText, WithoutTheGameFontWidthsAreEstimates) {
    EXPECT_FALSE(glass_font_ready());
    EXPECT_EQ(glass_text_width("abc", 13), 30);
    EXPECT_EQ(glass_mono_text_width("abc", 13), 30);
    EXPECT_EQ(glass_mono_printf_width(nullptr, "abcd"), 40);
    glass_draw_text(0, 0, "abc", kWhite, 13, 18);
    EXPECT_EQ(glass_atlas_count(), 0) << "no game font, no text";
    EXPECT_NE(glass_load_texture(nullptr, "consFont.bti"), nullptr);
    EXPECT_NE(glass_load_texture(nullptr, "anything.bti"), nullptr);
}

TEST_F(GlassText, OutlinedMonoTextIsNineCopiesOfEachGlyph) {
    // Eight outline copies lie under one text copy, so a letter takes 9 x 6 = 54 vertices and the
    // space none. The string is queued copy by copy, 12 vertices each, which puts the text itself
    // at vertex 96.
    glass_mono_text_outlined(10, 10, "A B", kWhite, 0xff000000u, 12);
    EXPECT_EQ(glass_triangle_count(), 2 * 54);
    const GlassVertex* v = glass_triangle_vertices();
    EXPECT_EQ(v[0].mode, 1.0f);
    EXPECT_FLOAT_EQ(v[0].x, 8.0f) << "(x - 1) - one twelfth of the size";
    EXPECT_EQ(v[0].colour[0], 0) << "the outline first";
    EXPECT_EQ(v[8 * 12].colour[0], 255) << "the text last";
    // The font picture has 16 columns and 6 rows and starts at code 32. 'A' is 65: column 1, row
    // 65 / 16 - 2 = 2, so u = 1/16 and v = 2/6.
    const float u = float('A' % 16) / 16.0f, t = float('A' / 16 - 2) / 6.0f;
    EXPECT_FLOAT_EQ(v[0].u, u);
    EXPECT_FLOAT_EQ(v[0].v, t);
}

TEST_F(GlassText, MonoTextScalesItsCellAndStepsTheSpace) {
    const uint32_t c = kWhite;
    glass_mono_text(0, 0, "a b\x01", 24, &c);
    ASSERT_EQ(glass_triangle_count(), 18);
    const GlassVertex* v = glass_triangle_vertices();
    EXPECT_FLOAT_EQ(v[0].x, -2.0f);
    EXPECT_FLOAT_EQ(v[1].x, 22.0f);
    EXPECT_FLOAT_EQ(v[2].y, 32.0f) << "16 x 24 / 12 high";
    // Each step is 24 x 0.78 = 18.72, so 'b' has its pen at 37.44 and its cell 2 further left. The
    // space queued no quad, which makes 'b' the second glyph, at vertex 6.
    EXPECT_FLOAT_EQ(v[6].x, 2 * 24 * 0.78f - 2.0f) << "the space moved the pen";
    EXPECT_FLOAT_EQ(v[12].u, float('?' % 16) / 16.0f) << "a control byte draws the question mark";
}

TEST_F(GlassText, MonoPrintfFormatsIntoItsBufferInTheCanvasColours) {
    glass_canvas().colour = 0xff0000ffu;
    glass_canvas().colour2 = 0xff00ff00u;
    EXPECT_EQ(glass_mono_printf(&glass_canvas(), nullptr, 5, 6, "%d-%s", 42, "x"), 0);
    ASSERT_EQ(glass_triangle_count(), 4 * 6);
    const GlassVertex* v = glass_triangle_vertices();
    EXPECT_FLOAT_EQ(v[6].x, 5.0f + 10.0f - 1.0f) << "advance 10";
    EXPECT_EQ(v[0].colour[0], 255);
    EXPECT_EQ(v[2].colour[1], 255);
    glass_flush();
    // Of the 700 characters 511 are kept, as the last of the 512 bytes holds the terminator.
    const std::string wide(700, 'w');
    glass_mono_printf(&glass_canvas(), nullptr, 0, 0, "%s", wide.c_str());
    EXPECT_EQ(glass_triangle_count(), 511 * 6) << "cut at 512 bytes";
}

TEST_F(GlassText, AKindZeroPanelSqueezesTextToItsFitBox) {
    useSampleDisc();
    ASSERT_TRUE(glass_font_ready());
    const char* text = "AAAAAAAAAAAAAAAAAAAAAA"; // 22 x 10
    ASSERT_EQ(glass_text_width(text, 16), 220);
    // A panel 200 wide from x = 100 sets a box 16 inside its edges, 116 to 284. Text starting at
    // 120 then has 164 pixels for its 220, so cells and advances shrink by 164 / 220, about 0.745.
    glass_draw_panel(100, 50, 200, 80, GlassPanel::WindowBody);
    EXPECT_EQ(glass_fit_box().left, 116);
    EXPECT_EQ(glass_fit_box().right, 284);
    const int32_t panel = glass_atlas_count();
    glass_draw_text(120, 60, text, kWhite, 16, 20);
    const GlassVertex* v = glass_atlas_vertices() + panel;
    const float squeeze = 164.0f / 220.0f;
    EXPECT_NEAR(v[1].x - v[0].x, 16.0f * squeeze, 1e-3);
    EXPECT_FLOAT_EQ(v[2].y - v[0].y, 20.0f) << "heights unchanged";
    // The 22nd glyph's cell starts one squeezed pixel left of the pen; add that and one squeezed
    // advance of 10, and the pen stands at 284.
    const GlassVertex* last = v + 21 * 6;
    EXPECT_NEAR(last[0].x + 1.0f * squeeze + 10.0f * squeeze, 284.0f, 1e-3) << "the pen ends at the box";
    const int32_t before = glass_atlas_count();
    // From 290 the room up to 284 is negative and gives no usable factor.
    glass_draw_text(290, 60, text, kWhite, 16, 20);
    EXPECT_FLOAT_EQ(glass_atlas_vertices()[before + 1].x - glass_atlas_vertices()[before].x, 16.0f)
        << "text starting right of the box is not squeezed";
    glass_reset_text_margins();
    EXPECT_EQ(glass_fit_box().right, 0);
}

TEST_F(GlassText, TheShadowTakesFortyFivePercentOfTheAlpha) {
    useSampleDisc();
    ASSERT_TRUE(glass_font_ready());
    // Alpha 0xc8 is 200, and 45% of that is 90. The shadow is black, two pixels lower, and queued
    // first so that the text covers it.
    glass_draw_text_shadowed(10, 20, "A", 0xc8ffffffu, 0xc8ffffffu, 16, 16, GlassShadow::Drop);
    ASSERT_EQ(glass_atlas_count(), 12);
    const GlassVertex* v = glass_atlas_vertices();
    EXPECT_EQ(v[0].colour[3], 90);
    EXPECT_EQ(v[0].colour[0], 0);
    EXPECT_FLOAT_EQ(v[0].y, 22.0f);
    EXPECT_FLOAT_EQ(v[6].x, 9.0f) << "then the text, its cell one pixel left of the pen";
}

TEST_F(GlassText, AHighByteDrawsTheQuestionMark) {
    useSampleDisc();
    ASSERT_TRUE(glass_font_ready());
    // 0xe9 is negative where char is signed, so it can't index the glyph table as it stands.
    // Drawing and measuring must agree on the substitute, or the pen would drift from the measured
    // width.
    glass_draw_text(0, 0, "\xe9", kWhite, 16, 16);
    ASSERT_EQ(glass_atlas_count(), 6);
    const GlassAtlas* a = glass_current_atlas();
    EXPECT_FLOAT_EQ(glass_atlas_vertices()[0].u, float(a->glyphs[int('?')].x) / 512.0f);
    EXPECT_EQ(glass_text_width("\xe9", 16), 10);
}

TEST_F(GlassText, RoundFramesCapTheirCorners) {
    useSampleDisc();
    struct Row {
        int32_t w, h, corner;
    };
    // A corner is half the shorter side, up to 34: 50 / 2 = 25 is used as it is, 200 / 2 = 100 is
    // capped.
    for (const Row& r : {Row{100, 50, 25}, Row{200, 300, 34}}) {
        glass_flush();
        glass_draw_panel(10, 10, r.w, r.h, GlassPanel::RoundFrame);
        ASSERT_EQ(glass_atlas_count(), 54);
        EXPECT_FLOAT_EQ(glass_atlas_vertices()[1].x, 10.0f + float(r.corner)) << r.w << " x " << r.h;
        EXPECT_FLOAT_EQ(glass_atlas_vertices()[2].y, 10.0f + float(r.corner)) << r.w << " x " << r.h;
    }
    glass_flush();
    glass_draw_panel(10, 10, 0, 40, GlassPanel::Frame);
    EXPECT_EQ(glass_atlas_count(), 0) << "no width, nothing";
    glass_draw_panel(10, 10, 100, 40, GlassPanel::GoldBody);
    EXPECT_EQ(glass_atlas_count(), 108) << "fill, then frame";
    EXPECT_EQ(glass_atlas_vertices()[0].colour[0], 255);
    EXPECT_EQ(glass_atlas_vertices()[0].colour[1], 225);
}

TEST_F(GlassText, NineSliceRowsMixTheirColours) {
    const uint32_t top = 0xff000000u, bottom = 0xff0000c8u;
    // Corners of 20 in a height of 100 put the row edges at t = 0.2 and 0.8; red runs from 0 to
    // 200, so they get 40 and 160. A row is three cells of six vertices, so the middle one starts
    // at 18.
    glass_nine_slice({0, 0, 40, 40, 0, 0, 100, 100, 16.0f, 20}, &top, &bottom);
    ASSERT_EQ(glass_atlas_count(), 54);
    const GlassVertex* v = glass_atlas_vertices();
    EXPECT_EQ(v[2].colour[0], 40) << "row edge at t = 0.2";
    EXPECT_EQ(v[18 + 2].colour[0], 160) << "middle row's lower edge at t = 0.8";
    EXPECT_FLOAT_EQ(v[1].u, 16.0f / 512.0f);
}

TEST_F(GlassText, TheSpinningDotTurnsAboutItsVerticalAxis) {
    useSampleDisc();
    ASSERT_TRUE(glass_font_ready());
    const auto widths = [](float angle) {
        glass_flush();
        glass_draw_spinning_dot(100, 100, 32, angle, 0xc8ffffffu);
        std::vector<float> w;
        for (int k = 0; k < 3; ++k) w.push_back(glass_atlas_vertices()[k * 6 + 1].x - glass_atlas_vertices()[k * 6].x);
        return w;
    };
    // Three copies are queued, the faintest first and the full one last, on top. At a quarter turn
    // the last is edge-on but keeps a width of 2; the other two stand at other angles and are
    // wider.
    EXPECT_EQ(widths(kPi / 2), (std::vector<float>{21, 11, 2}));
    const GlassVertex* v = glass_atlas_vertices();
    EXPECT_EQ(v[0].colour[3], 200 * 33 / 255);
    EXPECT_EQ(v[6].colour[3], 200 * 66 / 255);
    EXPECT_EQ(v[12].colour[3], 200);
    EXPECT_EQ(widths(kPi)[2], 32.0f);
    v = glass_atlas_vertices();
    EXPECT_GT(v[12].u, v[13].u) << "mirrored at pi";
}

TEST_F(GlassText, ButtonIconsForTheirLettersOnly) {
    useSampleDisc();
    ASSERT_TRUE(glass_font_ready());
    // 0x100 | 'A' is accepted as 'A' because the bit above the letter's byte is ignored. Six icons
    // make 36 vertices; the refused 'C' adds none.
    for (int letter : {int('A'), int('B'), int('X'), int('Y'), int('Z'), 0x100 | 'A'})
        EXPECT_EQ(glass_draw_button_icon(0, 0, 20, letter), 1);
    EXPECT_EQ(glass_draw_button_icon(0, 0, 20, 'C'), 0);
    EXPECT_EQ(glass_atlas_count(), 36);
    glass_flush();
    // The disc is emptied before the reset, so that no archive is left to build a new atlas from.
    record().disc.clear();
    resetGlass();
    EXPECT_EQ(glass_draw_button_icon(0, 0, 20, 'A'), 0) << "no art";
}

} // namespace
