// The picture book's 2D constants and small helpers, shared by the book and
// its treasure pages (zukan2D.cpp) and its creature pages
// (zukan2DCreatures.cpp). Only constants and stateless helpers live here.
#pragma once

#include "Halvick/Zukan2D.h"

#include <algorithm>
#include <cmath>

#include "QSystem/QUtility/QUTException.h"
#include "Screen/DispMember.h"
#include "ZSM/WorkItem.h"
#include "dr/ScreenCallBack.h"
#include "dr/ScreenUtil.h"
#include "sysMath.h"

namespace Halvick {

using ::Screen::tag;

namespace {

constexpr float kCoverRise = 0.3f;
constexpr float kCoverFall = 0.6f;
constexpr float kCoverSnap = 0.05f;
constexpr float kZoomIn = 1.2f;
constexpr float kZoomOut = 0.9f;
constexpr float kZoomTop = 2.0f;
constexpr float kFadeStep = 0.2f;
constexpr float kStickScroll = 0.5f;
constexpr std::uint8_t kBumpWrap = 15;
// The cursor frame's breathing: its corners sit at 0.85 of the cell's
// frame, give or take 0.02, half a radian further each frame.
// The main stick icon's loops by the cursor row of a tall compact list: the
// icon's second stretch on the last row, its first on the first, the whole
// between.
constexpr int kStickLoopLastRow = dr::Screen::IconAnimCtrl::kSecondStretch;
constexpr int kStickLoopFirstRow = dr::Screen::IconAnimCtrl::kFirstStretch;
constexpr int kStickLoopBetween = dr::Screen::IconAnimCtrl::kWhole;
constexpr float kBreathSpeed = 0.5f;
constexpr float kBreathRest = 0.85f;
constexpr float kBreathDepth = 0.02f;
// A completion show waits this long after its puffs; its hint fades by
// this much a frame while the list runs.
constexpr int kShowPause = 30;
constexpr float kShowHintFade = 0.1f;

void playSe(std::uint32_t id) { ZSM::playSystemSe(id); }

// The last row's first index of a list of `count` three-cell rows.
int lastRowStart(int count) {
    if (count < 3) return 0;
    return count % 3 == 0 ? count - 3 : count / 3 * 3;
}

void checkCounter(const char* format, int position, int value) {
    if (value > TZukanBase::kCounterLimit) QUTException::panic(kZukanSource, __LINE__, format, position, value);
}

void showCounter(TZukanBase::Counter& counter, int value) {
    counter.value = value;
    counter.shown = true;
}
void blankCounter(TZukanBase::Counter& counter) {
    counter.value = 0;
    counter.shown = false;
}

TTagNumber tagTable(const char* base, const char* units, const char* tens, const char* hundreds = nullptr) {
    TTagNumber table;
    table.base = tag(base);
    table.places[0] = tag(units);
    table.places[1] = tag(tens);
    table.placeCount = 2;
    if (hundreds) {
        table.places[2] = tag(hundreds);
        table.placeCount = 3;
    }
    return table;
}

[[noreturn]] void noRecords(int line) { QUTException::panic(kZukanSource, line, "disp member err"); }

// Each book's rows in its ring and the row the cursor rests on.
constexpr int kItemRows = 10;
constexpr int kItemCursorRow = 4;
constexpr int kEnemyRows = 14;
constexpr int kEnemyCursorRow = 6;

// How each book's list slides: its top speed, its slowing once let go (and
// its snap on near a row), its gain while held and its first speed.
constexpr TScrollMotion kItemMotion{
    .maxSpeed = 10.0f, .decay = 0.99f, .accelerate = 1.1f, .snap = 1.25f, .startSpeed = 2.0f};
constexpr TScrollMotion kEnemyMotion{
    .maxSpeed = 10.0f, .decay = 0.99f, .accelerate = 1.1f, .snap = 1.5f, .startSpeed = 2.5f};

} // namespace

} // namespace Halvick
