// The HUD's bounce angle, screen list and cursor menu.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QSystem/Q2D/Q2DGrafContext.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "Screen/DispMember.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/HudSupport.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/fakes/include/hooks/sound.h"

namespace {

// The steps an angle took (each update's change), until it arrived.
std::vector<float> bounceSteps(dr::Screen::BounceAngle& bounce, int limit) {
    std::vector<float> steps;
    for (int i = 0; i < limit && bounce.state == dr::Screen::BounceAngle::kMoving; ++i) {
        bounce.update();
        steps.push_back(bounce.step);
    }
    return steps;
}

} // namespace

// Towards pi/2 with step 0.2, damping 0.3 and threshold 0 the angle passes,
// comes back at -0.06, passes again at +0.018 and snaps once the step is
// below 0.001.
TEST(BounceAngle, AnOvershootComesBackDamped) {
    dr::Screen::BounceAngle bounce;
    bounce.set(0.0f, 0.3f, 0.0f);
    bounce.start(1.5707964f, 0.2f);
    const std::vector<float> steps = bounceSteps(bounce, 100);
    ASSERT_GE(steps.size(), 10u);
    EXPECT_FLOAT_EQ(steps[6], 0.2f);     // 1.4: not there yet
    EXPECT_NEAR(steps[7], -0.06f, 1e-6); // 1.6 passed it
    EXPECT_NEAR(steps[8], 0.018f, 1e-6); // 1.54 passed it back
    EXPECT_EQ(bounce.state, dr::Screen::BounceAngle::kArrived);
    EXPECT_EQ(bounce.angle, bounce.target);
    EXPECT_EQ(bounce.step, 0.0f);
}

// From 6.0 to 0.2 the short way crosses 0 without turning back; the start
// wraps the target and holds the step to a quarter turn.
TEST(BounceAngle, ATargetAcrossZeroIsReachedTheShortWay) {
    dr::Screen::BounceAngle bounce;
    bounce.set(6.0f, 0.3f, 1.0f);
    bounce.start(0.2f + 6.2831855f, 0.1f);
    EXPECT_NEAR(bounce.target, 0.2f, 1e-5);
    const std::vector<float> steps = bounceSteps(bounce, 100);
    ASSERT_GE(steps.size(), 4u);
    EXPECT_FLOAT_EQ(steps[2], 0.1f); // 6.3 wrapped past 0 still going on
    EXPECT_FLOAT_EQ(steps[3], 0.1f);
    EXPECT_EQ(bounce.state, dr::Screen::BounceAngle::kArrived);
    bounce.start(1.0f, 3.0f);
    EXPECT_NEAR(bounce.step, 1.5707964f, 1e-6);
}

// A list of seven takes seven screens and refuses the eighth without loading.
TEST(ScreenList, TheEighthOfSevenIsRefused) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(1u << 20);
        dr::Screen::ScreenList list(7);
        std::vector<Z2DScreen::Mgr_tuning*> screens;
        for (int i = 0; i < 8; ++i) {
            auto* screen = new Z2DScreen::Mgr_tuning;
            screen->appendChild(new Q2DPane(::Screen::tag("child"), Q2DBox{}));
            screen->getFirstChild()->setAlphaInherited(false, false);
            screens.push_back(screen);
        }
        for (int i = 0; i < 7; ++i) HCHECK(list.add("none.blo", screens[i], 0x40000, nullptr) == i);
        HCHECK(list.add("none.blo", screens[7], 0x40000, nullptr) == -1);
        HCHECK(list.count == 7);
        HCHECK(screens[0]->getFirstChild()->isAlphaInherited());
        HCHECK(!screens[7]->getFirstChild()->isAlphaInherited());
        list.setScale(2.0f);
        HCHECK(screens[6]->scaleX == 1.9f && screens[6]->scaleY == 1.9f && screens[7]->scaleX == 0.95f);
    }));
}

// Items 'item00'.. with targets 'il_00'/'ir_00'..: a selection pops the item
// and glides the cursors from the old item's targets over 0.2 s; an item out
// of range still plays the cursor sound.
TEST(CursorMenu, ASelectionPopsAndTheCursorsGlide) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(2u << 20);
        Z2DScreen::Mgr screen;
        for (int i = 0; i < 3; ++i) {
            const float y = 100.0f * static_cast<float>(i);
            screen.appendChild(new Q2DPane(dr::Screen::makeTag2Digit(::Screen::tag("item00"), i), Q2DBox{}));
            screen.appendChild(
                new Q2DPane(dr::Screen::makeTag2Digit(::Screen::tag("il_00"), i), Q2DBox{0.0f, y, 10.0f, y + 10.0f}));
            screen.appendChild(
                new Q2DPane(dr::Screen::makeTag2Digit(::Screen::tag("ir_00"), i), Q2DBox{90.0f, y, 100.0f, y + 10.0f}));
        }
        Q2DOrthoGraph view(0.0f, 0.0f, 640.0f, 480.0f, -1.0f, 1.0f);
        screen.Q2DScreen::draw(0.0f, 0.0f, &view); // places the panes
        dr::Screen::CursorMenu menu;
        menu.init(&screen, 3, ::Screen::tag("item00"), ::Screen::tag("hl00"), ::Screen::tag("sc00"),
                  ::Screen::tag("il_00"), ::Screen::tag("ir_00"));
        HCHECK(!menu.leftTargets[1]->isVisible());
        menu.start(0.0f);
        HCHECK(menu.state == dr::Screen::CursorMenu::kFollowing);
        for (int i = 0; i < 10; ++i) menu.updateCursor();
        HCHECK(menu.leftPosition.y == 5.0f && !menu.gliding);

        menu.select(2);
        HCHECK(menu.pops[2].state == dr::Screen::ScaleMgr::kUp && menu.previous == 0);
        menu.updateCursor(); // 1/30 s of 0.2 s
        HCHECK(std::fabs(menu.leftPosition.y - 5.0f - 200.0f / 6.0f) < 1e-3f);
        for (int i = 0; i < 10; ++i) menu.updateCursor();
        HCHECK(menu.leftPosition.y == 205.0f && menu.rightPosition.x == 95.0f);

        const int before = zbtest::fake::sysVTU::sound().log.count("se 0x1802");
        menu.selectWithSound(7);
        HCHECK(menu.selected == 2);
        HCHECK(zbtest::fake::sysVTU::sound().log.count("se 0x1802") == before + 1);
        menu.stop();
    }));
}
