// The tips card and its eight pictures. Every picture is drawn around the
// well's centre (112, C) from the shapes of the card canvas; the few with a
// shaded fill loop only over their own boxes.
#include "pc_port/vr_cards/tips_card.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/vr_cards/card_text.h"
#include "pc_port/vr_cards/control_chips.h"
#include "pc_port/vr_cards/controller_pictures.h"

using namespace pcvr::cards;

namespace {

// Turns one tip request into a finished card image: the text is wrapped first, because the number
// of lines sets the height of the well, and that height sets the canvas height and the picture's
// centre row C. The background goes down first, then the well panel, the picture, the title and
// text, and last the confirm row. Pictures are placed by offsets from C, so they follow the well
// as it grows, and later shapes cover earlier ones, which makes the order of calls part of each
// drawing. Nothing is kept between builds.
constexpr CardColor kTipGold = CardColor::rgb8(235, 195, 76);
constexpr CardColor kTipLight = CardColor::rgb8(244, 245, 247);
constexpr CardColor kTipDark = CardColor::rgb8(5, 7, 12);
constexpr CardColor kTipAmber = CardColor::rgb8(242, 193, 78);
constexpr CardColor kTipWhite = CardColor::rgb8(255, 255, 255);
constexpr CardColor kTipRed = CardColor::rgb8(232, 71, 60);
constexpr CardColor kTipYellow = CardColor::rgb8(247, 212, 76);
constexpr CardColor kTipBlue = CardColor::rgb8(74, 123, 255);
constexpr CardColor kTipGreen = CardColor::rgb8(124, 214, 110);
constexpr CardColor kTipSprout = CardColor::rgb8(108, 203, 95);
constexpr CardColor kTipSunRay = CardColor::rgb8(255, 178, 76);
constexpr int32_t kTipWidth = 760;
constexpr float kTipWellX = 112.0f;
constexpr float kTipDegrees = 3.14159265f / 180.0f;

void tipDisc(CardCanvas& c, float cx, float cy, float radius, const CardColor& colour, float opacity = 1.0f) {
    paintDisc(c, boxAround(cx, cy, radius), opacity, {cx, cy, radius}, colour);
}

// Passes on r, g and b alone, so a see-through capsule must be asked for with opacity; the
// colour's fourth value has no effect here.
void tipCapsule(CardCanvas& c, float ax, float ay, float bx, float by, float radius, const CardColor& colour,
                float opacity = 1.0f) {
    const float rgb[3] = {colour.r, colour.g, colour.b};
    fillSegment(c, ax, ay, bx, by, radius, rgb, opacity);
}

void tipEllipse(CardCanvas& c, float cx, float cy, float rx, float ry, const CardColor& colour, float opacity = 1.0f) {
    paintEllipse(c, {cx - rx, cy - ry, cx + rx, cy + ry}, opacity, {cx, cy, rx, ry}, colour);
}

void tipTriangle(CardCanvas& c, float x0, float y0, float x1, float y1, float x2, float y2, const CardColor& colour) {
    const float rgb[3] = {colour.r, colour.g, colour.b};
    fillTriangle(c, x0, y0, x1, y1, x2, y2, rgb);
}

// The tip's control under pictures 4 and 8, centred on the well; a key cap
// is 40 wide, so it starts at 92 like any chip of its width.
void paintTipChip(CardCanvas& c, const ControlLabel& control, float y) {
    // A tip without a control leaves the space under its picture empty. The width depends on the
    // label, so it is measured before placing: a chip 100 wide starts at 112 - 50 = 62.
    if (control.name.empty()) return;
    const float w = bw_comfort_label_chip_width(control, 40.0f);
    bw_comfort_paint_label_chip(c, kTipWellX - w * 0.5f, y, 40.0f, control);
}

void paintOnion(CardCanvas& c, float C) {
    const float h = C + 4.0f, x = kTipWellX;
    // The three legs fan out from x = 96.25, 112 and 127.75 at the top to 70, 112 and 154 at the
    // feet. This dark pass is 1.925 wider in radius than the next one and leaves a rim around it.
    for (int m = -1; m <= 1; ++m)
        tipCapsule(c, x + 15.75f * m, h + 7.0f, x + 42.0f * m, h + 49.0f, 4.725f, kTipDark, 0.9f);
    for (int m = -1; m <= 1; ++m)
        tipCapsule(c, x + 15.75f * m, h + 7.0f, x + 42.0f * m, h + 49.0f, 2.8f, CardColor::rgb8(201, 185, 138));
    // The body comes after the legs so that it hides their upper ends, which start at h + 7,
    // inside it.
    tipEllipse(c, x, h + 3.5f, 38.5f, 26.25f, kTipDark, 0.9f);
    const CardEllipse body{x, h + 3.5f, 35.875f, 23.625f};
    const CardColor skin = CardColor::rgb8(240, 135, 128);
    paintShadedShape(
        c, {body.cx - body.rx, body.cy - body.ry, body.cx + body.rx, body.cy + body.ry}, 1.0f,
        [&](float px, float py) { return ellipseDistance(px, py, body); },
        [&](float, float py) {
            // Darkens the skin down the body: factor 1 at h - 21, 0.825 at the body's middle row h
            // + 3.5 and 0.65 from h + 28 on. The clamp holds those end values outside that span.
            const float k = 1.0f - 0.35f * std::clamp((py - (h - 21.0f)) / 49.0f, 0.0f, 1.0f);
            return CardColor{skin.r * k, skin.g * k, skin.b * k, 1.0f};
        });
    tipEllipse(c, x, h + 15.75f, 24.5f, 7.0f, CardColor::rgb8(42, 32, 22), 0.85f);
    tipCapsule(c, x, h - 21.0f, x, h - 38.5f, 2.275f, kTipSprout);
    // Five petals 72 degrees apart. Rows grow downwards, so -90 degrees puts the first petal
    // straight above the flower's centre.
    for (int k = 0; k < 5; ++k) {
        const float a = (-90.0f + 72.0f * float(k)) * kTipDegrees;
        tipDisc(c, x + 8.75f * std::cos(a), h - 43.75f + 8.75f * std::sin(a), 6.3f, kTipWhite);
    }
    // Drawn last: the petals reach to within 2.45 of the centre, and this disc of 4.9 covers their
    // inner ends.
    tipDisc(c, x, h - 43.75f, 4.9f, kTipYellow);
}

void paintCave(CardCanvas& c, float C) {
    const float x = kTipWellX;
    tipEllipse(c, x, C + 24.5f, 50.75f, 21.0f, CardColor::rgb8(90, 70, 48));
    tipEllipse(c, x, C + 26.25f, 38.5f, 14.0f, CardColor::rgb8(10, 8, 6));
    // An arrow pointing down into the hole: dark outline, amber shaft, then a head whose tip at C
    // + 15.75 lies inside the dark ellipse, which begins at C + 12.25.
    tipCapsule(c, x, C - 38.5f, x, C, 5.25f, kTipDark, 0.85f);
    tipCapsule(c, x, C - 38.5f, x, C, 3.15f, kTipAmber);
    tipTriangle(c, x, C + 15.75f, 98.0f, C - 1.75f, 126.0f, C - 1.75f, kTipAmber);
}

void paintCaptain(CardCanvas& c, float x, float K, const CardColor& colour) {
    // The antenna's foot at K - 3.125 lies below the top of the helmet's dark disc (K - 7.8125),
    // so the antenna must be drawn before the helmet to look planted behind it.
    tipCapsule(c, x, K - 3.125f, x, K - 28.125f, 1.875f, CardColor::rgb8(201, 206, 214));
    tipDisc(c, x, K - 31.25f, 6.5625f, kTipDark, 0.9f);
    tipDisc(c, x, K - 31.25f, 5.0f, colour);
    tipDisc(c, x, K + 12.5f, 20.3125f, kTipDark, 0.9f);
    const CardDisc helmet{x, K + 12.5f, 17.96875f};
    const CardColor top = CardColor::rgb8(230, 242, 255), bottom = CardColor::rgb8(143, 169, 201);
    // The blend runs from K - 6.25 to K + 31.25, slightly more than the helmet's own height, so
    // inside the helmet it stays between about 0.02 and 0.98.
    paintShadedShape(
        c, boxAround(helmet.cx, helmet.cy, helmet.radius), 0.95f,
        [&](float px, float py) { return discDistance(px, py, helmet); },
        [&](float, float py) { return lerpCardColour(top, bottom, (py - (K - 6.25f)) / 37.5f); });
    tipDisc(c, x - 4.6875f, K + 12.5f - 6.25f, 4.6875f, kTipWhite, 0.8f);
}

void paintCaptains(CardCanvas& c, const TipCardRequest& r, float C) {
    const float K = C - 12.0f;
    paintCaptain(c, kTipWellX - 26.5625f, K, kTipRed);
    paintCaptain(c, kTipWellX + 26.5625f, K, kTipBlue);
    const float amber[3] = {kTipAmber.r, kTipAmber.g, kTipAmber.b};
    // Angles run clockwise on screen, so 207 to 333 degrees is the upper arc and the next call's
    // 27 to 153 the lower one. Their ends reach over both helmets, so they come after the
    // captains.
    strokeArc(c, kTipWellX, K + 15.625f, 12.5f, 3.75f, 207.0f * kTipDegrees, 333.0f * kTipDegrees, amber);
    strokeArc(c, kTipWellX, K + 15.625f, 12.5f, 3.75f, 27.0f * kTipDegrees, 153.0f * kTipDegrees, amber);
    paintTipChip(c, r.tipControl, C + 44.0f);
}

void paintColourWheel(CardCanvas& c, float C) {
    paintStickIcon(c, kTipWellX, C - 8.0f, 96.0f, 0, true, false);
    tipDisc(c, 82.0f, C + 44.0f, 7.0f, kTipRed);
    tipDisc(c, 112.0f, C + 48.0f, 7.0f, kTipYellow);
    tipDisc(c, 142.0f, C + 44.0f, 7.0f, kTipBlue);
}

void paintSunset(CardCanvas& c, float C) {
    const float x = kTipWellX, horizon = C + 14.0f;
    // Seven rays, 30 degrees apart, from 180 (left) through 270 (straight up, k = 3) to 360
    // (right). They start 38.5 from the centre, clear of the sun's radius of 29.75.
    for (int k = 0; k <= 6; ++k) {
        const float a = (180.0f + 30.0f * float(k)) * kTipDegrees, cs = std::cos(a), sn = std::sin(a);
        tipCapsule(c, x + 38.5f * cs, horizon + 38.5f * sn, x + 50.75f * cs, horizon + 50.75f * sn, 2.625f, kTipSunRay);
    }
    const CardDisc sun{x, horizon, 29.75f};
    const CardColor top = CardColor::rgb8(255, 216, 106), bottom = CardColor::rgb8(240, 122, 46);
    // Taking the larger of the disc's distance and py - horizon keeps just the part inside both,
    // the half disc above the horizon. The colour runs from 0 at the sun's top, C - 15.75, to 1 at
    // the horizon.
    paintShadedShape(
        c, {80.0f, horizon - sun.radius, 144.0f, horizon}, 1.0f,
        [&](float px, float py) { return std::max(discDistance(px, py, sun), py - horizon); },
        [&](float, float py) { return lerpCardColour(top, bottom, (py - (C - 15.75f)) / 29.75f); });
    // Its upper edge, C + 13.475, lies just above the horizon at C + 14, so it must follow the sun
    // to cover the flat cut.
    tipCapsule(c, 59.5f, C + 15.75f, 164.5f, C + 15.75f, 2.275f, kTipSunRay);
    const CardColor water = CardColor::rgb8(154, 106, 60);
    tipCapsule(c, 73.5f, C + 28.0f, 150.5f, C + 28.0f, 1.75f, water, 0.8f);
    tipCapsule(c, 91.0f, C + 38.5f, 133.0f, C + 38.5f, 1.75f, water, 0.6f);
}

void paintRadar(CardCanvas& c, const TipCardRequest& r, float C) {
    const float x = kTipWellX, K = C - 12.0f;
    tipDisc(c, x, K, 40.5f, kTipDark, 0.9f);
    tipDisc(c, x, K, 37.5f, CardColor::rgb8(16, 48, 30));
    // Rings and cross lines are faint and drawn before the sweep, dots and marker, which therefore
    // stay clear on top. The cross spans 112 ± 37.5, the width of the green disc.
    for (const float radius : {24.0f, 12.0f})
        paintRing(c, boxAround(x, K, radius + 1.0f), 0.45f, {x, K, radius, 1.2f}, kTipGreen);
    tipCapsule(c, 74.5f, K, 149.5f, K, 0.6f, kTipGreen, 0.35f);
    tipCapsule(c, x, K - 37.5f, x, K + 37.5f, 0.6f, kTipGreen, 0.35f);
    // The sweep goes 25.5 right and 25.5 up, about 36 long at 45 degrees, so it ends near the rim
    // of the 37.5 disc.
    tipCapsule(c, x, K, 137.5f, K - 25.5f, 1.65f, kTipGreen, 0.9f);
    tipDisc(c, 95.5f, K - 12.0f, 4.5f, kTipRed);
    tipDisc(c, 103.0f, K + 18.0f, 4.5f, kTipYellow);
    tipDisc(c, 131.5f, K + 13.5f, 4.5f, kTipBlue);
    tipTriangle(c, 118.0f, K - 24.0f, 110.5f, K - 10.5f, 125.5f, K - 10.5f, kTipWhite);
    paintTipChip(c, r.tipControl, C + 46.0f);
}

// C is the well's middle row. An unknown picture number draws nothing and leaves the rest of the
// card unchanged.
void paintTipPicture(CardCanvas& c, const TipCardRequest& r, float C) {
    switch (r.picture) {
    case kTipControllerPart:
        paintControllerPicture(c, kTipWellX, C + 4.0f, 104.0f, r.hand == 1, r.part, HoldMark::No, r.family);
        break;
    case kTipOnion: paintOnion(c, C); break;
    case kTipCave: paintCave(c, C); break;
    case kTipCaptains: paintCaptains(c, r, C); break;
    case kTipWatch: paintWatchIcon(c, kTipWellX, C, 112.0f); break;
    case kTipColourWheel: paintColourWheel(c, C); break;
    case kTipSunset: paintSunset(c, C); break;
    case kTipRadar: paintRadar(c, r, C); break;
    default: break;
    }
}

} // namespace

CardImage bw_comfort_build_tip_card(const TipCardRequest& r) {
    // Declared first, so it is destroyed last and spans the lifetime of the wrapped lines and the
    // canvas.
    PcHostHeapScope heap;
    const std::vector<std::string> lines = bw_comfort_wrap_text(r.text, 30.0f, 504.0f);
    // Up to two lines keep the minimum of 160 (2 lines need 142). Three lines give 182, so the
    // card is 368 high and the picture's centre row is 34 + 91 = 125.
    const float block = std::max(160.0f, 40.0f * float(lines.size()) + 62.0f);
    const int32_t height = int32_t(block + 186.0f);
    CardCanvas c(kTipWidth, height);
    paintCardBackground(c, kTipWidth, height);
    paintInsetPanel(c, 28.0f, 198.0f, block + 28.0f, true);
    paintTipPicture(c, r, 34.0f + block * 0.5f);
    bw_comfort_draw_text(c, r.title.c_str(), 216.0f, 78.0f, 44.0f, kTipGold, 0.0f, 2.2f);
    // The last line's y equals the panel's block + 28: with three lines both are 210. Changing the
    // 40 step or the 62 in block means changing the other places that use them.
    for (size_t k = 0; k < lines.size(); ++k)
        bw_comfort_draw_text(c, lines[k].c_str(), 216.0f, 130.0f + 40.0f * float(k), 30.0f, kTipLight, 0.0f, 2.0f);
    CardImage rects;
    // Starts at block + 54, 26 below the last text line's y once the text sets the height. The row
    // gets rects to fill, so it must run before the canvas and rects are joined into the result.
    bw_comfort_draw_confirm_row(c, rects, float(height - 132), "got it", r.confirmButton, r.confirmButtonAlt,
                                "Hold it 1 s: no more tips");
    return bw_comfort_canvas_to_card(c, rects);
}
