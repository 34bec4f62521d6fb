// The F1 menu's monitor page (see menu_draw.h).
#include "pc_port/settings/vr_pages/vr_page_draw.h"
#include "pc_port/settings/menu/menu_draw.h"

#include <algorithm>
#include <vector>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/host/hooks/settings.h"
#include "pc_port/host/pc_host_seams.h"
#include "pc_port/present/efb_copy.h"
#include "pc_port/settings/glass/glass_batch.h"
#include "pc_port/settings/glass/glass_text.h"
#include "pc_port/settings/menu/menu_input.h"
#include "pc_port/settings/menu/menu_list_layout.h"
#include "pc_port/settings/menu/menu_lists.h"
#include "pc_port/settings/menu/menu_pages.h"
#include "pc_port/settings/menu/menu_rows.h"
#include "pc_port/settings/file/settings_apply.h"
#include "pc_port/settings/menu/menu_toolkit.h"
#include "pc_port/settings/menu/menu_values.h"
#include "pc_port/settings/menu/menu_video_confirm.h"
#include "pc_port/settings/menu/settings_menu_flow.h"
#include "pc_port/settings/menu/settings_menu_state.h"
#include "pc_port/settings/file/settings_store.h"

namespace {

// Draws one frame of the menu: it refreshes the layout, opens a drawing scope and then paints
// either the headset page or the monitor's panel. On the monitor the panel holds the video
// confirmation, a sub-page, or the tabs, list, side panel and footer. Focus, scroll position and
// picker state come from the shared flow and input states, and the texts come from the row
// functions, so little is kept here. The list scrolls to the focused row before it is painted. The
// sizing helpers at the end of the file are plain calculations shared with that painting.
constexpr uint32_t kGold = menu_rgba(255, 207, 75);
constexpr uint32_t kAmber = menu_rgba(170, 120, 60);
constexpr uint32_t kOrange = menu_rgba(255, 150, 0);
constexpr uint32_t kSlate = menu_rgba(95, 115, 135);
constexpr uint32_t kHaze = menu_rgba(160, 185, 215);
constexpr uint32_t kSteel = menu_rgba(150, 175, 200);
constexpr uint32_t kFrost = menu_rgba(205, 240, 255);
constexpr uint32_t kNoticeError = menu_rgba(255, 150, 140);
constexpr uint32_t kNotice = menu_rgba(160, 240, 180);

// Distance from one list or option line to the next. The highlights are 20 px high, which leaves 2
// px between neighbours.
constexpr int kEntryPitch = 22;
// Used both to choose the option window and to draw it, so the two always agree on its length.
constexpr int kOptionsShown = 8;
// Both the number of characters each cut takes off and the length at which cutting stops.
constexpr int kLabelShortenKeep = 4;
constexpr int kBlurRadius = 8;
constexpr int kPanelRadius = 26;

constexpr const char* kHintsPicker = "Up/Down: choose   A: apply   Left/B: back";
constexpr const char* kHintsAction = "L/R: tab   Up/Down: move   A: select   B/Esc: save and close";
constexpr const char* kHintsList = "L/R: tab   Right: options   Up/Down: move   B/Esc: save and close";

// A framed panel: the atlas's art in the skinned look, else a shaded fill.
bool utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t utf8_length(const std::string& text) {
    // Counts the bytes that start a character, so a letter stored in two bytes counts once.
    return std::size_t(std::count_if(text.begin(), text.end(), [](char c) { return !utf8_continuation(c); }));
}

// The byte where the last `count` characters of `text` begin.
std::size_t utf8_start_of_last(const std::string& text, int count) {
    std::size_t at = text.size();
    for (int c = 0; c < count && at > 0; ++c) {
        // Goes to the previous byte, then on back to the byte that starts its character, so a cut
        // never splits one. A text with fewer than `count` characters ends at 0.
        --at;
        while (at > 0 && utf8_continuation(text[at])) --at;
    }
    return at;
}

// `radius` matters only for the plain fill, since the atlas art is given just the box and the
// kind.
void framed_panel(int x, int y, int w, int h, GlassPanel kind, int radius) {
    if (glass_font_ready()) {
        glass_draw_panel(x, y, w, h, kind);
        return;
    }
    const bool gold = kind == GlassPanel::GoldBody;
    const uint32_t top = gold ? menu_rgba(58, 51, 31, 235) : menu_rgba(24, 30, 52, 235);
    const uint32_t bottom = gold ? menu_rgba(7, 7, 8, 245) : menu_rgba(8, 11, 24, 245);
    f1menu_fill_round_rect_alpha(&glass_canvas(), MenuBox{x, y, w, h, radius}, top, bottom);
}

void centred_text(int left, int width, int y, const char* text, uint32_t colour, int size, int lineHeight) {
    f1menu_draw_text(left + (width - f1menu_text_width(text, size)) / 2, y, text, colour, size, lineHeight);
}

std::string value_text(int tab, int row) {
    // Zeroed first, so the result is an empty string if nothing is written. Values are limited to
    // 127 bytes.
    char buffer[128] = {};
    f1menu_row_value_text(tab, row, buffer, sizeof buffer);
    return buffer;
}

void draw_tabs(const MenuLayout& l) {
    const int current = f1menu_current_tab();
    for (int i = 0; i < f1menu_tab_count(); ++i) {
        // The bar position `i` and the tab's own number differ: positions place the name, numbers
        // select its text and are compared with the current tab.
        const int tab = f1menu_tab_at(i);
        const int x = f1menu_monitor_tab_x(i);
        if (tab == current) framed_panel(x + 2, l.tabRowY - 1, 46, 24, GlassPanel::GoldBody, 8);
        const char* name = f1menu_tab_name(tab);
        // Takes the largest of sizes 10, 9 and 8 whose text is under 45 px wide. Size 7 is the
        // last resort and is used without measuring.
        int size = 7;
        for (int s : {10, 9, 8})
            if (f1menu_text_width(name, s) < 45) {
                size = s;
                break;
            }
        // Smaller text starts lower, one pixel for each size step, to sit level with its larger
        // neighbours.
        const int y = size == 7 ? 54 : l.tabRowY + (10 - size) + 3;
        centred_text(x, l.tabPitch, y, name, tab == current ? kOrange : kSteel, size, size == 7 ? 10 : size * 3 / 2);
    }
    const int right = l.panelLeft + l.panelWidth;
    // The X is centred in a 26 px field that begins 44 px left of the panel's right edge.
    f1menu_draw_text(right + (26 - f1menu_text_width("X", 11)) / 2 - 44, 51, "X", kSteel, 11, 16);
}

void draw_row(const MenuLayout& l, int tab, int row, int y, int rowWidth, bool focused) {
    const MenuFlowState& f = f1menu_flow_state();
    if (focused) f1menu_draw_chip(l.labelX + 6, y, rowWidth + 4, 20, f.pickerOpen ? 1 : 2);
    const bool enabled = f1menu_row_enabled(tab, row);
    const std::string value = value_text(tab, row);
    const int room = rowWidth - 12;
    // The value at full size plus a 12 px gap is reserved first, and the label gets what is left.
    // With 188 px of room and a 60 px value, the label may take 116.
    const int valueWidth = value.empty() ? 0 : f1menu_text_width(value.c_str(), 10) + 12;
    const std::string label = f1menu_shorten_label(f1menu_row_label(tab, row), room - valueWidth);
    const uint32_t labelColour = enabled ? (focused ? kOrange : kFrost) : (focused ? kAmber : kSlate);
    const uint32_t valueColour = enabled ? (focused ? kOrange : kSteel) : (focused ? kAmber : kSlate);
    f1menu_draw_text(l.labelX + 14, y + 3, label.c_str(), labelColour, 10, 15);
    if (value.empty()) return;
    const int labelWidth = f1menu_text_width(label.c_str(), 10);
    // A label that was shortened enough leaves room for the value at size 10. Smaller sizes come
    // into play only when the label stopped at its minimum length and is still too wide.
    int size = 7;
    for (int s : {10, 9, 8})
        if (labelWidth + 12 + f1menu_text_width(value.c_str(), s) <= room) {
            size = s;
            break;
        }
    // Values are aligned on the right, so their start depends on the width at the chosen size.
    const int right = l.labelX + rowWidth + 2;
    const int vy = size == 7 ? y + 6 : y + 3 + (10 - size);
    f1menu_draw_text(right - f1menu_text_width(value.c_str(), size), vy, value.c_str(), valueColour, size,
                     size == 7 ? 10 : size * 3 / 2);
}

void draw_scroll_bar(const MenuLayout& l, int entries) {
    const MenuFlowState& f = f1menu_flow_state();
    const int x = l.labelX + l.labelWidth - 16, y = l.listTop + 8;
    const int height = kEntryPitch * l.visibleRows;
    framed_panel(x, y, 8, height, GlassPanel::Frame, 4);
    const int thumb = f1menu_scroll_thumb(height, l.visibleRows, entries);
    // Spreads the scroll range over the free part of the bar. With 10 of 40 entries visible the
    // bar is 220 px and the thumb 55, so the last position, 30, gives 165 and the thumb ends
    // exactly at the bottom. The lower limit of 1 prevents a division by zero.
    const int offset = (height - thumb) * f.scrollRow / std::max(1, entries - l.visibleRows);
    framed_panel(x, y + offset, 8, thumb, GlassPanel::GoldBody, 4);
}

void draw_list(const MenuLayout& l, int tab) {
    int entries[kMenuMaxEntries];
    const int n = f1menu_build_entries(tab, entries);
    // Has to run before the loop, which reads `scrollRow` as the first entry to draw.
    f1menu_scroll_to_focus();
    const MenuFlowState& f = f1menu_flow_state();
    const bool scrolls = n > l.visibleRows;
    // A scrolling list gives up 14 more pixels, so the focus highlight ends 4 px before the scroll
    // bar.
    const int rowWidth = l.labelWidth - (scrolls ? 30 : 16);
    for (int k = 0; k < l.visibleRows && f.scrollRow + k < n; ++k) {
        const int entry = entries[f.scrollRow + k];
        const int y = l.listTop + 8 + kEntryPitch * k;
        // Entries include headings, while rows don't. `scrollRow` counts entries and `focusRow`
        // counts rows, so they can't be compared directly.
        const int row = f1menu_entry_row(entry);
        if (f1menu_entry_is_heading(entry)) {
            const char* heading = f1menu_row_heading(tab, row);
            f1menu_draw_text(l.labelX + 10, y + 6, heading ? heading : "", kGold, 9, 13);
            // A heading uses up a whole line of the list but can't hold the focus.
            continue;
        }
        draw_row(l, tab, row, y, rowWidth, row == f.focusRow);
    }
    if (scrolls) draw_scroll_bar(l, n);
}

// The focused row's options; returns where the help text starts.
int draw_options(const MenuLayout& l, const std::vector<std::string>& options, int current) {
    const MenuFlowState& f = f1menu_flow_state();
    const int count = int(options.size());
    // With the picker open its own index is highlighted, otherwise the stored value. The clamp
    // needs at least one option, which the caller checks.
    const int shown = f.pickerOpen ? std::clamp(f1menu_input_state().pickerIndex, 0, count - 1) : current;
    const int first = f1menu_option_window_first(count, shown);
    int y = l.listTop + 8;
    for (int i = first; i < std::min(count, first + kOptionsShown); ++i, y += kEntryPitch) {
        if (i == shown) framed_panel(l.valueX + 6, y, l.valueWidth - 12, 20, GlassPanel::GoldBody, 8);
        // The highlight wins over the stored value's gold, so the setting in force stays visible
        // while the player browses.
        const uint32_t colour = i == shown ? kOrange : (i == current ? kGold : kFrost);
        centred_text(l.valueX, l.valueWidth, y + 3, options[std::size_t(i)].c_str(), colour, 10, 15);
    }
    // The loop leaves `y` one line past the last option, so this steps back to that option's top.
    const int lastTop = y - kEntryPitch;
    if (count <= kOptionsShown) return lastTop + 34;
    char position[32];
    // Counts from 1: the sixth of nine options reads "6 / 9". This extra line is why the help then
    // starts 16 px lower.
    std::snprintf(position, sizeof position, "%d / %d", shown + 1, count);
    centred_text(l.valueX, l.valueWidth, lastTop + kEntryPitch + 2, position, kSteel, 9, 13);
    return lastTop + 50;
}

void draw_help_panel(const MenuLayout& l, int tab) {
    const MenuFlowState& f = f1menu_flow_state();
    if (f1menu_row_count(tab) <= 0) return;
    // Stays -1 when the stored value matches none of the options, and the plain value is shown in
    // place of the list.
    int current = -1;
    const auto& options = f1menu_row_options(tab, f.focusRow, &current);
    int helpTop = l.listTop + 42;
    if (!options.empty() && current >= 0) {
        helpTop = draw_options(l, options, current);
    } else {
        const bool enabled = f1menu_row_enabled(tab, f.focusRow);
        f1menu_draw_chip(l.valueX + 6, l.listTop + 8, l.valueWidth - 12, 20, enabled ? 2 : 1);
        const std::string value = value_text(tab, f.focusRow);
        centred_text(l.valueX, l.valueWidth, l.listTop + 11, value.c_str(), enabled ? kOrange : kSlate, 10, 15);
    }
    const std::string help = f1menu_row_help(tab, f.focusRow);
    const int bottom = l.listTop + l.listHeight - 6;
    int y = helpTop;
    for (const std::string& line : f1menu_wrap_help(help, l.valueWidth - 20)) {
        // Stops at the first line that would cross the frame's lower margin, so long help loses
        // its end and never runs into the footer.
        if (y + 15 > bottom) break;
        f1menu_draw_text(l.valueX + 10, y, line.c_str(), kHaze, 10, 15);
        y += 15;
    }
}

void draw_footer(const MenuLayout& l, int tab) {
    const MenuFlowState& f = f1menu_flow_state();
    // The row count is tested first, so an empty tab is never asked about a focused row.
    const bool action = f1menu_row_count(tab) > 0 && f1menu_row_is_action(tab, f.focusRow);
    const MenuFooter footer = f1menu_footer(pc_host_get_seams().ticks_ms(), f.pickerOpen, action);
    centred_text(l.panelLeft, l.panelWidth, l.listTop + l.listHeight + 9, footer.text.c_str(), footer.colour, 10, 14);
}

void draw_monitor_page(const MenuLayout& l) {
    const int tab = f1menu_current_tab();
    draw_tabs(l);
    // Both frames go down before their contents, which would otherwise be painted over.
    framed_panel(l.labelX, l.listTop, l.labelWidth, l.listHeight, GlassPanel::Frame, 10);
    framed_panel(l.valueX, l.listTop, l.valueWidth, l.listHeight, GlassPanel::Frame, 10);
    draw_list(l, tab);
    draw_help_panel(l, tab);
    draw_footer(l, tab);
}

} // namespace

int f1menu_monitor_tab_x(int position) {
    const MenuLayout& l = f1menu_layout();
    return l.firstTabX + l.tabPitch * position;
}

int f1menu_scroll_thumb(int height, int visible, int entries) {
    // The thumb is the visible share of the bar, but at least 16 px: 10 of 200 entries on 220 px
    // would give only 11. No entries at all fill the bar.
    return std::max(16, entries > 0 ? height * visible / entries : height);
}

int f1menu_option_window_first(int count, int shown) {
    if (count <= kOptionsShown) return 0;
    // Keeps the shown option fifth in the window until an end is reached. Of 20 options, number 10
    // (from zero) starts the window at 6, and number 19 starts it at 12.
    return std::clamp(shown - kOptionsShown / 2, 0, count - kOptionsShown);
}

std::string f1menu_shorten_label(std::string label, int width) {
    // Each pass takes four characters off and adds three dots, so the text gets one shorter:
    // "Resolution" becomes "Resolu...", then "Resol...". The length test ends the loop even when
    // no text could fit.
    while (f1menu_text_width(label.c_str(), 10) > width && utf8_length(label) > kLabelShortenKeep)
        label = label.substr(0, utf8_start_of_last(label, kLabelShortenKeep)) + "...";
    return label;
}

MenuFooter f1menu_footer(uint64_t nowMs, bool pickerOpen, bool actionRow) {
    // The order is the priority: a fresh notice hides a video error, and an error hides the key
    // hints.
    if (f1menu_toast_visible(nowMs)) {
        const Toast t = f1menu_toast();
        return MenuFooter{t.text, t.kind == ToastKind::Error ? kNoticeError : kNotice};
    }
    // A fullscreen switch that failed stays said until one goes through.
    const char* videoError = settings_push_calls().videoErrorText();
    // Null and an empty text both mean there is no error.
    if (videoError && videoError[0]) return MenuFooter{std::string("Video error: ") + videoError, kNoticeError};
    if (pickerOpen) return MenuFooter{kHintsPicker, kHaze};
    return MenuFooter{actionRow ? kHintsAction : kHintsList, kHaze};
}

void f1menu_draw() {
    if (!f1menu_is_open()) return;
    PcHostHeapScope heap;
    f1menu_update_layout();
    const MenuLayout& l = f1menu_layout();
    GlassScope scope;
    glass_scope_begin(&scope, l.canvasWidth, l.canvasHeight);
    glass_scope_bind(&glass_canvas());
    // While video changes wait to be confirmed, even headset mode goes on to the monitor panel,
    // because the confirmation is drawn there.
    if (l.mode == MenuMode::Headset && !settings_changes_pending) {
        f1menu_draw_vr_page(&glass_canvas()); // the headset's own page
        glass_scope_end(&scope);
        return;
    }
    // The current tab may be absent from the bar, where its index is negative. The first tab is
    // then selected before anything asks for its rows.
    if (f1menu_tab_index(f1menu_current_tab()) < 0) f1menu_set_current_tab(f1menu_tab_at(0));
    // The blur works on the picture already there, so it must come before the panel drawn on top.
    // It stays 6 px inside the panel's edge.
    pc_gx_blur_region(l.panelLeft + 6, l.panelTop + 6, l.panelWidth - 12, l.panelHeight - 12, kBlurRadius);
    f1menu_draw_panel(l.panelLeft, l.panelTop, l.panelWidth, l.panelHeight, kPanelRadius);
    if (settings_changes_pending) {
        f1menu_draw_video_confirm(f1menu_timer_ms());
    } else {
        // A sub-page takes the tabs' and rows' place; a restart prompt
        // draws over whatever shows.
        if (f1menu_flow_state().page == 0) draw_monitor_page(l);
        if (f1menu_page_shown()) f1menu_draw_page(l);
    }
    glass_scope_end(&scope);
}

// The retrace's menu frame: the page, and the render-resolution question's
// deadline whichever page shows, so an unanswered question always goes back
// after its 10 s (the headset page's own step also reads its hold and Back).
void f1menu_frame() {
    // Runs before the drawing's check for a closed menu, so the deadline is followed even when
    // nothing is drawn. The two false arguments report no hold and no Back.
    f1menu_render_resolution_step(f1menu_timer_ms(), false, false);
    f1menu_draw();
}
