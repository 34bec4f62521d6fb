// The control chips and control pictures. Sizes follow the chip's height so a
// chip reads the same in a card's confirm row and on a watch button.
#include "pc_port/vr_cards/control_chips.h"

#include <algorithm>
#include <cmath>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/vr_cards/card_font.h"
#include "pc_port/vr_cards/card_frame.h"
#include "pc_port/vr_cards/card_text.h"

using namespace pcvr::cards;

namespace {

// Each picture is laid down from the back: a shadow in this near-black at 0.55 to 0.85 opacity,
// then the body, then rims, letters and arrows. Later paint covers earlier paint, so the order of
// the calls in each painter matters.
constexpr CardColor kChipShadow = CardColor::rgb8(5, 7, 12);
constexpr CardColor kChipInk = CardColor::rgb8(24, 34, 58);
constexpr CardColor kChipAmber = CardColor::rgb8(242, 193, 78);
constexpr CardColor kChipRim = CardColor::rgb8(142, 152, 168);
constexpr CardColor kChipArrow = CardColor::rgb8(181, 217, 255);

// The test counts bytes, not characters: "A" with no hand is a round cap, "A" with a hand letter
// is a long chip, and so is a lone character that takes two or three UTF-8 bytes. Measuring and
// painting both ask here, so they agree on the shape.
bool chipIsKeyCap(const ControlLabel& label) { return label.name.size() == 1 && label.hand == 0; }

// Text centred on (cx, cy) by its width and the cap-height rule.
void chipCentredText(CardCanvas& c, const char* text, float cx, float cy, float size, const CardColor& colour) {
    // Measured with the default spacing of 0 and drawn with 0 as well; a different spacing in one
    // of them would push the text off centre. Rows count downwards, so with a cap height of 20 the
    // baseline lands at cy + 10 and the capitals fill cy - 10 to cy + 10.
    const float w = bw_comfort_measure_text(text, size);
    bw_comfort_draw_text(c, text, cx - w * 0.5f, cy + bw_comfort_cap_height(size) * 0.5f, size, colour, 0.0f, 0.0f);
}

void chipDisc(CardCanvas& c, float cx, float cy, float radius, const CardColor& colour, float opacity) {
    const CardDisc d{cx, cy, radius};
    paintDisc(c, boxAround(cx, cy, radius), opacity, d, colour);
}

// The radius is that of the stroke's middle line, so the box must reach half a width further.
// Radius g - 1 with width 2 covers g - 2 to g, which is how the icons below keep a rim inside
// their disc.
void chipRing(CardCanvas& c, float cx, float cy, float radius, float width, const CardColor& colour, float opacity) {
    paintRing(c, boxAround(cx, cy, radius + width * 0.5f), opacity, {cx, cy, radius, width}, colour);
}

// Only the three colour channels are handed on, so an alpha in the colour has no effect here.
void chipTriangle(CardCanvas& c, float x0, float y0, float x1, float y1, float x2, float y2, const CardColor& colour) {
    const float rgb[3] = {colour.r, colour.g, colour.b};
    fillTriangle(c, x0, y0, x1, y1, x2, y2, rgb);
}

// One triangle per set bit, pointing outwards: tip at `tip`, base at `base`
// from the centre.
void chipArrows(CardCanvas& c, float cx, float cy, int arrows, float tip, float base, float halfWidth) {
    // The bits are tested one by one, so they combine freely and a mask of 0 draws nothing. `tip`
    // has to be larger than `base`, or the triangles point inwards.
    if (arrows & kArrowLeft)
        chipTriangle(c, cx - tip, cy, cx - base, cy - halfWidth, cx - base, cy + halfWidth, kChipArrow);
    if (arrows & kArrowRight)
        chipTriangle(c, cx + tip, cy, cx + base, cy - halfWidth, cx + base, cy + halfWidth, kChipArrow);
    if (arrows & kArrowUp)
        chipTriangle(c, cx, cy - tip, cx - halfWidth, cy - base, cx + halfWidth, cy - base, kChipArrow);
    if (arrows & kArrowDown)
        chipTriangle(c, cx, cy + tip, cx - halfWidth, cy + base, cx + halfWidth, cy + base, kChipArrow);
}

// Works out to a tip at 0.5 and a base at 0.37 of the size: for size 100 the arrows run from 37 to
// 50 pixels out and are 24 wide, just reaching the edge of the icon's square.
void chipIconArrows(CardCanvas& c, float cx, float cy, float size, int arrows) {
    chipArrows(c, cx, cy, arrows, 0.435f * size + 0.065f * size, 0.435f * size - 0.065f * size, 0.12f * size);
}

// The hand badge of the stick, pad and trigger pictures.
void chipPictureBadge(CardCanvas& c, float cx, float cy, float e, char hand, const CardColor& badge) {
    // A hand of 0 means the control belongs to no particular hand, and the picture goes without a
    // badge.
    if (!hand) return;
    const float b = 0.17f * e;
    chipDisc(c, cx, cy, b + 1.5f, kChipShadow, 0.85f);
    chipDisc(c, cx, cy, b, badge, 1.0f);
    const char text[2] = {hand, 0};
    chipCentredText(c, text, cx, cy, 1.3f * b, kChipInk);
}

// Searching backwards from position 0 can only match at the start, so a long label is not scanned.
bool chipBeginsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The stick's or pad's arrows and click mark from its label.
void chipStickMarks(const std::string& label, bool pad, int& arrows, bool& click) {
    // The match is case-sensitive. "press" alone gives a click and no arrows, "press" with "tilt"
    // later in the label gives a click and arrows, and other labels give four arrows without a
    // click. The stick then lacks its up arrow because paintStickIcon puts the press triangle in
    // that place; the pad marks a press with a ring and keeps all four.
    if (!chipBeginsWith(label, "press")) {
        arrows = kArrowsAll;
        click = false;
        return;
    }
    click = true;
    if (label.find("tilt") == std::string::npos)
        arrows = 0;
    else
        arrows = pad ? kArrowsAll : (kArrowLeft | kArrowRight | kArrowDown);
}

void chipLabelPicture(CardCanvas& c, const ControlLabel& label, float cx, float cy, float w, float e) {
    if (label.name.empty()) return;
    if (chipIsKeyCap(label)) {
        bw_comfort_paint_key_cap(c, cx, cy, 0.44f * e, label.name.c_str(), HoldMark::No);
        return;
    }
    // Shrinks the chip a pixel at a time until it fills at most 97% of the width. The loop also
    // ends once the height is 6 or less, so a very long label can still come out wider than the
    // space.
    float h = 0.66f * e;
    while (bw_comfort_label_chip_width(label, h) > 0.97f * w && h > 6.0f) h -= 1.0f;
    // The chip painter takes a left edge, so the width is measured once more at the final height
    // to centre it.
    bw_comfort_paint_label_chip(c, cx - bw_comfort_label_chip_width(label, h) * 0.5f, cy, h, label);
}

void chipGripPicture(CardCanvas& c, const ControlLabel& label, float cx, float cy, float w, float height) {
    // Half height and half width of the button, each limited by the space. For 100 by 100, t is 36
    // and g is 45; for 200 wide and 100 high they are 46 and 57.5.
    const float t = std::min(0.46f * height, 0.36f * w);
    const float g = std::min(1.25f * t, 0.46f * w);
    paintRoundRect(c, {cx - g - 2, cy - t - 2, cx + g + 2, cy + t + 2}, 0.7f,
                   {cx - g - 2, cy - t - 2, cx + g + 2, cy + t + 2, 2 + 0.55f * t, 0}, kChipShadow);
    paintGradientRoundRect(c, cx - g, cy - t, cx + g, cy + t, 0.55f * t, CardColor::rgb8(124, 214, 110),
                           CardColor::rgb8(62, 138, 58), 1.0f);
    // A grip label without a hand shows the letter L.
    const char text[2] = {label.hand ? label.hand : 'L', 0};
    chipCentredText(c, text, cx, cy, 1.7f * t, CardColor::rgb8(14, 42, 12));
}

void chipTriggerPicture(CardCanvas& c, const ControlLabel& label, float cx, float cy, float e) {
    const float b = 0.17f * e;
    const float shadow[3] = {kChipShadow.r, kChipShadow.g, kChipShadow.b};
    // The trigger is a thick, slightly slanted line, its upper end to the right. With its radius
    // it stays within e / 4 sideways and e / 2 up and down of the centre, the box scanned below; a
    // larger slant or radius would be cut off there.
    const float ax = cx + 0.06f * e, ay = cy - 0.3f * e, bx = cx - 0.04f * e, by = cy + 0.26f * e;
    fillSegment(c, ax, ay, bx, by, b + 2.0f, shadow, 0.8f);
    const CardSegment body{ax, ay, bx, by, b};
    const CardSpan span = spanOf(c, {cx - e / 4, cy - e / 2, cx + e / 4, cy + e / 2});
    const CardColor top = kChipAmber, bottom = CardColor::rgb8(176, 138, 46);
    for (int m = span.firstRow; m <= span.lastRow; ++m)
        for (int n = span.firstCol; n <= span.lastCol; ++n) {
            // Distances are taken from the pixel's centre, hence the half.
            const float px = float(n) + 0.5f, py = float(m) + 0.5f;
            const float a = coverageOf(segmentDistance(px, py, body));
            if (a <= 0.0f) continue;
            // Runs from 0 at 0.45 e above the centre to 1 at 0.45 e below it. The upper end
            // reaches 0.47 e, so without the clamp the topmost pixels would overshoot the top
            // colour.
            const float t = std::clamp((py - (cy - 0.45f * e)) / (0.9f * e), 0.0f, 1.0f);
            const CardColor shade{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                                  top.b + (bottom.b - top.b) * t, 1.0f};
            blendCardPixel(c.at(n, m), shade, a);
        }
    chipPictureBadge(c, cx + 0.27f * e, cy + 0.27f * e, e, label.hand, CardColor::rgb8(255, 255, 255));
}

} // namespace

// `r` is the radius of the face. The shadow is a little larger and sits lower: for r = 20 its
// radius is 21.2 and its centre 2 pixels down, so it shows mostly below the cap.
void bw_comfort_paint_key_cap(CardCanvas& c, float cx, float cy, float r, const char* text, HoldMark hold) {
    chipDisc(c, cx, cy + 0.1f * r, 1.06f * r, kChipShadow, 0.55f);
    const CardDisc face{cx, cy, r};
    const CardSpan span = spanOf(c, boxAround(cx, cy, r));
    for (int m = span.firstRow; m <= span.lastRow; ++m)
        for (int n = span.firstCol; n <= span.lastCol; ++n) {
            const float px = float(n) + 0.5f, py = float(m) + 0.5f;
            const float a = coverageOf(discDistance(px, py, face));
            if (a <= 0.0f) continue;
            // Shades the face from white at the top to (214, 218, 225) at the bottom, scaled to
            // 0..1 by hand because this colour is not built with rgb8.
            const float t = std::clamp((py - (cy - r)) / (2.0f * r), 0.0f, 1.0f);
            blendCardPixel(c.at(n, m), {(255 - 41 * t) / 255, (255 - 37 * t) / 255, (255 - 30 * t) / 255, 1.0f}, a);
        }
    paintRing(c, boxAround(cx, cy, r + 2.0f), 0.9f, {cx, cy, r - 1.0f, 2.0f}, kChipRim);
    chipCentredText(c, text, cx, cy, 1.32f * r, kChipInk);
    // Painted last so it lies over rim and letter. Its centre is about 1.13 r from the cap's, so
    // it sticks out at the lower right; leave room for it.
    if (hold == HoldMark::Yes) paintHoldBadge(c, cx + 0.86f * r, cy + 0.74f * r, 0.44f * r);
}

// Must match the offsets in bw_comfort_paint_label_chip, since callers centre and fit by this
// number. At height 50 with text measuring 60, the chip is 91 wide without a hand and 132 with
// one.
float bw_comfort_label_chip_width(const ControlLabel& label, float height) {
    if (chipIsKeyCap(label)) return height;
    const float handW = label.hand ? 0.82f * height : 0.0f;
    return bw_comfort_measure_text(label.name.c_str(), 0.56f * height) + handW + 0.62f * height;
}

// `x` is the left edge and `cy` the middle. Returns the same width bw_comfort_label_chip_width
// gives for this label and height; a hold badge that overhangs the end is not counted in it.
float bw_comfort_paint_label_chip(CardCanvas& c, float x, float cy, float height, const ControlLabel& label,
                                  HoldMark hold) {
    // Half the height doubles as the corner radius, which makes the ends full half circles.
    const float e = height * 0.5f;
    if (chipIsKeyCap(label)) {
        bw_comfort_paint_key_cap(c, x + e, cy, e, label.name.c_str(), hold);
        return height;
    }
    const float ts = 0.56f * height;
    const float w = bw_comfort_label_chip_width(label, height);
    const float sy = 0.1f * height;
    const CardRoundRect shadow{x - 1, cy - e + sy - 1, x + w + 1, cy + e + sy + 1, e + 1, 0};
    paintRoundRect(c, {shadow.x0, shadow.y0, shadow.x1, shadow.y1}, 0.55f, shadow, kChipShadow);
    paintLightBox(c, {x, cy - e, x + w, cy + e}, {x, cy - e, x + w, cy + e, e, 0}, cy - e, height);
    paintRoundRectOutline(c, {x - 1, cy - e - 1, x + w + 1, cy + e + 1}, 0.9f,
                          {x + 1, cy - e + 1, x + w - 1, cy + e - 1, e - 1, 2.0f}, kChipRim);
    float textX = x + 0.31f * height;
    if (label.hand) {
        // At height 50 the hand disc is centred 22.5 from the left edge and the text starts at 47,
        // against 15.5 without a hand.
        const float b = 0.33f * height, bx = x + 0.12f * height + b;
        const float amber[3] = {kChipAmber.r, kChipAmber.g, kChipAmber.b};
        fillCircle(c, bx, cy, b, amber);
        const char text[2] = {label.hand, 0};
        chipCentredText(c, text, bx, cy, 0.42f * height, kChipInk);
        textX = bx + b + 0.16f * height;
    }
    bw_comfort_draw_text(c, label.name.c_str(), textX, cy + bw_comfort_cap_height(ts) * 0.5f, ts, kChipInk, 0.0f, 0.0f);
    if (hold == HoldMark::Yes) paintHoldBadge(c, x + w - 0.08f * height, cy + 0.36f * height, 0.22f * height);
    return w;
}

// Places a chip in a fixed column centred on x = 73. A one-byte label takes a cap of fixed size
// and skips the fitting below.
void bw_comfort_paint_fitted_chip(CardCanvas& c, float cy, const std::string& label, HoldMark hold) {
    if (label.size() == 1) {
        bw_comfort_paint_key_cap(c, 73.0f, cy, 19.14f, label.c_str(), hold);
        return;
    }
    const ControlLabel chip{label, 0};
    float h = 29.0f, w = 0.0f;
    // Tries heights from 29 down to 14 and takes the first that is at most 72.5 wide. At 14 it
    // stops regardless, and a longer label then overhangs equally on both sides. Measuring before
    // the test keeps `w` in step with `h` on leaving.
    for (;; h -= 1.0f) {
        w = bw_comfort_label_chip_width(chip, h);
        if (w <= 72.5f || h <= 14.0f) break;
    }
    bw_comfort_paint_label_chip(c, 73.0f - w * 0.5f, cy, h, chip, hold);
}

void bw_comfort_paint_control(CardCanvas& c, const ControlLabel& label, int32_t kind, float x0, float x1,
                              float height) {
    // The picture is centred between x0 and x1 and in the rows 0 to `height`. `e`, the shorter
    // side, sets the scale: 120 wide and 80 high gives e = 80.
    const float cx = (x0 + x1) * 0.5f, cy = height * 0.5f, w = x1 - x0, e = std::min(height, w);
    int arrows = 0;
    bool click = false;
    // A number that is none of these pictures draws nothing, so flag bits have to be stripped
    // before the call.
    switch (static_cast<ControlPicture>(kind)) {
    case ControlPicture::Label: chipLabelPicture(c, label, cx, cy, w, e); break;
    case ControlPicture::Stick:
        chipStickMarks(label.name, false, arrows, click);
        paintStickIcon(c, cx, cy, 0.95f * e, arrows, click, false);
        chipPictureBadge(c, cx - 0.32f * e, cy + 0.32f * e, e, label.hand, kChipAmber);
        break;
    case ControlPicture::Pad:
        chipStickMarks(label.name, true, arrows, click);
        paintPadIcon(c, cx, cy, 0.95f * e, arrows, click, false);
        chipPictureBadge(c, cx - 0.32f * e, cy + 0.32f * e, e, label.hand, kChipAmber);
        break;
    case ControlPicture::Grip: chipGripPicture(c, label, cx, cy, w, height); break;
    case ControlPicture::Trigger: chipTriggerPicture(c, label, cx, cy, e); break;
    default: break;
    }
}

void bw_comfort_paint_chip(CardImage& out, const ControlLabel& label, int32_t kind, int32_t width, int32_t height) {
    // Opened before the canvas, so it is still in force when the canvas is destroyed and when
    // `out` is filled.
    PcHostHeapScope heap;
    CardCanvas c(std::max(4, width), std::max(4, height));
    // Read back from the canvas rather than the arguments, since each side is raised to at least
    // 4.
    const float W = float(c.width), H = float(c.height);
    if (kind & kChipGripPlus) {
        // Half the height of the green grip box. For a 200 by 100 chip it is 26: the box spans 8
        // to 65.2, the plus is centred on 77.2 and the control's picture starts at 85.2 and takes
        // the rest.
        const float s = std::min(0.13f * W, 0.26f * H);
        const float bx0 = 0.04f * W, bx1 = bx0 + 2.2f * s, by0 = H / 2 - s, by1 = H / 2 + s;
        const CardRoundRect shadow{bx0 - 1.5f, by0 - 1.5f, bx1 + 1.5f, by1 + 1.5f, 1.5f + 0.55f * s, 0};
        paintRoundRect(c, {shadow.x0, shadow.y0, shadow.x1, shadow.y1}, 0.7f, shadow, kChipShadow);
        paintGradientRoundRect(c, bx0, by0, bx1, by1, 0.55f * s, CardColor::rgb8(124, 214, 110),
                               CardColor::rgb8(62, 138, 58), 1.0f);
        const float plusSize = 1.5f * s;
        const float plusW = bw_comfort_measure_text("+", plusSize);
        bw_comfort_draw_text(c, "+", bx1 + 0.06f * W - plusW * 0.5f, H / 2 + bw_comfort_cap_height(plusSize) * 0.5f,
                             plusSize, CardColor::rgb8(244, 245, 247), 0.0f, 0.0f);
        // Only the low byte goes on as the picture's number. The left edge is the box's right edge
        // plus a tenth of the width, so changing the box's size or place means changing this too.
        bw_comfort_paint_control(c, label, kind & 0xff, 0.14f * W + 2.2f * s, W, H);
    } else {
        bw_comfort_paint_control(c, label, kind, 0.0f, W, H);
    }
    out = bw_comfort_canvas_to_image(c);
}

namespace pcvr::cards {

void paintStickIcon(CardCanvas& c, float cx, float cy, float size, int arrows, bool click, bool hold) {
    // For size 100 the socket is 30 in radius, its rim covers 28 to 30 and the cap is 20. The
    // click ring at 25 sits in the gap between cap and rim, and the arrows start outside at 37.
    const float g = 0.3f * size;
    chipDisc(c, cx, cy, g + 2.0f, kChipShadow, 0.8f);
    chipDisc(c, cx, cy, g, CardColor::rgb8(20, 26, 38), 1.0f);
    chipRing(c, cx, cy, g - 1.0f, 2.0f, CardColor::rgb8(93, 107, 130), 1.0f);
    if (click) chipRing(c, cx, cy, 0.25f * size, std::max(1.5f, 0.028f * size), kChipArrow, 0.9f);
    const CardDisc cap{cx, cy, 0.2f * size};
    paintCapDisc(c, boxAround(cx, cy, cap.radius), cap, cap);
    chipRing(c, cx, cy, 0.2f * size - 0.8f, 1.6f, CardColor::rgb8(44, 93, 168), 0.9f);
    chipIconArrows(c, cx, cy, size, arrows);
    // Points down at the stick from above, over the same span as an up arrow; asking for both
    // would draw one on the other.
    if (click)
        chipTriangle(c, cx, cy - 0.37f * size, cx - 0.12f * size, cy - 0.5f * size, cx + 0.12f * size, cy - 0.5f * size,
                     kChipArrow);
    if (hold) paintHoldBadge(c, cx + 0.34f * size, cy + 0.34f * size, 0.15f * size);
}

void paintPadIcon(CardCanvas& c, float cx, float cy, float size, int arrows, bool press, bool hold) {
    const float g = 0.31f * size;
    chipDisc(c, cx, cy, g + 2.0f, kChipShadow, 0.8f);
    const CardDisc pad{cx, cy, g};
    paintPadDisc(c, boxAround(cx, cy, g), pad, pad);
    chipRing(c, cx, cy, g - 1.0f, 2.0f, kChipArrow, 0.85f);
    chipDisc(c, cx, cy, 0.05f * size, kChipArrow, 0.8f);
    // The press ring lies inside the pad, between the centre dot and the rim. Below size 50 its
    // stroke stays at 1.5 pixels so that it does not fade away.
    if (press) chipRing(c, cx, cy, 0.56f * g, std::max(1.5f, 0.03f * size), CardColor::rgb8(244, 245, 247), 0.9f);
    chipIconArrows(c, cx, cy, size, arrows);
    if (hold) paintHoldBadge(c, cx + 0.34f * size, cy + 0.34f * size, 0.15f * size);
}

// The measures are those of paintStickIcon at size 78 (0.3 of it is 23.4, 0.2 is 15.6, 0.5 is 39),
// written out for a fixed column at x = 140, without click or hold marks. A change to the
// proportions there has to be repeated here.
void paintStickRowIcon(CardCanvas& c, float y, int arrows) {
    chipDisc(c, 140.0f, y, 25.4f, kChipShadow, 0.8f);
    chipDisc(c, 140.0f, y, 23.4f, CardColor::rgb8(20, 26, 38), 1.0f);
    chipRing(c, 140.0f, y, 22.4f, 2.0f, CardColor::rgb8(93, 107, 130), 1.0f);
    const CardDisc cap{140.0f, y, 15.6f};
    paintCapDisc(c, boxAround(140.0f, y, cap.radius), cap, cap);
    chipRing(c, 140.0f, y, 14.8f, 1.6f, CardColor::rgb8(44, 93, 168), 0.9f);
    chipArrows(c, 140.0f, y, arrows, 39.0f, 28.86f, 9.36f);
}

// Likewise paintPadIcon at size 78, where 0.31 gives the pad's radius of 24.18 and 0.05 the dot's
// 3.9. The arrows share the stick row's numbers, so both kinds of row line up.
void paintPadRowIcon(CardCanvas& c, float y, int arrows) {
    chipDisc(c, 140.0f, y, 26.18f, kChipShadow, 0.8f);
    const CardDisc pad{140.0f, y, 24.18f};
    paintPadDisc(c, boxAround(140.0f, y, pad.radius), pad, pad);
    chipRing(c, 140.0f, y, 23.18f, 2.0f, kChipArrow, 0.85f);
    chipDisc(c, 140.0f, y, 3.9f, kChipArrow, 0.8f);
    chipArrows(c, 140.0f, y, arrows, 39.0f, 28.86f, 9.36f);
}

} // namespace pcvr::cards
