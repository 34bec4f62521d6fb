/*
 * Drives one Graphics object directly and judges it by the graphics calls the recorder holds, by
 * its own fields and by the glyphs a fake font receives. A typical test builds the object, clears
 * the recorder so that set-up calls don't count, runs one method and then checks the number, order
 * and arguments of the calls. The viewport tests put Viewports on the stack, so they free just the
 * array that allocateViewports made.
 */
#include <string>
#include <vector>

#include "Delegate.h"
#include "tests/src/sysVTU/graphics/graphics_test.h"
#include "tests/support/fake_font.h"

namespace {

using gfxtest::callsOf;
using gxrec::Fn;

class GraphicsObject : public gfxtest::Fixture {};

TEST_F(GraphicsObject, LabelsKeepTheirTokenAndTheThirtyThirdIsIgnored) {
    Graphics g;
    std::vector<std::string> labels;
    for (int k = 0; k < 33; ++k) labels.push_back("label " + std::to_string(k));
    gxrec::clear();
    for (const std::string& l : labels) g.setToken(l.c_str());
    const auto issued = callsOf(Fn::GXSetDrawSync);
    ASSERT_EQ(issued.size(), 32u);
    for (int k = 0; k < 32; ++k) EXPECT_EQ(issued[k].i[0], k);
    EXPECT_EQ(g.tokenCount, 32);
    // labels[32] is the thirty-third label: it issued no draw sync and was not stored, so looking
    // it up gives -1.
    EXPECT_EQ(g.findToken(labels[32].c_str()), -1);

    // A label that is already stored issues its first token again instead of taking a new one, and
    // this holds even when the table is full.
    gxrec::clear();
    const std::string again = "label 5"; // a copy: labels are compared as text
    g.setToken(again.c_str());
    ASSERT_EQ(gxrec::count(Fn::GXSetDrawSync), 1u);
    EXPECT_EQ(gxrec::last(Fn::GXSetDrawSync)->i[0], 5);
    EXPECT_STREQ(g.getTokenName(5), "label 5");
}

TEST_F(GraphicsObject, AddingBeyondTheRoomLeavesListAndViewportAlone) {
    Graphics g;
    g.allocateViewports(1);
    Viewport first, second;
    // 9 is a marker. An accepted viewport gets its list index as vpNo, as first gets 0, so a 9
    // that survives shows the refused viewport was not written to.
    second.vpNo = 9;
    g.addViewport(&first);
    g.addViewport(&second);
    EXPECT_EQ(g.viewportCount, 1);
    EXPECT_EQ(g.getViewport(0), &first);
    EXPECT_EQ(first.vpNo, 0);
    EXPECT_EQ(second.vpNo, 9);
    delete[] g.viewports;
}

// Target of the delegate that mapViewport calls. Each visit stores the viewport passed in and the
// graphics object's current viewport at that moment, so the test can compare the two lists. The
// first visit also adds the late viewport while the walk is still running.
struct Walker {
    Graphics* g;
    Viewport* late;
    std::vector<Viewport*> visited;
    std::vector<Viewport*> current;
    void visit(Viewport* v) {
        visited.push_back(v);
        current.push_back(g->currentViewport);
        if (late) g->addViewport(late);
        // Cleared after the first visit, otherwise each later visit would add the same viewport
        // again.
        late = nullptr;
    }
};

TEST_F(GraphicsObject, MapViewportVisitsViewportsAddedDuringTheWalk) {
    Graphics g;
    // Room for three, so that the viewport added during the walk is not refused for lack of space.
    g.allocateViewports(3);
    Viewport shown, hidden, added;
    hidden.flags = Viewport::kOff;
    g.addViewport(&shown);
    g.addViewport(&hidden);
    Walker walker{&g, &added, {}, {}};
    Delegate1<Walker, Viewport*> d(&walker, &Walker::visit);
    g.mapViewport(d);
    // The hidden viewport is skipped, and the one added during the first visit is still reached,
    // so the walk can't rely on a count taken at its start.
    EXPECT_EQ(walker.visited, (std::vector<Viewport*>{&shown, &added}));
    EXPECT_EQ(walker.current, walker.visited);
    EXPECT_EQ(g.currentViewport, &added);
    delete[] g.viewports;
}

TEST_F(GraphicsObject, ConeWithoutSegmentsOnlyLoadsItsFrame) {
    Graphics g;
    gxrec::clear();
    g.drawCone({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f}, 30.0f, 0);
    EXPECT_EQ(gxrec::sequence(), std::vector<Fn>{Fn::GXLoadPositionMatrix});
    // The frame's third column points from apex to target.
    const gxrec::Call* frame = gxrec::find(Fn::GXLoadPositionMatrix);
    EXPECT_NEAR(frame->f[2], 0.0f, 1e-6);
    EXPECT_NEAR(frame->f[6], 0.0f, 1e-6);
    EXPECT_NEAR(frame->f[10], 1.0f, 1e-6);

    gxrec::clear();
    g.drawCone({0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, 45.0f, 4);
    EXPECT_EQ(gxrec::count(Fn::GXLoadPositionMatrix), 1u);
    // Three line primitives for each segment: 4 x 3 = 12.
    EXPECT_EQ(gxrec::count(Fn::GXBegin), 12u);
    // Every base point lies on the circle of radius h * tan(45 degrees).
    const auto positions = callsOf(Fn::GXPosition3f);
    for (const gxrec::Call& p : positions) {
        if (p.f[2] == 0.0f) continue; // the apex
        // The height is 10 and tan(45 degrees) is 1, so the radius is 10 and x * x + y * y must be
        // 100.
        EXPECT_NEAR(p.f[0] * p.f[0] + p.f[1] * p.f[1], 100.0f, 0.1f);
        EXPECT_FLOAT_EQ(p.f[2], 10.0f);
    }
}

TEST_F(GraphicsObject, WireSphereIsThirtyTwoRingsOfSixteenLines) {
    Graphics g;
    gxrec::clear();
    g.drawSphere({1.0f, 2.0f, 3.0f}, 5.0f);
    const auto seq = gxrec::sequence();
    int loads = 0, lines = 0, linesSinceLoad = 0;
    for (Fn fn : seq) {
        if (fn == Fn::GXLoadPositionMatrix) {
            // Each load closes the ring before it, so the first load has nothing to check. The
            // last ring has no load after it; the total of 512 = 32 x 16 lines covers that one.
            if (loads > 0) {
                EXPECT_EQ(linesSinceLoad, 16);
            }
            ++loads;
            linesSinceLoad = 0;
        }
        if (fn == Fn::GXBegin) {
            ++lines;
            ++linesSinceLoad;
        }
    }
    EXPECT_EQ(loads, 32);
    EXPECT_EQ(lines, 512);
    for (const gxrec::Call& b : callsOf(Fn::GXBegin)) {
        EXPECT_EQ(b.i[0], GX_PRIM_LINES);
        EXPECT_EQ(b.i[2], 2);
    }
    // The first ring sits at the centre, unturned.
    const gxrec::Call* first = gxrec::find(Fn::GXLoadPositionMatrix);
    EXPECT_FLOAT_EQ(first->f[3], 1.0f);
    EXPECT_FLOAT_EQ(first->f[7], 2.0f);
    EXPECT_FLOAT_EQ(first->f[11], 3.0f);
}

TEST_F(GraphicsObject, AxisLinesInTheirColoursThenThePrimitiveColourBack) {
    Graphics g;
    g.primColor[0] = 1, g.primColor[1] = 2, g.primColor[2] = 3, g.primColor[3] = 4;
    gxrec::clear();
    g.drawAxis(7.0f, nullptr);
    const auto colours = callsOf(Fn::GXColor4u8);
    // Six colours are sent for three lines, and each axis colour is the first of its pair, at
    // index 0, 2 and 4.
    ASSERT_EQ(colours.size(), 6u);
    const std::int64_t expected[3][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    for (int line = 0; line < 3; ++line)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(colours[line * 2].i[c], expected[line][c]);
    EXPECT_EQ(g.primColor[0], 1);
    EXPECT_EQ(g.primColor[3], 4);
}

TEST_F(GraphicsObject, ClearZWritesDepthWithColourOffThenRestores) {
    Graphics g;
    gxrec::clear();
    g.clearZ(Rectf(10.0f, 20.0f, 110.0f, 70.0f));
    const auto zmodes = callsOf(Fn::GXSetZMode);
    ASSERT_GE(zmodes.size(), 2u);
    // Taken from the end: the last depth mode is the restored one and the one before it belongs to
    // the clear. Depth modes set earlier don't disturb this.
    const gxrec::Call& during = zmodes[zmodes.size() - 2];
    EXPECT_EQ((std::vector<std::int64_t>{during.i[0], during.i[1], during.i[2]}), (std::vector<std::int64_t>{1, 7, 1}));
    const gxrec::Call& after = zmodes.back();
    EXPECT_EQ((std::vector<std::int64_t>{after.i[0], after.i[1], after.i[2]}), (std::vector<std::int64_t>{1, 1, 1}));
    const auto colourWrites = callsOf(Fn::GXSetColorUpdate);
    ASSERT_EQ(colourWrites.size(), 2u);
    EXPECT_EQ(colourWrites[0].i[0], 0);
    EXPECT_EQ(colourWrites[1].i[0], 1);
    // One quad at the given depth, between the two.
    const auto seq = gxrec::sequence();
    // Index in the call sequence of the first or the last call to fn, or -1 if there is none.
    const auto at = [&](Fn fn, bool lastOne) {
        int found = -1;
        for (int k = 0; k < int(seq.size()); ++k)
            if (seq[k] == fn && (lastOne || found < 0)) found = k;
        return found;
    };
    EXPECT_LT(at(Fn::GXSetColorUpdate, false), at(Fn::GXBegin, false));
    EXPECT_GT(at(Fn::GXSetColorUpdate, true), at(Fn::GXEnd, true));
    const gxrec::Call* quad = gxrec::find(Fn::GXBegin);
    EXPECT_EQ(quad->i[0], GX_PRIM_QUADS);
    for (const gxrec::Call& p : callsOf(Fn::GXPosition3f)) EXPECT_FLOAT_EQ(p.f[2], -0.999f);
    const gxrec::Call* vp = gxrec::find(Fn::GXSetViewport);
    // The viewport takes the rectangle's size, not its far corner: 110 - 10 = 100 wide and 70 - 20
    // = 50 high.
    EXPECT_FLOAT_EQ(vp->f[2], 100.0f);
    EXPECT_FLOAT_EQ(vp->f[3], 50.0f);
}

TEST_F(GraphicsObject, WorldTextLongerThanItsBufferIsCut) {
    Graphics g;
    Viewport v;
    g.currentViewport = &v;
    zbtest::FakeFont font;
    WorldTextInfo info;
    info.font = &font;
    info.alignment = 1;
    const std::string longText(300, 'A');
    g.printWorldText(info, {0.0f, 0.0f, 0.0f}, "%s", longText.c_str());
    // The terminating zero takes one place of the buffer, so one glyph fewer than its size is
    // drawn.
    EXPECT_EQ(font.glyphs.size(), std::size_t(Graphics::kWorldTextBuffer - 1));
}

TEST_F(GraphicsObject, WorldTextAlignsByItsMeasuredWidth) {
    // Alignment 1 starts the text at x = 100, 2 ends it there (100 - 40 = 60) and 0 centres it
    // (100 - 20 = 80).
    struct Case {
        int alignment;
        float firstX;
    };
    // Four glyphs of 10 units: 40 wide.
    for (const Case& c : {Case{1, 100.0f}, Case{2, 60.0f}, Case{0, 80.0f}}) {
        Graphics g;
        Viewport v;
        g.currentViewport = &v;
        zbtest::FakeFont font;
        font.cellWidth = 10;
        WorldTextInfo info;
        info.font = &font;
        info.x = 100;
        info.alignment = c.alignment;
        g.printWorldText(info, {0.0f, 0.0f, 0.0f}, "%s", "ABCD");
        ASSERT_EQ(font.glyphs.size(), 4u);
        EXPECT_FLOAT_EQ(font.glyphs[0].x, c.firstX) << c.alignment;
    }
}

TEST_F(GraphicsObject, GetTokenIsNotSupported) {
    Graphics g;
    // The call ends the process, so it runs in a death test's child process. The message is
    // matched as a regular expression, hence the escaped brackets.
    EXPECT_DEATH(g.getToken(), "unimplemented \\(unused in original\\) function reached: u16 Graphics::getToken\\(\\)");
}

} // namespace
