// What lies under a point of the F1 menu's page in the headset: a tab, the
// close mark, a row or one of its zones, the scroll bar or a quick-bar
// entry. The page's drawing marks what the laser points at with it, and the
// laser's input acts on it.
#pragma once

#include <cstdint>

enum class HitKind : std::int32_t {
    Nothing = 0,
    Tab = 1,
    Close = 2,
    Row = 3,
    RowLeft = 4,
    RowRight = 5,
    RowValue = 6, // a switch, a slider (with its knob) or an action button
    ScrollBar = 7,
    QuickBar = 8,
};

struct F1menuHit {
    HitKind kind = HitKind::Nothing;
    std::int32_t tab = -1;   // the tab's position among the shown tabs
    std::int32_t row = -1;   // the row for the row kinds
    float knob = 0.0f;       // a slider's knob position from the point's x
    std::int32_t quick = -1; // the quick-bar entry
};

// The element at the page point (x, y), from the tab boxes the drawing laid
// this frame, the current tab and its scroll.
F1menuHit f1menu_hit_test(F1menuHit* out, int x, int y);
