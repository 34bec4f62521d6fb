// Layout screens with pane callbacks: binding a node to its pane, the
// nodes' order, and the tuning screen's scale and shift about the frame
// centre.
#include <string>

#include <gtest/gtest.h>

#include "Graphics.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "Z2DScreen/Z2DScreen.h"
#include "tests/src/sysVTU/graphics/graphics_test.h"

namespace {

class LayoutScreen : public gfxtest::Fixture {};

// A node that writes its letter into a shared trace on each call.
class LayoutTestNode final : public Z2DScreen::CallBackNode {
public:
    LayoutTestNode(char letter_, std::string& trace_) : letter(letter_), trace(trace_) {}
    void doInit() override { trace += char(letter - 'a' + 'A'); }
    void update() override { trace += letter; }
    void draw(Graphics&, Q2DGrafContext&) override {
        trace += '(';
        trace += letter;
        trace += ')';
    }
    char letter;
    std::string& trace;
};

TEST_F(LayoutScreen, ANodeIsBoundOnlyToAPaneTheLayoutHas) {
    Z2DScreen::Mgr screen;
    Q2DPane gauge(&screen, true, 0x6761756765ull, Q2DBox{0.0f, 0.0f, 10.0f, 10.0f}); // "gauge"
    std::string trace;
    LayoutTestNode missing('m', trace);
    EXPECT_EQ(screen.addCallBack(0x6e6f6e65ull, &missing), nullptr); // "none"
    EXPECT_EQ(missing.pane, nullptr);
    LayoutTestNode a('a', trace);
    EXPECT_EQ(screen.addCallBack(0x6761756765ull, &a), &gauge);
    EXPECT_EQ(a.pane, &gauge);
    screen.update();
    // A node added after the first frame runs from the next call on, after
    // those before it.
    LayoutTestNode b('b', trace);
    screen.addCallBackPane(&gauge, &b);
    screen.update();
    Graphics g;
    screen.draw(g, g.orthoGraph);
    EXPECT_EQ(trace, "AaBab(a)(b)");
}

TEST_F(LayoutScreen, TheTuningScreenShrinksAboutTheFrameCentreAndShifts) {
    Z2DScreen::Mgr_tuning screen;
    Graphics g;
    screen.setScale(2.0f, 2.0f); // set by other means: does not survive the draw
    screen.draw(g, g.orthoGraph);
    EXPECT_FLOAT_EQ(screen.getScaleX(), 0.95f);
    EXPECT_FLOAT_EQ(screen.getScaleY(), 0.95f);
    EXPECT_FLOAT_EQ(screen.getTranslateX(), -15.2f);
    EXPECT_FLOAT_EQ(screen.getTranslateY(), -15.2f);
    EXPECT_FLOAT_EQ(screen.getCentreX(), gfxtest::kW / 2);
    EXPECT_EQ(screen.getRotateAxis(), 'z');
    EXPECT_FLOAT_EQ(screen.getRotateZ(), 0.0f);
}

} // namespace
