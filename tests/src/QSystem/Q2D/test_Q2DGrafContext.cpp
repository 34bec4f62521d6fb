// Graphics contexts through the recording fake of the graphics API: the
// scissor rules, the ports and their wide-screen handling, box and line draws.
// Expectations are computed in single precision, as the library computes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QSystem/Q2D/Q2DGrafContext.h"
#include "QSystem/QUtility/hooks/Q2D.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/present_2d_recorder.h"

namespace {

using gxrec::Fn;

constexpr Q2DColor kWhite = {255, 255, 255, 255};
// Its alpha of 128 is what makes a draw need blending; the colour channels differ so that a
// mixed-up order shows.
constexpr Q2DColor kHalf = {10, 20, 30, 128};
// Divided by the library's 4:3 aspect this gives a widening factor of about 1.3333.
constexpr float kWide = 16.0f / 9.0f;

// The recordings and the wide-screen state are shared by the whole program, so they are emptied
// before each test. There is no clean-up afterwards; a test that needs a second fresh start in its
// own body calls SetUp again.
class Q2DGrafContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        gxrec::reset();
        zbtest::fake::reset_all();
        present2drec::reset();
        Q2DPerspGraph::resetWideState();
    }
    static present2drec::Record& present() { return present2drec::record(); }
};

// Holds just what the tests compare. Red is enough to tell the corners apart, and alpha to see the
// blending colour arrive.
struct Vertex {
    float x, y;
    int64_t r, a;
};

// The vertices of the nth GXBegin .. GXEnd of the recording.
std::vector<Vertex> vertices(size_t nth = 0) {
    // The colour call closes a vertex: the position is kept until its colour arrives and both are
    // then added together. A vertex drawn without a colour would not appear in the list. `nth`
    // starts at 0.
    std::vector<Vertex> out;
    size_t begins = 0;
    bool inside = false;
    float x = 0, y = 0;
    for (const gxrec::Call& c : gxrec::calls()) {
        if (c.fn == Fn::GXBegin)
            inside = begins++ == nth;
        else if (c.fn == Fn::GXEnd)
            inside = false;
        else if (inside && c.fn == Fn::GXPosition3f)
            x = c.f[0], y = c.f[1];
        else if (inside && c.fn == Fn::GXColor4u8)
            out.push_back({x, y, c.i[0], c.i[3]});
    }
    return out;
}

// Looks at the latest scissor in the recording, since a port may set it more than once. The
// arguments are left, top, width and height, not the two corners.
void expect_scissor(int64_t x, int64_t y, int64_t w, int64_t h) {
    const gxrec::Call* s = gxrec::last(Fn::GXSetScissor);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->i[0], x);
    EXPECT_EQ(s->i[1], y);
    EXPECT_EQ(s->i[2], w);
    EXPECT_EQ(s->i[3], h);
}

// Box and line draws send float positions and must afterwards put vertex format 0 back to three
// 16-bit integers without fraction bits. Only the last format given for positions counts here, and
// a recording without one gives false.
bool positions_are_s16() {
    const gxrec::Call* f = nullptr;
    for (const gxrec::Call& c : gxrec::calls())
        if (c.fn == Fn::GXSetVertexAttrFormat && c.i[1] == GX_ATTR_POS) f = &c;
    return f && f->i[0] == 0 && f->i[2] == 1 && f->i[3] == GX_COMP_S16 && f->i[4] == 0;
}

TEST_F(Q2DGrafContextTest, ConstructionSetsWhiteOpaqueAndLineWidthSix) {
    // The last two box arguments are a size: left 10 plus width 300 makes 310, and top 20 plus
    // height 200 makes 220.
    Q2DOrthoGraph g(10, 20, 300, 200, -1, 1);
    EXPECT_EQ(g.port().x1, 310.0f);
    EXPECT_EQ(g.scissor().y1, 220.0f);
    EXPECT_EQ(g.lineWidth(), 6);
    EXPECT_EQ(g.boxBlend().type, 0);
    EXPECT_EQ(g.boxBlend().src, 1);
    const gxrec::Call* w = gxrec::find(Fn::GXSetLineWidth);
    ASSERT_NE(w, nullptr);
    // The graphics API counts line width in sixths of a pixel, so 6 is a line one pixel wide.
    EXPECT_EQ(w->i[0], 6);
    // The ortho box starts at the origin whatever the port's position.
    EXPECT_EQ(g.orthoBox().x0, 0.0f);
    EXPECT_EQ(g.orthoBox().x1, 300.0f);
}

TEST_F(Q2DGrafContextTest, ScissorClampsRoundsAndOrders) {
    struct Case {
        Q2DBox in, stored;
        int64_t x, y, w, h;
    };
    // Applying widens to whole pixels: in the second case 10.7 goes down to 10 and 30.1 up to 31,
    // a width of 21. Coordinates are limited to 0..1024, but the last case keeps its left edge of
    // 1100 as stored; with nothing left to show, an all-zero scissor is applied.
    const Case cases[] = {
        {{-10, -10, 700.5f, 2000}, {0, 0, 700.5f, 1024}, 0, 0, 701, 1024},
        {{10.7f, 20.2f, 30.1f, 40.9f}, {10.7f, 20.2f, 30.1f, 40.9f}, 10, 20, 21, 21},
        // reversed: applied in order, stored as given (clamped only)
        {{300, 200, 100, 50}, {300, 200, 100, 50}, 100, 50, 200, 150},
        {{1100, -5, 1200, 10}, {1100, 0, 1024, 10}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Q2DOrthoGraph g(0, 0, 640, 480, -1, 1);
        g.setScissorBox(c.in);
        // The recording is emptied between storing and applying, so the scissor examined is the
        // one from applyScissor. The stored box is read after that call and still has its
        // fractions and its order.
        gxrec::clear();
        g.applyScissor();
        EXPECT_EQ(g.scissor().x0, c.stored.x0);
        EXPECT_EQ(g.scissor().y0, c.stored.y0);
        EXPECT_EQ(g.scissor().x1, c.stored.x1);
        EXPECT_EQ(g.scissor().y1, c.stored.y1);
        expect_scissor(c.x, c.y, c.w, c.h);
    }
}

TEST_F(Q2DGrafContextTest, OrthoPortStartsPostPassesThenSetsStateAndProjection) {
    Q2DOrthoGraph g(0, 0, 640, 480, -1, 1);
    gxrec::clear();
    g.setPort();
    EXPECT_EQ(present().postStarts, 1);
    const std::vector<Fn> seq = gxrec::sequence();
    ASSERT_FALSE(seq.empty());
    // The order is fixed at both ends: the scissor comes first, and the projection is loaded after
    // the rest of the state.
    EXPECT_EQ(seq.front(), Fn::GXSetScissor);
    EXPECT_EQ(seq.back(), Fn::GXSetProjection);
    EXPECT_EQ(gxrec::last(Fn::GXSetProjection)->i[0], GX_PROJ_ORTHOGRAPHIC);
    // One call for each of the hardware's 16 TEV stages, so no stage keeps indirect texturing from
    // an earlier draw.
    EXPECT_EQ(gxrec::count(Fn::GXSetTevDirect), 16u);
    EXPECT_TRUE(positions_are_s16());
    const gxrec::Call* v = gxrec::last(Fn::GXSetViewport);
    EXPECT_EQ(v->f[2], 640.0f);
    EXPECT_EQ(v->f[3], 480.0f);
    // The projection maps the ortho box's left edge to -1 and right to +1.
    const float(&p)[4][4] = g.projection();
    // The matrix is applied by hand to x = 0 and x = 640. With a scale of 2 / 640 and an offset of
    // -1 they land on -1 and +1.
    EXPECT_FLOAT_EQ(p[0][0] * 0.0f + p[0][3], -1.0f);
    EXPECT_FLOAT_EQ(p[0][0] * 640.0f + p[0][3], 1.0f);
}

TEST_F(Q2DGrafContextTest, DrawStateSetsTheLibrarysResting2DShape) {
    Q2DOrthoGraph g(0, 0, 640, 480, -1, 1);
    gxrec::clear();
    g.initDrawState();
    struct Expect {
        Fn fn;
        size_t nth;
        std::vector<int64_t> args;
    };
    // `nth` picks among repeated calls of one function, so the rows also fix the order of the
    // calls. Arguments are compared from the first on, for as many as a row lists. The vertex
    // format rows start at 1 because number 0 is the position format, which is checked separately
    // below.
    const Expect expects[] = {
        {Fn::GXSetIndStageCount, 0, {0}},
        {Fn::GXSetAlphaCompare, 0, {4, 0, 1, 4, 0}},
        {Fn::GXSetZMode, 0, {0, 3, 0}},
        {Fn::GXSetTevPresetOp, 0, {0, 4}},
        {Fn::GXSetTevOrder, 0, {0, 255, 255, 4}},
        {Fn::GXSetCullMode, 0, {0}},
        {Fn::GXSetChannelControl, 0, {4, 0, 0, 1, 0, 0, 2}},
        {Fn::GXSetChannelControl, 1, {5, 0, 0, 0, 0, 0, 2}},
        {Fn::GXSetTexCoordGen, 0, {0, 1, 4, 60, 0, 125}},
        {Fn::GXSetVertexAttrFormat, 1, {0, 11, 1, 5, 0}},
        {Fn::GXSetVertexAttrFormat, 2, {0, 13, 1, 2, 15}},
        {Fn::GXSetVertexAttrFormat, 3, {0, 14, 1, 2, 15}},
        {Fn::GXSetVertexDesc, 0, {9, 1}},
        {Fn::GXSetVertexDesc, 1, {11, 1}},
        {Fn::GXSetVertexDesc, 2, {13, 0}},
    };
    for (const Expect& e : expects) {
        const gxrec::Call* c = gxrec::find(e.fn, e.nth);
        ASSERT_NE(c, nullptr) << gxrec::name(e.fn);
        for (size_t k = 0; k < e.args.size(); ++k) EXPECT_EQ(c->i[k], e.args[k]) << gxrec::name(e.fn) << " " << k;
    }
    EXPECT_TRUE(positions_are_s16());
    // This is the matrix that the texture coordinate generator above names as its fourth argument,
    // so the two numbers have to agree.
    EXPECT_EQ(gxrec::find(Fn::GXLoadTexMatrix)->i[0], 60);
    EXPECT_EQ(gxrec::sequence().back(), Fn::GXSetVertexDesc);
}

TEST_F(Q2DGrafContextTest, NegativePortOriginIsCutForViewportAndMapping) {
    // The port runs from x = -20 to 640. A viewport cannot start left of the screen, so it begins
    // at 0 and is 640 wide instead of 660.
    Q2DOrthoGraph g(-20, 0, 660, 480, -1, 1);
    g.setOrthoBox({0, 0, 660, 480}, -1, 1);
    g.setPort();
    const gxrec::Call* v = gxrec::last(Fn::GXSetViewport);
    EXPECT_EQ(v->f[0], 0.0f);
    EXPECT_EQ(v->f[1], 0.0f);
    EXPECT_EQ(v->f[2], 640.0f);
    EXPECT_EQ(v->f[3], 480.0f);
    Q2DBox out;
    // Mapping has to follow the cut viewport. The 660-unit ortho box over a 660-pixel port gives a
    // scale of 1, so 100 and 200 come out unchanged once the origin is 0; with the old origin they
    // would be 80 and 180.
    g.mapToScissor(&out, {100, 10, 200, 20});
    EXPECT_EQ(out.x0, 100.0f); // + 0, not - 20
    EXPECT_EQ(out.x1, 200.0f);
    // clipped by the scissor (clamped to x0 = 0 by the port operation)
    g.mapToScissor(&out, {-50, -5, 900, 600});
    EXPECT_EQ(out.x0, 0.0f);
    EXPECT_EQ(out.x1, 640.0f);
    EXPECT_EQ(out.y1, 480.0f);
}

TEST_F(Q2DGrafContextTest, MapToScissorScalesEachAxis) {
    Q2DOrthoGraph g(0, 0, 640, 480, -1, 1);
    // Half the port's size on both axes, so a unit is two pixels: {10, 20, 30, 40} becomes {20,
    // 40, 60, 80}.
    g.setOrthoBox({0, 0, 320, 240}, -1, 1);
    Q2DBox out;
    g.mapToScissor(&out, {10, 20, 30, 40});
    EXPECT_EQ(out.x0, 20.0f);
    EXPECT_EQ(out.y0, 40.0f);
    EXPECT_EQ(out.x1, 60.0f);
    EXPECT_EQ(out.y1, 80.0f);
    // A result that comes out reversed stays reversed.
    g.setScissorBox({100, 100, 200, 200});
    // The box maps to 0..40, entirely left of a scissor that starts at 100. Clipping raises the
    // left edge to 100 and leaves the right at 40, so callers can recognise an empty result by its
    // reversed edges.
    g.mapToScissor(&out, {0, 0, 20, 20});
    EXPECT_GT(out.x0, out.x1);
}

TEST_F(Q2DGrafContextTest, DepthRangeIsStoredNegatedAndSwapped) {
    // A range symmetrical about 0 looks untouched, because negating and swapping -1 and 1 gives -1
    // and 1 again. The second range, 0 to 100, shows the rule: near becomes -100 and far becomes
    // -0, which compares equal to 0.
    Q2DOrthoGraph a(0, 0, 640, 480, -1, 1);
    EXPECT_EQ(a.orthoNear(), -1.0f);
    EXPECT_EQ(a.orthoFar(), 1.0f);
    a.setOrthoBox({0, 0, 640, 480}, 0, 100);
    EXPECT_EQ(a.orthoNear(), -100.0f);
    EXPECT_EQ(a.orthoFar(), -0.0f);
}

TEST_F(Q2DGrafContextTest, FieldOfViewIsClampedAndEyePutsOneUnitPerPixel) {
    Q2DPerspGraph g;
    g.setBounds(0, 0, 640, 480);
    // The field of view is kept within 1 to 179 degrees, whether it arrives with the perspective
    // or on its own. At 180 the half angle is 90 degrees, where the tangent has no finite value.
    g.setPerspective(0.5f, 1, 1000);
    EXPECT_EQ(g.fieldOfView(), 1.0f);
    g.setFieldOfView(200);
    EXPECT_EQ(g.fieldOfView(), 179.0f);
    gxrec::clear();
    g.setPerspective(60, 1, 1000);
    volatile float fov = 60.0f; // the library's tangent at run time, not the compiler's folded one
    // Dividing by 360 instead of 180 gives half the angle in radians. For 60 degrees the tangent
    // is about 0.577, so the eye stands 240 / 0.577, or about 416 units, away, where the 480 units
    // of the port's height exactly fill the view.
    const float t = std::tan(3.1415927f * fov / 360.0f);
    EXPECT_EQ(g.eyeDistance(), 480.0f * 0.5f / t);
    EXPECT_EQ(gxrec::count(Fn::GXLoadPositionMatrix), 1u);
    // The eye looks down +z at the port's centre, with y growing downwards.
    const float(&m)[3][4] = g.positionMatrix();
    const float cx = m[0][0] * 320 + m[0][1] * 240 + m[0][3];
    const float cy = m[1][0] * 320 + m[1][1] * 240 + m[1][3];
    EXPECT_NEAR(cx, 0.0f, 1e-3f);
    EXPECT_NEAR(cy, 0.0f, 1e-3f);
    // The point is 100 units further down the screen than the centre, and its view-space y comes
    // out negative.
    const float below = m[1][0] * 320 + m[1][1] * 340 + m[1][3];
    EXPECT_LT(below, 0.0f); // +y on screen is -y in view (up is (0, -1, 0))
}

TEST_F(Q2DGrafContextTest, PerspectivePortWidensAboveThreshold) {
    struct Case {
        float aspect;
        bool widens;
    };
    // An aspect whose factor comes out exactly 1.001 in single precision.
    float edge = 1.001f * 1.3333334f;
    while (edge / 1.3333334f > 1.001f) edge = std::nextafter(edge, 0.0f);
    while (edge / 1.3333334f < 1.001f) edge = std::nextafter(edge, 2.0f);
    // The search moves one representable float at a time, first down and then up, and could pass
    // over the value if no quotient were exactly 1.001. This stops the test in that case, since
    // the edge case below would prove nothing.
    ASSERT_EQ(edge / 1.3333334f, 1.001f);
    // The last case sits exactly on the threshold and must not widen, so the comparison is strict.
    // A plain 4:3 picture has a factor of about 1 and stays below it.
    const Case cases[] = {{kWide, true}, {640.0f / 480.0f, false}, {edge, false}};
    for (const Case& c : cases) {
        // The widening factor and the counters of the previous case would otherwise still be
        // there, and the checks for 0 and for a single post start depend on a clean state.
        SetUp();
        present().aspect = c.aspect;
        Q2DPerspGraph g;
        g.setBounds(0, 0, 640, 480);
        g.setPerspective(60, 1, 1000);
        g.setPort();
        const float factor = c.aspect / 1.3333334f;
        // An unwidened port leaves the factor at 0, not at 1, so 0 has to be read as "no
        // widening". The port's size is stored in both cases.
        EXPECT_EQ(Q2DPerspGraph::sWideFactor, c.widens ? factor : 0.0f) << c.aspect;
        EXPECT_EQ(Q2DPerspGraph::sPortWidth, 640.0f);
        EXPECT_EQ(Q2DPerspGraph::sPortHeight, 480.0f);
        EXPECT_EQ(present().persp2dFactors.size(), c.widens ? 1u : 0u);
        EXPECT_EQ(present().postStarts, 1);
        EXPECT_EQ(gxrec::last(Fn::GXSetProjection)->i[0], GX_PROJ_PERSPECTIVE);
        // The vertical field stays; the horizontal grows by the factor.
        const float(&p)[4][4] = g.projection();
        // The horizontal scale is the vertical one divided by the aspect. Widening multiplies the
        // 4:3 aspect by the factor, for example 1.3333 * 1.3333 = 1.7778, which is 16:9 again.
        const float expectX = p[1][1] / (640.0f / 480.0f * (c.widens ? factor : 1.0f));
        EXPECT_FLOAT_EQ(p[0][0], expectX);
    }
}

TEST_F(Q2DGrafContextTest, WidenedFillCoversTheWholeWidthAndHoldsTheFullScissor) {
    present().aspect = kWide;
    Q2DPerspGraph g;
    g.setBounds(0, 0, 640, 480);
    g.setPerspective(60, 1, 1000);
    g.setPort();
    gxrec::clear();
    g.setColor(kWhite);
    g.fillBox({0, 0, 640, 480});
    // Half of the added width goes to each side: (1.3333 - 1) * 0.5 * 640 is about 106.67, so the
    // fill runs from -106.67 to 746.67.
    const float e = (Q2DPerspGraph::sWideFactor - 1.0f) * 0.5f * 640.0f;
    std::vector<Vertex> v = vertices();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].x, 0.0f - e);
    EXPECT_NEAR(v[0].x, -106.67f, 0.01f);
    EXPECT_EQ(v[1].x, 640.0f + e);
    EXPECT_NEAR(v[1].x, 746.67f, 0.01f);
    // The hold is taken before the draw and released after it; left in place, it would affect
    // later draws.
    EXPECT_EQ((present().fullScissorHolds), (std::vector<bool>{true, false}));

    gxrec::clear();
    // Clearing the graphics recording does not empty this one, so the first fill's two entries
    // have to be removed separately.
    present().fullScissorHolds.clear();
    g.fillBox({100, 0, 640, 480}); // narrower than 95%
    v = vertices();
    EXPECT_EQ(v[0].x, 100.0f);
    EXPECT_EQ(v[1].x, 640.0f);
    EXPECT_TRUE(present().fullScissorHolds.empty());
    EXPECT_TRUE(positions_are_s16());
}

TEST_F(Q2DGrafContextTest, OrthoFullScreenFillBypassesTheMapping) {
    Q2DPerspGraph::sWideFactor = 4.0f / 3.0f; // an earlier widened port does not matter here
    Q2DOrthoGraph g(0, 0, 640, 480, -1, 1);
    // 608 is exactly 95% of 640, so a box of that width still counts as full. The box drawn below
    // from 40 to 640 is 600 wide, or 93.75%, and is mapped like any other.
    g.fillBox({0, 0, 608, 440});
    EXPECT_EQ(present().unmappedOrthoHolds, (std::vector<bool>{true, false}));
    EXPECT_TRUE(present().fullScissorHolds.empty());
    // The right edge stays where it was given: an ortho fill is not stretched, even with a
    // widening factor set.
    EXPECT_EQ(vertices()[1].x, 608.0f);
    present().unmappedOrthoHolds.clear();
    g.fillBox({40, 0, 640, 480});
    EXPECT_TRUE(present().unmappedOrthoHolds.empty());
}

TEST_F(Q2DGrafContextTest, CornerAlphasChooseTheBlends) {
    struct Case {
        Q2DColor tl, tr, bl, br;
        bool lineOpaque, boxOpaque;
    };
    // A line takes its colours from the two left corners, so a translucent bottom-right corner
    // leaves the line opaque and makes just the box blend. A translucent left corner affects both.
    const Case cases[] = {
        {kWhite, kWhite, kWhite, kWhite, true, true},
        {kWhite, kWhite, kWhite, kHalf, true, false},
        {kHalf, kWhite, kWhite, kWhite, false, false},
        {kWhite, kWhite, kHalf, kWhite, false, false},
    };
    for (const Case& c : cases) {
        Q2DOrthoGraph g(0, 0, 640, 480, -1, 1);
        g.setColor(c.tl, c.tr, c.bl, c.br);
        EXPECT_EQ(g.lineBlend().type, c.lineOpaque ? 0 : 1);
        EXPECT_EQ(g.boxBlend().type, c.boxOpaque ? 0 : 1);
        // Opaque draws use one and zero as their factors; blended ones use the source alpha and
        // its inverse.
        EXPECT_EQ(g.boxBlend().src, c.boxOpaque ? 1 : 4);
        EXPECT_EQ(g.boxBlend().dst, c.boxOpaque ? 0 : 5);
        gxrec::clear();
        g.fillBox({0, 0, 10, 10});
        const gxrec::Call* b = gxrec::last(Fn::GXSetBlendMode);
        EXPECT_EQ(b->i[0], c.boxOpaque ? 0 : 1);
        EXPECT_EQ(b->i[3], 15);
    }
}

TEST_F(Q2DGrafContextTest, LinesAndOutlinesUseTheirCornersAndRestorePositions) {
    Q2DColor tl = {1, 0, 0, 255}, tr = {2, 0, 0, 255}, bl = {3, 0, 0, 255}, br = {4, 0, 0, 255};
    Q2DOrthoGraph g(0, 0, 640, 480, -1, 1);
    g.setColor(tl, tr, bl, br);
    gxrec::clear();
    g.moveTo(5, 6);
    g.lineTo(50, 60);
    // lineTo leaves the pen at its end point, so this line starts at (50, 60) without another
    // moveTo.
    g.lineTo(70, 80); // from the moved pen
    g.strokeBox({1, 2, 3, 4});
    EXPECT_TRUE(positions_are_s16());
    std::vector<Vertex> l = vertices(0);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].x, 5.0f);
    EXPECT_EQ(l[0].r, 1);
    EXPECT_EQ(l[1].x, 50.0f);
    // The far end has red 3, the bottom-left colour: lines fade from top-left to bottom-left and
    // ignore the right-hand corners.
    EXPECT_EQ(l[1].r, 3);
    EXPECT_EQ(vertices(1)[0].x, 50.0f);
    std::vector<Vertex> s = vertices(2);
    ASSERT_EQ(s.size(), 5u);
    // The outline goes round as top-left, top-right, bottom-right, bottom-left and back to the
    // first corner; the fifth vertex closes it, as a line strip does not close by itself.
    const int64_t reds[] = {1, 2, 4, 3, 1};
    for (size_t k = 0; k < 5; ++k) EXPECT_EQ(s[k].r, reds[k]);
    EXPECT_EQ(gxrec::find(Fn::GXBegin, 2)->i[0], 0xb0);
}

TEST_F(Q2DGrafContextTest, FreeFunctionsDrawInTheCurrentPort) {
    // The arguments are a position and a size, so the third vertex, the corner opposite the first,
    // lies at 10 + 30 = 40 and 20 + 40 = 60. No viewport or projection is set: the caller must
    // already have a port in place.
    Q2DFillBox(10, 20, 30, 40, kHalf);
    EXPECT_EQ(gxrec::count(Fn::GXSetViewport), 0u);
    EXPECT_EQ(gxrec::count(Fn::GXSetProjection), 0u);
    std::vector<Vertex> v = vertices();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[2].x, 40.0f);
    EXPECT_EQ(v[2].y, 60.0f);
    EXPECT_EQ(v[2].a, 128);
    EXPECT_EQ(gxrec::last(Fn::GXSetBlendMode)->i[0], 1);
    gxrec::clear();
    Q2DDrawLine(0, 0, 10, 10, kWhite, 3);
    EXPECT_EQ(gxrec::last(Fn::GXSetLineWidth)->i[0], 3);
    EXPECT_EQ(vertices().size(), 2u);
    gxrec::clear();
    Q2DStrokeBox(0, 0, 10, 10, kWhite, 2);
    EXPECT_EQ(vertices().size(), 5u);
    EXPECT_TRUE(positions_are_s16());
}

TEST_F(Q2DGrafContextTest, UtilityOrthoPortCoversItsBox) {
    // Takes a position and a size and needs no context object; viewport, scissor and projection
    // are set in this one call.
    Q2DSetOrthoPort(0, 0, 640, 480, -1, 1);
    const gxrec::Call* v = gxrec::last(Fn::GXSetViewport);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->f[2], 640.0f);
    expect_scissor(0, 0, 640, 480);
    EXPECT_EQ(gxrec::last(Fn::GXSetProjection)->i[0], GX_PROJ_ORTHOGRAPHIC);
}

// Ports without area would load non-finite matrices: nothing is set.
TEST_F(Q2DGrafContextTest, PortsWithoutAreaLeaveEverythingAsItWas) {
    present().aspect = kWide;
    Q2DPerspGraph flat;
    // 640 wide but without height, so the aspect would be a division by zero.
    flat.setBounds(0, 100, 640, 0);
    flat.setPerspective(60, 1, 1000);
    // A value no port here would store. Finding it unchanged shows that setPort gave up before
    // touching the shared state, even with a wide aspect set.
    Q2DPerspGraph::sPortWidth = 123.0f;
    gxrec::clear();
    flat.setPort();
    EXPECT_TRUE(gxrec::calls().empty());
    EXPECT_EQ(present().postStarts, 0);
    EXPECT_EQ(Q2DPerspGraph::sPortWidth, 123.0f);
    EXPECT_EQ(Q2DPerspGraph::sWideFactor, 0.0f);

    Q2DOrthoGraph unset; // ortho box not given yet
    Q2DOrthoGraph thin(0, 0, 640, 480, -1, 1);
    // The port itself has an area; it is the ortho box with no width that makes the scale
    // impossible to compute.
    thin.setOrthoBox({0, 0, 0, 480}, -1, 1);
    gxrec::clear();
    unset.setPort();
    thin.setPort();
    EXPECT_TRUE(gxrec::calls().empty());
    // Filled with other numbers first, so the zeros below must come from mapToScissor, which gives
    // an empty box where it cannot divide.
    Q2DBox out{1, 2, 3, 4};
    thin.mapToScissor(&out, {0, 0, 10, 10});
    EXPECT_EQ(out.x0, 0.0f);
    EXPECT_EQ(out.x1, 0.0f);
    EXPECT_EQ(out.y1, 0.0f);
}

TEST_F(Q2DGrafContextTest, FullWidthSectionsHoldTheScissor) {
    // Begin and end work as a pair: the first sets the flag and holds the full scissor, the second
    // undoes both.
    Q2DPerspGraph::beginFullWidth();
    EXPECT_TRUE(Q2DPerspGraph::sFullWidth);
    Q2DPerspGraph::endFullWidth();
    EXPECT_FALSE(Q2DPerspGraph::sFullWidth);
    EXPECT_EQ(present().fullScissorHolds, (std::vector<bool>{true, false}));
}

} // namespace
