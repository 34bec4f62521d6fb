// The card raster's shapes: one loop over a box, one coverage ramp, one blend;
// each shape only brings its distance (and, for shaded fills, its colour at a
// pixel). No gamma anywhere: the texture is sampled as painted.
#include "pc_port/vr_cards/card_canvas.h"

#include <algorithm>
#include <cmath>

// Painters here fill float pixels from signed distances. A painter builds a small shape record and
// a box, then passes a distance function through canvasFlatShape or canvasShapeLoop to the
// header's loop, which clips with spanOf, turns distance into ink with coverageOf and writes with
// blendCardPixel. The rounded outline and the sheen walk their pixels themselves but use the same
// helpers. The badge, icons and panels are stacks of such calls, so a later call covers an earlier
// one and the order of the lines is the picture's depth order. The canvas is the only thing
// changed; a negative size becomes 0.
CardCanvas::CardCanvas(int32_t w, int32_t h)
    : width(std::max(0, w)), height(std::max(0, h)), pixels(static_cast<size_t>(width) * height * 4, 0.0f) {}

// The end points are worked out once here so that arcDistance needs no sine or cosine per pixel.
// The sweep is a plain difference and is not wrapped, so `end` must not be below `start`: from pi
// to 2 pi gives a sweep of pi, running from the left point over the top to the right one.
CardArc CardArc::between(float cx, float cy, float radius, float width, float start, float end) {
    CardArc a{};
    a.cy = cy;
    a.cx = cx;
    a.start = start;
    a.sweep = end - start;
    a.radius = radius;
    a.width = width;
    a.startX = cx + radius * std::cos(start);
    a.startY = cy + radius * std::sin(start);
    a.endX = cx + radius * std::cos(end);
    a.endY = cy + radius * std::sin(end);
    return a;
}

namespace pcvr::cards {

namespace {

constexpr float kCanvasTwoPi = 6.2831855f;

// The length of (x, y). The card's coordinates stay far from float's range,
// so the plain square root serves where std::hypot's overflow care would
// cost a third of a full card's painting.
float canvasLength(float x, float y) { return std::sqrt(x * x + y * y); }

CardColor lerpColour(const CardColor& from, const CardColor& to, float t) { return lerpCardColour(from, to, t); }

template <typename Distance, typename ColourAt>
void canvasShapeLoop(CardCanvas& c, CardBox box, float factor, Distance distance, ColourAt colourAt) {
    paintShadedShape(c, box, factor, distance, colourAt);
}

// The colour function ignores its pixel. The lambdas hold references to the caller's locals, which
// is sound because the loop finishes before this call returns.
template <typename Distance>
void canvasFlatShape(CardCanvas& c, CardBox box, float opacity, const CardColor& colour, Distance distance) {
    canvasShapeLoop(c, box, opacity, distance, [&](float, float) { return colour; });
}

// The three values are already 0..1, not bytes. The alpha of 1 is a filler: blendCardPixel takes
// its strength from a separate argument.
CardColor fromRgb(const float rgb[3]) { return {rgb[0], rgb[1], rgb[2], 1.0f}; }

// The distance to the centre line, less half the line's width. With radius 10 and width 4, a point
// 13 from the centre gives 3 - 2 = 1 (outside), a point 11 from it gives 1 - 2 = -1 (inside).
float ringDistance(float px, float py, const CardRing& r) {
    return std::fabs(canvasLength(px - r.cx, py - r.cy) - r.radius) - r.width * 0.5f;
}

// The point's angle is measured from the arc's start and folded into 0..2 pi, because atan2
// answers in -pi..pi. For an arc starting at pi, a point straight above the centre has angle
// -pi/2, becomes -3 pi/2 after the subtraction and pi/2 after one added turn, so a sweep of pi
// contains it.
float arcDistance(float px, float py, const CardArc& a) {
    float angle = std::atan2(py - a.cy, px - a.cx) - a.start;
    while (angle < 0.0f) angle += kCanvasTwoPi;
    while (angle >= kCanvasTwoPi) angle -= kCanvasTwoPi;
    // Within the sweep the nearest point of the centre line lies on the same ray, so the ring's
    // formula holds.
    if (angle <= a.sweep) return std::fabs(canvasLength(px - a.cx, py - a.cy) - a.radius) - a.width * 0.5f;
    // Beyond the sweep the nearest point is one of the two ends; measuring to those points is what
    // makes the caps round.
    const float toStart = canvasLength(px - a.startX, py - a.startY);
    const float toEnd = canvasLength(px - a.endX, py - a.endY);
    return std::min(toStart, toEnd) - a.width * 0.5f;
}

struct TriangleCorners {
    float x[3], y[3];
};

// Keeps the smallest squared distance to the three edges and, separately, the smallest signed side
// value. The point is inside only if it lies on the inner side of all three edges. For corners
// (0,0), (10,0), (0,10) and point (2,2) the side values are 20, 60 and 20, and the result is -2.
float triangleDistance(float px, float py, const TriangleCorners& t) {
    const float e0x = t.x[1] - t.x[0], e0y = t.y[1] - t.y[0];
    const float e2x = t.x[0] - t.x[2], e2y = t.y[0] - t.y[2];
    // The sign of the corners' turning direction. Multiplying the side values by it makes them
    // positive inside for either winding, so callers may give the corners in any order.
    const float s = (e0x * e2y - e0y * e2x) > 0.0f ? 1.0f : -1.0f;
    float best = 1e30f, side = 1e30f;
    for (int k = 0; k < 3; ++k) {
        const int next = (k + 1) % 3;
        const float ex = t.x[next] - t.x[k], ey = t.y[next] - t.y[k];
        const float wx = px - t.x[k], wy = py - t.y[k];
        // Held to 0..1 so that the nearest point stays on the edge itself and not on its endless
        // line; past an end the distance is to the corner.
        const float h = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        const float dx = wx - ex * h, dy = wy - ey * h;
        best = std::min(best, dx * dx + dy * dy);
        side = std::min(side, s * (wx * ey - wy * ex));
    }
    return side > 0.0f ? -std::sqrt(best) : std::sqrt(best);
}

// The box is tight on the rim. The half pixel of ramp outside it is covered by the margin spanOf
// adds.
CardBox discBox(const CardDisc& d) { return {d.cx - d.radius, d.cy - d.radius, d.cx + d.radius, d.cy + d.radius}; }

// Discs by centre, radius, colour and opacity: the small pictures' steps.
void pictureDisc(CardCanvas& c, float cx, float cy, float radius, const CardColor& colour, float opacity) {
    const CardDisc d{cx, cy, radius};
    paintDisc(c, discBox(d), opacity, d, colour);
}

void pictureRect(CardCanvas& c, float x0, float y0, float x1, float y1, float radius, const CardColor& colour,
                 float opacity) {
    const CardRoundRect r{x0, y0, x1, y1, radius, 0.0f};
    paintRoundRect(c, {x0, y0, x1, y1}, opacity, r, colour);
}

void pictureCapsule(CardCanvas& c, float ax, float ay, float bx, float by, float radius, const CardColor& colour,
                    float opacity) {
    const float rgb[3] = {colour.r, colour.g, colour.b};
    fillSegment(c, ax, ay, bx, by, radius, rgb, opacity);
}

// A disc shaded along a diagonal, lightest at the reference's top-left.
void diagonalDisc(CardCanvas& c, CardBox box, const CardDisc& shape, const CardDisc& shade, const CardColor& from,
                  const CardColor& to) {
    // `shape` decides where there is ink and `shade` where the gradient lies, so the shading can
    // be anchored to a different disc from the one being filled.
    canvasShapeLoop(
        c, box, 1.0f, [&](float px, float py) { return discDistance(px, py, shape); },
        [&](float px, float py) {
            // The value is 0.5 at the shade's centre and reaches 0 and 1 where dx + dy is -1.2 and
            // +1.2 radii. With radius 10 the upper left rim point (-7.07, -7.07) gives -0.09,
            // which the lerp holds to 0, so the rim there has the pure first colour.
            const float t = ((px - shade.cx) + (py - shade.cy)) / (2.4f * shade.radius) + 0.5f;
            return lerpColour(from, to, t);
        });
}

constexpr CardColor kCanvasShadow = CardColor::rgb8(5, 7, 12);
constexpr CardColor kCanvasAmber = CardColor::rgb8(242, 193, 78);
constexpr CardColor kCanvasInk = CardColor::rgb8(24, 34, 58);

} // namespace

// The new colour is multiplied by `a` here, while the stored pixel is already premultiplied and is
// only scaled down. Red 0.8 at a = 0.5 over an empty pixel gives red 0.4, alpha 0.5; a second coat
// gives 0.6 and 0.75, still the same 0.8 once divided out. The colour's own alpha is not read.
void blendCardPixel(float* px, const CardColor& c, float a) {
    const float keep = 1.0f - a;
    px[0] = c.r * a + px[0] * keep;
    px[1] = c.g * a + px[1] * keep;
    px[2] = c.b * a + px[2] * keep;
    px[3] = a + px[3] * keep;
}

CardBox boxAround(float cx, float cy, float reach) { return {cx - reach, cy - reach, cx + reach, cy + reach}; }

// k0 is 1 on the rim and k1 stands for how fast it changes, so the quotient is roughly a length in
// pixels. With rx 20, ry 10 and a point 22 along x, k0 = 1.1 and k1 = 0.055, giving 2. Both radii
// must be non-zero.
float ellipseDistance(float px, float py, const CardEllipse& e) {
    const float k0 = canvasLength((px - e.cx) / e.rx, (py - e.cy) / e.ry);
    const float k1 = canvasLength((px - e.cx) / (e.rx * e.rx), (py - e.cy) / (e.ry * e.ry));
    // At the centre both lengths vanish and the quotient would be 0 / 0; the shorter radius is the
    // depth there.
    if (k1 <= 0.000001f) return -std::min(e.rx, e.ry);
    return k0 * (k0 - 1.0f) / k1;
}

CardColor lerpCardColour(const CardColor& from, const CardColor& to, float t) {
    // Gradient painters rely on this hold: they pass raw ratios that run below 0 and above 1
    // outside their range.
    t = std::clamp(t, 0.0f, 1.0f);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t, 1.0f};
}

// An edge running through the pixel's centre gives 0.5. A NaN distance stays NaN and is dropped by
// the shape loop's test for a > 0.
float coverageOf(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

CardSpan spanOf(const CardCanvas& c, CardBox box) {
    // Floor and ceiling in float first: huge values are already whole, and a
    // NaN box reaches nothing.
    const auto clampInt = [](float v) { return int(std::clamp(v, -1.0e9f, 1.0e9f)); };
    // Holding values to a billion either way keeps the cast, and the margin added after it, within
    // int's range. A box from x 10.4 to 20.2 yields columns 8 to 23 on a wide enough canvas.
    CardSpan s{};
    s.firstRow = std::max(0, clampInt(std::floor(box.y0)) - 2);
    // On a canvas of height 0 this is at most -1, below the first row, so the span is empty and no
    // pixel is addressed.
    s.lastRow = std::min(c.height - 1, clampInt(std::ceil(box.y1)) + 2);
    s.firstCol = std::max(0, clampInt(std::floor(box.x0)) - 2);
    s.lastCol = std::min(c.width - 1, clampInt(std::ceil(box.x1)) + 2);
    if (std::isnan(box.x0) || std::isnan(box.y0) || std::isnan(box.x1) || std::isnan(box.y1)) s.lastRow = -1;
    return s;
}

float discDistance(float px, float py, const CardDisc& d) { return canvasLength(px - d.cx, py - d.cy) - d.radius; }

// The point is projected onto the segment and the foot held between the ends, which rounds them.
// From (0,0) to (10,0) with radius 2, the point (13,0) projects to 1.3, is held to 1 and lies 3 -
// 2 = 1 outside.
float segmentDistance(float px, float py, const CardSegment& s) {
    const float abx = s.bx - s.ax, aby = s.by - s.ay;
    const float apx = px - s.ax, apy = py - s.ay;
    // The small floor on the divisor covers a segment whose ends coincide: h becomes 0 and the
    // capsule is a disc.
    const float h = std::clamp((apx * abx + apy * aby) / std::max(abx * abx + aby * aby, 0.000001f), 0.0f, 1.0f);
    return canvasLength(apx - h * abx, apy - h * aby) - s.radius;
}

// qx and qy measure how far the point is beyond the inner rectangle left after taking the radius
// off each side. In a 20 x 20 square with radius 4, point (10,1) has qx = -6 and qy = 3, giving 3
// - 4 = -1. The radius should not exceed half the shorter side.
float roundRectDistance(float px, float py, const CardRoundRect& r) {
    const float ox = (r.x0 + r.x1) * 0.5f, oy = (r.y0 + r.y1) * 0.5f;
    const float ex = (r.x1 - r.x0) * 0.5f, ey = (r.y1 - r.y0) * 0.5f;
    const float qx = std::fabs(px - ox) - (ex - r.radius);
    const float qy = std::fabs(py - oy) - (ey - r.radius);
    // Off the corners one of the two is the distance alone (the root of a
    // square is exact), which spares a square root on nearly every pixel of
    // a card-sized fill.
    if (qx <= 0.0f && qy <= 0.0f) return std::max(qx, qy) - r.radius;
    if (qy <= 0.0f) return qx - r.radius;
    if (qx <= 0.0f) return qy - r.radius;
    return canvasLength(qx, qy) - r.radius;
}

void paintDisc(CardCanvas& c, CardBox box, float opacity, const CardDisc& d, const CardColor& colour) {
    canvasFlatShape(c, box, opacity, colour, [&](float px, float py) { return discDistance(px, py, d); });
}

void fillCircle(CardCanvas& c, float cx, float cy, float radius, const float rgb[3]) {
    const CardDisc d{cx, cy, radius};
    paintDisc(c, discBox(d), 1.0f, d, fromRgb(rgb));
}

void paintRing(CardCanvas& c, CardBox box, float opacity, const CardRing& r, const CardColor& colour) {
    canvasFlatShape(c, box, opacity, colour, [&](float px, float py) { return ringDistance(px, py, r); });
}

void paintPadDisc(CardCanvas& c, CardBox box, const CardDisc& shape, const CardDisc& shade) {
    diagonalDisc(c, box, shape, shade, CardColor::rgb8(79, 134, 201), CardColor::rgb8(44, 93, 168));
}

void paintCapDisc(CardCanvas& c, CardBox box, const CardDisc& shape, const CardDisc& shade) {
    diagonalDisc(c, box, shape, shade, CardColor::rgb8(180, 217, 255), CardColor::rgb8(111, 179, 255));
}

void paintEllipse(CardCanvas& c, CardBox box, float opacity, const CardEllipse& e, const CardColor& colour) {
    canvasFlatShape(c, box, opacity, colour, [&](float px, float py) { return ellipseDistance(px, py, e); });
}

void paintSegment(CardCanvas& c, CardBox box, float opacity, const CardSegment& s, const CardColor& colour) {
    canvasFlatShape(c, box, opacity, colour, [&](float px, float py) { return segmentDistance(px, py, s); });
}

void fillSegment(CardCanvas& c, float ax, float ay, float bx, float by, float radius, const float rgb[3],
                 float opacity) {
    const CardBox box{std::min(ax, bx) - radius, std::min(ay, by) - radius, std::max(ax, bx) + radius,
                      std::max(ay, by) + radius};
    paintSegment(c, box, opacity, {ax, ay, bx, by, radius}, fromRgb(rgb));
}

void paintArc(CardCanvas& c, CardBox box, float opacity, const CardArc& a, const CardColor& colour) {
    canvasFlatShape(c, box, opacity, colour, [&](float px, float py) { return arcDistance(px, py, a); });
}

// Angles must rise from start to end. The box reaches a full width past the centre line although
// the ink needs only half of it.
void strokeArc(CardCanvas& c, float cx, float cy, float radius, float width, float start, float end,
               const float rgb[3]) {
    paintArc(c, boxAround(cx, cy, radius + width), 1.0f, CardArc::between(cx, cy, radius, width, start, end),
             fromRgb(rgb));
}

void fillTriangle(CardCanvas& c, float x0, float y0, float x1, float y1, float x2, float y2, const float rgb[3]) {
    const TriangleCorners t{{x0, x1, x2}, {y0, y1, y2}};
    const CardBox box{std::min({x0, x1, x2}), std::min({y0, y1, y2}), std::max({x0, x1, x2}), std::max({y0, y1, y2})};
    canvasFlatShape(c, box, 1.0f, fromRgb(rgb), [&](float px, float py) { return triangleDistance(px, py, t); });
}

void paintRoundRect(CardCanvas& c, CardBox box, float opacity, const CardRoundRect& r, const CardColor& colour) {
    canvasFlatShape(c, box, opacity, colour, [&](float px, float py) { return roundRectDistance(px, py, r); });
}

// Taking the size of the distance before subtracting half the line width centres the line on the
// rectangle's edge, half inside and half outside. The loop is its own because it has to jump over
// columns, which the shared one cannot.
void paintRoundRectOutline(CardCanvas& c, CardBox box, float opacity, const CardRoundRect& r, const CardColor& colour) {
    // Between the corners a pixel further than `reach` inside every side
    // gets no ink, so those rows visit only their two edge bands: a card's
    // frame line costs its length, not the card's area.
    const float reach = r.lineWidth * 0.5f + 1.0f, margin = std::max(r.radius, reach);
    const float skipFrom = r.x0 + reach, skipTo = r.x1 - reach;
    const CardSpan span = spanOf(c, box);
    if (span.empty()) return;
    for (int m = span.firstRow; m <= span.lastRow; ++m) {
        const float py = float(m) + 0.5f;
        // The margin is at least the radius, so rows crossing a corner are walked in full: there
        // the curve leaves the side bands. It is also at least the reach, which keeps the top and
        // bottom lines whole.
        const bool between = py >= r.y0 + margin && py <= r.y1 - margin;
        for (int n = span.firstCol; n <= span.lastCol; ++n) {
            const float px = float(n) + 0.5f;
            if (between && px >= skipFrom && px <= skipTo) {
                // Moves to the last column whose centre is still in the gap, and the loop's own
                // step goes on from there. With skipTo at 100.2 that is column 99 (centre 99.5),
                // so 100 is the next one tested. The max keeps the loop from ever stepping back.
                n = std::max(n, int(std::floor(skipTo - 0.5f)));
                continue;
            }
            const float a = coverageOf(std::fabs(roundRectDistance(px, py, r)) - r.lineWidth * 0.5f) * opacity;
            if (a > 0.0f) blendCardPixel(c.at(n, m), colour, std::min(a, 1.0f));
        }
    }
}

void paintGradientRoundRect(CardCanvas& c, float x0, float y0, float x1, float y1, float radius, const CardColor& top,
                            const CardColor& bottom, float opacity) {
    const CardRoundRect r{x0, y0, x1, y1, radius, 0.0f};
    // At least 1, so a rectangle with no height does not divide by zero.
    const float span = std::max(1.0f, y1 - y0);
    canvasShapeLoop(
        c, {x0, y0, x1, y1}, opacity, [&](float px, float py) { return roundRectDistance(px, py, r); },
        [&](float, float py) { return lerpColour(top, bottom, (py - y0) / span); });
}

// The gradient's range is separate from the rectangle: rows above shadeStart stay white and rows
// past its height stay grey. shadeHeight must not be 0.
void paintLightBox(CardCanvas& c, CardBox box, const CardRoundRect& r, float shadeStart, float shadeHeight) {
    const CardColor white = CardColor::rgb8(255, 255, 255), grey = CardColor::rgb8(214, 218, 225);
    canvasShapeLoop(
        c, box, 1.0f, [&](float px, float py) { return roundRectDistance(px, py, r); },
        [&](float, float py) { return lerpColour(white, grey, (py - shadeStart) / shadeHeight); });
}

void paintPanelBox(CardCanvas& c, CardBox box, CardBox rect, const CardGlow& glow) {
    const CardRoundRect r{rect.x0, rect.y0, rect.x1, rect.y1, 18.0f, 0.0f};
    const CardColor edge = CardColor::rgb8(20, 28, 50), centre = CardColor::rgb8(34, 48, 90);
    canvasShapeLoop(
        c, box, 0.92f, [&](float px, float py) { return roundRectDistance(px, py, r); },
        [&](float px, float py) {
            if (!glow.on) return edge;
            // The factor 1.1 lets the edge colour be reached slightly before the glow's rim, at
            // about 0.91 of its half size. Halfway out along one axis the mix is 0.55.
            const float g =
                std::min(1.0f, 1.1f * canvasLength((px - glow.cx) / glow.halfWidth, (py - glow.cy) / glow.halfHeight));
            return lerpColour(centre, edge, g);
        });
}

void paintInsetPanel(CardCanvas& c, float top, float right, float bottom, bool glow) {
    const CardBox rect{26.0f, top, right, bottom};
    // CardGlow lists centre and half size axis by axis: cx, halfWidth, cy, halfHeight. For right
    // 326, top 100 and bottom 200 that is 176, 150, 150, 50.
    const CardGlow g{(26.0f + right) * 0.5f, (right - 26.0f) * 0.5f, (top + bottom) * 0.5f, (bottom - top) * 0.5f,
                     uint8_t(glow ? 1 : 0)};
    paintPanelBox(c, rect, rect, g);
    const CardRoundRect outline{26.5f, top + 0.5f, right - 0.5f, bottom - 0.5f, 18.0f, 1.5f};
    paintRoundRectOutline(c, rect, 0.9f, outline, CardColor::rgb8(42, 53, 80));
}

// A faint white wash, strongest at the top and gone at `depth`: with depth 90 the strength at y =
// 45 is half of 0.045. Both limits are the last column and row visited, and the panel's distance
// trims the wash at the rounded corners.
void paintCardSheen(CardCanvas& c, int columnLimit, int rowLimit, const CardRoundRect& panel, float depth) {
    const CardColor white{1.0f, 1.0f, 1.0f, 1.0f};
    for (int m = 2; m <= rowLimit && m < c.height; ++m) {
        const float py = float(m) + 0.5f;
        const float fade = 0.045f * std::clamp(1.0f - py / depth, 0.0f, 1.0f);
        if (fade <= 0.0f) continue;
        for (int n = 2; n <= columnLimit && n < c.width; ++n) {
            const float coverage = coverageOf(roundRectDistance(float(n) + 0.5f, py, panel));
            if (coverage <= 0.0f) continue;
            blendCardPixel(c.at(n, m), white, std::min(1.0f, fade * coverage));
        }
    }
}

// Four layers from the back: a dark plate, a gradient plate 4 pixels smaller on each side, the
// sheen and a thin frame line. The inner radius is also 4 less, so both corner curves share one
// centre.
void paintCardPanel(CardCanvas& c, int width, int height, float cornerRadius) {
    const float w = float(width), h = float(height), R = cornerRadius;
    paintRoundRect(c, {0.0f, 0.0f, w, h}, 0.97f, {0.0f, 0.0f, w, h, R, 0.0f}, CardColor::rgb8(7, 10, 18));
    paintGradientRoundRect(c, 4.0f, 4.0f, w - 4.0f, h - 4.0f, R - 4.0f, CardColor::rgb8(23, 30, 52),
                           CardColor::rgb8(13, 17, 28), 0.97f);
    // Three tenths of the height up to 90 pixels: a card 200 high gets 60, one 400 high gets 90.
    const float depth = std::min(0.3f * h, 90.0f);
    const CardRoundRect inner{4.0f, 4.0f, w - 4.0f, h - 4.0f, R - 4.0f, 0.0f};
    paintCardSheen(c, std::min(width - 1, int(std::ceil(w - 4.0f)) + 2),
                   std::min(height - 1, int(std::ceil(depth + 4.0f)) + 2), inner, depth);
    paintRoundRectOutline(c, {7.2f, 7.2f, w - 7.2f, h - 7.2f}, 0.62f, {9.0f, 9.0f, w - 9.0f, h - 9.0f, R - 8.0f, 1.8f},
                          CardColor::rgb8(140, 148, 163));
}

void paintCardBackground(CardCanvas& c, int width, int height) { paintCardPanel(c, width, height, 26.0f); }

void paintHoldBadge(CardCanvas& c, float cx, float cy, float radius) {
    pictureDisc(c, cx, cy, radius + 2.0f, kCanvasShadow, 0.9f);
    pictureDisc(c, cx, cy, radius, kCanvasAmber, 1.0f);
    // Half the hand's thickness, since a capsule takes a radius. Radius 10 gives 1.1; below about
    // 7.3 the floor of 1.6 takes over and gives 0.8, so small badges keep visible hands.
    const float hand = std::max(1.6f, 0.22f * radius) * 0.5f;
    pictureCapsule(c, cx, cy, cx, cy - 0.62f * radius, hand, kCanvasInk, 1.0f);
    pictureCapsule(c, cx, cy, cx + 0.5f * radius, cy + 0.12f * radius, hand, kCanvasInk, 1.0f);
}

void paintFistIcon(CardCanvas& c, float cx, float cy, float size) {
    // The numbers below are in units of which 54 make up `size`, so the whole picture scales from
    // this one factor.
    const float u = size / 54.0f;
    // Three strokes to the left of the hand, drawing together as they near it: their outer ends
    // are 9 units apart, their inner ends 7.
    for (int k = 0; k < 3; ++k)
        pictureCapsule(c, cx - 29.0f * u, cy + (9.0f * k - 9.0f) * u, cx - 20.0f * u, cy + (7.0f * k - 7.0f) * u,
                       1.5f * u, kCanvasAmber, 0.95f);
    // The dark backing is 2 units larger than the palm on every side. All backings come before the
    // skin, because neighbouring knuckles overlap and a later backing would darken a knuckle
    // already painted.
    pictureRect(c, cx - 15.0f * u, cy - 9.0f * u, cx + 17.0f * u, cy + 19.0f * u, 9.0f * u, kCanvasShadow, 0.9f);
    for (int k = 0; k < 4; ++k)
        pictureDisc(c, cx + (7.6f * k - 9.0f) * u, cy - 10.5f * u, 6.3f * u, kCanvasShadow, 0.9f);
    const CardColor skin = CardColor::rgb8(241, 238, 230), crease = CardColor::rgb8(201, 204, 211);
    pictureRect(c, cx - 13.0f * u, cy - 7.0f * u, cx + 15.0f * u, cy + 17.0f * u, 7.5f * u, skin, 1.0f);
    for (int k = 0; k < 4; ++k) pictureDisc(c, cx + (7.6f * k - 9.0f) * u, cy - 10.5f * u, 4.8f * u, skin, 1.0f);
    // Each crease falls midway between two knuckle centres: the first two are at -9 and -1.4, the
    // first crease at -5.2.
    for (int k = 0; k < 3; ++k) {
        const float x = cx + (7.6f * k - 5.2f) * u;
        pictureCapsule(c, x, cy - 12.0f * u, x, cy, 0.8f * u, crease, 1.0f);
    }
    // The thumb goes last so that it lies across the palm and the creases.
    pictureCapsule(c, cx - 11.0f * u, cy + 6.5f * u, cx + 6.0f * u, cy + 4.5f * u, 5.6f * u, kCanvasShadow, 0.7f);
    pictureCapsule(c, cx - 11.0f * u, cy + 6.5f * u, cx + 6.0f * u, cy + 4.5f * u, 4.2f * u, crease, 1.0f);
}

void paintWatchIcon(CardCanvas& c, float cx, float cy, float size) {
    const float u = size / 50.0f;
    pictureRect(c, cx - 9.0f * u, cy - 27.0f * u, cx + 9.0f * u, cy + 27.0f * u, 4.0f * u, kCanvasShadow, 0.9f);
    pictureRect(c, cx - 7.5f * u, cy - 25.5f * u, cx + 7.5f * u, cy + 25.5f * u, 3.0f * u, CardColor::rgb8(58, 66, 84),
                1.0f);
    const float faceY = cy - 3.0f * u;
    pictureDisc(c, cx, faceY, 16.5f * u, kCanvasShadow, 0.9f);
    const CardDisc bezel{cx, faceY, 15.0f * u};
    const CardColor bezelTop = CardColor::rgb8(213, 220, 230), bezelBottom = CardColor::rgb8(126, 135, 150);
    // The gradient runs over the bezel's own height: its top is 15 units above a centre that is
    // itself 3 units up, hence cy - 18 units and a length of 30.
    canvasShapeLoop(
        c, discBox(bezel), 1.0f, [&](float px, float py) { return discDistance(px, py, bezel); },
        [&](float, float py) { return lerpColour(bezelTop, bezelBottom, (py - (cy - 18.0f * u)) / (30.0f * u)); });
    pictureDisc(c, cx, faceY, 12.0f * u, kCanvasInk, 1.0f);
    const float track[3] = {44.0f / 255.0f, 58.0f / 255.0f, 78.0f / 255.0f};
    const float amber[3] = {kCanvasAmber.r, kCanvasAmber.g, kCanvasAmber.b};
    strokeArc(c, cx, cy - u, 7.5f * u, 2.4f * u, 3.14159265f, 2.0f * 3.14159265f, track);
    // The amber part covers 0.62 of the half circle painted just before it, and must follow it to
    // show.
    strokeArc(c, cx, cy - u, 7.5f * u, 2.4f * u, 3.14159265f, 5.0893803f, amber);
    // This dot sits at the end of the amber arc: 7.5 units from the arc's centre at angle
    // 5.0893803. A change to that angle or radius needs these two offsets worked out again.
    pictureDisc(c, cx + 2.7609353f * u, cy - 7.9733233f * u, 2.6f * u, CardColor::rgb8(247, 213, 76), 1.0f);
    for (int side = -1; side <= 1; side += 2) {
        const float bx = cx + 5.0f * u * float(side);
        pictureDisc(c, bx, cy + 20.0f * u, 4.0f * u, kCanvasShadow, 0.8f);
        pictureDisc(c, bx, cy + 20.0f * u, 3.0f * u,
                    side < 0 ? CardColor::rgb8(232, 71, 60) : CardColor::rgb8(138, 92, 216), 1.0f);
    }
}

} // namespace pcvr::cards
