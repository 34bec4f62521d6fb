// The geometry of the F1 menu's page in the headset (711 x 400 canvas
// pixels) that its drawing, its hit test and its focus step share: the tab
// boxes the drawing laid this frame, the entries laid in the list from the
// scroll position, the scroll bar's drag and an action row's value box.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int kPageListTop = 52;
inline constexpr int kPageListBottom = 308; // no laid entry ends below it
inline constexpr int kPageMaxLaid = 32;
inline constexpr int kPageScrollTrack = 256;
inline constexpr int kPageQuickBarWidth = 684;
inline constexpr int kPageValueBoxRight = 446;

// The tab boxes as the drawing recorded them: left x and width per shown
// tab position.
struct PageTabBoxes {
    int count = 0;
    int left[16] = {};
    int width[16] = {};
};
PageTabBoxes& f1menu_page_tab_boxes();

// One laid entry: its index among the tab's display entries, top and height.
struct LaidEntry {
    int entry = 0; // the display entry (a row, or ~row for a heading)
    int top = 0;
    int height = 0;
};
// The entries of `entries` laid from `scroll` down from y 52 while their
// bottom stays at or above 308, at most 32; returns how many.
int f1menu_lay_entries(const int* entries, int count, int scroll, LaidEntry out[kPageMaxLaid]);

// Scrolls the list so that the focused row is among the laid entries.
void f1menu_scroll_to_focus_laid();
// The scroll from a pointer at `y` on the scroll bar (a scroll tick when it
// moved).
void f1menu_scrollbar_drag(int y);

// An action row's value box: its text (a leading "A: " gone), glyph size,
// width, and whether the text had to be cut.
struct ValueBox {
    std::string text;
    std::string whole;
    int size = 13;
    int width = 0;
    bool cut = false;
};
int f1menu_row_value_layout(int tab, int row, ValueBox* box);

// Quick-bar entry i of n: its left and right x on the drawn bar
// (rounded i x 684 / n, from 16 to 11 px in).
int f1menu_quick_entry_left(int i, int n);
int f1menu_quick_entry_right(int i, int n);
