// The geometry the F1 menu's drawing and pointing share: a tab's rows and
// headings as display entries, the scroll that keeps the focused row in
// sight, and the help text wrapped and scrolled by itself when too long.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kMenuMaxEntries = 96;
inline constexpr int kEntryRowHeight = 34;
inline constexpr int kEntryHeadingHeight = 23;
inline constexpr int kListAreaHeight = 256;

// A display entry: a row index n, or ~n for the heading above row n.
inline bool f1menu_entry_is_heading(int entry) { return entry < 0; }
inline int f1menu_entry_row(int entry) { return entry < 0 ? ~entry : entry; }

// The current tab's entries into `out` (at most 96); returns the count.
int f1menu_build_entries(int tab, int out[kMenuMaxEntries]);
// The largest scroll from which the entries to the end fit the list area.
int f1menu_max_scroll_of(const int* entries, int count);
int f1menu_max_scroll();
// The scroll that shows the focused row and its heading, with `visible`
// entries in sight (pure form, and the menu's own on its state).
int f1menu_scroll_for_focus(const int* entries, int count, int focusRow, int scroll, int visible);
void f1menu_scroll_to_focus();

// The help text as lines of at most `width` px at glyph size 12: words
// joined by one blank, a line break always ends a line.
std::vector<std::string> f1menu_wrap_help(const std::string& text, int width);
// The first line shown of `lines` with `visible` in sight, `elapsedMs`
// after the text was first shown: 3 s at the top, a line every 1.5 s, 4.5 s
// at the end, then again.
int f1menu_help_first_line(int lines, int visible, uint64_t elapsedMs);
// Draws the help text at the right of the menu down to `bottom`.
void f1menu_draw_help_text(const char* text, uint32_t colour, int bottom);
