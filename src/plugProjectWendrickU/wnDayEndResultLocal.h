// The day-end result's pad bits, page flags and page helpers, shared by the
// title, the shared page frame and the item page (wnDayEndResult.cpp) and the
// creature page (wnDayEndResultIncP.cpp). Only constants and stateless
// helpers live here.
#pragma once

#include "wn/DayEndResult.h"

#include "QSystem/Q2D/Q2DPane.h"
#include "Z2DScreen/Z2DScreen.h"
#include "wn/ScreenUtil.h"

namespace wn::Screen {

namespace {

constexpr std::uint32_t kWnDayEndResultPadA = 0x100;
constexpr std::uint32_t kPageLoadFlags = 0x40000;

// Sounds of the pages.
constexpr std::uint32_t kWnDayEndResultSePageIn = 0x1811;

// Panes only some layouts carry: what is not there is left alone.
void setShown(Z2DScreen::Mgr_tuning* screen, std::uint64_t paneTag, bool shown) {
    if (Q2DPane* pane = screen ? screen->search(paneTag) : nullptr) pane->setVisible(shown);
}

void bindTo(Z2DScreen::Mgr_tuning* screen, Q2DAnmBase* animation, const char* paneTag) {
    if (Q2DPane* pane = screen->search(::Screen::tag(paneTag))) wnUtilSetAnimationAll(pane, animation);
}

} // namespace

} // namespace wn::Screen
