#include "pc_port/watch/watch_canvas.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr float kWatchPi = 3.1415927f;
constexpr float kCoverageFloor = 0.002f;
constexpr float kInv255 = 1.0f / 255.0f;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The plain root: hypot's care for overflow costs more than a shape's pixel.
float planeDistance(float dx, float dy) { return std::sqrt(dx * dx + dy * dy); }

// The rows or columns a shape may touch: the integer parts of its bounds,
// held to the canvas.
struct Span {
    int32_t from, to; // inclusive
};
Span span(float lo, float hi, int32_t size) { return {std::max(0, int32_t(lo)), std::min(size - 1, int32_t(hi))}; }

uint8_t mixByte(uint8_t byte, float a, float add) {
    return uint8_t(std::min(255.0f, float(byte) * (1.0f - a) + add + 0.5f));
}

// Visits the box's pixels with a coverage function of the pixel centre.
template <typename Coverage>
void fillBox(WatchCanvas& canvas, float left, float top, float right, float bottom, WatchRgb colour, float opacity,
             Coverage coverage) {
    const Span rows = span(top, bottom, canvas.height), cols = span(left, right, canvas.width);
    for (int32_t y = rows.from; y <= rows.to; ++y)
        for (int32_t x = cols.from; x <= cols.to; ++x)
            bw_watch_blend(canvas, x, y, coverage(float(x) + 0.5f, float(y) + 0.5f) * opacity, colour);
}

// One coverage in one colour blended over any byte: the blend's sums made
// once for each of the 256 values a channel can hold, so a shape's solid
// inside costs a table look-up a channel. `drawn` is false where the blend
// leaves a pixel alone.
struct SolidBlend {
    bool drawn = false;
    uint8_t channel[4][256];
};

SolidBlend solidBlend(float coverage, WatchRgb colour) {
    SolidBlend s;
    s.drawn = coverage > kCoverageFloor;
    if (!s.drawn) return s;
    const float a = std::min(coverage, 1.0f);
    const float add[4] = {colour.r * 255.0f * a, colour.g * 255.0f * a, colour.b * 255.0f * a, a * 255.0f};
    for (int c = 0; c < 4; ++c)
        for (int byte = 0; byte < 256; ++byte) s.channel[c][byte] = mixByte(uint8_t(byte), a, add[c]);
    return s;
}

// Where a pixel lies against a shape: inside at full coverage, outside at
// none (far enough that rounding cannot matter), or on its fading edge.
enum class PixelPlace { inside, edge, outside };

// fillBox with the pixels `place` puts inside blended from one table and
// those outside left alone, as a coverage of 1 and of 0 blend; the edge's
// as fillBox blends them.
template <typename Place, typename Coverage>
void fillBoxByPlace(WatchCanvas& canvas, float left, float top, float right, float bottom, WatchRgb colour,
                    float opacity, Place place, Coverage coverage) {
    const SolidBlend inside = solidBlend(1.0f * opacity, colour);
    const Span rows = span(top, bottom, canvas.height), cols = span(left, right, canvas.width);
    for (int32_t y = rows.from; y <= rows.to; ++y) {
        uint8_t* row = canvas.pixels.data() + size_t(y) * size_t(canvas.width) * 4;
        for (int32_t x = cols.from; x <= cols.to; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            const PixelPlace at = place(px, py);
            if (at == PixelPlace::edge) {
                bw_watch_blend(canvas, x, y, coverage(px, py) * opacity, colour);
            } else if (at == PixelPlace::inside && inside.drawn) {
                uint8_t* p = row + size_t(x) * 4;
                for (int c = 0; c < 4; ++c) p[c] = inside.channel[c][p[c]];
            }
        }
    }
}

float roundedBoxDistance(float px, float py, float cx, float cy, float ex, float ey, float rr) {
    const float qx = std::fabs(px - cx) - ex, qy = std::fabs(py - cy) - ey;
    return std::min(std::max(qx, qy), 0.0f) +
           std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) + std::max(qy, 0.0f) * std::max(qy, 0.0f)) - rr;
}

const WatchPicture* art(int index) { return bw_watch_art_picture(index); }

WatchPaint tinted(WatchRgb tint, float opacity = 1, float grey = 0) {
    WatchPaint p;
    p.tint = tint;
    p.opacity = opacity;
    p.grey = grey;
    return p;
}

WatchRgb scaled(WatchRgb c, float k) {
    return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k)};
}
WatchRgb lightened(WatchRgb c) { return {c.r + (1 - c.r) * 0.66f, c.g + (1 - c.g) * 0.66f, c.b + (1 - c.b) * 0.66f}; }

// A portrait's pictures and colour by captain or creature model.
struct PortraitLook {
    int portrait;
    int base; // -1 none
    WatchRgb colour;
};
PortraitLook portraitLook(int32_t model) {
    switch (model) {
    case 0: return {kArtPortraitKestor, kArtBaseKestor, bw_watch_rgb(204, 45, 45)};
    case 1: return {kArtPortraitKestor + 1, kArtBaseKestor + 1, bw_watch_rgb(70, 124, 224)};
    case 2: return {kArtPortraitKestor + 2, kArtBaseKestor + 2, bw_watch_rgb(216, 175, 60)};
    case 4: return {30, -1, lightened(bw_watch_rgb(240, 208, 32))};
    case 5: return {24, -1, lightened(bw_watch_rgb(48, 112, 240))};
    case 6: return {33, -1, lightened(bw_watch_rgb(128, 64, 192))};
    case 7: return {36, -1, lightened(bw_watch_rgb(240, 240, 240))};
    default: break;
    }
    if (model >= 8) return {39, -1, lightened(bw_watch_rgb(208, 112, 64))};
    return {27, -1, lightened(bw_watch_rgb(232, 64, 48))}; // 3 and negative models
}

} // namespace

WatchCanvas bw_watch_make_canvas(int32_t width, int32_t height) {
    WatchCanvas c;
    c.width = std::max(0, width);
    c.height = std::max(0, height);
    c.pixels.assign(size_t(c.width) * size_t(c.height) * 4, 0);
    return c;
}

void bw_watch_blend(WatchCanvas& canvas, int32_t x, int32_t y, float coverage, WatchRgb colour) {
    if (coverage <= kCoverageFloor || x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) return;
    const float a = std::min(coverage, 1.0f);
    uint8_t* p = &canvas.pixels[(size_t(y) * size_t(canvas.width) + size_t(x)) * 4];
    p[0] = mixByte(p[0], a, colour.r * 255.0f * a);
    p[1] = mixByte(p[1], a, colour.g * 255.0f * a);
    p[2] = mixByte(p[2], a, colour.b * 255.0f * a);
    p[3] = mixByte(p[3], a, a * 255.0f);
}

void bw_watch_fill_disc(WatchCanvas& canvas, float cx, float cy, float radius, WatchRgb colour, float opacity) {
    // A whole pixel within the rim (distance at most radius - 1, coverage 1)
    // or beyond it (coverage 0), whatever the rounding, is told by the
    // squared distance alone; the rim's pixels take the root.
    const float inside = radius > 1.0f ? (radius - 1.0f) * (radius - 1.0f) : -1.0f;
    const float beyond = (radius + 1.0f) * (radius + 1.0f);
    fillBoxByPlace(
        canvas, cx - radius - 1, cy - radius - 1, cx + radius + 1, cy + radius + 1, colour, opacity,
        [&](float px, float py) {
            const float dx = px - cx, dy = py - cy, d2 = dx * dx + dy * dy;
            if (d2 < inside) return PixelPlace::inside;
            if (d2 > beyond) return PixelPlace::outside;
            return PixelPlace::edge;
        },
        [&](float px, float py) { return clamp01(0.5f - (planeDistance(px - cx, py - cy) - radius)); });
}

void bw_watch_fill_rounded_box(WatchCanvas& canvas, float left, float top, float right, float bottom, float radius,
                               WatchRgb colour, float opacity) {
    const float hx = (right - left) / 2, hy = (bottom - top) / 2;
    const float rr = std::min({hx, hy, radius});
    const float cx = left + hx, cy = top + hy, ex = hx - rr, ey = hy - rr;
    // Pixels deep inside the straight parts (distance at most -0.5) are full
    // without the distance's square root, all blended from one table: most
    // of a panel.
    const float innerX = std::min(ex, hx - 0.5f), innerY = std::min(ey, hy - 0.5f);
    // In a corner's square the squared distance from the arc's centre tells
    // a pixel a whole pixel and more beyond the arc (coverage 0 whatever the
    // rounding: left alone) or within it (full) without the root.
    const float far = (rr + 1.0f) * (rr + 1.0f);
    const float near = rr > 1.0f ? (rr - 1.0f) * (rr - 1.0f) : -1.0f;
    fillBoxByPlace(
        canvas, left - 1, top - 1, right + 1, bottom + 1, colour, opacity,
        [&](float px, float py) {
            const float ax = std::fabs(px - cx), ay = std::fabs(py - cy);
            if ((ax <= hx - 0.5f && ay <= innerY) || (ay <= hy - 0.5f && ax <= innerX)) return PixelPlace::inside;
            const float qx = ax - ex, qy = ay - ey;
            if (qx > 0.0f && qy > 0.0f) {
                const float q2 = qx * qx + qy * qy;
                if (q2 > far) return PixelPlace::outside;
                if (q2 < near) return PixelPlace::inside;
            }
            return PixelPlace::edge;
        },
        [&](float px, float py) { return clamp01(0.5f - roundedBoxDistance(px, py, cx, cy, ex, ey, rr)); });
}

void bw_watch_fill_ring(WatchCanvas& canvas, float cx, float cy, float radius, float halfWidth, WatchRgb colour,
                        float opacity) {
    const float reach = radius + halfWidth + 1;
    fillBox(canvas, cx - reach, cy - reach, cx + reach, cy + reach, colour, opacity, [&](float px, float py) {
        return clamp01(0.5f - (std::fabs(planeDistance(px - cx, py - cy) - radius) - halfWidth));
    });
}

void bw_watch_fill_stadium(WatchCanvas& canvas, float x0, float y0, float x1, float y1, float radius, WatchRgb colour,
                           float opacity) {
    const float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    fillBox(canvas, std::min(x0, x1) - radius - 1, std::min(y0, y1) - radius - 1, std::max(x0, x1) + radius + 1,
            std::max(y0, y1) + radius + 1, colour, opacity, [&](float px, float py) {
                const float t = len2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.0f, 1.0f) : 0.0f;
                return clamp01(0.5f - (planeDistance(px - (x0 + t * dx), py - (y0 + t * dy)) - radius));
            });
}

namespace {

// The sampler, inlined into the picture drawer's pixel loop.
[[gnu::always_inline]] inline WatchSample sampleBilinear(const WatchPicture& picture, float u, float v) {
    const float x = u - 0.5f, y = v - 0.5f;
    // floor() by truncation where the value is known not to be far below 0
    // (the drawer samples at most a texel and a half beyond the edge).
    const float fx0 = x >= -8 ? float(int32_t(x + 8) - 8) : std::floor(x);
    const float fy0 = y >= -8 ? float(int32_t(y + 8) - 8) : std::floor(y);
    const float fx = x - fx0, fy = y - fy0;
    const int32_t x0 = int32_t(fx0), y0 = int32_t(fy0);
    const float weights[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
    if (x0 >= 0 && y0 >= 0 && x0 + 1 < picture.width && y0 + 1 < picture.height) {
        // All four texels inside: the same sums without the bounds checks
        // (most samples of a face).
        const size_t stride = size_t(picture.width) * 4;
        const uint8_t* t0 = &picture.pixels[size_t(y0) * stride + size_t(x0) * 4];
        const uint8_t* t2 = t0 + stride;
        // Alpha first: a clear sample (most of a picture's box) needs no colour.
        if ((t0[3] | t0[7] | t2[3] | t2[7]) == 0) return {};
        float sum[4];
        for (int c = 0; c < 4; ++c)
            sum[c] = weights[0] * float(t0[c]) + weights[1] * float(t0[c + 4]) + weights[2] * float(t2[c]) +
                     weights[3] * float(t2[c + 4]);
        return {sum[0] * kInv255, sum[1] * kInv255, sum[2] * kInv255, sum[3] * kInv255};
    }
    const int32_t at[4][2] = {{x0, y0}, {x0 + 1, y0}, {x0, y0 + 1}, {x0 + 1, y0 + 1}};
    float sum[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const int32_t tx = at[i][0], ty = at[i][1];
        if (tx < 0 || ty < 0 || tx >= picture.width || ty >= picture.height) continue;
        const uint8_t* t = &picture.pixels[(size_t(ty) * size_t(picture.width) + size_t(tx)) * 4];
        for (int c = 0; c < 4; ++c) sum[c] += weights[i] * float(t[c]);
    }
    return {sum[0] * kInv255, sum[1] * kInv255, sum[2] * kInv255, sum[3] * kInv255};
}

// Where a sample (or the supersampler's four, spread by su and sv) can touch
// a texel that is not clear: u in (u0, u1), v in (v0, v1). A bilinear sample
// at u reads the texels at floor(u - 0.5) and the next.
struct InkBounds {
    float u0, u1, v0, v1;
};
InkBounds inkBounds(const WatchPicture& p, float su, float sv) {
    if (!p.inkMeasured) return {-1e30f, 1e30f, -1e30f, 1e30f};
    if (p.inkRight < p.inkLeft) return {0, 0, 0, 0}; // all clear: nothing passes
    return {float(p.inkLeft) - 0.5f - su, float(p.inkRight) + 1.5f + su, float(p.inkTop) - 0.5f - sv,
            float(p.inkBottom) + 1.5f + sv};
}

// An upright picture's pixel box cut to the columns and rows whose samples
// can reach ink (one pixel of slack; the per-pixel test still decides).
void narrowToInk(const InkBounds& ink, const WatchPicture& p, float cx, float cy, float width, float height,
                 float anchor, int32_t& x0, int32_t& x1, int32_t& y0, int32_t& y1) {
    if (ink.u0 < -1e29f) return;
    const float pw = float(p.width), ph = float(p.height);
    // Upright: u = (dx / width + 0.5) * pw and v = (dy / height + anchor) * ph
    // with dx, dy from the pixel centre.
    const float left = (ink.u0 / pw - 0.5f) * width + cx - 0.5f, right = (ink.u1 / pw - 0.5f) * width + cx - 0.5f;
    const float top = (ink.v0 / ph - anchor) * height + cy - 0.5f, bottom = (ink.v1 / ph - anchor) * height + cy - 0.5f;
    x0 = std::max(x0, int32_t(std::floor(left)) - 1);
    x1 = std::min(x1, int32_t(std::ceil(right)) + 1);
    y0 = std::max(y0, int32_t(std::floor(top)) - 1);
    y1 = std::min(y1, int32_t(std::ceil(bottom)) + 1);
}

} // namespace

WatchSample bw_watch_sample_picture(const WatchPicture& picture, float u, float v) {
    return sampleBilinear(picture, u, v);
}

void bw_watch_draw_picture(WatchCanvas& canvas, const WatchPicture* picture, float cx, float cy, float width,
                           float height, const WatchPaint& paint, float angle, float anchor) {
    if (!picture || picture->pixels.empty() || picture->width <= 0 || picture->height <= 0) return;
    if (picture->pixels.size() < size_t(picture->width) * size_t(picture->height) * 4) return;
    if (width <= 0.5f || height <= 0.5f || paint.opacity <= 0) return;
    const float rad = angle * kWatchPi / 180.0f, s = std::sin(rad), c = std::cos(rad);
    const float corners[4][2] = {{-width / 2, -anchor * height},
                                 {width / 2, -anchor * height},
                                 {-width / 2, (1 - anchor) * height},
                                 {width / 2, (1 - anchor) * height}};
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const auto& k : corners) {
        const float rx = c * k[0] - s * k[1], ry = s * k[0] + c * k[1];
        minX = std::min(minX, rx);
        maxX = std::max(maxX, rx);
        minY = std::min(minY, ry);
        maxY = std::max(maxY, ry);
    }
    const float pw = float(picture->width), ph = float(picture->height);
    const float W = pw / width, Z = ph / height;
    const bool super = W > 1.6f || Z > 1.6f;
    const float invWidth = 1.0f / width, invHeight = 1.0f / height;
    int32_t y0 = std::max(0, int32_t(std::floor(cy + minY)) - 1);
    int32_t y1 = std::min(canvas.height - 1, int32_t(std::ceil(cy + maxY)) + 1);
    int32_t x0 = std::max(0, int32_t(std::floor(cx + minX)) - 1);
    int32_t x1 = std::min(canvas.width - 1, int32_t(std::ceil(cx + maxX)) + 1);
    const InkBounds ink = inkBounds(*picture, super ? W / 4 : 0, super ? Z / 4 : 0);
    if (s == 0 && c == 1) narrowToInk(ink, *picture, cx, cy, width, height, anchor, x0, x1, y0, y1);
    // One face pixel from its texel coordinates.
    const auto shade = [&](int32_t x, int32_t y, float u, float v) __attribute__((always_inline)) {
        WatchSample t;
        if (super) {
            const float offs[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
            for (const auto& o : offs) {
                const WatchSample q = sampleBilinear(*picture, u + o[0] * W / 4, v + o[1] * Z / 4);
                t.r += q.r / 4;
                t.g += q.g / 4;
                t.b += q.b / 4;
                t.a += q.a / 4;
            }
        } else {
            t = sampleBilinear(*picture, u, v);
        }
        if (t.a <= kCoverageFloor) return;
        float col[3];
        if (paint.twoTone) {
            col[0] = (paint.light.r - paint.dark.r) * t.r + paint.dark.r * t.a;
            col[1] = (paint.light.g - paint.dark.g) * t.r + paint.dark.g * t.a;
            col[2] = (paint.light.b - paint.dark.b) * t.r + paint.dark.b * t.a;
        } else {
            col[0] = paint.tint.r * t.r;
            col[1] = paint.tint.g * t.g;
            col[2] = paint.tint.b * t.b;
        }
        if (paint.grey > 0) {
            const float lum = 0.3f * col[0] + 0.59f * col[1] + 0.11f * col[2];
            for (float& k : col) k += (lum - k) * paint.grey;
        }
        float a = t.a * paint.opacity;
        if (a <= kCoverageFloor) return;
        a = std::min(a, 1.0f);
        uint8_t* p = &canvas.pixels[(size_t(y) * size_t(canvas.width) + size_t(x)) * 4];
        for (int k = 0; k < 3; ++k) p[k] = mixByte(p[k], a, col[k] * paint.opacity * 255.0f);
        p[3] = mixByte(p[3], a, a * 255.0f);
    };
    const auto outside = [&](float u, float v) {
        // Off the picture, or every sample of this pixel would read clear texels only.
        return u < -1 || v < -1 || u > pw + 1 || v > ph + 1 || u <= ink.u0 || u >= ink.u1 || v <= ink.v0 || v >= ink.v1;
    };
    if (s == 0 && c == 1) {
        // Upright: u follows the column and v the row alone (the same sums as
        // below with the turn's zero terms left out).
        thread_local std::vector<float> columns;
        columns.resize(size_t(std::max(0, x1 - x0 + 1)));
        for (int32_t x = x0; x <= x1; ++x) columns[size_t(x - x0)] = ((float(x) + 0.5f - cx) * invWidth + 0.5f) * pw;
        for (int32_t y = y0; y <= y1; ++y) {
            const float v = ((float(y) + 0.5f - cy) * invHeight + anchor) * ph;
            if (v < -1 || v > ph + 1 || v <= ink.v0 || v >= ink.v1) continue;
            for (int32_t x = x0; x <= x1; ++x) {
                const float u = columns[size_t(x - x0)];
                if (outside(u, v)) continue;
                shade(x, y, u, v);
            }
        }
        return;
    }
    for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) {
            const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            const float u = ((c * dx + s * dy) * invWidth + 0.5f) * pw;
            const float v = ((c * dy - s * dx) * invHeight + anchor) * ph;
            if (outside(u, v)) continue;
            shade(x, y, u, v);
        }
    }
}

void bw_watch_draw_digits(WatchCanvas& canvas, int32_t value, float x, float y, float size, WatchAlign align,
                          const WatchPaint& paint) {
    const std::string text = std::to_string(std::max(0, value));
    const float advance = 0.6f * size;
    const float total = advance * float(text.size() - 1) + size;
    const float start = align == WatchAlign::left ? x : x - total;
    for (size_t i = 0; i < text.size(); ++i)
        bw_watch_draw_picture(canvas, art(kArtDigit0 + (text[i] - '0')), start + size * 0.5f + float(i) * advance, y,
                              size, size, paint);
}

void bw_watch_draw_day_badge(WatchCanvas& canvas, const WatchPicture* badge, float width, float height, int32_t value,
                             float digitSize) {
    bw_watch_draw_picture(canvas, badge, 384, 192, width, height, WatchPaint{});
    const std::string text = std::to_string(std::clamp(value, 0, 99));
    const float e = 0.56f * digitSize;
    float x = 384 - float(text.size() - 1) * e * 0.5f;
    const WatchPaint shadow = tinted(bw_watch_rgb(42, 70, 168), 0.95f);
    for (char ch : text) {
        const WatchPicture* digit = art(kArtBadgeDigit0 + (ch - '0'));
        bw_watch_draw_picture(canvas, digit, x + 0.07f * digitSize, 214 + 0.06f * digitSize, digitSize, digitSize,
                              shadow);
        bw_watch_draw_picture(canvas, digit, x, 214, digitSize, digitSize, WatchPaint{});
        x += e;
    }
}

void bw_watch_draw_count_panel(WatchCanvas& canvas, float x, float y, float width, float height, int32_t value,
                               float digitSize) {
    bw_watch_draw_picture(canvas, art(kArtCountPanel), x, y, width, height, tinted({1, 1, 1}, 0.95f));
    bw_watch_draw_digits(canvas, value, x + width * 0.5f - height * 0.3f, y + 0.02f * height, digitSize,
                         WatchAlign::right, WatchPaint{});
}

void bw_watch_draw_portrait(WatchCanvas& canvas, int32_t model, float cx, float cy, float size, WatchDown down) {
    const PortraitLook look = portraitLook(model);
    const bool isDown = down == WatchDown::yes;
    if (isDown)
        bw_watch_fill_disc(canvas, cx, cy, 0.46f * size, bw_watch_rgb(80, 88, 96), 0.55f);
    else
        bw_watch_fill_disc(canvas, cx, cy, 0.46f * size, scaled(look.colour, 0.8f), 1);
    if (look.base >= 0) {
        WatchPaint two;
        two.twoTone = true;
        if (isDown) {
            two.dark = bw_watch_rgb(64, 68, 72);
            two.light = bw_watch_rgb(112, 116, 120);
            two.grey = 1;
            two.opacity = 0.55f;
        } else {
            two.dark = scaled(look.colour, 0.75f);
            two.light = look.colour;
        }
        bw_watch_draw_picture(canvas, art(look.base), cx, cy, size, size, two);
    }
    const float face = (look.base < 0 ? 0.92f : 0.86f) * size;
    bw_watch_draw_picture(canvas, art(look.portrait), cx, cy + 0.02f * size, face, face,
                          isDown ? tinted({1, 1, 1}, 0.55f, 1) : WatchPaint{});
    bw_watch_draw_picture(canvas, art(kArtSphere), cx, cy, 1.04f * size, 1.04f * size,
                          tinted({1, 1, 1}, isDown ? 0.5f : 0.95f));
}

void bw_watch_draw_health_ring(WatchCanvas& canvas, float cx, float cy, float size, int32_t percent, WatchDown down) {
    bw_watch_fill_disc(canvas, cx, cy, 0.47f * size, bw_watch_rgb(16, 20, 24), 0.92f);
    bw_watch_fill_disc(canvas, cx, cy, 0.43f * size, bw_watch_rgb(42, 46, 51), 0.95f);
    if (down == WatchDown::no && percent > 0) {
        const float e = std::min(1.0f, float(percent) / 100.0f);
        const WatchRgb colour = e < 0.2f ? WatchRgb{1, 0, 0} : e < 0.5f ? WatchRgb{1, 1, 0} : WatchRgb{0, 1, 0};
        const float r = 0.4f * size;
        fillBox(canvas, cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1, colour, 1, [&](float px, float py) {
            const float dx = px - cx, dy = py - cy;
            float t = std::atan2(-dx, -dy) / 6.2831855f;
            if (t < 0) t += 1;
            if (e < 1 && t > e) return 0.0f;
            return clamp01(0.5f - (planeDistance(dx, dy) - r));
        });
    }
    bw_watch_draw_picture(canvas, art(kArtSphere), cx, cy, 1.04f * size, 1.04f * size, tinted({1, 1, 1}, 0.95f));
}

void bw_watch_draw_mic_badge(WatchCanvas& canvas, int32_t state) {
    const WatchRgb red = bw_watch_rgb(232, 80, 62);
    WatchRgb ring = bw_watch_rgb(106, 208, 106), inner = bw_watch_rgb(20, 28, 38), mic = bw_watch_rgb(244, 246, 248);
    if (state == 2) {
        ring = red;
        inner = bw_watch_rgb(58, 28, 28);
        mic = bw_watch_rgb(200, 180, 176);
    } else if (state == 3) {
        ring = bw_watch_rgb(240, 176, 60);
    }
    bw_watch_fill_disc(canvas, 700, 717, 50, {0, 0, 0}, 0.35f);
    bw_watch_fill_disc(canvas, 700, 712, 50, {0.43843f, 0.46980f, 0.51157f}, 1);
    bw_watch_fill_disc(canvas, 700, 712, 43, inner, 1);
    bw_watch_fill_ring(canvas, 700, 712, 43, 2.5f, ring, 0.95f);
    bw_watch_fill_stadium(canvas, 700, 694, 700, 714, 10, mic, 1);
    for (int k = 0; k <= 12; ++k) {
        const float t = float(k) * kWatchPi / 12;
        bw_watch_fill_disc(canvas, 700 + 17 * std::cos(t), 708 + 17 * std::sin(t), 2.2f, mic, 1);
    }
    bw_watch_fill_stadium(canvas, 700, 727, 700, 734, 2, mic, 1);
    bw_watch_fill_stadium(canvas, 691, 737, 709, 737, 2, mic, 1);
    if (state == 2) bw_watch_fill_stadium(canvas, 676, 688, 724, 736, 4, red, 1);
}

void bw_watch_paint_colour_mark(uint32_t colour, std::vector<uint8_t>& out) {
    WatchCanvas c = bw_watch_make_canvas(kWatchMarkSize, kWatchMarkSize);
    const WatchRgb dark = bw_watch_rgb(11, 15, 20);
    bw_watch_fill_ring(c, 48, 48, 43, 3, dark, 0.55f);
    bw_watch_fill_ring(c, 48, 48, 40, 2, bw_watch_rgb(244, 244, 240), 0.95f);
    bw_watch_fill_ring(c, 48, 48, 37, 1, dark, 0.45f);
    bw_watch_fill_disc(
        c, 48, 48, 35,
        bw_watch_rgb(float((colour >> 24) & 0xFF), float((colour >> 16) & 0xFF), float((colour >> 8) & 0xFF)), 0.97f);
    out.swap(c.pixels);
}
