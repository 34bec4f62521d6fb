// The F1 menu's main page in the headset driven two ways at once: the sticks
// and buttons move a focus over the tab bar, the rows and the quick bar; the
// laser points, taps, swipes the list and drags the scroll bar or a slider.
// The same step answers the page's two questions (keep a changed Render
// Resolution, switch the Experience setting). Main thread.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "pc_port/settings/menu/menu_hit_test.h"

enum class LaserGesture : int { None = 0, Tap = 1, Swipe = 2, ScrollDrag = 3, SliderDrag = 4, Cancelled = 5 };

// The focus and laser state the page's drawing reads too.
struct MenuFocusState {
    std::uint64_t openMs = 0; // when the menu opened
    bool tabBarFocus = false;
    int quickFocus = -1; // the focused quick-bar entry, -1 none
    // The values last logged, for the focus log.
    int loggedRow = -2, loggedTab = -2, loggedQuick = -2;
    bool loggedTabBar = false;
    LaserGesture gesture = LaserGesture::None;
    F1menuHit pullHit;
    int pullScroll = 0;
    int pullX = 0, pullY = 0;           // where the pull began
    int pullLaserX = 0, pullLaserY = 0; // the laser point at the pull
    int trackX = 0, trackY = 0;         // the tracked point
    int hoverId = -1;
    bool sleepPointKept = false;
    // The questions' hold timers (0: not holding).
    std::uint64_t aHeldSinceMs = 0;
    std::uint64_t laserHeldSinceMs = 0;
    // The slider test switch, read once: its items still to come.
    bool sliderScriptRead = false;
    std::vector<std::pair<double, float>> sliderScript;
};
MenuFocusState& f1menu_focus_state();
// The menu opened at `nowMs` (the rows' clock): the focus starts afresh and
// the page's first 0.25 s ignore every input.
void f1menu_focus_opened(std::uint64_t nowMs);

struct FocusInput {
    bool up = false, down = false, left = false, right = false;
    bool accept = false, back = false, previousTab = false, nextTab = false;
    bool laserPull = false;
};

// One step of the headset page with the step's logical inputs.
void f1menu_focus_laser_step(const FocusInput& in);

// A laser point is fresh when it is on the page and at most 120 ms old.
bool f1menu_laser_fresh(std::uint64_t nowMs);

// The question buttons on the headset page (page pixels).
inline constexpr int kQuestionButtonTop = 220, kQuestionButtonBottom = 251;
inline constexpr int kConfirmLeft = 195, kConfirmRight = 348;
inline constexpr int kRefuseLeft = 361, kRefuseRight = 514;
