// The card canvas: coverage, the blend, the shapes' edge cases and the card
// panel's colours.
#include <gtest/gtest.h>

#include <cmath>

#include "pc_port/vr_cards/card_canvas.h"
#include "tests/pc_port/vr_cards/card_test_support.h"

using namespace pcvr::cards;
using cardtest::pixelOf;
using cardtest::Rgba;

namespace {

// Shapes are painted onto small float canvases that start out clear, and single pixels are then
// read back through pixelOf. Pixel (x, y) stands for the point (x + 0.5, y + 0.5) with y growing
// downwards, so expected values have to be worked out from that centre and not from the integer
// corner. Colours on the canvas are premultiplied by alpha, which is why a half-opaque red reads
// 0.5 in both channels. The tests share no canvas, so they can run in any order.
constexpr CardColor kCanvasTestRed{1.0f, 0.0f, 0.0f, 1.0f};

TEST(CardCanvas, NewCanvasIsTransparentAndSized) {
    const CardCanvas c(7, 3);
    EXPECT_EQ(c.pixels.size(), 7u * 3u * 4u);
    // Colour must start at zero along with alpha: a premultiplied blend adds the old colour in, so
    // a leftover value would show through the first translucent paint.
    for (float v : c.pixels) EXPECT_EQ(v, 0.0f);
}

TEST(CardCanvas, DiscCoverageRampsOverOnePixelAtTheEdge) {
    CardCanvas c(40, 40);
    const CardDisc d{20.5f, 20.5f, 10.0f}; // centred on pixel (20, 20)'s centre
    paintDisc(c, boxAround(d.cx, d.cy, d.radius), 1.0f, d, kCanvasTestRed);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            // Distance is taken from the pixel's centre, matching the ramp: full up to radius -
            // 0.5 = 9.5, nothing from 10.5 on. Pixels in between are left to the single check
            // after the loop.
            const float dist = std::hypot(x + 0.5f - d.cx, y + 0.5f - d.cy);
            const float a = pixelOf(c, x, y).a;
            if (dist <= 9.5f) {
                EXPECT_FLOAT_EQ(a, 1.0f) << x << "," << y;
            }
            if (dist >= 10.5f) {
                EXPECT_EQ(a, 0.0f) << x << "," << y;
            }
        }
    // The centre of pixel (30, 20) is (30.5, 20.5), exactly 10 from the disc's centre, hence half
    // coverage.
    EXPECT_NEAR(pixelOf(c, 30, 20).a, 0.5f, 1e-6f); // on the circle
}

TEST(CardCanvas, BlendIsPremultipliedSourceOver) {
    CardCanvas c(1, 1);
    const CardDisc d{0.5f, 0.5f, 5.0f};
    paintDisc(c, boxAround(0.5f, 0.5f, 5.0f), 0.5f, d, kCanvasTestRed);
    Rgba p = pixelOf(c, 0, 0);
    EXPECT_FLOAT_EQ(p.r, 0.5f);
    EXPECT_FLOAT_EQ(p.g, 0.0f);
    EXPECT_FLOAT_EQ(p.a, 0.5f);
    // The second coat covers half of what remains: 0.5 + 0.5 * (1 - 0.5) = 0.75, for red and alpha
    // alike.
    paintDisc(c, boxAround(0.5f, 0.5f, 5.0f), 0.5f, d, kCanvasTestRed);
    p = pixelOf(c, 0, 0);
    EXPECT_FLOAT_EQ(p.r, 0.75f);
    EXPECT_FLOAT_EQ(p.a, 0.75f);
    // An opacity above 1 is held to a full paint.
    CardCanvas full(1, 1);
    paintDisc(full, boxAround(0.5f, 0.5f, 5.0f), 3.0f, d, kCanvasTestRed);
    EXPECT_FLOAT_EQ(pixelOf(full, 0, 0).r, 1.0f);
    EXPECT_FLOAT_EQ(pixelOf(full, 0, 0).a, 1.0f);
}

TEST(CardCanvas, ArcFromPiToTwoPiFillsTheUpperHalf) {
    CardCanvas c(60, 60);
    const float rgb[3] = {1, 1, 1};
    strokeArc(c, 30, 30, 20, 4, 3.14159265f, 2 * 3.14159265f, rgb);
    EXPECT_FLOAT_EQ(pixelOf(c, 30, 10).a, 1.0f); // the top of the circle
    // This pixel's centre is about 20.5 from the arc's centre, so a full ring would paint it; only
    // the angle limits keep it empty.
    EXPECT_EQ(pixelOf(c, 30, 50).a, 0.0f);       // the bottom stays empty
    EXPECT_GT(pixelOf(c, 10, 29).a, 0.5f);       // the round cap at the left end
    EXPECT_EQ(pixelOf(c, 30, 30).a, 0.0f);       // the centre
}

TEST(CardCanvas, CapsuleWithEqualEndsIsADisc) {
    CardCanvas capsule(30, 30), disc(30, 30);
    const float rgb[3] = {1, 0, 0};
    // A segment of no length has no direction, and projecting a point onto it would divide by
    // zero, so this case needs its own check.
    fillSegment(capsule, 15, 15, 15, 15, 6, rgb, 1.0f);
    const CardDisc d{15, 15, 6};
    paintDisc(disc, boxAround(15, 15, 6), 1.0f, d, kCanvasTestRed);
    for (size_t i = 0; i < disc.pixels.size(); ++i) EXPECT_NEAR(capsule.pixels[i], disc.pixels[i], 1e-6f) << i;
}

TEST(CardCanvas, ShapesOutsideTheCanvasAreClipped) {
    CardCanvas c(20, 20);
    const CardDisc left{-30, 10, 5};
    paintDisc(c, boxAround(-30, 10, 5), 1.0f, left, kCanvasTestRed);
    const CardDisc above{10, -30, 5};
    paintDisc(c, boxAround(10, -30, 5), 1.0f, above, kCanvasTestRed);
    for (float v : c.pixels) EXPECT_EQ(v, 0.0f);
    const CardDisc right{20, 10, 6}; // straddles the right edge
    paintDisc(c, boxAround(20, 10, 6), 1.0f, right, kCanvasTestRed);
    // The disc's centre lies on the canvas edge, so the last column is deep inside it and must be
    // painted in full, not dropped with the clipped half.
    EXPECT_FLOAT_EQ(pixelOf(c, 19, 10).a, 1.0f);
    CardCanvas empty(0, 5);
    paintDisc(empty, boxAround(0, 0, 50), 1.0f, {0, 0, 50}, kCanvasTestRed);
    EXPECT_TRUE(empty.pixels.empty());
}

TEST(CardCanvas, TriangleEllipseAndRoundRectCoverTheirInsides) {
    CardCanvas c(60, 60);
    const float rgb[3] = {0, 1, 0};
    fillTriangle(c, 5, 5, 25, 5, 5, 25, rgb); // either winding
    EXPECT_FLOAT_EQ(pixelOf(c, 8, 8).a, 1.0f);
    EXPECT_EQ(pixelOf(c, 22, 22).a, 0.0f);
    CardCanvas ccw(60, 60);
    // The same triangle with two corners swapped, which turns the sign of each edge test around.
    fillTriangle(ccw, 5, 5, 5, 25, 25, 5, rgb);
    EXPECT_FLOAT_EQ(pixelOf(ccw, 8, 8).a, 1.0f);
    CardCanvas e(60, 60);
    paintEllipse(e, {10, 20, 50, 40}, 1.0f, {30, 30, 20, 10}, kCanvasTestRed);
    EXPECT_FLOAT_EQ(pixelOf(e, 30, 30).a, 1.0f); // the centre's own rule
    EXPECT_FLOAT_EQ(pixelOf(e, 45, 30).a, 1.0f);
    // 13.5 below the centre is past the vertical radius of 10 but within the horizontal 20, so
    // swapped radii would fail here.
    EXPECT_EQ(pixelOf(e, 30, 43).a, 0.0f);
    CardCanvas r(60, 60);
    paintRoundRect(r, {10, 10, 50, 50}, 1.0f, {10, 10, 50, 50, 10, 0}, kCanvasTestRed);
    EXPECT_FLOAT_EQ(pixelOf(r, 30, 10).a, 1.0f);
    // The corner's arc is centred on (20, 20); this pixel's centre is about 13.4 away, beyond the
    // radius of 10.
    EXPECT_EQ(pixelOf(r, 10, 10).a, 0.0f); // the rounded corner
}

TEST(CardCanvas, CardBackgroundCornerIsClearAndCentreIsThePanelColour) {
    CardCanvas c(720, 400);
    paintCardBackground(c, 720, 400);
    EXPECT_EQ(pixelOf(c, 0, 0).a, 0.0f);
    const Rgba p = pixelOf(c, 360, 200);
    // The canvas holds floats, so the expected channels are fractions of a byte step, read before
    // any rounding to 8 bits.
    EXPECT_NEAR(p.r * 255, 17.65f, 0.05f);
    EXPECT_NEAR(p.g * 255, 23.07f, 0.05f);
    EXPECT_NEAR(p.b * 255, 39.29f, 0.05f);
    EXPECT_NEAR(p.a, 0.9991f, 0.0001f);
}

TEST(CardCanvas, SmallPicturesPaintTheirColours) {
    CardCanvas c(200, 100);
    paintHoldBadge(c, 30, 50, 20);
    EXPECT_NEAR(pixelOf(c, 30 - 10, 50 + 5).r, 242 / 255.0f, 1e-3f); // amber face beside the hands
    paintWatchIcon(c, 100, 50, 50);
    EXPECT_NEAR(pixelOf(c, 95, 70).r, 232 / 255.0f, 0.02f); // the red button
    paintFistIcon(c, 160, 50, 54);
    EXPECT_GT(pixelOf(c, 165, 55).r, 0.75f); // the hand
}

} // namespace
