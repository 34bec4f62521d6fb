// The overlay batches and shapes against a recording backend: what a frame
// queues, what the flush hands over, and the shapes' segment counts.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/pc_port/settings/glass/glass_fixture.h"

namespace {

using zbtest::GlassTest;

// Red is the lowest byte and alpha the top one, so this value reaches a vertex as colour[0] = 255,
// colour[1] = 0 and colour[3] = 255.
constexpr uint32_t kRed = 0xff0000ffu;

class GlassBatch : public GlassTest {};

// The count is rounded down to whole quads of six vertices: 200000 queues 33333 quads, which is
// 199998.
void queuePlain(int32_t vertices) {
    for (int32_t i = 0; i < vertices / 6; ++i) glass_fill_quad(0, 0, 1, 1, kRed);
}
void queueAtlas(int32_t vertices) {
    const uint32_t white = 0xffffffffu;
    for (int32_t i = 0; i < vertices / 6; ++i) glass_push_atlas_quad(0, 0, 1, 1, 0, 0, 1, 1, &white, &white);
}

TEST_F(GlassBatch, AnEmptyFlushCallsNothing) {
    glass_flush();
    EXPECT_TRUE(record().draws.empty());
    EXPECT_EQ(record().atlasSets, 0);
}

// 199998 plain and 49998 picture vertices make 249996 together, while the full-batch test below
// stops at 240000. The flush gives up the pictures as a whole instead of cutting either batch, and
// they must not turn up in the next frame.
TEST_F(GlassBatch, TooManyVerticesTogetherFlushOnlyThePlainOnes) {
    useSampleDisc();
    ASSERT_TRUE(glass_font_ready());
    queuePlain(200000);
    queueAtlas(50000);
    EXPECT_EQ(glass_triangle_count(), 199998);
    glass_flush();
    ASSERT_EQ(record().draws.size(), 1u);
    EXPECT_EQ(record().draws[0].vertices.size(), 199998u);
    EXPECT_EQ(record().atlasSets, 0) << "no picture this frame";
    for (const GlassVertex& v : record().draws[0].vertices) ASSERT_EQ(v.mode, 0.0f);
    glass_flush();
    EXPECT_EQ(record().draws.size(), 1u) << "the next frame starts empty";
}

// Both batches go out in one draw, so the place in the vertex array decides what covers what: the
// plain quad at 0 to 5, the picture at 6 to 11, on top although it was queued first.
TEST_F(GlassBatch, TheAtlasBatchIsDrawnBehindThePlainShapes) {
    useSampleDisc();
    ASSERT_TRUE(glass_font_ready());
    queueAtlas(6);
    glass_fill_quad(0, 0, 10, 10, kRed); // queued after the picture, lies under it
    // Set after queuing, so the draw has to take the size from the canvas at flush time.
    glass_canvas().width = 711;
    glass_canvas().height = 400;
    glass_flush();
    ASSERT_EQ(record().draws.size(), 1u);
    const auto& d = record().draws[0];
    ASSERT_EQ(d.vertices.size(), 12u);
    EXPECT_EQ(d.vertices[0].mode, 0.0f);
    EXPECT_EQ(d.vertices[6].mode, 2.0f);
    EXPECT_EQ(record().atlasSets, 1);
    EXPECT_EQ(record().atlasVersion, 3);
    EXPECT_EQ(d.canvasWidth, 711);
    EXPECT_EQ(d.canvasHeight, 400);
    EXPECT_EQ(d.font, glass_mono_font_coverage());
    EXPECT_EQ(d.fontWidth, 192);
    EXPECT_EQ(d.fontHeight, 96);
}

// Pictures can be queued while no atlas is loaded. The flush then hands over the six plain
// vertices alone, but still empties the atlas batch, so the pictures don't wait for a later frame.
TEST_F(GlassBatch, WithoutTheAtlasPicturesAreNotDrawn) {
    queueAtlas(6);
    glass_fill_quad(0, 0, 10, 10, kRed);
    glass_flush();
    ASSERT_EQ(record().draws.size(), 1u);
    EXPECT_EQ(record().draws[0].vertices.size(), 6u);
    EXPECT_EQ(glass_atlas_count(), 0);
}

TEST_F(GlassBatch, AFullBatchKeepsTheWholeTrianglesThatFit) {
    queuePlain(239994);
    // One triangle takes the count to 239997 and leaves room for three vertices, half of what a
    // rectangle needs.
    glass_fill_triangle(0, 0, 1, 0, 1, 1, kRed);
    ASSERT_EQ(glass_triangle_count(), 239997);
    glass_canvas().colour = glass_canvas().colour2 = kRed;
    const GlassRect r{0, 0, 5, 5};
    glass_paint_fill_rect(&glass_canvas(), &r);
    EXPECT_EQ(glass_triangle_count(), 240000);
    glass_fill_circle(3, 3, 3, kRed, 0.5f);
    EXPECT_EQ(glass_triangle_count(), 240000);
    const GlassVertex* v = glass_triangle_vertices();
    EXPECT_EQ(v[239997].x, 0.0f);
    EXPECT_EQ(v[239998].x, 5.0f);
    EXPECT_EQ(v[239999].y, 5.0f) << "the rectangle's first triangle";
}

TEST_F(GlassBatch, RoundShapesHaveTheirSegmentCounts) {
    struct Row {
        float radius;
        int32_t segments;
    };
    // Without softness there is no rim band, so a segment is three vertices. Segments stop growing
    // at 48: radius 200 gets no more than radius 20.
    for (const Row& r : {Row{3, 10}, Row{6.5f, 16}, Row{20, 48}, Row{200, 48}}) {
        glass_flush();
        glass_fill_circle(0, 0, r.radius, kRed, 0.0f);
        EXPECT_EQ(glass_triangle_count(), 3 * r.segments) << "disc of radius " << r.radius;
    }
    // Bands have a segment rule of their own: a full turn at radius 20 has 64, not 48, each a
    // quad, so 384 vertices.
    for (const Row& r : {Row{5, 20}, Row{20, 64}}) {
        glass_flush();
        glass_arc_band(0, 0, 0, r.radius, 0, 6.2831855f, &kRed, &kRed);
        EXPECT_EQ(glass_triangle_count(), 6 * r.segments) << "band of outer radius " << r.radius;
    }
}

TEST_F(GlassBatch, ADiscStartsRightOfItsCentreAndFadesAtItsRim) {
    glass_fill_circle(100, 50, 10, kRed, 2.0f);
    // Softness 2 straddles the radius: the solid disc ends at 9 and a band fades from there to 11,
    // hence the 11 in the band's segment count.
    const int32_t n = glass_circle_segments(10);
    ASSERT_EQ(glass_triangle_count(), 3 * n + 6 * glass_band_segments(11, 6.2831855f));
    const GlassVertex* v = glass_triangle_vertices();
    EXPECT_FLOAT_EQ(v[1].x, 109.0f) << "inner radius 10 - 2 / 2";
    EXPECT_FLOAT_EQ(v[1].y, 50.0f);
    // The band follows the disc's 3 * n vertices. Only alpha falls to 0 at its outer edge; the red
    // stays.
    const GlassVertex& rim = v[3 * n + 1];
    EXPECT_EQ(rim.colour[3], 0) << "the rim's outer edge is transparent";
    EXPECT_EQ(rim.colour[0], 255);
}

TEST_F(GlassBatch, ALineWithEqualEndsIsOneDot) {
    // The ends still differ as floats, so the dot is chosen by a tolerance, not by exact equality.
    glass_stroke_line(40, 40, 40.00001f, 40, 6, kRed);
    const int32_t dot = glass_triangle_count();
    glass_flush();
    glass_fill_circle(40, 40, 3, kRed, 0.5f);
    EXPECT_EQ(dot, glass_triangle_count());
    glass_flush();
    glass_stroke_line(0, 0, 30, 0, 6, kRed);
    EXPECT_EQ(glass_triangle_count(), 18 + 2 * dot) << "core, soft edges and two caps";
    const GlassVertex* v = glass_triangle_vertices();
    EXPECT_FLOAT_EQ(v[0].y, 2.75f) << "the core reaches half the width less a quarter";
    EXPECT_FLOAT_EQ(v[7].y, 3.25f) << "the soft edge half a pixel further";
    EXPECT_EQ(v[7].colour[3], 0);
}

TEST_F(GlassBatch, ARectangleDrawnRightToLeftIsStillQueued) {
    glass_canvas().colour = kRed;
    glass_canvas().colour2 = 0xff00ff00u;
    const GlassRect r{50, 10, 20, 30};
    glass_paint_fill_rect(&glass_canvas(), &r);
    ASSERT_EQ(glass_triangle_count(), 6);
    const GlassVertex* v = glass_triangle_vertices();
    // Left 50 and right 20 are used as given, neither swapped nor taken for an empty rectangle, so
    // both triangles wind the other way round.
    const float expected[6][2] = {{50, 10}, {20, 10}, {20, 30}, {50, 10}, {20, 30}, {50, 30}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(v[i].x, expected[i][0]) << i;
        EXPECT_EQ(v[i].y, expected[i][1]) << i;
    }
    EXPECT_EQ(v[0].colour[0], 255) << "top edge in the first colour";
    EXPECT_EQ(v[5].colour[1], 255) << "bottom edge in the second";
}

TEST_F(GlassBatch, ScopesChangeNothing) {
    glass_fill_quad(0, 0, 1, 1, kRed);
    glass_fit_box() = {10, 20};
    // The scope is given 711 x 400, yet beginning, binding and ending it neither resize the
    // canvas, clear the fit box nor flush.
    GlassScope scope;
    glass_scope_begin(&scope, 711, 400);
    glass_scope_bind(&glass_canvas());
    glass_scope_end(&scope);
    EXPECT_EQ(glass_triangle_count(), 6);
    EXPECT_EQ(glass_canvas().width, 640);
    EXPECT_EQ(glass_fit_box().right, 20);
    glass_flush();
    EXPECT_EQ(glass_fit_box().right, 0) << "the flush clears the fit box";
}

TEST_F(GlassBatch, TheEyeIsFilledThenOutlined) {
    glass_draw_eye(100, 100, 12, 6, kRed, 0xffffffffu);
    const GlassVertex* v = glass_triangle_vertices();
    EXPECT_FLOAT_EQ(v[0].x, 88.0f);
    EXPECT_FLOAT_EQ(v[0].y, 100.0f) << "the curves meet at the corners";
    EXPECT_EQ(v[0].colour[1], 255) << "fill first";
    EXPECT_EQ(v[12 * 6].colour[1], 0) << "then the outline";
}

} // namespace
