// The pendulum and draw-after callbacks: a pane at rest stays upright, a
// step needs a draw first, a moved anchor swings the pane; the draw-after
// copy is drawn at the hidden pane's box, widened on a wide display.
#include <gtest/gtest.h>

#include <cmath>

#include "Graphics.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QMath/QMath.h"
#include "Screen/DispMember.h"
#include "dr/ScreenSwing.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/present_2d_recorder.h"
#include "tests/support/stand_in_system.h"

namespace {

struct SwingScreen {
    SwingScreen() {
        auto* pane = new Q2DPane(::Screen::tag("furiko00"), Q2DBox{0.0f, 0.0f, 20.0f, 40.0f});
        pane->setBasePosition(1); // hangs from its top middle
        screen.appendChild(pane);
        screen.calcMtx();
        pane->calcMtx();
    }
    Q2DPane* pane() { return screen.getFirstChild(); }
    Z2DScreen::Mgr screen;
};

// The screen draws (placing its panes), then the callback.
void swingFrame(Z2DScreen::Mgr& screen, dr::Screen::CallBack_Furiko& swing, Graphics& graphics) {
    screen.Q2DScreen::draw(0.0f, 0.0f, &graphics.orthoGraph);
    swing.draw(graphics, graphics.orthoGraph);
    swing.update();
}

} // namespace

TEST(Furiko, APaneAtRestStaysUprightAndNeedsADrawToStep) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(2u << 20);
        QMath::initTables();
        sys = zbtest::standInSystem(1.0f / 30.0f);
        SwingScreen layout;
        dr::Screen::setCallBack_FurikoAll(&layout.screen);
        dr::Screen::CallBack_Furiko* swing = dr::Screen::getCallBack_Furiko(&layout.screen, ::Screen::tag("furiko00"));
        HCHECK(swing && swing->length == 230.0f && swing->resetRequest);
        swing->update(); // no draw yet
        HCHECK(swing->bobY == 0.0f && swing->velocityY == 0.0f);
        Graphics graphics;
        for (int i = 0; i < 20; ++i) swingFrame(layout.screen, *swing, graphics);
        HCHECK(swing->pivotX == 10.0f && swing->pivotY == 0.0f);
        HCHECK(std::fabs(swing->angle) < 1.0f && swing->bobX == 10.0f);
        // The anchor moves right: the bob lags behind and the pane turns.
        layout.pane()->addTranslation(50.0f, 0.0f);
        swingFrame(layout.screen, *swing, graphics);
        swingFrame(layout.screen, *swing, graphics);
        HCHECK(swing->bobX > 10.0f && swing->bobX < 60.0f && std::fabs(swing->angle) > 1.0f);
        swing->stop();
        swingFrame(layout.screen, *swing, graphics);
        HCHECK(swing->bobX == swing->pivotX && std::fabs(swing->angle) < 1.0f);
    }));
}

TEST(FurikoDeath, InitWithoutAPaneStops) {
    dr::Screen::CallBack_Furiko swing;
    EXPECT_DEATH(swing.init(nullptr), "NULL pane");
}

// With a 4:3 display the copy is drawn in the graphics' own view; at 16:9
// the view's edges move out by a third of its half width, under the
// unmapped hold.
TEST(DrawAfter, TheCopyIsDrawnAtThePanesBoxWidenedOnAWideDisplay) {
    struct Row {
        float wideFactor;
        float widened; // the view's width over the graphics' own
        std::size_t holds;
    };
    const Row rows[] = {{1.0f, 1.0f, 0}, {16.0f / 9.0f / (4.0f / 3.0f), 1.0f + 2.0f * (1.0f / 3.0f) * 0.5f, 2}};
    for (const Row& row : rows) {
        EXPECT_CHILD_OK(heaptest::inChild([&] {
            heaptest::makeRoot(2u << 20);
            Z2DScreen::Mgr screen;
            auto* source = new Q2DPicture(::Screen::tag("lifeIcon"), Q2DBox{0.0f, 0.0f, 32.0f, 16.0f});
            source->place(Q2DBox{200.0f, 100.0f, 232.0f, 116.0f});
            screen.appendChild(source);
            screen.calcMtx();
            source->calcMtx();
            dr::Screen::CallBack_DrawAfter* after =
                dr::Screen::setCallBack_DrawAfter(&screen, ::Screen::tag("lifeIcon"));
            HCHECK(!source->isVisible() && after->copy->getTag() == ::Screen::tag("drDAcopy"));
            HCHECK(after->copy->getBox().x0 == 0.0f && after->copy->getWidth() == 32.0f);
            Graphics graphics;
            Q2DOrthoGraph screenContext(0.0f, 0.0f, 640.0f, 480.0f, -1.0f, 1.0f);
            Q2DPerspGraph::sWideFactor = row.wideFactor;
            present2drec::reset();
            gxrec::clear();
            after->draw(graphics, screenContext);
            HCHECK(present2drec::record().unmappedOrthoHolds.size() == row.holds);
            const gxrec::Call* projection = gxrec::find(gxrec::Fn::GXSetProjection);
            HCHECK(projection != nullptr);
            if (!projection) return;
            // An orthographic projection's first entry is 2 / (right - left).
            const float ownWidth = graphics.orthoGraph.orthoBox().width();
            HCHECK(std::fabs(2.0f / projection->f[0] - ownWidth * row.widened) < 0.01f);
            HCHECK(gxrec::count(gxrec::Fn::GXSetProjection) >= 2); // the screen's view comes back
            after->enabled = false;
            gxrec::clear();
            after->draw(graphics, screenContext);
            HCHECK(gxrec::count(gxrec::Fn::GXSetProjection) == 0);
            Q2DPerspGraph::resetWideState();
        }));
    }
}
