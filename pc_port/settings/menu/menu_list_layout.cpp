// The F1 menu's list geometry and help text (see menu_list_layout.h).
#include "pc_port/settings/menu/menu_list_layout.h"

#include <algorithm>

#include "pc_port/settings/glass/glass_text.h"
#include "pc_port/settings/menu/menu_rows.h"
#include "pc_port/settings/menu/menu_toolkit.h"
#include "pc_port/settings/menu/settings_menu_flow.h"

namespace {

constexpr int kHelpX = 482;
constexpr int kHelpTop = 92;
constexpr int kHelpPitch = 19;
constexpr int kHelpWidth = 201;
constexpr int kHelpSize = 12;
constexpr int kHelpLineHeight = 17;
constexpr uint64_t kHelpRestTopMs = 3000;
constexpr uint64_t kHelpLineMs = 1500;
constexpr uint64_t kHelpRestsMs = 6000; // the rest at the top and the end
constexpr uint32_t kHelpOutline = 0x000f0900u;

// The clock behind the help text's own scrolling: the overflowing text it runs for and the time
// that text came up. A text that fits leaves both untouched.
struct HelpScroller {
    std::string shown;
    uint64_t sinceMs = 0;
};
HelpScroller g_help_scroller;

int entry_height(int entry) { return f1menu_entry_is_heading(entry) ? kEntryHeadingHeight : kEntryRowHeight; }

void help_line(int y, const std::string& line, uint32_t colour) {
    if (glass_font_ready()) {
        f1menu_draw_text(kHelpX, y, line.c_str(), colour, kHelpSize, kHelpLineHeight);
        return;
    }
    // The outline takes over the top byte of the text's colour, so both are drawn with the same
    // one.
    glass_mono_text_outlined(kHelpX, y, line.c_str(), colour, kHelpOutline | (colour & 0xff000000u), kHelpSize);
}

} // namespace

int f1menu_build_entries(int tab, int out[kMenuMaxEntries]) {
    const int rows = f1menu_row_count(tab);
    int n = 0;
    for (int r = 0; r < rows && n < kMenuMaxEntries; ++r) {
        // The complement keeps row 0 distinct: its heading is ~0 = -1, whereas a plain minus would
        // give 0, the row itself.
        if (f1menu_row_heading(tab, r)) out[n++] = ~r;
        // Tested again because the heading may just have taken the last slot.
        if (n < kMenuMaxEntries) out[n++] = r;
    }
    return n;
}

// Adds up heights from the last entry backwards; the entry after the one that overflows becomes
// the top. With ten plain rows of 34, seven take 238 and the eighth makes 272 > 256 at index 2, so
// the result is 3. A list that fits, or an empty one, gives 0.
int f1menu_max_scroll_of(const int* entries, int count) {
    int sum = 0;
    for (int i = count - 1; i >= 0; --i) {
        sum += entry_height(entries[i]);
        if (sum > kListAreaHeight) return i + 1;
    }
    return 0;
}

int f1menu_max_scroll() {
    int entries[kMenuMaxEntries];
    const int n = f1menu_build_entries(f1menu_current_tab(), entries);
    return f1menu_max_scroll_of(entries, n);
}

// A focus row that is not in the list counts as entry 0. Example: entries {~0, 0, 1, ~2, 2, 3},
// focus row 2, scroll 0, visible 3: the row is at 4, past the window, so scroll becomes 4 - 3 + 1
// = 2 and entries 2 to 4 show, heading included.
int f1menu_scroll_for_focus(const int* entries, int count, int focusRow, int scroll, int visible) {
    int p = 0;
    for (int i = 0; i < count; ++i)
        if (entries[i] == focusRow) {
            p = i;
            break;
        }
    const int q = p > 0 && entries[p - 1] == ~focusRow ? p - 1 : p;
    if (q < scroll) scroll = q;
    // Tested after the heading, so when there is no room for both the row wins.
    if (p >= scroll + visible) scroll = p - visible + 1;
    return std::clamp(scroll, 0, std::max(0, count - visible));
}

void f1menu_scroll_to_focus() {
    MenuFlowState& s = f1menu_flow_state();
    int entries[kMenuMaxEntries];
    const int n = f1menu_build_entries(s.currentTab, entries);
    s.scrollRow = f1menu_scroll_for_focus(entries, n, s.focusRow, s.scrollRow, f1menu_layout().visibleRows);
}

std::vector<std::string> f1menu_wrap_help(const std::string& text, int width) {
    std::vector<std::string> lines;
    std::string line, word;
    bool open = false; // a line has been started
    auto close_word = [&] {
        if (word.empty()) return;
        const std::string joined = line.empty() ? word : line + " " + word;
        // An empty line takes a word of any width, so a word wider than `width` stays whole on its
        // own line.
        if (!line.empty() && f1menu_text_width(joined.c_str(), kHelpSize) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = joined;
        }
        open = true;
        word.clear();
    };
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            close_word();
        } else if (c == '\n') {
            close_word();
            lines.push_back(line);
            line.clear();
            open = false;
        } else {
            word += c;
        }
    }
    close_word();
    // A closing line break adds no blank line at the end, while two breaks in a row do leave an
    // empty line between.
    if (open) lines.push_back(line);
    return lines;
}

int f1menu_help_first_line(int lines, int visible, uint64_t elapsedMs) {
    if (lines <= visible) return 0;
    const uint64_t period = uint64_t(lines - visible) * kHelpLineMs + kHelpRestsMs;
    const uint64_t t = elapsedMs % period;
    if (t < kHelpRestTopMs) return 0;
    return std::min(int(t / kHelpLineMs) - 1, lines - visible);
}

void f1menu_draw_help_text(const char* text, uint32_t colour, int bottom) {
    if (!text || !*text) return;
    const std::vector<std::string> lines = f1menu_wrap_help(text, kHelpWidth);
    // 90 is kHelpTop + kHelpLineHeight - kHelpPitch, which makes this count agree with the drawing
    // loop's bound. For a bottom of 356, 266 / 19 = 14 lines, the last from 339 to exactly 356.
    const int visible = std::max(1, (bottom - 90) / kHelpPitch);
    const uint64_t now = f1menu_timer_ms();
    int first = 0;
    if (int(lines.size()) > visible) {
        // The text is not empty here, so the first overflowing one differs from the initial
        // `shown` and starts the clock.
        if (g_help_scroller.shown != text) {
            g_help_scroller.shown = text;
            g_help_scroller.sinceMs = now;
        }
        first = f1menu_help_first_line(int(lines.size()), visible, now - g_help_scroller.sinceMs);
    }
    for (int i = first, y = kHelpTop; i < int(lines.size()) && y + kHelpLineHeight <= bottom; ++i, y += kHelpPitch)
        help_line(y, lines[i], colour);
}
