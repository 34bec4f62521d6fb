/*
 * Checks how a split value becomes viewport bounds, and how those bounds become camera aspects,
 * viewport and scissor rectangles and projection offsets. The splitter sets the bounds of two
 * viewports; setViewport and setProjection then load them, with results that depend on the co-op
 * mode. Modes, VR state and cameras are fakes that a test sets before the call, and results are
 * read from the recorders and the camera fake. Cases that loop build a new SplitScreen where an
 * earlier split must not show through.
 */
#include <utility>

#include "QSystem/Q3D/Q3DSys.h"
#include "Viewport.h"
#include "tests/src/sysVTU/graphics/graphics_test.h"
#include "tests/support/fakes/include/hooks/coop.h"
#include "tests/support/fakes/include/hooks/modes.h"
#include "tests/support/fakes/include/hooks/sysGCU.h"

namespace {

using gfxtest::camera;
using gfxtest::kH;
using gfxtest::kW;
using zbtest::fake::sysVTU::cameras;
using zbtest::fake::sysVTU::modes;

class Viewports : public gfxtest::Fixture {};

void expectBounds(const Viewport& v, float x0, float y0, float x1, float y1) {
    EXPECT_FLOAT_EQ(v.bounds.p1.x, x0);
    EXPECT_FLOAT_EQ(v.bounds.p1.y, y0);
    EXPECT_FLOAT_EQ(v.bounds.p2.x, x1);
    EXPECT_FLOAT_EQ(v.bounds.p2.y, y1);
}

TEST_F(Viewports, PlainSplitSharesTheScreenAndHidesAnEmptyHalf) {
    struct Case {
        float t;
        float boundary; // the y where viewport 0 ends and viewport 1 starts
        bool visible0, visible1;
    };
    // t is the part of the height that viewport 0 gets: 0.25 x 448 = 112. At 1 and 0 the other
    // viewport has no height left and so is not visible.
    for (const Case& c : {Case{1.0f, kH, true, false}, Case{0.0f, 0.0f, false, true}, Case{0.5f, kH / 2.0f, true, true},
                          Case{0.25f, 112.0f, true, true}}) {
        SCOPED_TRACE(c.t);
        gfxtest::SplitScreen screen;
        Graphics& g = screen.g;
        HorizonalSplitter& splitter = screen.splitter;
        splitter.split(c.t);
        expectBounds(*g.getViewport(0), 0.0f, 0.0f, kW, c.boundary);
        expectBounds(*g.getViewport(1), 0.0f, c.boundary, kW, kH);
        EXPECT_EQ(g.getViewport(0)->isVisible(), c.visible0);
        EXPECT_EQ(g.getViewport(1)->isVisible(), c.visible1);
        EXPECT_EQ(g.countActiveViewports(), int(c.visible0) + int(c.visible1));
    }
}

TEST_F(Viewports, SwitchedOffOrUnderOneUnitIsNotVisible) {
    Viewport v;
    EXPECT_TRUE(v.isVisible());
    v.flags = Viewport::kOff;
    EXPECT_FALSE(v.isVisible());
    v.flags = 0;
    // 0.9 units wide is too narrow, however tall the rectangle is. Exactly 1 by 1, below, is
    // enough.
    v.setRect(Rectf(10.0f, 10.0f, 10.9f, 300.0f));
    EXPECT_FALSE(v.isVisible());
    v.setRect(Rectf(10.0f, 10.0f, 11.0f, 11.0f));
    EXPECT_TRUE(v.isVisible());
}

TEST_F(Viewports, OffsetAndScaleDeriveTheBounds) {
    Viewport v;
    v.offset = {5.0f, -3.0f};
    v.scale = {0.5f, 2.0f};
    v.setRect(Rectf(10.0f, 20.0f, 110.0f, 70.0f));
    // The offset moves the first corner to (10 + 5, 20 - 3) = (15, 17). The scale applies to the
    // size, not to the corner: 100 x 0.5 = 50 wide and 50 x 2 = 100 high, which ends at (65, 117).
    expectBounds(v, 15.0f, 17.0f, 65.0f, 117.0f);
}

TEST_F(Viewports, ZeroSizeGivesAspectOneBeforeTheDisplayCorrection) {
    // One rectangle has no width and the other no height. Both must give 1 and not a zero or a
    // division by zero.
    for (const Rectf& r : {Rectf(0.0f, 0.0f, 0.0f, 100.0f), Rectf(0.0f, 50.0f, 200.0f, 50.0f)}) {
        // The correction is the display's aspect divided by 4:3, so 2.0 gives 1.5. A display
        // aspect of 0 leaves the camera's aspect uncorrected.
        for (const auto& [display, expected] :
             {std::pair{0.0f, 1.0f}, std::pair{4.0f / 3.0f, 1.0f}, std::pair{2.0f, 2.0f / 1.3333334f}}) {
            present2drec::record().aspect = display;
            Viewport v;
            v.camera = camera(0);
            v.setRect(r);
            EXPECT_FLOAT_EQ(cameras().of(camera(0)).aspect, expected) << display;
        }
    }
}

TEST_F(Viewports, SixteenByNineDisplayGivesAFullScreenCameraTheDisplaysAspect) {
    present2drec::record().aspect = 1.7777778f;
    Viewport v;
    v.camera = camera(0);
    v.setRect(Rectf(0.0f, 0.0f, 640.0f, 480.0f));
    // 640 / 480 is 4:3, which cancels the divisor of the correction and leaves the display's own
    // aspect.
    EXPECT_FLOAT_EQ(cameras().of(camera(0)).aspect, 1.7777778f);
    // The render mode's own full screen keeps its shape times the same factor.
    v.setRect(Rectf(0.0f, 0.0f, kW, kH));
    EXPECT_FLOAT_EQ(cameras().of(camera(0)).aspect, kW / kH * (1.7777778f / 1.3333334f));
}

TEST_F(Viewports, WithoutACameraTheDefaultMatrixStartsAsTheIdentity) {
    Viewport v;
    const Matrix34f identity;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(v.getMatrix(false)->m[r][c], identity.m[r][c]);
    // Without a camera defaultMatrix is returned, even when it is replaced by the caller's own.
    // Once a camera is set it wins, and the argument chooses between the camera's own matrix
    // (true) and the one it points to (false).
    Matrix34f own;
    own.m[0][3] = 7.0f;
    v.defaultMatrix = &own;
    EXPECT_EQ(v.getMatrix(true), &own);
    v.camera = camera(1);
    EXPECT_EQ(v.getMatrix(true), &cameras().of(camera(1)).ownMatrix);
    EXPECT_EQ(v.getMatrix(false), &cameras().of(camera(1)).pointedMatrix);
}

TEST_F(Viewports, PlainViewportLoadsItsOwnRectangleAndNoOffset) {
    gfxtest::SplitScreen screen;
    Graphics& g = screen.g;
    sys->currentGraphics = &g;
    HorizonalSplitter& splitter = screen.splitter;
    splitter.split(0.5f);
    gxrec::clear();
    g.getViewport(1)->setViewport();
    const gxrec::Call* vp = gxrec::find(gxrec::Fn::GXSetViewport);
    ASSERT_NE(vp, nullptr);
    EXPECT_FLOAT_EQ(vp->f[0], 0.0f);
    EXPECT_FLOAT_EQ(vp->f[1], kH / 2.0f);
    EXPECT_FLOAT_EQ(vp->f[2], kW);
    EXPECT_FLOAT_EQ(vp->f[3], kH / 2.0f);
    const gxrec::Call* sc = gxrec::find(gxrec::Fn::GXSetScissor);
    ASSERT_NE(sc, nullptr);
    // The lower half starts at y = 224 and is 448 / 2 = 224 high, so both values are the same.
    EXPECT_EQ(sc->i[1], 224);
    EXPECT_EQ(sc->i[3], 224);
    ASSERT_FALSE(present2drec::record().projectionOffsets.empty());
    EXPECT_EQ(present2drec::record().projectionOffsets.back(), (std::pair{0.0f, 0.0f}));
}

// Merged co-op cameras: both views over the whole screen, each clipped by
// its own scissor and shifted by its own offset; the first plain draw of a
// viewport afterwards takes back the aspect of its own bounds.
TEST_F(Viewports, MergedCoopCamerasDrawBothViewportsFullScreen) {
    modes().coopTwoCaptains = true;
    modes().coopSharedScreen = true;
    modes().coopMergedCamera = true;
    modes().coopMergeBlend = 0.5f;
    gfxtest::SplitScreen screen;
    Graphics& g = screen.g;
    sys->currentGraphics = &g;
    HorizonalSplitter& splitter = screen.splitter;
    g.getViewport(0)->camera = camera(0);
    g.getViewport(1)->camera = camera(1);
    splitter.split(0.5f);
    // The shared screen is split side by side, so t = 0.5 puts the boundary at x = 304 and both
    // views keep the full height.
    expectBounds(*g.getViewport(0), 0.0f, 0.0f, kW / 2.0f, kH);
    expectBounds(*g.getViewport(1), kW / 2.0f, 0.0f, kW, kH);

    struct Expect {
        int view;
        std::int64_t scissorX;
        std::pair<float, float> offset;
    };
    // The scissor keeps each view to its own 304 wide half, while the offset moves the picture a
    // quarter to the left for view 0 and to the right for view 1.
    for (const Expect& e : {Expect{0, 0, {-0.25f, 0.0f}}, Expect{1, 304, {0.25f, 0.0f}}}) {
        SCOPED_TRACE(e.view);
        gxrec::clear();
        g.getViewport(e.view)->setViewport();
        const gxrec::Call* vp = gxrec::find(gxrec::Fn::GXSetViewport);
        ASSERT_NE(vp, nullptr);
        EXPECT_FLOAT_EQ(vp->f[0], 0.0f);
        EXPECT_FLOAT_EQ(vp->f[2], kW);
        EXPECT_FLOAT_EQ(vp->f[3], kH);
        const gxrec::Call* sc = gxrec::find(gxrec::Fn::GXSetScissor);
        ASSERT_NE(sc, nullptr);
        EXPECT_EQ(sc->i[0], e.scissorX);
        EXPECT_EQ(sc->i[2], 304);
        EXPECT_EQ(sc->i[3], 448);
        // The recorder's clear does not empty this list, so the newest entry is the one that
        // belongs to this view.
        EXPECT_EQ(present2drec::record().projectionOffsets.back(), e.offset);
        // The aspect is that of the whole screen, 608 / 448, not that of the 304 wide bounds.
        EXPECT_FLOAT_EQ(cameras().of(camera(e.view)).aspect, kW / kH);
    }

    // Above one another, the offsets go to y; a view showing player 1 flips.
    modes().coopSharedScreen = false;
    modes().coopViewPlayer[0] = 1;
    modes().coopViewPlayer[1] = 0;
    // setProjection alone is enough to renew the offset, and it projects with the viewport's own
    // camera.
    g.getViewport(0)->setProjection();
    EXPECT_EQ(present2drec::record().projectionOffsets.back(), (std::pair{0.0f, -0.25f}));
    ASSERT_FALSE(cameras().projections.empty());
    EXPECT_EQ(cameras().projections.back().camera, camera(0));

    modes().coopMergedCamera = false;
    g.getViewport(0)->setViewport();
    // No new split has run, so the bounds are still the 304 by 448 half and the aspect comes from
    // them again.
    EXPECT_FLOAT_EQ(cameras().of(camera(0)).aspect, (kW / 2.0f) / kH);
    EXPECT_EQ(present2drec::record().projectionOffsets.back(), (std::pair{0.0f, 0.0f}));
}

// Viewport 0 gets the share t whichever player it shows; the player decides the side. With t =
// 0.25 and a shared screen it spans x from 0 to 152 for player 0 and from 456 to 608 for player 1.
// Without sharing it is 112 high, at the top for player 0 and from y = 336 down for player 1.
TEST_F(Viewports, CoopLayoutsFollowTheViewedPlayer) {
    modes().coopTwoCaptains = true;
    struct Case {
        bool shared;
        int player0;
        Rectf a, b;
    };
    const float t = 0.25f;
    for (const Case& c : {Case{true, 0, Rectf(0, 0, t * kW, kH), Rectf(t * kW, 0, kW, kH)},
                          Case{true, 1, Rectf((1 - t) * kW, 0, kW, kH), Rectf(0, 0, (1 - t) * kW, kH)},
                          Case{false, 0, Rectf(0, 0, kW, t * kH), Rectf(0, t * kH, kW, kH)},
                          Case{false, 1, Rectf(0, (1 - t) * kH, kW, kH), Rectf(0, 0, kW, (1 - t) * kH)}}) {
        SCOPED_TRACE(testing::Message() << c.shared << " " << c.player0);
        modes().coopSharedScreen = c.shared;
        modes().coopViewPlayer[0] = c.player0;
        // A new splitter for each case, so a coopLayout of 1 must come from this split and not
        // from the one before.
        gfxtest::SplitScreen screen;
        Graphics& g = screen.g;
        HorizonalSplitter& splitter = screen.splitter;
        splitter.split(t);
        expectBounds(*g.getViewport(0), c.a.p1.x, c.a.p1.y, c.a.p2.x, c.a.p2.y);
        expectBounds(*g.getViewport(1), c.b.p1.x, c.b.p1.y, c.b.p2.x, c.b.p2.y);
        EXPECT_EQ(splitter.coopLayout, 1);
    }
}

// While the VR co-op view holds, a moving split gives both viewports the
// whole screen; the next plain split after it ends restores the halves.
TEST_F(Viewports, VrCoopViewMakesAMovingSplitFullScreenUntilThePlainSplit) {
    gfxtest::SplitScreen screen;
    Graphics& g = screen.g;
    HorizonalSplitter& splitter = screen.splitter;
    zbtest::fake::sysVTU::coop().fullScreenViewports = true;
    splitter.split(0.5f);
    expectBounds(*g.getViewport(0), 0.0f, 0.0f, kW, kH);
    expectBounds(*g.getViewport(1), 0.0f, 0.0f, kW, kH);
    EXPECT_EQ(splitter.coopLayout, 1);
    // At the ends the split is not moving.
    splitter.split(1.0f);
    expectBounds(*g.getViewport(0), 0.0f, 0.0f, kW, kH);
    // The full screen is not forced at t = 1: viewport 1 is left empty as in a plain split, and
    // coopLayout goes back to 0.
    EXPECT_FALSE(g.getViewport(1)->isVisible());
    EXPECT_EQ(splitter.coopLayout, 0);

    // Makes both viewports full screen again, so that the plain split below has something to undo.
    splitter.split(0.5f);
    zbtest::fake::sysVTU::coop().fullScreenViewports = false;
    splitter.split(0.75f);
    // 0.75 x 448 = 336 is the boundary.
    expectBounds(*g.getViewport(0), 0.0f, 0.0f, kW, 0.75f * kH);
    expectBounds(*g.getViewport(1), 0.0f, 0.75f * kH, kW, kH);
    EXPECT_EQ(splitter.coopLayout, 0);
}

TEST_F(Viewports, SetViewMatrixCopiesTheCamerasOwnMatrix) {
    Viewport v;
    v.camera = camera(2);
    // A single marked element is enough to show that the camera's matrix reached the global
    // q3dSys.
    cameras().of(camera(2)).ownMatrix.m[1][3] = 42.0f;
    EXPECT_EQ(v.setViewMatrix(true), 0);
    EXPECT_FLOAT_EQ(q3dSys.viewMatrix[1][3], 42.0f);
}

} // namespace
