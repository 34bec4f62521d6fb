// The headset page's shared geometry (see vr_page_layout.h).
#include "pc_port/settings/vr_pages/vr_page_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pc_port/settings/menu/menu_list_layout.h"
#include "pc_port/settings/menu/menu_rows.h"
#include "pc_port/settings/menu/menu_services.h"
#include "pc_port/settings/menu/menu_toolkit.h"
#include "pc_port/settings/menu/menu_values.h"
#include "pc_port/settings/menu/settings_menu_flow.h"

namespace {

// Lays the page's list from the scroll position and measures value boxes and quick-bar slots, so
// that drawing and pointer code work from the same numbers. Focus steps and scroll-bar drags both
// change scrollRow in the shared flow state, and both run f1menu_lay_entries to learn what fits.
// The tab boxes are one global record that callers reach by reference.
PageTabBoxes g_page_tab_boxes;

int laid_entry_height(int entry) { return f1menu_entry_is_heading(entry) ? kEntryHeadingHeight : kEntryRowHeight; }

int current_entries(int out[kMenuMaxEntries]) { return f1menu_build_entries(f1menu_current_tab(), out); }

bool focus_is_laid(const LaidEntry* laid, int n, int focusRow) {
    for (int i = 0; i < n; ++i)
        if (laid[i].entry == focusRow) return true;
    return false;
}

constexpr int kValueHintPadding = 10;
constexpr int kValueBoxPadding = 22;

} // namespace

PageTabBoxes& f1menu_page_tab_boxes() { return g_page_tab_boxes; }

int f1menu_lay_entries(const int* entries, int count, int scroll, LaidEntry out[kPageMaxLaid]) {
    int y = kPageListTop, n = 0;
    for (int i = std::max(0, scroll); i < count && n < kPageMaxLaid; ++i) {
        const int h = laid_entry_height(entries[i]);
        // An entry ending exactly at 308 still fits. The first one that does not fit ends the
        // list, even if a lower one after it would.
        if (y + h > kPageListBottom) break;
        out[n++] = LaidEntry{entries[i], y, h};
        y += h;
    }
    return n;
}

void f1menu_scroll_to_focus_laid() {
    MenuFlowState& f = f1menu_flow_state();
    int entries[kMenuMaxEntries];
    const int count = current_entries(entries);
    int p = 0;
    for (int i = 0; i < count; ++i)
        if (entries[i] == f.focusRow) {
            p = i;
            break;
        }
    // A heading is stored as the complement of the row below it, so row 5 has ~5 (-6) just above.
    // Scrolling up goes as far as that heading, so the title shows with its first row.
    const int q = p > 0 && entries[p - 1] == ~f.focusRow ? p - 1 : p;
    if (q < f.scrollRow) f.scrollRow = q;
    LaidEntry laid[kPageMaxLaid];
    // Headings and rows have their own heights, so the scroll is found by trying: move down one
    // entry, lay again, stop at the first fit.
    for (int guard = 0; guard < kMenuMaxEntries && f.scrollRow < count - 1; ++guard) {
        const int n = f1menu_lay_entries(entries, count, f.scrollRow, laid);
        if (focus_is_laid(laid, n, f.focusRow)) break;
        ++f.scrollRow;
    }
}

void f1menu_scrollbar_drag(int y) {
    MenuFlowState& f = f1menu_flow_state();
    int entries[kMenuMaxEntries];
    const int count = current_entries(entries);
    LaidEntry laid[kPageMaxLaid];
    const int k = f1menu_lay_entries(entries, count, f.scrollRow, laid);
    if (count <= 0 || k >= count) return;
    // With 10 of 40 entries laid the thumb is 64 px; a pointer at y 180 gives 180 - 32 - 52 = 96
    // of 192 free px, half of the largest scroll.
    const int thumb = std::max(18, k * kPageScrollTrack / count);
    float share = float(y - thumb / 2 - kPageListTop);
    if (thumb <= kPageScrollTrack - 2) share /= float(kPageScrollTrack - thumb);
    share = std::clamp(share, 0.0f, 1.0f);
    const int scroll = int(std::lround(share * float(f1menu_max_scroll_of(entries, count))));
    if (scroll == f.scrollRow) return;
    f.scrollRow = scroll;
    f1menu_services().feedback(RowFeedback::Scroll);
}

int f1menu_row_value_layout(int tab, int row, ValueBox* box) {
    ValueBox local;
    ValueBox& b = box ? *box : local;
    char text[kValueTextBytes] = {};
    f1menu_row_value_text(tab, row, text, sizeof text);
    const char* start = std::strncmp(text, "A: ", 3) == 0 ? text + 3 : text;
    b.text = b.whole = start;
    MenuButtonNames names;
    f1menu_vr_button_names(&names);
    const int hint = f1menu_text_width(names.accept, 11) + kValueHintPadding;
    const int label = f1menu_text_width(f1menu_row_label(tab, row).c_str(), 13);
    // The box gets what the label leaves of 400 px, but not under 196: a label of 150 leaves 250,
    // one of 204 or more leaves 196.
    const int room = label < 204 ? 400 - label : 196;
    b.size = f1menu_fit_text(&b.text, room - hint - kValueBoxPadding, &b.cut);
    b.width = std::min(room, f1menu_text_width(b.text.c_str(), b.size) + hint + kValueBoxPadding);
    return b.width;
}

// Both edges round the same boundary, so neighbours stay 5 px apart: for n = 4, entry 0 ends at
// 171 + 11 = 182 and entry 1 starts at 171 + 16 = 187.
int f1menu_quick_entry_left(int i, int n) {
    return n > 0 ? int(std::lround(double(i) * kPageQuickBarWidth / n)) + 16 : 16;
}

int f1menu_quick_entry_right(int i, int n) {
    return n > 0 ? int(std::lround(double(i + 1) * kPageQuickBarWidth / n)) + 11 : 11;
}
