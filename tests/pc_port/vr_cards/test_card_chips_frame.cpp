// Control chips and the card frame with the bitmap font (never loaded in this
// process): the key cap and chip shapes, the fitted chip's size search, the
// control pictures' marks, the watch's chip, the 8-bit conversion and the
// confirm block's rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "pc_port/vr_cards/card_frame.h"
#include "pc_port/vr_cards/card_text.h"
#include "pc_port/vr_cards/control_chips.h"
#include "tests/pc_port/vr_cards/card_test_support.h"

using cardtest::Bytes;
using cardtest::imagePixel;
using cardtest::pixelOf;

namespace {

// The columns with any paint in one row.
void inkedColumns(const CardCanvas& c, int row, int& first, int& last) {
    first = c.width;
    last = -1;
    for (int x = 0; x < c.width; ++x)
        if (pixelOf(c, x, row).a > 0.0f) {
            first = std::min(first, x);
            last = std::max(last, x);
        }
}

TEST(ControlChips, OneLetterWithoutHandIsAKeyCap) {
    CardCanvas c(100, 60);
    EXPECT_FLOAT_EQ(bw_comfort_paint_label_chip(c, 20, 30, 34, {"A", 0}), 34.0f);
    // The face: radius 17 round x + 17 = 37, light at its top edge, the shadow
    // only just below.
    EXPECT_GT(pixelOf(c, 37, 16).r, 0.95f);
    EXPECT_EQ(pixelOf(c, 37, 10).a, 0.0f);
    EXPECT_EQ(pixelOf(c, 20 + 17 + 13, 30 - 13).a, 0.0f); // outside the circle's corner
    int first = 0, last = 0;
    inkedColumns(c, 30, first, last);
    EXPECT_NEAR(first, 19, 1);
    EXPECT_NEAR(last, 55, 1);
}

TEST(ControlChips, HandLetterMakesAChipWithTheAmberBadge) {
    CardCanvas c(200, 60);
    const float w = bw_comfort_paint_label_chip(c, 10, 30, 34, {"A", 'R'});
    EXPECT_FLOAT_EQ(w, bw_comfort_measure_text("A", 0.56f * 34) + 0.82f * 34 + 0.62f * 34);
    // The badge of radius 0.33 H round x + 0.12 H + B, amber where its letter is not.
    const float bx = 10 + 0.12f * 34 + 0.33f * 34;
    const auto p = pixelOf(c, int(bx) - 8, 30 + 6);
    EXPECT_NEAR(p.r, 242 / 255.0f, 0.02f);
    EXPECT_NEAR(p.b, 78 / 255.0f, 0.03f);
}

TEST(ControlChips, FittedChipSearchesItsSize) {
    // Ten characters in the bitmap font: W = 4.82 H, first fits at H = 15.
    CardCanvas c(146, 60);
    bw_comfort_paint_fitted_chip(c, 30, "ABCDEFGHIJ", HoldMark::No);
    int first = 0, last = 0;
    inkedColumns(c, 30, first, last);
    EXPECT_NEAR(first, 36, 1); // 36.85 less the shadow's pixel
    EXPECT_NEAR(last, 109, 1);
    CardCanvas cap(146, 60);
    bw_comfort_paint_fitted_chip(cap, 30, "B", HoldMark::No);
    inkedColumns(cap, 30, first, last);
    EXPECT_NEAR(first, 73 - 20, 1);
    EXPECT_NEAR(last, 73 + 20, 1);
}

// The stick's arrows in the four places of the icon, for a label.
struct StickMarks {
    const char* label;
    int kind;
    bool left, right, up, down;
};

TEST(ControlChips, StickAndPadMarksFollowTheLabel) {
    const StickMarks cases[] = {
        {"Stick", 2, true, true, true, true},       {"press", 2, false, false, false, false},
        {"press+tilt", 2, true, true, false, true}, {"press+tilt", 3, true, true, true, true},
        {"Pad", 3, true, true, true, true},
    };
    for (const StickMarks& m : cases) {
        CardCanvas c(100, 100);
        bw_comfort_paint_control(c, {m.label, 0}, m.kind, 0, 100, 100);
        // Arrow tips sit at 0.5 S from the centre (S = 95): sample just inside.
        const float reach = 0.435f * 95;
        const auto arrowAt = [&](float x, float y) { return pixelOf(c, int(x), int(y)).b > 0.9f; };
        EXPECT_EQ(arrowAt(50 - reach, 50), m.left) << m.label << m.kind;
        EXPECT_EQ(arrowAt(50 + reach, 50), m.right) << m.label << m.kind;
        EXPECT_EQ(arrowAt(50, 50 + reach), m.down) << m.label << m.kind;
        if (m.kind == 3) {
            EXPECT_EQ(arrowAt(50, 50 - reach), m.up) << m.label;
        }
    }
}

TEST(ControlChips, GripWithoutHandShowsL) {
    CardCanvas c(100, 100), r(100, 100);
    bw_comfort_paint_control(c, {"GRIP", 0}, 4, 0, 100, 100);
    bw_comfort_paint_control(r, {"GRIP", 'L'}, 4, 0, 100, 100);
    EXPECT_EQ(c.pixels, r.pixels);
    CardCanvas none(100, 100);
    bw_comfort_paint_control(none, {"", 0}, 1, 0, 100, 100);  // an empty label chip
    bw_comfort_paint_control(none, {"A", 0}, 9, 0, 100, 100); // an unknown kind
    for (float v : none.pixels) EXPECT_EQ(v, 0.0f);
}

TEST(ControlChips, WatchChipIsAtLeastFourPixels) {
    CardImage tiny;
    bw_comfort_paint_chip(tiny, {"A", 0}, 1, 2, 2);
    EXPECT_EQ(tiny.width, 4);
    EXPECT_EQ(tiny.height, 4);
    EXPECT_EQ(tiny.rgba.size(), 64u);
    CardImage grip;
    bw_comfort_paint_chip(grip, {"TRIGGER", 'R'}, 5 | kChipGripPlus, 96, 48);
    ASSERT_EQ(grip.width, 96);
    // The green grip bar at the left, the trigger's amber right of the "+".
    const Bytes bar = imagePixel(grip, int(0.04f * 96 + 3), 24);
    EXPECT_GT(bar.g, bar.r);
    EXPECT_GT(bar.g, 150);
}

TEST(CardFrame, ConversionRoundsHoldsAndFlips) {
    CardCanvas c(2, 2);
    float* top = c.at(0, 0);
    const float values[4] = {0.5f, 1.2f, -0.1f, 1.0f};
    std::copy(values, values + 4, top);
    const CardImage im = bw_comfort_canvas_to_image(c);
    ASSERT_EQ(im.rgba.size(), 16u);
    const uint8_t* last = im.rgba.data() + 8; // the image's last row, first pixel
    EXPECT_EQ(last[0], 128);
    EXPECT_EQ(last[1], 255);
    EXPECT_EQ(last[2], 0);
    EXPECT_EQ(last[3], 255);
    EXPECT_EQ(im.rgba[3], 0);
    EXPECT_EQ(im.hasButton, 0);
    EXPECT_EQ(im.hasHoldBar, 0);
    EXPECT_TRUE(bw_comfort_canvas_to_image(CardCanvas(0, 7)).rgba.empty());
}

ButtonControlNames confirmNames(const char* first, const char* second) {
    ButtonControlNames n;
    n.cardsControl = {first, 0};
    n.cardsOther = {second, 0};
    return n;
}

TEST(CardFrame, GotItStripSizes) {
    CardImage strip;
    bw_comfort_build_got_it_card(strip, 0, "got it", confirmNames("A", "X"));
    EXPECT_EQ(strip.width, 400);
    EXPECT_EQ(strip.height, 146);
    EXPECT_EQ(strip.hasButton, 1);
    EXPECT_FLOAT_EQ(strip.button.y0, 17.0f);
    EXPECT_FLOAT_EQ(strip.button.y1, 71.0f);
    CardImage wide;
    bw_comfort_build_got_it_card(wide, 900, "got it", confirmNames("A", "X"));
    EXPECT_EQ(wide.width, 900);
    EXPECT_FLOAT_EQ(wide.holdBar.x0, 126.0f);
    EXPECT_FLOAT_EQ(wide.holdBar.x1, 774.0f);
    EXPECT_FLOAT_EQ(wide.holdBar.y0, 106.0f);
    EXPECT_FLOAT_EQ(wide.holdBar.y1, 114.0f);
}

TEST(CardFrame, ConfirmRowRectanglesAndWidth) {
    CardCanvas c(760, 652);
    CardImage im;
    bw_comfort_draw_confirm_row(c, im, 500, "got it", {"A", 0}, {"X", 0}, "Hold it 1 s: skip the tutorial");
    EXPECT_EQ(im.hasButton, 1);
    EXPECT_FLOAT_EQ(im.button.y0, 507.0f);
    EXPECT_FLOAT_EQ(im.button.y1, 561.0f);
    const float rowW = 34 + (bw_comfort_measure_text("or", 27) + 20 + 34) + 4 + bw_comfort_measure_text(": got it", 29);
    EXPECT_FLOAT_EQ(im.button.x1 - im.button.x0, rowW + 28);
    EXPECT_NEAR((im.button.x0 + im.button.x1) * 0.5f, 380.0f, 1e-3f);
    EXPECT_EQ(im.hasHoldBar, 1);
    EXPECT_FLOAT_EQ(im.holdBar.x0, 106.4f);
    EXPECT_FLOAT_EQ(im.holdBar.y0, 596.0f);
    EXPECT_FLOAT_EQ(im.holdBar.x1, 653.6f);
    EXPECT_FLOAT_EQ(im.holdBar.y1, 604.0f);
    // Without a second control: one chip and the action, centred.
    CardCanvas one(760, 652);
    CardImage single;
    bw_comfort_draw_confirm_row(one, single, 500, "got it", {"A", 0}, {"", 0}, "");
    EXPECT_FLOAT_EQ(single.button.x1 - single.button.x0, 34 + 4 + bw_comfort_measure_text(": got it", 29) + 28);
    EXPECT_NEAR((single.button.x0 + single.button.x1) * 0.5f, 380.0f, 1e-3f);
}

} // namespace
