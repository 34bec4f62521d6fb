// The F1 menu's drawing on the monitor: the panel over the blurred picture,
// the bar of tabs, the rows with headings and a scroll bar, the side panel
// with the focused row's options or value and its help, and the footer of
// notices and key hints. The retrace wait draws it once a frame, before the
// overlay's flush. Main thread.
#pragma once

#include <cstdint>
#include <string>

// Draws the open menu (nothing while it is closed).
void f1menu_draw();

// The geometry the page lays out, for tests and pointing.
int f1menu_monitor_tab_x(int position);
// The scroll thumb's length on a bar `height` px high.
int f1menu_scroll_thumb(int height, int visible, int entries);
// The first of the (at most eight) options shown around `shown` of `count`.
int f1menu_option_window_first(int count, int shown);
// A row label shortened until it is at most `width` px at size 10: its last
// four characters (whole UTF-8 characters, the "..." of an earlier cut
// among them) become "..." each time, down to one character and "...".
std::string f1menu_shorten_label(std::string label, int width);
// The footer line: the notice while it is fresh, else the key hints.
struct MenuFooter {
    std::string text;
    uint32_t colour;
};
MenuFooter f1menu_footer(uint64_t nowMs, bool pickerOpen, bool actionRow);
