/*
 * Paints a WatchFaceState into a 768 x 960 canvas in one of two designs: one made from the loaded
 * art pictures, one from plain shapes and text. bw_watch_paint_face chooses the design, and both
 * start from a copy of a background that is built once and kept. The changing parts are then drawn
 * over it in a fixed order, later ones covering earlier ones. The helpers read the state and draw
 * to the canvas they are given; the shared data are the two backgrounds and the list of sun arc
 * pixels, each guarded by its own once_flag.
 */
#include "pc_port/watch/watch_faces.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "pc_port/watch/watch_font.h"

namespace {

constexpr float kFacePi = 3.1415927f;
// Serves as both x and y: the dial fills the upper 768 x 768 square, and the spray controls lie in
// the lower part of the canvas.
constexpr float kCentre = 384;
// Pixels covered this little or less are skipped, both for the track and for the gold drawn over
// it.
constexpr float kFloorCoverage = 0.002f;

// One pixel of the sun arc's track.
struct ArcPixel {
    // Unpacked again in artSun by remainder and division: column 384 of row 66 is 66 x 768 + 384 =
    // 51072.
    int32_t index; // row x 768 + column
    float angle;   // radians, pi at the left end
    float coverage;
};

// The backgrounds and the arc list, built once by whichever face is painted
// first; never destroyed.
struct FaceBackgrounds {
    // Separate flags, so painting the plain face does not build the art background, whose dots
    // need the art pictures.
    std::once_flag artOnce, plainOnce, arcOnce;
    WatchCanvas art, plain;
    std::vector<ArcPixel> arc;
};

FaceBackgrounds& backgrounds() {
    static FaceBackgrounds* b = new FaceBackgrounds;
    return *b;
}

const WatchPicture* pic(int index) { return bw_watch_art_picture(index); }

WatchPaint paintOf(WatchRgb tint, float opacity, float grey = 0) {
    WatchPaint p;
    p.tint = tint;
    p.opacity = opacity;
    p.grey = grey;
    return p;
}

// ---- shared background ----

void drawBezelAndDial(WatchCanvas& c) {
    // The loop bounds just enclose the disc of radius 380 around (384, 384); distances are
    // measured from pixel centres, hence the 0.5.
    for (int32_t y = 3; y <= 765; ++y) {
        for (int32_t x = 3; x <= 765; ++x) {
            const float dx = float(x) + 0.5f - kCentre, dy = float(y) + 0.5f - kCentre, d = std::hypot(dx, dy);
            // Lights the bezel from the upper left: p is 1 in that direction and 0 at the lower
            // right, so red runs from 0.71 down to 0.29. The max keeps the divisor at 1 for the
            // four middle pixels, whose d is about 0.71.
            const float p = 0.5f + 0.5f * 0.7071f * (-dx - dy) / std::max(1.0f, d);
            const WatchRgb shade{0.2901961f + 0.42352942f * p, 0.32156864f + 0.42352942f * p,
                                 0.3647059f + 0.41960785f * p};
            // Gives a soft edge one pixel wide: full coverage up to d = 379.5, a half at 380, none
            // from 380.5.
            bw_watch_blend(c, x, y, std::clamp(0.5f - (d - 380), 0.0f, 1.0f), shade);
        }
    }
    for (int32_t y = 21; y <= 747; ++y) {
        for (int32_t x = 21; x <= 747; ++x) {
            const float d = std::hypot(float(x) + 0.5f - kCentre, float(y) + 0.5f - kCentre);
            // The dial darkens from its centre, q = 0, to its rim, q = 1. Drawn over the bezel
            // disc, it leaves an 18-pixel ring of bezel showing.
            const float q = std::min(1.0f, d / 362);
            const WatchRgb dial{0.101960786f - 0.047058824f * q, 0.14901961f - 0.06666667f * q,
                                0.21176471f - 0.086274505f * q};
            bw_watch_blend(c, x, y, std::clamp(0.5f - (d - 362), 0.0f, 1.0f), dial);
        }
    }
    bw_watch_fill_ring(c, kCentre, kCentre, 361, 1, bw_watch_rgb(5, 8, 12), 0.8f);
}

// The track's coverage at a pixel: the ring's band over the upper half,
// fading out over the centre line.
float trackCoverage(int32_t x, int32_t y, float* angle) {
    // h is the height above the centre line and w the distance right of it, so the angle is pi at
    // the left end, pi/2 at the top and 0 at the right.
    const float h = kCentre - (float(y) + 0.5f), w = float(x) + 0.5f - kCentre;
    *angle = std::atan2(h, w);
    // The band is 18 pixels wide about radius 318: coverage is 1 on the middle line, a half at 327
    // and 0 from 327.5.
    const float band = std::clamp(0.5f - (std::fabs(std::hypot(w, h) - 318) - 9), 0.0f, 1.0f);
    // Cuts the ring at the centre line: row 383 has h = 0.5 and keeps its coverage, row 384 has h
    // = -0.5 and gets 0.
    return band * std::clamp(h + 0.5f, 0.0f, 1.0f);
}

void drawTrack(WatchCanvas& c) {
    for (int32_t y = 56; y <= 385; ++y)
        for (int32_t x = 56; x <= 712; ++x) {
            float angle = 0;
            const float cov = trackCoverage(x, y, &angle);
            if (cov > kFloorCoverage) bw_watch_blend(c, x, y, cov, bw_watch_rgb(44, 58, 78));
        }
}

// Kept as a list because the gold part of the arc changes with the sun, and this saves working out
// the distance and angle of the whole box at each painting. It scans the same box as drawTrack, so
// the gold falls exactly on the track.
const std::vector<ArcPixel>& arcPixels() {
    FaceBackgrounds& b = backgrounds();
    std::call_once(b.arcOnce, [&b] {
        for (int32_t y = 56; y <= 385; ++y)
            for (int32_t x = 56; x <= 712; ++x) {
                float angle = 0;
                const float cov = trackCoverage(x, y, &angle);
                if (cov > 0) b.arc.push_back({y * kWatchFaceWidth + x, angle, cov});
            }
    });
    return b.arc;
}

// Spreads 6 to 18 o'clock over the half circle: 6 gives pi, 9 gives 0.75 pi, 12 gives pi/2 and 18
// gives 0.
float hourAngle(int hour) { return (1 - float(hour - 6) / 12) * kFacePi; }

const WatchCanvas& artBackground() {
    FaceBackgrounds& b = backgrounds();
    // The dot pictures are baked in by the first call and not drawn again, so that call must come
    // after the art has loaded; bw_watch_paint_face tests this before choosing the art face.
    std::call_once(b.artOnce, [&b] {
        b.art = bw_watch_make_canvas(kWatchFaceWidth, kWatchFaceHeight);
        drawBezelAndDial(b.art);
        drawTrack(b.art);
        for (int hour = 6; hour <= 18; ++hour) {
            // sin is subtracted because rows count downwards: 12 o'clock lands at (384, 100).
            const float a = hourAngle(hour), x = kCentre + 284 * std::cos(a), y = kCentre - 284 * std::sin(a);
            const bool large = hour == 6 || hour == 12 || hour == 18;
            bw_watch_draw_picture(b.art, pic(large ? kArtDotLarge : kArtDotSmall), x, y, large ? 26.0f : 18.0f,
                                  large ? 26.0f : 18.0f, paintOf({1, 1, 1}, large ? 1.0f : 0.9f));
        }
    });
    return b.art;
}

// Uses shapes alone, so it can be built before any art is there. Only the noon dot is larger here,
// unlike the three large dots of the art face.
const WatchCanvas& plainBackground() {
    FaceBackgrounds& b = backgrounds();
    std::call_once(b.plainOnce, [&b] {
        b.plain = bw_watch_make_canvas(kWatchFaceWidth, kWatchFaceHeight);
        drawBezelAndDial(b.plain);
        drawTrack(b.plain);
        for (int hour = 6; hour <= 18; ++hour) {
            const float a = hourAngle(hour);
            bw_watch_fill_disc(b.plain, kCentre + 288 * std::cos(a), kCentre - 288 * std::sin(a),
                               hour == 12 ? 5.0f : 3.5f, bw_watch_rgb(82, 98, 122), 1);
        }
        bw_watch_fill_stadium(b.plain, 175.5f, 366.5f, 592.5f, 366.5f, 1.5f, bw_watch_rgb(44, 58, 78), 1);
    });
    return b.plain;
}

// ---- art face ----

void artSun(WatchCanvas& f, const WatchFaceState& s) {
    // Track pixels from the left end up to this angle turn gold. At sun 0 that is none of them, at
    // 300 the left half, at 600 the whole track.
    const float a = bw_watch_sun_angle(s.sun);
    // The cave colour is the same gold at 55 percent: 244 x 0.55 = 134.2.
    const WatchRgb gold = s.inCave ? bw_watch_rgb(134.2f, 106.7f, 42.9f) : bw_watch_rgb(244, 194, 78);
    for (const ArcPixel& p : arcPixels())
        if (p.angle >= a && p.coverage > kFloorCoverage)
            bw_watch_blend(f, p.index % kWatchFaceWidth, p.index / kWatchFaceWidth, std::min(p.coverage, 1.0f), gold);
    // Radius 318 is the middle line of the track, so the sun rides on the end of the gold; at 300
    // it stands at (384, 66).
    const float x = kCentre + 318 * std::cos(a), y = kCentre - 318 * std::sin(a);
    const WatchPaint sun = s.inCave ? paintOf({1, 1, 1}, 0.7f, 0.85f) : WatchPaint{};
    bw_watch_draw_picture(f, pic(kArtSunGlow), x, y, 104, 104, sun);
    bw_watch_draw_picture(f, pic(kArtSun), x, y, 88, 88, sun);
}

void artTopBadge(WatchCanvas& f, const WatchFaceState& s) {
    // The last floor takes precedence over the floor number. Both words have five letters and
    // share the columns, which lie 39 apart around the centre.
    if (s.inCave && s.lastFloor) {
        const float xs[5] = {306, 345, 384, 423, 462};
        const int finalWord[5] = {kArtLetterF, kArtLetterI, kArtLetterN, kArtLetterA, kArtLetterL};
        const int floorWord[5] = {kArtLetterF, kArtLetterL, kArtLetterO, kArtLetterO, kArtLetterR};
        for (int i = 0; i < 5; ++i) {
            bw_watch_draw_picture(f, pic(finalWord[i]), xs[i], 170, 50, 50, WatchPaint{});
            bw_watch_draw_picture(f, pic(floorWord[i]), xs[i], 222, 50, 50, WatchPaint{});
        }
    } else if (s.inCave) {
        bw_watch_draw_day_badge(f, pic(kArtFloorBadge), 156, 136, s.caveFloor, 70);
    } else {
        bw_watch_draw_day_badge(f, pic(kArtDayBadge), 120, 140, s.day, 72);
    }
}

void artTextLine(WatchCanvas& f, const WatchFaceState& s) {
    if (s.inCave && s.caveMoney >= 0) {
        const std::string text = std::to_string(s.caveMoney);
        // The coin and the number are centred as one block, with 56 for the coin and its gap. For
        // a text width of 100, q is 306: the coin is centred at 329 and the text runs from 362 to
        // 462, so the block's middle is 384.
        const float w = bw_watch_text_width(text, 62), q = kCentre - (w + 56) / 2;
        bw_watch_draw_picture(f, pic(kArtCoin), q + 23, 307.68f, 46, 46, WatchPaint{});
        bw_watch_draw_text(f, text, q + 56, 330, 62, {1, 1, 1}, 1);
        return;
    }
    // Reached on the surface, and also in a cave when the money is negative; the clock is then
    // grey-blue rather than white.
    const WatchClockText clock = bw_watch_clock_text(s.clockMinutes);
    // Time, gap of 8 and suffix are measured together so that the pair is centred; the pen
    // position returned by the first text places the second.
    const float x = kCentre - (bw_watch_text_width(clock.time, 62) + 8 + bw_watch_text_width(clock.suffix, 28)) / 2;
    const float pen = bw_watch_draw_text(f, clock.time, x, 330, 62, s.inCave ? kWatchGreyBlue : WatchRgb{1, 1, 1}, 1);
    bw_watch_draw_text_grey(f, clock.suffix, pen + 8, 330, 28);
}

WatchDown downOf(int32_t flag) { return flag ? WatchDown::yes : WatchDown::no; }

void artCaptains(WatchCanvas& f, const WatchFaceState& s) {
    // The active captain takes the large place on the left and the other the small one on the
    // right, so the two change places when control switches. plainCaptain keeps fixed places
    // instead.
    const int a = s.activeCaptain ? 1 : 0, o = 1 - a;
    bw_watch_draw_portrait(f, s.model[a], 196, 436, 112, downOf(s.down[a]));
    bw_watch_draw_health_ring(f, 300, 446, 88, s.health[a], downOf(s.down[a]));
    // The red mark goes over the portrait of the active captain alone, when not down and below
    // half health: 49 shows it, 50 does not.
    if (!s.down[a] && s.health[a] < 50)
        bw_watch_draw_picture(f, pic(kArtPinch), 196, 436, 150, 150, paintOf({1, 0, 0}, 0.9f));
    bw_watch_draw_portrait(f, s.model[o], 574, 432, 82, downOf(s.down[o]));
    bw_watch_draw_health_ring(f, 652, 440, 62, s.health[o], downOf(s.down[o]));
}

void artGauge(WatchCanvas& f, const WatchFaceState& s) {
    if (!s.detectorOwned) return;
    struct Look {
        WatchRgb base, scale, needle;
    };
    const Look looks[3] = {
        {bw_watch_rgb(58, 74, 94), {1, 1, 1}, {1, 1, 1}},
        {bw_watch_rgb(90, 96, 104), bw_watch_rgb(154, 160, 168), bw_watch_rgb(160, 166, 174)},
        {bw_watch_rgb(122, 58, 112), bw_watch_rgb(255, 112, 216), {1, 1, 1}},
    };
    // gaugeMode picks the row: normal, no treasure left, disturbed. The clamp keeps any other
    // value inside the array.
    const Look& look = looks[std::clamp(s.gaugeMode, 0, 2)];
    WatchPaint base;
    base.twoTone = true;
    base.dark = bw_watch_rgb(28, 34, 43);
    base.light = look.base;
    bw_watch_draw_picture(f, pic(kArtGaugeBase), 437, 446, 132, 82.5f, base);
    bw_watch_draw_picture(f, pic(kArtGaugeScale), 437, 437.75f, 132, 57.75f, paintOf(look.scale, 1));
    bw_watch_draw_picture(f, pic(kArtGaugeNeedle), 437, 477.35f, 19.8f, 78.375f, paintOf(look.needle, 1),
                          float(s.needle), 0.97f);
    // Comes last, at the same point the needle is placed at, so the disc lies over the needle.
    bw_watch_fill_disc(f, 437, 477.35f, 4.62f, bw_watch_rgb(232, 236, 240), 1);
}

void artCounts(WatchCanvas& f, const WatchFaceState& s) {
    bw_watch_draw_picture(f, pic(bw_watch_next_zibbi_picture(s.nextZibbi)), 148, 596, 96, 96, WatchPaint{});
    bw_watch_draw_picture(f, pic(kArtTimes), 210, 610, 34, 34, WatchPaint{});
    bw_watch_draw_count_panel(f, 296, 598, 128, 70, s.squad, 44);
    bw_watch_draw_picture(f, pic(kArtSlash), 374, 606, 30, 36, WatchPaint{});
    bw_watch_draw_count_panel(f, 446, 600, 104, 58, s.field, 36);
    bw_watch_draw_picture(f, pic(kArtSlash), 512, 606, 30, 36, WatchPaint{});
    bw_watch_draw_count_panel(f, 580, 600, 104, 58, s.total, 36);
    // The labels repeat the x of their panels, 296, 446 and 580; moving a panel means changing its
    // label here too.
    bw_watch_draw_text_grey(f, "Squad", bw_watch_centred_x("Squad", 296, 22), 662, 22);
    bw_watch_draw_text_grey(f, "Field", bw_watch_centred_x("Field", 446, 22), 660, 22);
    bw_watch_draw_text_grey(f, "Total", bw_watch_centred_x("Total", 580, 22), 660, 22);
}

void artSprayPanel(WatchCanvas& f, const WatchFaceState& s, int which) {
    // Both panels share one layout; the bitter one is the spicy one moved 280 pixels to the right.
    const float dx = which ? 280.0f : 0.0f;
    const int32_t count = s.sprays[which];
    const bool pressed = s.sprayPressed[which] != 0, some = count >= 1;
    const WatchRgb panel = pressed ? bw_watch_rgb(58, 74, 96) : bw_watch_rgb(24, 34, 48);
    const WatchRgb border = pressed ? WatchRgb{1, 1, 1}
                            : some  ? bw_watch_rgb(230, 233, 238)
                                    : bw_watch_rgb(106, 114, 124);
    const float borderOpacity = some ? 0.9f : 0.6f;
    bw_watch_fill_rounded_box(f, 126 + dx, 806, 362 + dx, 938, 66, {0, 0, 0}, 0.35f);
    bw_watch_fill_rounded_box(f, 126 + dx, 800, 362 + dx, 932, 66, panel, 0.97f);
    // The border is a full box, then covered by a box inset by 5 pixels, which leaves a 5-pixel
    // frame. The radius shrinks from 66 to 61 with it, so the frame keeps its width around the
    // corners.
    bw_watch_fill_rounded_box(f, 126 + dx, 800, 362 + dx, 932, 66, border, borderOpacity);
    bw_watch_fill_rounded_box(f, 131 + dx, 805, 357 + dx, 927, 61, panel, 1);
    const WatchRgb liquidTint = which ? bw_watch_rgb(138, 60, 216) : bw_watch_rgb(224, 40, 30);
    const WatchPaint liquid =
        some ? paintOf(liquidTint, s.spraysUsable ? 1.0f : 0.8f) : paintOf(liquidTint, 0.45f, 0.75f);
    // The liquid goes in before the bottle, so the bottle's picture lies over it. With none left,
    // both are faded and greyed.
    bw_watch_draw_picture(f, pic(kArtSprayLiquid), 186.22f + dx, 919.5f, 98.6667f, 148, liquid, 0, 0.902778f);
    bw_watch_draw_picture(f, pic(kArtSprayBottle), 184 + dx, 864, 106.56f, 159.84f,
                          some ? WatchPaint{} : paintOf({1, 1, 1}, 0.6f, 0.7f));
    const WatchPaint number = some ? WatchPaint{} : paintOf({1, 1, 1}, 0.55f, 0.6f);
    bw_watch_draw_picture(f, pic(kArtTimes), 246 + dx, 878, 36, 36, number);
    // Counts of two or more digits are drawn smaller, 50 instead of 58, to leave room for the
    // extra digit.
    bw_watch_draw_digits(f, count, 264 + dx, 870, count >= 10 ? 50.0f : 58.0f, WatchAlign::left, number);
}

// ---- plain face ----

void plainTitle(WatchCanvas& f, const WatchFaceState& s) {
    char text[32];
    // On the surface the day is the whole title; in a cave the sublevel takes its place and the
    // day moves to a smaller grey line below.
    if (!s.inCave) {
        std::snprintf(text, sizeof text, "Day %d", s.day);
        bw_watch_draw_text_cream(f, text, bw_watch_centred_x(text, kCentre, 60), 206, 60);
        return;
    }
    std::snprintf(text, sizeof text, "Sublevel %d", s.caveFloor);
    bw_watch_draw_text_cream(f, text, bw_watch_centred_x(text, kCentre, 52), 196, 52);
    std::snprintf(text, sizeof text, "Day %d", s.day);
    bw_watch_draw_text_grey(f, text, bw_watch_centred_x(text, kCentre, 32), 236, 32);
}

void plainCaptain(WatchCanvas& f, const WatchFaceState& s, int slot) {
    // Model 2 matters for the second slot alone, where it changes the name and colour; the longer
    // name is also drawn at 40 instead of 46.
    const bool president = slot == 1 && s.model[1] == 2;
    const char* name = slot == 0 ? "Kestor" : president ? "President" : "Wemmet";
    const WatchRgb colour = slot == 0   ? bw_watch_rgb(255, 112, 94)
                            : president ? bw_watch_rgb(242, 193, 78)
                                        : bw_watch_rgb(104, 169, 255);
    const float centre = slot == 0 ? 234.0f : 534.0f, left = slot == 0 ? 106.0f : 406.0f;
    const bool active = (s.activeCaptain ? 1 : 0) == slot, down = s.down[slot] != 0;
    if (active) {
        bw_watch_fill_rounded_box(f, left, 386, left + 256, 500, 22, bw_watch_rgb(29, 42, 59), 1);
        bw_watch_fill_rounded_box(f, centre - 26, 386, centre + 26, 392, 3, colour, 0.9f);
    }
    const float size = president ? 40.0f : 46.0f;
    bw_watch_draw_text(f, name, bw_watch_centred_x(name, centre, size), 444, size, colour,
                       down     ? 0.45f
                       : active ? 1.0f
                                : 0.8f);
    bw_watch_fill_rounded_box(f, centre - 102, 460, centre + 102, 484, 12, bw_watch_rgb(38, 51, 70), 1);
    // A downed captain gets the word on the empty bar and no health fill, whatever the health
    // value says.
    if (down) {
        bw_watch_draw_text_grey(f, "Down", bw_watch_centred_x("Down", centre, 26), 482, 26);
        return;
    }
    const float h = std::min(1.0f, float(s.health[slot]) / 100.0f);
    if (h <= 0) return;
    // The limits themselves belong to the lower colour: 61 percent is green, 60 yellow, 30 red.
    const WatchRgb fill = h > 0.6f   ? bw_watch_rgb(98, 210, 108)
                          : h > 0.3f ? bw_watch_rgb(241, 200, 75)
                                     : bw_watch_rgb(239, 90, 74);
    // The full bar is 204 wide, so 50 percent fills 102. The minimum of 24 is twice the corner
    // radius, which keeps both ends round: 5 percent would be 10.2 and is drawn as 24.
    bw_watch_fill_rounded_box(f, centre - 102, 460, centre - 102 + std::max(24.0f, h * 204), 484, 12, fill, 1);
}

void plainCounts(WatchCanvas& f, const WatchFaceState& s) {
    // Centred by measured width, so the numbers stay over their labels as digits are added. A
    // negative squad shows as 0; field and total are printed as they come.
    const std::string squad = std::to_string(std::max(0, s.squad)), field = std::to_string(s.field),
                      total = std::to_string(s.total);
    bw_watch_draw_text(f, squad, bw_watch_centred_x(squad, 216, 92), 600, 92, {1, 1, 1}, 1);
    bw_watch_draw_text_cream(f, field, bw_watch_centred_x(field, 384, 68), 600, 68);
    bw_watch_draw_text_cream(f, total, bw_watch_centred_x(total, 552, 68), 600, 68);
    bw_watch_draw_text_grey(f, "Squad", bw_watch_centred_x("Squad", 216, 30), 644, 30);
    bw_watch_draw_text_grey(f, "Field", bw_watch_centred_x("Field", 384, 30), 644, 30);
    bw_watch_draw_text_grey(f, "Total", bw_watch_centred_x("Total", 552, 30), 644, 30);
}

void plainSprayButton(WatchCanvas& f, const WatchFaceState& s, int which) {
    const float x = which ? 524.0f : 244.0f;
    const int32_t count = std::max(0, s.sprays[which]);
    const bool pressed = s.sprayPressed[which] != 0;
    WatchRgb colour = count < 1 ? bw_watch_rgb(74, 80, 90)
                      : which   ? bw_watch_rgb(126, 85, 207)
                                : bw_watch_rgb(216, 69, 60);
    // Brightens by 35 percent and caps each channel at 1: a red of 0.85 would reach 1.15. This
    // also applies to the grey of an empty spray.
    if (pressed)
        colour = {std::min(1.0f, colour.r * 1.35f), std::min(1.0f, colour.g * 1.35f), std::min(1.0f, colour.b * 1.35f)};
    bw_watch_fill_disc(f, x, 872, 80, {0, 0, 0}, 0.35f);
    // Faded to 0.7 when there is spray but it cannot be used now; an empty one stays at full
    // opacity and is told apart by its grey.
    bw_watch_fill_disc(f, x, 866, 80, colour, count >= 1 && !s.spraysUsable ? 0.7f : 1.0f);
    bw_watch_fill_ring(f, x, 866, 77.5f, 2.5f, pressed ? WatchRgb{1, 1, 1} : bw_watch_rgb(230, 233, 238), 0.85f);
    const std::string number = std::to_string(count);
    bw_watch_draw_text(f, number, bw_watch_centred_x(number, x, 64), 880, 64, {1, 1, 1}, count > 0 ? 1.0f : 0.6f);
    const char* label = which ? "Bitter" : "Spicy";
    bw_watch_draw_text(f, label, bw_watch_centred_x(label, x, 26), 916, 26, bw_watch_rgb(246, 240, 255),
                       count >= 1 ? 0.95f : 0.55f);
}

// Copies the pixels, because the background is shared by later paintings and must not be drawn on.
void copyBackground(WatchCanvas& face, const WatchCanvas& background) {
    face.width = background.width;
    face.height = background.height;
    face.pixels = background.pixels;
}

} // namespace

WatchClockText bw_watch_clock_text(int32_t minutes) {
    const int32_t m = std::max(0, minutes);
    // Whole days drop out and hour 0 is written as 12: 0 gives 12:00 AM, 750 gives 12:30 PM, 1445
    // gives 12:05 AM. Negative minutes count as 0.
    const int32_t hour = (m / 60) % 24;
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", hour % 12 == 0 ? 12 : hour % 12, m % 60);
    return {text, hour > 11 ? "PM" : "AM"};
}

// Relies on the Zibbi pictures following kArtNoZibbi in code order: colour 2 at leaf stage 1 is
// code 2 x 3 + 1 + 1 = 8, the eighth picture after it. Codes from 18 up give the last one.
int bw_watch_next_zibbi_picture(int32_t code) {
    if (code < 1) return kArtNoZibbi;
    if (code >= 18) return kArtZibbiLast;
    return kArtNoZibbi + code;
}

// The same scale as hourAngle, so the sun lines up with the hour dots: 0 gives pi, 300 gives pi/2.
// Values outside 0..600 stop at the ends of the arc.
float bw_watch_sun_angle(int32_t sun) {
    const float n = float(sun) / 600;
    return n < 0 ? kFacePi : kFacePi * (1 - std::min(1.0f, n));
}

void bw_watch_paint_art_face(const WatchFaceState& s, WatchCanvas& face) {
    // Has to come first, as it replaces every pixel; the microphone badge comes last and lies on
    // top.
    copyBackground(face, artBackground());
    artSun(face, s);
    artTopBadge(face, s);
    artTextLine(face, s);
    artCaptains(face, s);
    artGauge(face, s);
    artCounts(face, s);
    artSprayPanel(face, s, 0);
    artSprayPanel(face, s, 1);
    if (s.micBadge) bw_watch_draw_mic_badge(face, s.micBadge);
}

// Shows no clock, sun, cave money, gauge or next Zibbi. Those values are still part of the state,
// so a change in them causes a repaint here as well.
void bw_watch_paint_plain_face(const WatchFaceState& s, WatchCanvas& face) {
    copyBackground(face, plainBackground());
    arcPixels();
    plainTitle(face, s);
    plainCaptain(face, s, 0);
    plainCaptain(face, s, 1);
    plainCounts(face, s);
    plainSprayButton(face, s, 0);
    plainSprayButton(face, s, 1);
    if (s.micBadge) bw_watch_draw_mic_badge(face, s.micBadge);
}

void bw_watch_paint_face(const WatchFaceState& state, std::vector<uint8_t>& out) {
    WatchCanvas face;
    // The request was made earlier on another thread, so the art is tested again at the moment of
    // painting; without it the plain face is drawn.
    if (state.artWanted && bw_watch_art_loaded())
        bw_watch_paint_art_face(state, face);
    else
        bw_watch_paint_plain_face(state, face);
    // Frees what out held, then hands it the canvas's buffer without copying a pixel. Pointers
    // into the old contents of out are invalid afterwards.
    std::vector<uint8_t>().swap(out);
    out.swap(face.pixels);
}
