// The raster every headset card and watch chip is painted into, and the
// anti-aliased shapes drawn on it by signed distance. Pixels are premultiplied
// float RGBA, row 0 at the top; x grows right, y down, pixel (n, m) is sampled
// at its centre (n + 0.5, m + 0.5); angles grow from +x towards +y (clockwise
// on the card). Every painter blends with the one rule of blendCardPixel, and
// touches only its box plus a 2-pixel margin. A canvas belongs to the one
// thread that paints it; the painters keep no state, so several build threads
// may paint their own canvases at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A straight (not premultiplied) paint colour; the painters read r, g, b and
// take how much shows from the shape's coverage times their opacity.
struct CardColor {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
    // An 8-bit triple as the card art names its colours.
    static constexpr CardColor rgb8(int red, int green, int blue) {
        return {float(red) / 255.0f, float(green) / 255.0f, float(blue) / 255.0f, 1.0f};
    }
};

struct CardCanvas {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<float> pixels; // 4 x width x height, transparent black when new

    CardCanvas() = default;
    CardCanvas(int32_t w, int32_t h);
    float* at(int x, int y) { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
    const float* at(int x, int y) const { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

// The pixels a painter may touch: x0, y0, x1, y1 before the margin.
struct CardBox {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
};

struct CardDisc {
    float cx, cy, radius;
};
struct CardRing {
    float cx, cy, radius, width; // radius of the centre line
};
struct CardEllipse {
    float cx, cy, rx, ry;
};
// A capsule: the points within radius of the segment a-b.
struct CardSegment {
    float ax, ay, bx, by, radius;
};
struct CardRoundRect {
    float x0, y0, x1, y1, radius, lineWidth; // lineWidth: the outline only
};
// An arc with round caps; its end points are kept beside the angles.
struct CardArc {
    float cy, cx, start, sweep, radius, width;
    float startX, startY, endX, endY;
    static CardArc between(float cx, float cy, float radius, float width, float start, float end);
};
struct CardGlow {
    float cx, halfWidth, cy, halfHeight;
    uint8_t on;
};

namespace pcvr::cards {

// The blending rule of all card art: premultiplied source-over of a straight
// colour with alpha a (already held to 0..1).
void blendCardPixel(float* px, const CardColor& c, float a);
// A box from a centre and a reach on both axes.
CardBox boxAround(float cx, float cy, float reach);

void paintDisc(CardCanvas& c, CardBox box, float opacity, const CardDisc& d, const CardColor& colour);
void fillCircle(CardCanvas& c, float cx, float cy, float radius, const float rgb[3]);
void paintRing(CardCanvas& c, CardBox box, float opacity, const CardRing& r, const CardColor& colour);
void paintPadDisc(CardCanvas& c, CardBox box, const CardDisc& shape, const CardDisc& shade);
void paintCapDisc(CardCanvas& c, CardBox box, const CardDisc& shape, const CardDisc& shade);
void paintEllipse(CardCanvas& c, CardBox box, float opacity, const CardEllipse& e, const CardColor& colour);
void paintSegment(CardCanvas& c, CardBox box, float opacity, const CardSegment& s, const CardColor& colour);
void fillSegment(CardCanvas& c, float ax, float ay, float bx, float by, float radius, const float rgb[3],
                 float opacity);
void paintArc(CardCanvas& c, CardBox box, float opacity, const CardArc& a, const CardColor& colour);
void strokeArc(CardCanvas& c, float cx, float cy, float radius, float width, float start, float end,
               const float rgb[3]);
void fillTriangle(CardCanvas& c, float x0, float y0, float x1, float y1, float x2, float y2, const float rgb[3]);
void paintRoundRect(CardCanvas& c, CardBox box, float opacity, const CardRoundRect& r, const CardColor& colour);
void paintRoundRectOutline(CardCanvas& c, CardBox box, float opacity, const CardRoundRect& r, const CardColor& colour);
void paintGradientRoundRect(CardCanvas& c, float x0, float y0, float x1, float y1, float radius, const CardColor& top,
                            const CardColor& bottom, float opacity);
void paintLightBox(CardCanvas& c, CardBox box, const CardRoundRect& r, float shadeStart, float shadeHeight);
void paintPanelBox(CardCanvas& c, CardBox box, CardBox rect, const CardGlow& glow);
void paintInsetPanel(CardCanvas& c, float top, float right, float bottom, bool glow);
void paintCardSheen(CardCanvas& c, int columnLimit, int rowLimit, const CardRoundRect& panel, float depth);
void paintCardPanel(CardCanvas& c, int width, int height, float cornerRadius);
void paintCardBackground(CardCanvas& c, int width, int height);
void paintWatchIcon(CardCanvas& c, float cx, float cy, float size);
void paintFistIcon(CardCanvas& c, float cx, float cy, float size);
void paintHoldBadge(CardCanvas& c, float cx, float cy, float radius);

// Signed distances (negative inside) shared by painters that shade their own
// fill (the chips' key cap face and trigger).
float discDistance(float px, float py, const CardDisc& d);
float segmentDistance(float px, float py, const CardSegment& s);
float roundRectDistance(float px, float py, const CardRoundRect& r);
// The approximate ellipse distance (first-order, exact on the rim).
float ellipseDistance(float px, float py, const CardEllipse& e);
// clamp(0.5 - d, 0, 1): full inside, a one-pixel ramp over the edge.
float coverageOf(float distance);

// The rows and columns a box reaches on a canvas, margin included; empty when
// first > last.
struct CardSpan {
    int firstRow, lastRow, firstCol, lastCol;
    bool empty() const { return firstRow > lastRow || firstCol > lastCol; }
};
CardSpan spanOf(const CardCanvas& c, CardBox box);

// from + (to - from) * t, t held to 0..1.
CardColor lerpCardColour(const CardColor& from, const CardColor& to, float t);

// The one shape loop of the card art, for pictures that shade their own
// fill: distance(px, py) gives the signed distance at a pixel centre,
// colourAt(px, py) the paint there, factor scales the coverage.
template <typename Distance, typename ColourAt>
void paintShadedShape(CardCanvas& c, CardBox box, float factor, Distance distance, ColourAt colourAt) {
    const CardSpan span = spanOf(c, box);
    if (span.empty()) return;
    for (int m = span.firstRow; m <= span.lastRow; ++m) {
        const float py = float(m) + 0.5f;
        for (int n = span.firstCol; n <= span.lastCol; ++n) {
            const float px = float(n) + 0.5f;
            const float coverage = coverageOf(distance(px, py));
            if (coverage <= 0.0f) continue;
            const float a = coverage * factor;
            if (!(a > 0.0f)) continue;
            blendCardPixel(c.at(n, m), colourAt(px, py), a < 1.0f ? a : 1.0f);
        }
    }
}

} // namespace pcvr::cards
