// The result screens' pane tools in a forked child where a heap is made: the
// colour cycle's walk over its table, its refusal of a table it cannot walk,
// the pane fade's steps and turns, and the numbered tags.
#include <gtest/gtest.h>

#include "FrameTiming.h"
#include "QSystem/Q2D/Q2DGrafContext.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "Screen/DispMember.h"
#include "wn/ScreenUtil.h"

namespace {

using wn::Screen::wnUtilColorAnm;
using wn::Screen::wnUtilFadePane;

// Three colours over 100 frames: table[0] at 0, halfway at 25, table[1] at
// 50, and after frame 99 the cycle starts again. Frames move only on game
// ticks; a disabled cycle shows its default and starts over.
TEST(WnUtilColorAnm, ItWalksItsTableOverTheFrames) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(1u << 20);
        frame_timing::setForTest(1.0f, true);
        wnUtilColorAnm cycle(nullptr, 0, 3, 100);
        cycle.table[0] = Color4(0, 0, 0, 255);
        cycle.table[1] = Color4(200, 100, 50, 255);
        cycle.table[2] = Color4(0, 0, 0, 0);
        cycle.enabled = 1;
        struct Seen {
            int frame;
            Color4 colour;
        };
        const Seen seen[] = {{0, {0, 0, 0, 255}},
                             {25, {100, 50, 25, 255}},
                             {50, {200, 100, 50, 255}},
                             {75, {100, 50, 25, 127}},
                             {100, {0, 0, 0, 255}}};
        int at = 0;
        for (const Seen& s : seen) {
            while (at < s.frame) {
                cycle.update();
                ++at;
            }
            // The frame shown is the one before the update moves it on.
            HCHECK_EQ(cycle.frame, s.frame % 100);
            cycle.update();
            ++at;
            HCHECK(cycle.current == s.colour);
        }
        frame_timing::setForTest(1.0f, false);
        const int held = cycle.frame;
        cycle.update();
        HCHECK_EQ(cycle.frame, held);
        cycle.enabled = 0;
        cycle.defaultColor = Color4(9, 8, 7, 6);
        cycle.update();
        HCHECK(cycle.current == Color4(9, 8, 7, 6));
        HCHECK_EQ(cycle.frame, 0);
        frame_timing::resetForTest();
    }));
}

// A table of one colour would read past its end and no frames divide by
// zero: both are refused when the cycle is made.
TEST(WnUtilColorAnmDeath, ACycleItCannotWalkStopsNamingTheValues) {
    struct Case {
        int count, frames;
        const char* message;
    } cases[] = {{1, 100, "1 colours over 100 frames"}, {3, 0, "3 colours over 0 frames"}, {0, 0, "0 colours"}};
    for (const Case& c : cases)
        EXPECT_TRUE(panicsWith([&] { wnUtilColorAnm cycle(nullptr, 0, c.count, c.frames); }, c.message));
}

// Step 51 from 0 shows 51 .. 255 and is shown on the sixth update; step 0
// never gets anywhere; a fade-in during a fade-out turns at its alpha; the
// listed panes follow.
TEST(WnUtilFadePane, ItStepsTurnsAndCarriesItsPanes) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(1u << 20);
        Q2DPane root(0x1234, Q2DBox{0.0f, 0.0f, 10.0f, 10.0f});
        wnUtilFadePane fade(51);
        HCHECK(fade.addPane(&root));
        HCHECK(!fade.addPane(nullptr));
        const int shown[] = {51, 102, 153, 204, 255};
        for (int alpha : shown) {
            fade.update();
            HCHECK_EQ(int(fade.alpha), alpha);
            HCHECK_EQ(fade.state, wnUtilFadePane::kFadingIn);
        }
        fade.update();
        HCHECK_EQ(fade.state, wnUtilFadePane::kShown);
        HCHECK_EQ(int(root.getAlpha()), 255);
        HCHECK(root.isAlphaInherited());
        fade.fadeOut();
        fade.update();
        fade.update();
        HCHECK_EQ(int(fade.alpha), 153);
        fade.fadeIn();
        HCHECK_EQ(fade.state, wnUtilFadePane::kFadingIn);
        fade.update();
        HCHECK_EQ(int(fade.alpha), 204);
        fade.fadeIn(); // already fading in: unchanged
        HCHECK_EQ(fade.state, wnUtilFadePane::kFadingIn);
        fade.setAlpha(7);
        HCHECK_EQ(int(root.getAlpha()), 7);

        wnUtilFadePane still(0);
        for (int i = 0; i < 300; ++i) still.update();
        HCHECK_EQ(still.state, wnUtilFadePane::kFadingIn);
        still.fadeOut();
        still.alpha = 40;
        for (int i = 0; i < 300; ++i) still.update();
        HCHECK_EQ(still.state, wnUtilFadePane::kFadingOut);
        HCHECK_EQ(int(still.alpha), 40);
    }));
}

TEST(WnUtilTagNumber, TheLastTwoCharactersBecomeTheNumber) {
    const std::uint64_t base = ::Screen::tag("Pic_00");
    EXPECT_EQ(wn::Screen::wnUtilTagNumber(base, 0), base);
    EXPECT_EQ(wn::Screen::wnUtilTagNumber(base, 7), ::Screen::tag("Pic_07"));
    EXPECT_EQ(wn::Screen::wnUtilTagNumber(base, 42), ::Screen::tag("Pic_42"));
    EXPECT_EQ(wn::Screen::wnUtilTagNumber(base, 99), ::Screen::tag("Pic_99"));
}

} // namespace
