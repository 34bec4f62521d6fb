// The watch's software canvas: anti-aliased discs, rings and rounded boxes by
// signed distance, a picture drawer that scales, rotates, tints and fades the
// watch art with bilinear sampling, and the pieces both faces share (numbers
// in digit pictures, the day badge, the count panel, portraits, health dials,
// the microphone badge) and the glove's colour mark.
//
// Everything is premultiplied RGBA8, rows from the top, blended source-over,
// so the finished face is drawn with one and one-minus-source-alpha. Pixel
// centres lie at integer + 0.5; a coverage of 0.002 or less leaves a pixel
// alone; every shape clips to the canvas and visits only its bounding box.
#pragma once

#include <cstdint>
#include <vector>

#include "pc_port/watch/watch_art.h"

struct WatchCanvas {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels; // width x height x 4
};

WatchCanvas bw_watch_make_canvas(int32_t width, int32_t height);

// A colour of three floats 0..1.
struct WatchRgb {
    float r = 1, g = 1, b = 1;
};
// (R, G, B) on the 0..255 scale.
constexpr WatchRgb bw_watch_rgb(float r, float g, float b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }

// How a picture is coloured.
struct WatchPaint {
    WatchRgb tint{1, 1, 1};
    bool twoTone = false; // the picture's red chooses between dark and light
    WatchRgb dark{0, 0, 0};
    WatchRgb light{1, 1, 1};
    float grey = 0;    // 0..1, pulled toward the grey value
    float opacity = 1; // 0..1
};

// Picture indices of the watch art that the faces draw.
enum WatchArtIndex : int {
    kArtDigit0 = 0,
    kArtTimes = 10,
    kArtSlash = 11,
    kArtCountPanel = 12,
    kArtDayBadge = 13,
    kArtFloorBadge = 14,
    kArtSphere = 15,
    kArtPinch = 16,
    kArtPortraitKestor = 17,
    kArtBaseKestor = 20,
    kArtNoZibbi = 23,
    kArtZibbiFirst = 24, // by colour (blue, red, yellow, purple, white, Gloamlet), each leaf, bud, flower
    kArtZibbiLast = 41,
    kArtSun = 42,
    kArtSunGlow = 44,
    kArtDotSmall = 45,
    kArtDotLarge = 46,
    kArtCoin = 47,
    kArtSprayBottle = 48,
    kArtSprayLiquid = 49,
    kArtGaugeBase = 50,
    kArtGaugeScale = 51,
    kArtGaugeNeedle = 52,
    kArtLetterF = 54,
    kArtLetterI = 55,
    kArtLetterN = 56,
    kArtLetterA = 57,
    kArtLetterL = 58,
    kArtLetterR = 59,
    kArtLetterO = 60,
    kArtBadgeDigit0 = 61,
};

// One coverage blended in a colour: a = min(coverage, 1).
void bw_watch_blend(WatchCanvas& canvas, int32_t x, int32_t y, float coverage, WatchRgb colour);

void bw_watch_fill_disc(WatchCanvas& canvas, float cx, float cy, float radius, WatchRgb colour, float opacity);
void bw_watch_fill_rounded_box(WatchCanvas& canvas, float left, float top, float right, float bottom, float radius,
                               WatchRgb colour, float opacity);
// A band of half width `halfWidth` around a circle.
void bw_watch_fill_ring(WatchCanvas& canvas, float cx, float cy, float radius, float halfWidth, WatchRgb colour,
                        float opacity);
// A stroke with round ends between two points.
void bw_watch_fill_stadium(WatchCanvas& canvas, float x0, float y0, float x1, float y1, float radius, WatchRgb colour,
                           float opacity);

// The picture's bilinear sample at (u, v) in picture pixels, RGBA 0..1
// (premultiplied); texels outside count as nothing.
struct WatchSample {
    float r = 0, g = 0, b = 0, a = 0;
};
WatchSample bw_watch_sample_picture(const WatchPicture& picture, float u, float v);

// Draws a picture centred at (cx, cy), `anchor` of its height above that
// point, turned clockwise by `angle` degrees.
void bw_watch_draw_picture(WatchCanvas& canvas, const WatchPicture* picture, float cx, float cy, float width,
                           float height, const WatchPaint& paint, float angle = 0, float anchor = 0.5f);

enum class WatchAlign : int { left = -1, right = 1 };
void bw_watch_draw_digits(WatchCanvas& canvas, int32_t value, float x, float y, float size, WatchAlign align,
                          const WatchPaint& paint);
void bw_watch_draw_day_badge(WatchCanvas& canvas, const WatchPicture* badge, float width, float height, int32_t value,
                             float digitSize);
void bw_watch_draw_count_panel(WatchCanvas& canvas, float x, float y, float width, float height, int32_t value,
                               float digitSize);
enum class WatchDown : bool { no = false, yes = true };
void bw_watch_draw_portrait(WatchCanvas& canvas, int32_t model, float cx, float cy, float size, WatchDown down);
void bw_watch_draw_health_ring(WatchCanvas& canvas, float cx, float cy, float size, int32_t percent, WatchDown down);
void bw_watch_draw_mic_badge(WatchCanvas& canvas, int32_t state);

inline constexpr int32_t kWatchMarkSize = 96;
// The glove's 96 x 96 colour mark for 0xRRGGBBAA (alpha ignored); replaces
// `out`'s contents.
void bw_watch_paint_colour_mark(uint32_t colour, std::vector<uint8_t>& out);
