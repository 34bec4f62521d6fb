// The watch canvas's shapes, pictures and composite pieces, and the font's
// measuring, over plain canvases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "pc_port/watch/watch_art.h"
#include "pc_port/watch/watch_canvas.h"
#include "pc_port/watch/watch_faces.h"
#include "pc_port/watch/watch_font.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

// Pixels lie row by row, four bytes each: red, green, blue, alpha. There is no range check, so x
// and y must be inside the canvas, and the pointer holds only as long as the canvas keeps its
// pixel storage.
const uint8_t* canvasPixel(const WatchCanvas& c, int x, int y) { return &c.pixels[(size_t(y) * c.width + x) * 4]; }

// Alpha is 255 throughout, so these bytes are the same whether read as plain or premultiplied
// colour.
WatchPicture solidPicture(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    WatchPicture p;
    p.width = w;
    p.height = h;
    for (int i = 0; i < w * h; ++i) p.pixels.insert(p.pixels.end(), {r, g, b, 255});
    return p;
}

// The font loads once per process, so after the first call this repeats that call's answer.
bool fontReady() { return bw_watch_load_font(ZB_WATCH_FONT_FILE); }

} // namespace

TEST(WatchCanvas, ADiscCoversByDistanceFromItsEdge) {
    struct Case {
        float cx;
        int x;
        uint8_t alpha;
    };
    // Radius 10: the centre pixel full, the pixel whose centre lies on the edge
    // half, one half a pixel outside nothing.
    const Case cases[] = {{20.5f, 20, 255}, {20.5f, 30, 128}, {20.0f, 30, 0}};
    for (const Case& c : cases) {
        WatchCanvas canvas = bw_watch_make_canvas(48, 48);
        bw_watch_fill_disc(canvas, c.cx, 20.5f, 10, {1, 1, 1}, 1);
        EXPECT_EQ(canvasPixel(canvas, c.x, 20)[3], c.alpha) << c.cx << " " << c.x;
    }
}

TEST(WatchCanvas, ShapesClipToTheCanvas) {
    WatchCanvas canvas = bw_watch_make_canvas(8, 8);
    // The shapes start or end far outside the 8 x 8 canvas, so a loop not held to its edges would
    // write outside the pixel array. The disc alone covers the whole canvas: its centre is about
    // 81 from pixel (7, 7), well within 200.
    bw_watch_fill_disc(canvas, -50, -50, 200, {1, 0, 0}, 1);
    bw_watch_fill_ring(canvas, 100, 4, 98, 3, {1, 0, 0}, 1);
    bw_watch_fill_rounded_box(canvas, -100, -100, 100, 100, 8, {1, 0, 0}, 1);
    EXPECT_EQ(canvas.pixels.size(), size_t(8 * 8 * 4));
    EXPECT_EQ(canvasPixel(canvas, 7, 7)[0], 255);
}

TEST(WatchCanvas, ARoundedBoxWithATooLargeRadiusBecomesAStadium) {
    WatchCanvas a = bw_watch_make_canvas(64, 32), b = bw_watch_make_canvas(64, 32);
    // The box is 56 x 24, so a corner radius can be at most half the shorter side, 12. Asking for
    // 100 must give exactly the picture that 12 gives.
    bw_watch_fill_rounded_box(a, 4, 4, 60, 28, 100, {1, 1, 1}, 1);
    bw_watch_fill_rounded_box(b, 4, 4, 60, 28, 12, {1, 1, 1}, 1);
    EXPECT_EQ(a.pixels, b.pixels);
    EXPECT_EQ(canvasPixel(a, 4, 4)[3], 0); // the corner is round
    EXPECT_EQ(canvasPixel(a, 32, 16)[3], 255);
}

// A canvas of random bytes, so that every blend shows in its result.
WatchCanvas noiseCanvas(int32_t width, int32_t height, unsigned seed) {
    WatchCanvas c = bw_watch_make_canvas(width, height);
    // A fixed seed gives the same bytes on every run of the same program, so a mismatch can be
    // reproduced.
    std::srand(seed);
    for (uint8_t& b : c.pixels) b = uint8_t(std::rand());
    return c;
}

// A rounded box as its signed distance gives it, every pixel of its box
// blended one by one: the box's table-blended inside must match it.
void plainRoundedBox(WatchCanvas& c, float left, float top, float right, float bottom, float radius, WatchRgb colour,
                     float opacity) {
    // The radius is held to the half sides, so a too large one makes a stadium. Next, ex and ey
    // are the half sides of the inner rectangle that remains once the radius is taken off.
    const float hx = (right - left) / 2, hy = (bottom - top) / 2, rr = std::min({hx, hy, radius});
    const float cx = left + hx, cy = top + hy, ex = hx - rr, ey = hy - rr;
    // One pixel of margin is enough, because coverage reaches zero half a pixel outside the edge.
    // The limits are also held to the canvas.
    for (int y = std::max(0, int(top - 1)); y <= std::min(c.height - 1, int(bottom + 1)); ++y)
        for (int x = std::max(0, int(left - 1)); x <= std::min(c.width - 1, int(right + 1)); ++x) {
            // How far the pixel's centre lies beyond the inner rectangle on each axis; negative
            // means within it. The fabs folds the four corners into one.
            const float qx = std::fabs(float(x) + 0.5f - cx) - ex, qy = std::fabs(float(y) + 0.5f - cy) - ey;
            // The signed distance to the rounded edge, negative inside. The first part applies
            // when both values are negative; the root gives the straight or diagonal distance
            // otherwise, and the radius is taken off last.
            const float d =
                std::min(std::max(qx, qy), 0.0f) +
                std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) + std::max(qy, 0.0f) * std::max(qy, 0.0f)) - rr;
            // A centre on the edge gets half coverage; one a quarter pixel outside gets 0.25.
            // Opacity is multiplied in as given, even when it is above 1, so both ways of drawing
            // hand the blend the same kind of value.
            bw_watch_blend(c, x, y, std::clamp(0.5f - d, 0.0f, 1.0f) * opacity, colour);
        }
}

TEST(WatchCanvas, ARoundedBoxsInsideBlendsByteForByteAsEachPixelBlendedAlone) {
    struct Case {
        float left, top, right, bottom, radius, opacity;
    } cases[] = {
        {126, 806, 362, 938, 66, 0.35f}, // the spray panel's shadow
        {131.5f, 5.25f, 357.75f, 127, 61, 1.0f},
        {10, 10, 90, 40, 0, 0.97f},     // square corners
        {20, 20, 120, 44, 400, 0.6f},   // a stadium
        {-30, -12, 60, 50, 14, 1.7f},   // off the canvas's corner, an opacity past 1
        {250, 150, 340, 260, 9, 0.5f},  // off the far corner
        {40, 60, 200, 180, 20, 0.001f}, // under the floor: nothing
        {70, 70, 70.4f, 90, 3, 0.8f},   // thinner than a pixel
    };
    for (const Case& k : cases) {
        // Tall enough for the shadow box, which reaches down to y = 938. The noise gives each
        // pixel its own background, so a rounding difference in the blend cannot hide behind a
        // flat colour.
        WatchCanvas fast = noiseCanvas(300, 1000, 7);
        // The copy must be taken before anything is drawn, so that both canvases start from the
        // same bytes.
        WatchCanvas plain = fast;
        const WatchRgb colour = bw_watch_rgb(58, 74, 96);
        bw_watch_fill_rounded_box(fast, k.left, k.top, k.right, k.bottom, k.radius, colour, k.opacity);
        plainRoundedBox(plain, k.left, k.top, k.right, k.bottom, k.radius, colour, k.opacity);
        // Compared with == inside EXPECT_TRUE, so a failure prints the case and not 1.2 million
        // bytes of canvas.
        EXPECT_TRUE(fast.pixels == plain.pixels) << k.left << " " << k.top << " opacity " << k.opacity;
    }
}

TEST(WatchCanvas, ADiscsInsideAndOutsideBlendByteForByteAsEachPixelBlendedAlone) {
    struct Case {
        float cx, cy, radius, opacity;
    } cases[] = {
        {150, 150, 50, 1.0f},   {150.3f, 149.6f, 43.7f, 0.35f}, {20, 30, 4.62f, 0.95f}, {60, 60, 2.2f, 1.6f},
        {90, 40, 1.0f, 0.8f},   {100, 100, 0.8f, 1.0f},         {5, 5, 30, 0.55f},      {290, 190, 25, 0.92f},
        {150, 150, 60, 0.001f}, {150, 150, -3, 1.0f},
    };
    for (const Case& k : cases) {
        WatchCanvas fast = noiseCanvas(300, 200, 11);
        WatchCanvas plain = fast;
        const WatchRgb colour = bw_watch_rgb(232, 236, 240);
        bw_watch_fill_disc(fast, k.cx, k.cy, k.radius, colour, k.opacity);
        // The last row and column are 199 and 299. For the radius of -3 the loop would run from
        // 152 to 148, so it does nothing, and the disc must likewise leave the canvas untouched.
        for (int y = std::max(0, int(k.cy - k.radius - 1)); y <= std::min(199, int(k.cy + k.radius + 1)); ++y)
            for (int x = std::max(0, int(k.cx - k.radius - 1)); x <= std::min(299, int(k.cx + k.radius + 1)); ++x) {
                const float dx = float(x) + 0.5f - k.cx, dy = float(y) + 0.5f - k.cy;
                const float d = std::sqrt(dx * dx + dy * dy);
                // The reference uses the true distance for every pixel, including those wholly
                // inside or outside, where the real function may take a shorter way but must reach
                // the same bytes.
                bw_watch_blend(plain, x, y, std::clamp(0.5f - (d - k.radius), 0.0f, 1.0f) * k.opacity, colour);
            }
        EXPECT_TRUE(fast.pixels == plain.pixels) << k.cx << " " << k.cy << " radius " << k.radius;
    }
}

TEST(WatchCanvas, APictureAtItsOwnSizeIsCopiedAndTintedAndGreyed) {
    const WatchPicture p = solidPicture(8, 8, 200, 100, 50);
    WatchCanvas canvas = bw_watch_make_canvas(16, 16);
    // An 8 x 8 picture centred on (8, 8) fills pixels 4 to 11, which is why (1, 1) must stay
    // clear.
    bw_watch_draw_picture(canvas, &p, 8, 8, 8, 8, WatchPaint{});
    EXPECT_EQ(canvasPixel(canvas, 8, 8)[0], 200);
    EXPECT_EQ(canvasPixel(canvas, 8, 8)[3], 255);
    EXPECT_EQ(canvasPixel(canvas, 1, 1)[3], 0);
    WatchPaint half;
    half.tint = {0.5f, 1, 1};
    half.opacity = 0.5f;
    WatchCanvas tinted = bw_watch_make_canvas(16, 16);
    bw_watch_draw_picture(tinted, &p, 8, 8, 8, 8, half);
    // Tint and opacity both scale the premultiplied red: 200 * 0.5 * 0.5 = 50. Alpha follows the
    // opacity only: 127.5, rounded to 128.
    EXPECT_EQ(canvasPixel(tinted, 8, 8)[0], uint8_t(0.5f * 200 / 255 * 0.5f * 255 + 0.5f));
    EXPECT_EQ(canvasPixel(tinted, 8, 8)[3], 128);
    WatchPaint grey;
    grey.grey = 1;
    WatchCanvas greyed = bw_watch_make_canvas(16, 16);
    bw_watch_draw_picture(greyed, &p, 8, 8, 8, 8, grey);
    // The source has red 200 and blue 50, so equal channels show that full grey has removed the
    // colour.
    EXPECT_EQ(canvasPixel(greyed, 8, 8)[0], canvasPixel(greyed, 8, 8)[2]);
    WatchCanvas none = bw_watch_make_canvas(16, 16);
    // A null picture and a width below one pixel are both accepted and draw nothing.
    bw_watch_draw_picture(none, nullptr, 8, 8, 8, 8, WatchPaint{});
    bw_watch_draw_picture(none, &p, 8, 8, 0.5f, 8, WatchPaint{});
    EXPECT_EQ(none.pixels, std::vector<uint8_t>(16 * 16 * 4, 0));
}

// A picture whose ink sits in a corner, drawn with its ink box measured and
// without: the skipped pixels are exactly those that stay untouched.
TEST(WatchCanvas, TheInkBoxSkipsOnlyPixelsThatStayClear) {
    WatchPicture p;
    p.width = p.height = 32;
    p.pixels.assign(32 * 32 * 4, 0);
    // The ink covers columns 3 to 11 and rows 20 to 26. The measured bounds are inclusive, so they
    // equal the last inked column and row and not one past them.
    for (int y = 20; y < 27; ++y) {
        for (int x = 3; x < 12; ++x) {
            uint8_t* t = &p.pixels[size_t(y * 32 + x) * 4];
            t[0] = uint8_t(x * 20);
            t[1] = uint8_t(y * 9);
            t[2] = t[3] = 255;
        }
    }
    // Measuring works on a copy, so p keeps its unmeasured state and can be drawn without the
    // shortcut.
    WatchPicture measured = p;
    bw_watch_measure_ink(measured);
    ASSERT_TRUE(measured.inkMeasured);
    EXPECT_EQ(measured.inkLeft, 3);
    EXPECT_EQ(measured.inkRight, 11);
    EXPECT_EQ(measured.inkTop, 20);
    EXPECT_EQ(measured.inkBottom, 26);
    struct Draw {
        float cx, cy, w, h, angle, anchor;
    };
    // The draws cover the picture's own size, enlarging, shrinking, a fractional centre, an
    // off-centre anchor and turns both ways. Each moves the ink's edge differently, and filtering
    // can spread ink beyond the measured box.
    const Draw draws[] = {{40, 40, 32, 32, 0, 0.5f},       {40, 40, 70, 50, 0, 0.5f},  {40, 40, 9, 11, 0, 0.5f},
                          {37.3f, 41.7f, 15, 15, 0, 0.9f}, {40, 40, 40, 40, 33, 0.5f}, {40, 40, 12, 12, -70, 0.2f}};
    for (const Draw& d : draws) {
        WatchCanvas a = bw_watch_make_canvas(80, 80), b = bw_watch_make_canvas(80, 80);
        bw_watch_draw_picture(a, &p, d.cx, d.cy, d.w, d.h, WatchPaint{}, d.angle, d.anchor);
        bw_watch_draw_picture(b, &measured, d.cx, d.cy, d.w, d.h, WatchPaint{}, d.angle, d.anchor);
        EXPECT_EQ(a.pixels, b.pixels) << d.w << " x " << d.h << " at " << d.angle;
        // Without this, two empty canvases would also count as equal.
        EXPECT_NE(a.pixels, std::vector<uint8_t>(80 * 80 * 4, 0));
    }
    WatchPicture clear;
    clear.width = clear.height = 4;
    clear.pixels.assign(64, 0);
    // A picture without any ink has no real bounds; measuring it and then drawing it must both
    // work and leave the canvas clear.
    bw_watch_measure_ink(clear);
    WatchCanvas none = bw_watch_make_canvas(16, 16);
    bw_watch_draw_picture(none, &clear, 8, 8, 8, 8, WatchPaint{});
    EXPECT_EQ(none.pixels, std::vector<uint8_t>(16 * 16 * 4, 0));
}

TEST(WatchCanvas, SamplingFadesOutOverOneTexelAtTheBorder) {
    const WatchPicture p = solidPicture(4, 4, 255, 255, 255);
    EXPECT_FLOAT_EQ(bw_watch_sample_picture(p, 2, 2).a, 1.0f);
    // Texel centres lie at half positions. At 0 the sample is midway between the first centre,
    // 0.5, and a clear neighbour at -0.5, so alpha is half; at -0.5 only the clear neighbour
    // counts.
    EXPECT_FLOAT_EQ(bw_watch_sample_picture(p, 0, 2).a, 0.5f);
    EXPECT_FLOAT_EQ(bw_watch_sample_picture(p, -0.5f, 2).a, 0.0f);
}

TEST(WatchCanvas, TheColourMarkIsARingedDiscOfTheColour) {
    // The stale three bytes show that the painter sets the buffer's size itself, whatever it held
    // before.
    std::vector<uint8_t> mark = {1, 2, 3};
    bw_watch_paint_colour_mark(0xFF000000u, mark);
    ASSERT_EQ(mark.size(), size_t(96 * 96 * 4));
    const uint8_t* centre = &mark[(48 * 96 + 48) * 4];
    // The colour word carries red in its top byte. Red equals alpha because the mark is
    // premultiplied, and alpha is 247 although the word's low byte is zero, so it does not come
    // from there.
    EXPECT_EQ(centre[0], 247);
    EXPECT_EQ(centre[1], 0);
    EXPECT_EQ(centre[2], 0);
    EXPECT_EQ(centre[3], 247);
    EXPECT_EQ(mark[3], 0);                         // the corner stays clear
    EXPECT_GT(mark[(48 * 96 + 48 + 40) * 4], 200); // the light ring
}

TEST(WatchCanvas, TheHealthDialsPieChangesColourAtItsThresholds) {
    struct Case {
        int32_t percent;
        WatchDown down;
        uint8_t r, g;
    };
    // The pie's left side (a quarter counter-clockwise from the top) is
    // filled from 25 percent; below the dial's own discs.
    const Case cases[] = {{19, WatchDown::no, 0, 0},
                          {30, WatchDown::no, 255, 255},
                          {60, WatchDown::no, 0, 255},
                          {100, WatchDown::yes, 0, 0}};
    for (const Case& c : cases) {
        WatchCanvas canvas = bw_watch_make_canvas(100, 100);
        bw_watch_draw_health_ring(canvas, 50, 50, 100, c.percent, c.down);
        const uint8_t* left = canvasPixel(canvas, 25, 50);
        // A case with neither channel at 255 means that no pie is expected at this pixel; then
        // only the dial's dark ground is checked for.
        const bool pie = c.r == 255 || c.g == 255;
        if (pie) {
            EXPECT_EQ(left[0], c.r) << c.percent;
            EXPECT_EQ(left[1], c.g) << c.percent;
        } else {
            EXPECT_LT(left[1], 100) << c.percent;
        }
    }
    WatchCanvas red = bw_watch_make_canvas(100, 100);
    bw_watch_draw_health_ring(red, 50, 50, 100, 19, WatchDown::no);
    // This pixel is about 10 degrees from the top, while 19 percent spans 68, so it lies well
    // inside the pie.
    EXPECT_EQ(canvasPixel(red, 45, 25)[0], 255); // just left of the top: red at 19
    EXPECT_EQ(canvasPixel(red, 45, 25)[1], 0);
}

TEST(WatchCanvas, TheClockAndTheNextZibbiPicture) {
    struct Clock {
        int32_t minutes;
        const char* time;
        const char* suffix;
    };
    const Clock clocks[] = {
        {0, "12:00", "AM"}, {780, "1:00", "PM"}, {720, "12:00", "PM"}, {-30, "12:00", "AM"}, {810, "1:30", "PM"}};
    for (const Clock& c : clocks) {
        const WatchClockText t = bw_watch_clock_text(c.minutes);
        EXPECT_EQ(t.time, c.time) << c.minutes;
        EXPECT_EQ(t.suffix, c.suffix) << c.minutes;
    }
    // The picture is the code held to 0 to 18, plus 23: 5 gives 28, while -3 counts as 0 and 25 as
    // 18.
    const int32_t codes[][2] = {{0, 23}, {-3, 23}, {5, 28}, {17, 40}, {18, 41}, {25, 41}};
    for (const auto& c : codes) EXPECT_EQ(bw_watch_next_zibbi_picture(c[0]), c[1]) << c[0];
    // The expected angles lie on pi * (1 - t / 600): pi at 0, half of it at 300, zero at 600. A
    // negative time is held at the start.
    EXPECT_FLOAT_EQ(bw_watch_sun_angle(0), 3.1415927f);
    EXPECT_NEAR(bw_watch_sun_angle(300), 3.1415927f / 2, 1e-6);
    EXPECT_FLOAT_EQ(bw_watch_sun_angle(600), 0.0f);
    EXPECT_FLOAT_EQ(bw_watch_sun_angle(-5), 3.1415927f);
}

TEST(WatchFont, TheFontMeasuresAndDrawsText) {
    // Everything below measures with the loaded font, so the case stops here if it is not
    // available.
    ASSERT_TRUE(fontReady());
    EXPECT_TRUE(bw_watch_font_ready());
    EXPECT_FLOAT_EQ(bw_watch_text_width("", 62), 0.0f);
    WatchCanvas canvas = bw_watch_make_canvas(200, 80);
    // An empty string leaves the pen where it was, so pieces of text can be chained without a
    // special case.
    EXPECT_FLOAT_EQ(bw_watch_draw_text(canvas, "", 17.5f, 60, 40, {1, 1, 1}, 1), 17.5f);
    const float w = bw_watch_text_width("Squad", 40);
    EXPECT_GT(w, 40.0f);
    // Width grows in proportion to size, so a layout can measure once and scale; the tolerance
    // allows for float rounding.
    EXPECT_NEAR(bw_watch_text_width("Squad", 80), 2 * w, 0.01f);
    const float pen = bw_watch_draw_text(canvas, "Squad", 10, 60, 40, {1, 1, 1}, 1);
    // Drawing answers the pen position after the text, which must agree with the measured width or
    // centred and following text would drift.
    EXPECT_FLOAT_EQ(pen, 10 + w);
    int inked = 0;
    // Starts at 3 to read alpha bytes only, and counts those more than half covered.
    for (size_t i = 3; i < canvas.pixels.size(); i += 4) inked += canvas.pixels[i] > 128;
    EXPECT_GT(inked, 100);
    // A second load answers the first result without reading again.
    EXPECT_TRUE(bw_watch_load_font("/nonexistent/none.ttf"));
}

// A missing or damaged font leaves the watch without a face, once: a later
// load answers the first result without opening anything. Each case runs in a
// fresh process, as the font loads once per process.
TEST(WatchFont, AMissingOrDamagedFontIsLoggedOnceAndNotRetried) {
    // The child's half of the case. The parent passes the font path in the environment, as a fresh
    // process cannot see its variables.
    if (zbtest::is_child()) {
        EXPECT_FALSE(bw_watch_load_font(std::getenv("ZB_WATCH_FONT_CASE")));
        EXPECT_FALSE(bw_watch_font_ready());
        // Even the good font is refused now, which shows that the first failure is kept for the
        // rest of the process.
        EXPECT_FALSE(bw_watch_load_font(ZB_WATCH_FONT_FILE));
        return;
    }
    zbtest::TempDir dir;
    // The explicit length 13 is needed because the bytes contain zeros, at which a plain string
    // would end. They begin like a TrueType file with seven tables, but no table follows.
    const std::string damaged = dir.write("vr/Fredoka.ttf", std::string("\0\1\0\0\0\7garbage", 13)).string();
    struct Case {
        std::string path;
        std::string line;
    };
    const Case cases[] = {{(dir / "none.ttf").string(), "is missing - no watch face\n"},
                          {damaged, "could not be read - no watch face\n"}};
    for (const Case& c : cases) {
        zbtest::ChildOptions opt;
        opt.env["ZB_WATCH_FONT_CASE"] = c.path;
        // The name must match this test's own suite and case, since the child selects the case to
        // run by it.
        const zbtest::ChildResult r = zbtest::run_self("WatchFont.AMissingOrDamagedFontIsLoggedOnceAndNotRetried", opt);
        EXPECT_TRUE(r.exited_with(0)) << c.path << "\n" << r.out;
        const std::string line = "[VR] watch: " + c.path + " " + c.line;
        const size_t at = r.out.find(line);
        EXPECT_NE(at, std::string::npos) << r.out;
        // Searching from at + 1 skips the line already found, so any further hit would be a second
        // message from the later load.
        EXPECT_EQ(r.out.find("[VR] watch:", at + 1), std::string::npos) << "one line: " << r.out;
    }
}
