// Two captains on a flat course in split view, drawn through the section's
// viewports and the real translator: the section's splitter gives the first
// captain's view the upper half of the window and the second's the lower,
// each half is drawn from above its captain, and the picture is kept as a
// PNG and read back.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "Game/Sections/BaseGameSection.h"
#include "Graphics.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "System.h"
#include "Viewport.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/draw_runs/draw_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/top_view.h"

namespace {

using drawrun::Colour;

constexpr Colour kGround = {60, 160, 60, 255};
constexpr Colour kFirstCaptain = {220, 40, 40, 255};
constexpr Colour kSecondCaptain = {240, 220, 40, 255};
const Vector3f kFirstAt(-50, 0, -40);
const Vector3f kSecondAt(60, 0, 70);
constexpr float kCaptainSize = 12;
constexpr float kHalfView = 40;

// The first view's centre lies a little beyond its captain, whose box thus
// reaches over the view's lower edge: it must be cut at the split line,
// where the second view's ground begins on the next row.
TEST(SplitViewDraw, EachCaptainShowsInHisOwnHalf) {
    zbtest::TempDir tmp;
    const std::string png = (tmp / "split_view.png").string();
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        HCHECK(drawrun::readyToDraw(1 << 24));

        Game::BaseGameSection section;
        Graphics g;
        section.graphics = &g;
        section.initViewports(g);
        section.setPlayerMode(Game::BaseGameSection::kSplitView);
        HCHECK(section.mPlayerMode == Game::BaseGameSection::kSplitView && g.viewportCount == 2);
        if (g.viewportCount != 2) return;

        using namespace zbtest::topview;
        Q3DModelData* ground = drawrun::loadBox(kGround);
        Q3DModelData* first = drawrun::loadBox(kFirstCaptain);
        Q3DModelData* second = drawrun::loadBox(kSecondCaptain);
        HCHECK(ground && first && second);
        if (!ground || !first || !second) return;
        Q3DModel boxes[3];
        HCHECK_EQ(standBox(boxes[0], ground, Vector3f(0, -1, 0), 400.0f, 1.0f), 0);
        HCHECK_EQ(standBox(boxes[1], first, kFirstAt, kCaptainSize, 10.0f), 0);
        HCHECK_EQ(standBox(boxes[2], second, kSecondAt, kCaptainSize, 10.0f), 0);
        const View views[2] = {{kFirstAt + Vector3f(0, 0, kHalfView), kHalfView}, {kSecondAt, kHalfView}};

        zbtest::Q3DDrawBuffers buffers(64);
        Q3DSys::initDrawState();
        drawrun::screenIsTheWindow();
        pc_gl.glViewport(0, 0, zbtest::gl_width(), zbtest::gl_height());
        pc_gl.glDisable(GL_SCISSOR_TEST);
        pc_gl.glClearColor(0, 0, 0, 0);
        pc_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (int i = 0; i < 2; i++) {
            g.getViewport(i)->setViewport();
            views[i].lookDown();
            buffers.frameInit();
            for (Q3DModel& box : boxes) {
                box.calc();
                box.entry();
                box.viewCalc();
            }
            buffers.draw();
            pc_gx_flush_batch();
        }
        endPicture();

        zbtest::Picture seen;
        HCHECK(savePng(png, zbtest::gl_read_picture()) && loadPng(png, seen));
        HCHECK(seen.width == zbtest::gl_width() && seen.height == zbtest::gl_height() && seen.height >= 8);
        if (seen.width != zbtest::gl_width() || seen.height != zbtest::gl_height() || seen.height < 8) return;
        const int w = seen.width, half = seen.height / 2;
        auto shows = [&](int x, int y, const Colour& colour) { return is(seen.at(x, y), colour); };
        // The ground fills both halves away from the captains.
        HCHECK(shows(w / 8, half / 4, kGround));
        HCHECK(shows(w / 8, half + half / 4, kGround));
        HCHECK(shows(w - 1 - w / 8, half - 2, kGround));
        HCHECK(shows(w - 1 - w / 8, seen.height - 1, kGround));
        // The split line: the first captain on the upper half's last row and
        // not below it, the second view's ground on the next row.
        HCHECK(shows(w / 2, half - 1, kFirstCaptain));
        HCHECK(!shows(w / 2, half, kFirstCaptain));
        HCHECK(shows(w / 2, half, kGround));
        // Each captain only in his own half.
        HCHECK(shows(w / 2, half + half / 2, kSecondCaptain));
        for (int y = 0; y < half; y++) HCHECK(!shows(w / 2, y, kSecondCaptain));
        for (int y = half; y < seen.height; y++) HCHECK(!shows(w / 2, y, kFirstCaptain));
    }));
}

} // namespace
