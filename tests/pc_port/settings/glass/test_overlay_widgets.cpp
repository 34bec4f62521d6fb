// The overlay widgets in both looks: the help line's button letters, the
// choice label's sizes, the plain title plate's width, wrapping, the hint
// bar's lines, and the quick bar's icons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc_port/settings/menu/menu_toolkit.h"
#include "pc_port/settings/overlays/overlay_widgets.h"
#include "pc_port/settings/vr_pages/quickbar_icons.h"
#include "tests/pc_port/settings/glass/glass_fixture.h"

namespace {

using zbtest::GlassTest;

// The fixture adds nothing to GlassTest. Its tests draw into glass_canvas() and read the queued
// vertices straight from the batch. A test that draws twice calls glass_flush() in between, which
// empties the batch, so that vertex 0 and the count belong to the second drawing alone.
class OverlayWidgets : public GlassTest {};

// Gives each glyph piece as "letter@byte offset", so one comparison checks both which letters were
// picked and where. Text pieces are left out.
std::vector<std::string> glyphLetters(const char* text) {
    HelpPiece pieces[kHelpPieceLimit];
    const int n = overlay_help_pieces(text, pieces, kHelpPieceLimit);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        if (pieces[i].glyph)
            out.push_back(std::string(text + pieces[i].start, 1) + "@" + std::to_string(pieces[i].start));
    return out;
}

TEST_F(OverlayWidgets, ButtonLettersBecomeGlyphs) {
    const char* text = "Each player: A: pick    B: change    Both ready: A / Start";
    // The capitals of "Each" and "Both" stay text, as does "Start" after the last A: a capital
    // alone does not make a button letter.
    EXPECT_EQ(glyphLetters(text), (std::vector<std::string>{"A@13", "B@24", "A@49"}));
    EXPECT_EQ(glyphLetters("Y / E: export"), (std::vector<std::string>{"Y@0"}));
    EXPECT_TRUE(glyphLetters("No letters here").empty());
    HelpPiece one[kHelpPieceLimit];
    // Text without a button letter still gives one piece covering all 15 bytes, so a caller that
    // draws piece by piece loses nothing.
    EXPECT_EQ(overlay_help_pieces("No letters here", one, kHelpPieceLimit), 1);
    EXPECT_EQ(one[0].length, 15);
}

TEST_F(OverlayWidgets, SkinnedHelpDrawsIconsForTheLetters) {
    useSampleDisc();
    ASSERT_TRUE(glass_font_ready());
    const GlassAtlas* a = glass_current_atlas();
    const GlassPicture& buttonA = glass_picture(*a, GlassSlot::ButtonA);
    overlay_draw_glyph_help(320, 400, "A: pick  B: back", 0xffffffffu, 600);
    int icons = 0;
    const GlassVertex* v = glass_atlas_vertices();
    // Six vertices make a quad. The A icon is known by its first vertex, whose u and v are the
    // picture's corner divided by the atlas size of 512. Vertex 2 is the opposite corner, so its x
    // less that of vertex 0 is the drawn width.
    for (int32_t i = 0; i < glass_atlas_count(); i += 6)
        if (v[i].u == float(buttonA.x) / 512.0f && v[i].v == float(buttonA.y) / 512.0f) {
            ++icons;
            EXPECT_FLOAT_EQ(v[i + 2].x - v[i].x, 26.0f) << "the default glyph box";
        }
    EXPECT_EQ(icons, 1);
}

TEST_F(OverlayWidgets, AChoiceLabelOf235PixelsAtSize10IsDrawnAt9) {
    useSampleDisc();
    ASSERT_TRUE(glass_font_ready());
    const std::string label = std::string(36, 'A') + "1111";
    ASSERT_EQ(glass_text_width(label.c_str(), 10), 235);
    int32_t lineHeight = 0;
    // At size 10 this label is 235 wide, which is too much, so it drops to size 9 with lines of
    // 13. The short "Start" keeps size 12 and lines of 18.
    EXPECT_EQ(overlay_choice_label_size(label.c_str(), &lineHeight), 9);
    EXPECT_EQ(lineHeight, 13);
    EXPECT_EQ(overlay_choice_label_size("Start", &lineHeight), 12);
    EXPECT_EQ(lineHeight, 18);
    overlay_draw_choice_button(&glass_canvas(), 100, 100, label.c_str(), ChoiceHighlight::On);
    // The label is drawn last, so the last six vertices are its final character's quad, whose
    // height shows the line height that was used.
    const GlassVertex* last = glass_atlas_vertices() + glass_atlas_count() - 6;
    EXPECT_FLOAT_EQ(last[2].y - last[0].y, 13.0f);
}

TEST_F(OverlayWidgets, ANarrowWindowsPlainTitlePlateIsItsWidthLess70) {
    const char* title = "Settings"; // 80 wide: a plate of 250
    // 300 - 70 = 230 is less than the title's 250, so the plate is 230 wide and starts at 100 +
    // (300 - 230) / 2 = 135. In the 400 wide window below, the full 250 fits and starts at 100 +
    // 150 / 2 = 175.
    overlay_draw_title_plate(&glass_canvas(), 100, 100, 300, title);
    const GlassVertex* v = glass_triangle_vertices();
    EXPECT_FLOAT_EQ(v[0].x, 100.0f + 35.0f + 5.0f + 18.0f) << "shadow at left + 5, its top row inset by its radius";
    glass_flush();
    overlay_draw_title_plate(&glass_canvas(), 100, 100, 400, title);
    v = glass_triangle_vertices();
    EXPECT_FLOAT_EQ(v[0].x, 100.0f + 75.0f + 5.0f + 18.0f) << "wide enough: centred";
}

TEST_F(OverlayWidgets, ATooWideWordIsStillDrawn) {
    const uint32_t white = 0xffffffffu;
    overlay_draw_wrapped(10, 10, 20, "Unbreakable", white, 12, 16, 400);
    // Eleven letters of nine quads each: the word is wider than 20 but is drawn whole.
    EXPECT_EQ(glass_triangle_count(), 11 * 9 * 6);
    glass_flush();
    overlay_draw_wrapped(10, 10, 100, "one two three four five six", white, 12, 16, 400);
    const GlassVertex* v = glass_triangle_vertices();
    const int32_t n = glass_triangle_count();
    // The last quad's first vertex gives the last line's top: 10, 28, then 46.
    EXPECT_FLOAT_EQ(v[n - 6].y, 10.0f + 2 * 18.0f) << "three lines, 18 apart";
    glass_flush();
    overlay_draw_wrapped(10, 10, 100, "one\n\ntwo", white, 12, 16, 400);
    v = glass_triangle_vertices();
    EXPECT_FLOAT_EQ(v[glass_triangle_count() - 6].y, 10.0f + 18.0f + 9.0f) << "an empty line moves half";
    glass_flush();
    overlay_draw_wrapped(10, 10, 100, "one\ntwo", white, 12, 16, 30);
    EXPECT_EQ(glass_triangle_count(), 3 * 9 * 6) << "the second line would pass the bottom";
}

TEST_F(OverlayWidgets, TheHintBarMeasuresTheLinesItDraws) {
    // Without a canvas the bar only counts its lines, so a caller can reserve the height before
    // drawing.
    const int measured = overlay_hint_bar(nullptr, 380);
    EXPECT_EQ(glass_triangle_count(), 0) << "measuring draws nothing";
    const int drawn = overlay_hint_bar(&glass_canvas(), 380);
    EXPECT_EQ(measured, drawn);
    EXPECT_GE(drawn, 2) << "four pairs do not fit 482..683";
    int32_t lowest = 0;
    for (int32_t i = 0; i < glass_triangle_count(); ++i)
        lowest = std::max(lowest, int32_t(glass_triangle_vertices()[i].y));
    EXPECT_GE(lowest, 380 + 15 * (drawn - 1));
}

TEST_F(OverlayWidgets, EachQuickBarIconsTwoVariantsDiffer) {
    // The flush leaves one icon in the batch, and the copy is needed because the next call empties
    // that batch while both variants are still to be compared.
    const auto draw = [](int kind, QuickIconVariant variant) {
        glass_flush();
        f1menu_draw_quickbar_icon(kind, 100, variant, 0xffe0f0ffu, 0xff202020u);
        const GlassVertex* v = glass_triangle_vertices();
        return std::vector<GlassVertex>(v, v + glass_triangle_count());
    };
    const auto same = [](const std::vector<GlassVertex>& a, const std::vector<GlassVertex>& b) {
        // The sizes are compared first, as memcmp would otherwise read past the shorter list.
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(GlassVertex)) == 0;
    };
    for (int kind = 0; kind < 8; ++kind) {
        const auto on = draw(kind, QuickIconVariant::On), off = draw(kind, QuickIconVariant::Off);
        EXPECT_FALSE(on.empty()) << kind;
        EXPECT_FALSE(same(on, off)) << kind;
        // The bounds start inside out, so the first vertex sets all four.
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const GlassVertex& v : on) {
            x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
        }
        EXPECT_GT(x0, 100 - 16) << kind;
        EXPECT_LT(x1, 100 + 16) << kind;
        EXPECT_GT(y0, 331 - 16) << kind;
        EXPECT_LT(y1, 331 + 16) << kind;
    }
    // Kinds run from 0 to 7, and the first number past them draws nothing.
    EXPECT_TRUE(draw(8, QuickIconVariant::On).empty());
}

} // namespace
