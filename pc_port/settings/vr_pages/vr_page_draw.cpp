// The F1 menu's page in the headset: tab bar, rows with their widgets, the
// help panel and the quick bar of eight VR settings (see vr_page_draw.h).
#include "pc_port/settings/vr_pages/vr_page_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "pc_port/settings/glass/glass_text.h"
#include "pc_port/settings/menu/menu_dialogs.h"
#include "pc_port/settings/menu/menu_focus.h"
#include "pc_port/settings/menu/menu_hit_test.h"
#include "pc_port/settings/menu/menu_list_layout.h"
#include "pc_port/settings/menu/menu_lists.h"
#include "pc_port/settings/menu/menu_rows.h"
#include "pc_port/settings/menu/menu_services.h"
#include "pc_port/settings/menu/menu_toolkit.h"
#include "pc_port/settings/menu/menu_values.h"
#include "pc_port/settings/overlays/overlay_widgets.h"
#include "pc_port/settings/vr_pages/quickbar_icons.h"
#include "pc_port/settings/menu/settings_menu_flow.h"
#include "pc_port/settings/menu/settings_menu_state.h"
#include "pc_port/settings/vr_pages/vr_page_layout.h"

namespace {

// The page's palette.
constexpr uint32_t kInk = menu_rgba(20, 22, 34);
constexpr uint32_t kDim = menu_rgba(96, 108, 136);
constexpr uint32_t kSoft = menu_rgba(140, 154, 188);
constexpr uint32_t kText = menu_rgba(222, 232, 250);
constexpr uint32_t kAccent = menu_rgba(255, 212, 96);
constexpr uint32_t kWhite = menu_rgba(255, 255, 255);
// An alpha of 246 out of 255 leaves the page very slightly see-through.
constexpr uint32_t kPageBackground = menu_rgba(10, 14, 28, 246);
constexpr uint32_t kFocusFill = menu_rgba(42, 60, 110);
constexpr uint32_t kRowHover = menu_rgba(30, 42, 78);
constexpr uint32_t kTabHover = menu_rgba(60, 80, 130);
constexpr uint32_t kHeadingRule = menu_rgba(255, 196, 80, 70);
constexpr uint32_t kValueText = menu_rgba(255, 235, 170);
constexpr uint32_t kHelpPanel = menu_rgba(20, 28, 50);
constexpr uint32_t kQuickBand = menu_rgba(4, 7, 16);
constexpr uint32_t kScrollTrack = menu_rgba(60, 66, 90);
constexpr uint32_t kScrollTrackHot = menu_rgba(80, 92, 130);
constexpr uint32_t kScrollThumb = menu_rgba(200, 210, 235);

// The help column runs from 482 to 683, the same span as the thin rules drawn in draw_panel_foot.
constexpr int kHelpLeft = 482, kHelpWidth = 201;
constexpr std::uint64_t kNoticeMs = 6000;

// What the drawing reads once per frame.
struct PageFrameView {
    bool oneHanded = false;
    MenuButtonNames names;
    F1menuHit hover; // kind Nothing without a fresh awake laser
    bool laserShown = false;
    std::uint64_t nowMs = 0;
    // Written while the rows are drawn and read by draw_help, so the rows must come first in a
    // frame. It stays empty when nothing was cut.
    std::string wholeValue; // a focused row's value text that had to be cut
};

void rrect(int x, int y, int w, int h, int r, uint32_t colour) {
    f1menu_fill_round_rect(&glass_canvas(), MenuBox{x, y, w, h, r}, colour, colour);
}

void text(int x, int y, const std::string& s, uint32_t colour, int size, int line) {
    f1menu_draw_text(x, y, s.c_str(), colour, size, line);
}

int width_of(const std::string& s, int size) { return f1menu_text_width(s.c_str(), size); }

void text_centred(int x0, int x1, int y, const std::string& s, uint32_t colour, int size, int line) {
    // A text wider than the span gets a negative offset and sticks out evenly on both sides, so
    // callers fit it first.
    text(x0 + (x1 - x0 - width_of(s, size)) / 2, y, s, colour, size, line);
}

// A value text fitted to `limit`: 14 down to 11, else 10 and cut.
struct FittedValue {
    // top and line follow from the chosen size and the row's middle, ready to hand to text(). For
    // size 14 that is a line of 21 and a top 10 above the middle.
    std::string text;
    int size = 14, top = 0, line = 21;
    bool cut = false;
};

FittedValue fit_value(std::string value, int limit, int middle) {
    FittedValue f;
    for (int size : {14, 13, 12, 11})
        if (width_of(value, size) <= limit) {
            f.text = value;
            f.size = size;
            f.line = 3 * size / 2;
            f.top = middle - 3 * size / 4;
            return f;
        }
    f.size = 10;
    f.line = 15;
    f.top = middle - 7;
    // Each pass drops at least four bytes and adds three dots, so the text shrinks by one byte or
    // more and the loop ends. "abcdefgh" becomes "abcd...", then "abc...". The inner loops step
    // back to the start of a UTF-8 character, so none is split, and drop spaces before the dots.
    while (width_of(value, 10) > limit && value.size() > 4) {
        std::size_t cut = value.size() - 4;
        while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
        while (cut > 0 && value[cut - 1] == ' ') --cut;
        value = value.substr(0, cut) + "...";
        f.cut = true;
    }
    f.text = value;
    return f;
}

// Keeps what stands before the first bracket: "High  (slow)" gives "High". A text that begins with
// a space and a bracket comes back empty.
std::string cut_at_bracket(std::string value) {
    for (const char* mark : {"  (", " ("}) {
        const std::size_t at = value.find(mark);
        if (at != std::string::npos) value = value.substr(0, at);
    }
    while (!value.empty() && value.back() == ' ') value.pop_back();
    return value;
}

// ---- Tabs and the close mark ----

void draw_tabs(const PageFrameView& v) {
    const MenuLayout& l = f1menu_layout();
    PageTabBoxes& boxes = f1menu_page_tab_boxes();
    // Tabs past the sixteenth are neither drawn nor given a box.
    const int count = std::min(f1menu_tab_count(), 16);
    int start = l.panelLeft + 10;
    const int gripWidth = v.oneHanded ? 0 : width_of("L grip", 9);
    if (!v.oneHanded) {
        text(start, 21, "L grip", kSoft, 9, 13);
        start += gripWidth + 8;
    }
    // Tries 13 down to 9 and takes the first size at which the whole bar fits. If none does, the
    // loop leaves 8, which is used without measuring.
    int size = 13;
    for (; size > 8; --size) {
        int x = start;
        // The 17 is the 14 of padding plus the gap of 3 that the drawing loop below adds per tab.
        // Change them together, or the measured bar no longer matches the drawn one.
        for (int i = 0; i < count; ++i) x += width_of(f1menu_tab_name(f1menu_tab_at(i)), size) + 17;
        // The 39 keeps the bar clear of the close mark, whose box starts 36 left of the panel's
        // right edge. With two hands, the "R grip" caption and its gap of 4 need room as well.
        if (x + (v.oneHanded ? 0 : gripWidth + 4) < l.panelLeft + l.panelWidth - 39) break;
    }
    const MenuFocusState& focus = f1menu_focus_state();
    boxes.count = count;
    int x = start;
    for (int i = 0; i < count; ++i) {
        const int tab = f1menu_tab_at(i);
        const std::string name = f1menu_tab_name(tab);
        const int w = width_of(name, size) + 14;
        // The boxes are shared state and must hold exactly what is drawn. They are indexed by
        // place in the bar, as is hover.tab, and not by the tab's own number.
        boxes.left[i] = x;
        boxes.width[i] = w;
        const bool current = tab == f1menu_current_tab();
        if (current) {
            // The current tab keeps its own look even under the laser. When the tab bar has the
            // focus it turns paler and gains an underline.
            rrect(x, 14, w, 27, std::min(13, w / 2), focus.tabBarFocus ? menu_rgba(255, 236, 160) : kAccent);
            if (focus.tabBarFocus) rrect(x + 4, 43, w - 8, 3, 1, kAccent);
        } else if (v.hover.kind == HitKind::Tab && v.hover.tab == i) {
            rrect(x, 14, w, 27, 14, kTabHover);
        }
        const int line = 3 * size / 2;
        text(x + 7, (27 - line) / 2 + 15, name, current ? kInk : kText, size, line);
        x += w + 3;
    }
    if (!v.oneHanded) text(x + 4, 21, "R grip", kSoft, 9, 13);
    const int right = l.panelLeft + l.panelWidth;
    if (v.hover.kind == HitKind::Close) rrect(right - 36, 14, 30, 27, 14, kTabHover);
    text(right - 28, 17, "X", kText, 15, 21);
}

// ---- Rows ----

void draw_heading(const LaidEntry& e) {
    // A heading's entry is not a row number itself; f1menu_entry_row turns it into the row whose
    // heading text is wanted. Ordinary entries are used as row numbers directly, see draw_row.
    const char* heading = f1menu_row_heading(f1menu_current_tab(), f1menu_entry_row(e.entry));
    if (!heading) return;
    const int middle = e.top + e.height / 2;
    text(22, middle - 7, heading, kAccent, 11, 15);
    const int w = width_of(heading, 11);
    // The rule starts 10 after the text and ends at 454, so a heading 100 wide gets one from 132
    // to 454. The test skips it when less than one pixel would be left.
    if (w + 32 <= 453) glass_fill_quad(float(22 + w + 10), float(middle), 454.0f, float(middle + 2), kHeadingRule);
}

void draw_arrows(int middle, uint32_t colour, uint32_t leftColour, uint32_t rightColour) {
    (void)colour;
    // The arrows lie evenly round x 348, the middle of the 250 to 446 span in which draw_row
    // centres its values. Their inner edges, 267 and 429, bound the room for anything between
    // them.
    glass_fill_triangle(260.4f, float(middle), 267.0f, float(middle - 6), 267.0f, float(middle + 6), leftColour);
    glass_fill_triangle(435.6f, float(middle), 429.0f, float(middle - 6), 429.0f, float(middle + 6), rightColour);
}

void draw_switch(int middle, bool on, bool enabled, bool hovered, const std::string& value) {
    // Disabled outranks on and off for the track's colour, while the knob's side still shows the
    // state.
    const uint32_t fill = !enabled ? menu_rgba(60, 64, 80) : on ? menu_rgba(120, 200, 110) : menu_rgba(70, 76, 96);
    rrect(398, middle - 9, 44, 18, 9, fill);
    glass_fill_circle(on ? 432.5f : 407.5f, float(middle), 6.0f, kWhite, 0.6f);
    // The text ends at 388, so the limit of 134 keeps it right of 254. A label, from 30 with a
    // room of 216, ends by 246.
    const FittedValue f = fit_value(value, 134, middle);
    text(388 - width_of(f.text, f.size), f.top, f.text, enabled ? kValueText : kDim, f.size, f.line);
    if (hovered) glass_fill_quad(396.0f, float(middle - 12), 444.0f, float(middle - 10), kAccent);
}

void draw_slider(int tab, int row, int middle, int knob, int count, bool enabled, bool focused, PageFrameView& v) {
    // A single step would divide by zero, so it counts as the left end. Knob 3 of 5 steps gives
    // 0.75 and a fill of 52 out of 70.
    const float share = count > 1 ? float(knob) / float(count - 1) : 0.0f;
    const int fillWidth = std::max(5, int(share * 70.0f));
    rrect(348, middle - 2, 70, 5, 2, menu_rgba(70, 76, 96));
    rrect(348, middle - 2, fillWidth, 5, 2, enabled ? kAccent : kDim);
    // The knob is 13 wide and starts 6 before the fill's end, so it stays centred there. At full
    // travel its right edge is 425, short of the arrow at 429.
    rrect(342 + fillWidth, middle - 6, 13, 13, 6, kWhite);
    std::string value = cut_at_bracket(f1menu_row_value(tab, row));
    bool cut = false;
    // Fits the text in place to 68 pixels. As it ends at 340 it starts no further left than 272,
    // clear of the left arrow.
    const int size = f1menu_fit_text(&value, 68, &cut);
    text(340 - width_of(value, size), middle - 3 * size / 4, value, enabled ? kValueText : kDim, size, 3 * size / 2);
    // Reads the row again because the local copy has lost its bracket and its end; the help panel
    // should show the full text.
    if (cut && focused) v.wholeValue = f1menu_row_value(tab, row);
}

void draw_button_value(int tab, int row, int middle, bool enabled, bool hovered, bool focused, PageFrameView& v) {
    ValueBox box;
    // draw_row measures the same width to decide how much room the label gets, so box and label
    // stay apart only while both use this function.
    const int w = f1menu_row_value_layout(tab, row, &box);
    const int left = kPageValueBoxRight - w;
    const uint32_t fill = !enabled ? menu_rgba(50, 56, 76) : hovered ? menu_rgba(90, 116, 190) : menu_rgba(60, 80, 140);
    rrect(left, middle - 12, w, 24, 12, fill);
    // The chip holds the accept button's name with 5 pixels on either side. The value text follows
    // 8 pixels after the chip.
    const int hint = width_of(v.names.accept, 11) + 10;
    rrect(left + 4, middle - 7, hint, 14, 7, enabled ? menu_rgba(235, 240, 250) : menu_rgba(120, 128, 150));
    text(left + 9, middle - 7, v.names.accept, kInk, 11, 14);
    text(left + hint + 12, middle - 3 * box.size / 4, box.text, enabled ? kWhite : kDim, box.size, 3 * box.size / 2);
    if (box.cut && focused) v.wholeValue = box.whole;
}

void draw_label(int tab, int row, int middle, int room, uint32_t colour) {
    std::string label = f1menu_row_label(tab, row);
    // Takes the largest size that fits. When 14 is still too wide, the label is drawn at 13 and
    // shortened with dots.
    for (int size : {16, 15, 14})
        if (width_of(label, size) <= room) {
            text(30, middle - 3 * size / 4, label, colour, size, 3 * size / 2);
            return;
        }
    while (width_of(label, 13) > room && label.size() > 4) label = label.substr(0, label.size() - 4) + "...";
    text(30, middle - 9, label, colour, 13, 19);
}

void draw_row(const LaidEntry& e, PageFrameView& v) {
    const int tab = f1menu_current_tab();
    const int row = e.entry;
    const MenuFlowState& f = f1menu_flow_state();
    const MenuFocusState& focus = f1menu_focus_state();
    // Row, tab bar and quick bar share one visible focus: the row keeps its number while the focus
    // is elsewhere, but is not highlighted.
    const bool focused = row == f.focusRow && !focus.tabBarFocus && focus.quickFocus < 0;
    // This relies on the order of HitKind: the values from Row to RowValue must all be parts of a
    // row.
    const bool hovered =
        v.hover.row == row && int(v.hover.kind) >= int(HitKind::Row) && int(v.hover.kind) <= int(HitKind::RowValue);
    const bool enabled = f1menu_row_enabled(tab, row);
    const int middle = e.top + e.height / 2;
    if (focused) {
        // Two stacked boxes make the focus border: the accent one spans 16 to 456 and the fill 19
        // to 453, which leaves a rim of 3 on every side.
        rrect(16, e.top + 1, 440, e.height - 2, 12, kAccent);
        rrect(19, e.top + 4, 453 - 19, e.height - 8, std::min(10, (e.height - 8) / 2), kFocusFill);
    } else if (hovered) {
        rrect(18, e.top + 3, 436, e.height - 6, 10, kRowHover);
    }
    int knob = -1, count = 0;
    const RowWidget w = f1menu_row_widget(tab, row, &knob, &count);
    // A button's box varies in width, so its label gets what is left: a box of 150 leaves 258.
    // Other rows use a fixed 216, which ends the label at 246, before the left arrow.
    const int room = w == RowWidget::Button ? 408 - f1menu_row_value_layout(tab, row, nullptr) : 216;
    draw_label(tab, row, middle, room, !enabled ? kDim : focused ? kWhite : kText);
    const MenuRow* record = f1menu_row_at(tab, row);
    const std::string value = f1menu_row_value(tab, row);
    const bool valueHovered = hovered && v.hover.kind == HitKind::RowValue;
    if (w == RowWidget::Switch) {
        // The switch's state is read from its text, so an on value has to begin with "On",
        // whatever follows it.
        draw_switch(middle, value.rfind("On", 0) == 0, enabled, valueHovered, value);
    } else if (w == RowWidget::Button) {
        draw_button_value(tab, row, middle, enabled, valueHovered, focused, v);
    } else if (record && record->kind == RowKind::Achievement) {
        const FittedValue fv = fit_value(value, 180, middle);
        text(438 - width_of(fv.text, fv.size), fv.top, fv.text, enabled ? kAccent : kDim, fv.size, fv.line);
    } else {
        const uint32_t base = !enabled ? kDim : focused ? kAccent : kSoft;
        draw_arrows(middle, base, hovered && v.hover.kind == HitKind::RowLeft ? kWhite : base,
                    hovered && v.hover.kind == HitKind::RowRight ? kWhite : base);
        // A slider without a known knob place or with fewer than two steps falls through to plain
        // text between the arrows.
        if (w == RowWidget::Slider && count >= 2 && knob >= 0) {
            draw_slider(tab, row, middle, knob, count, enabled, focused, v);
        } else {
            // Centred on 348, a text of 132 reaches from 282 to 414 and stays clear of both
            // arrows.
            const FittedValue fv = fit_value(value, 132, middle);
            text_centred(250, 446, fv.top, fv.text, enabled ? kValueText : kDim, fv.size, fv.line);
            // Only the focused row may store its text, because that is the row the help panel
            // describes.
            if (fv.cut && focused) v.wholeValue = value;
        }
    }
}

void draw_rows(PageFrameView& v) {
    int entries[kMenuMaxEntries];
    const int count = f1menu_build_entries(f1menu_current_tab(), entries);
    LaidEntry laid[kPageMaxLaid];
    const int scroll = f1menu_flow_state().scrollRow;
    const int n = f1menu_lay_entries(entries, count, scroll, laid);
    for (int i = 0; i < n; ++i) {
        if (f1menu_entry_is_heading(laid[i].entry))
            draw_heading(laid[i]);
        else
            draw_row(laid[i], v);
    }
    // With every entry on show there is nothing to scroll, so the bar is left out.
    if (n >= count) return;
    const int last = f1menu_max_scroll();
    // The bar stays lit through a drag even when the laser slips off it.
    const bool hot = v.hover.kind == HitKind::ScrollBar || f1menu_focus_state().gesture == LaserGesture::ScrollDrag;
    rrect(459, kPageListTop, 5, kPageScrollTrack, 3, hot ? kScrollTrackHot : kScrollTrack);
    // The thumb's share of the track is the share of entries on show: 8 of 20 gives two fifths.
    // The floor of 21 keeps it large enough to see in long lists.
    const int length = std::max(21, n * kPageScrollTrack / count);
    // At the last scroll place the thumb ends exactly at the track's end. The max() avoids
    // dividing by zero when there is no scroll range.
    const int y = kPageListTop + std::min(scroll, last) * (kPageScrollTrack - length) / std::max(1, last);
    if (hot)
        rrect(457, y - 1, 9, length + 2, 4, kAccent);
    else
        rrect(459, y, 5, length, 2, kScrollThumb);
}

// ---- Help panel ----

int draw_panel_foot(const PageFrameView& v) {
    // A fresh toast takes the place of the button hints for six seconds. Either way the function
    // returns the y at which the help text above must stop.
    const Toast t = f1menu_toast();
    if (!t.text.empty() && v.nowMs - t.shownMs < kNoticeMs) {
        glass_fill_quad(482.0f, 269.0f, 683.0f, 270.0f, menu_rgba(255, 255, 255, 28));
        overlay_draw_wrapped(kHelpLeft, 274, kHelpWidth, t.text.c_str(),
                             t.kind == ToastKind::Error ? menu_rgba(255, 150, 140) : menu_rgba(160, 240, 180), 10, 14,
                             306);
        return 274;
    }
    // The first call, without a canvas, is for the line count; the second one draws. Two lines put
    // the rule at 269 and return 274, the same figures as for a toast.
    const int lines = overlay_hint_bar(nullptr, 0);
    const int ruleY = 299 - 15 * lines;
    glass_fill_quad(482.0f, float(ruleY), 683.0f, float(ruleY + 1), menu_rgba(255, 255, 255, 28));
    overlay_hint_bar(&glass_canvas(), ruleY + 4);
    return 304 - 15 * lines;
}

void draw_title(const std::string& title) {
    // Below 202 means the title fits the column's 201. Failing that at 12, it is drawn at 11
    // without a further check.
    for (int size = 16; size >= 12; --size)
        if (width_of(title, size) < 202) {
            text(kHelpLeft, 62, title, kAccent, size, size * 10 / 7);
            return;
        }
    text(kHelpLeft, 62, title, kAccent, 11, 15);
}

void draw_hint_line(int bottom, const std::string& line) {
    // The hint takes the last 38 pixels above bottom. Help text with a hint ends at bottom - 40,
    // so with a bottom of 274 the help stops at 234 and the hint starts at 236.
    overlay_draw_wrapped(kHelpLeft, bottom - 38, kHelpWidth, line.c_str(), kSoft, 10, 15, bottom);
}

void draw_help(const PageFrameView& v, int bottom) {
    const MenuFocusState& focus = f1menu_focus_state();
    const int tab = f1menu_current_tab();
    int present[8];
    const int quick = f1menu_quick_bar_present(present);
    // The panel explains one thing, in this order: the focused quick entry, the one under the
    // laser, the tab bar, the focused row.
    const int quickShown = focus.quickFocus >= 0               ? focus.quickFocus
                           : v.hover.kind == HitKind::QuickBar ? v.hover.quick
                                                               : -1;
    // quickShown is a place in the bar, not a record number; present[] translates. If record 0 is
    // absent, place 0 holds a later record. The upper check covers a focus beyond the entries now
    // present.
    if (quickShown >= 0 && quickShown < quick) {
        int qt = -1, qr = -1;
        if (!f1menu_find_vr_row(f1menu_quick_bar_entry(present[quickShown]).vrId, &qt, &qr)) return;
        draw_title(f1menu_row_label(qt, qr));
        f1menu_draw_help_text(f1menu_row_help(qt, qr).c_str(), kText, bottom - 40);
        draw_hint_line(bottom, std::string(v.names.accept) +
                                   " or point and pull: " + (f1menu_row_is_action(qt, qr) ? "do it." : "change."));
        return;
    }
    if (focus.tabBarFocus) {
        text(kHelpLeft, 62, f1menu_tab_name(tab), kAccent, 16, 22);
        overlay_draw_wrapped(kHelpLeft, 94, kHelpWidth, "Stick left / right: the next tab. Down: its settings.", kText,
                             12, 17, bottom);
        return;
    }
    const int row = f1menu_flow_state().focusRow;
    if (f1menu_row_count(tab) <= 0) return;
    draw_title(f1menu_row_label(tab, row));
    std::string help = f1menu_row_help(tab, row);
    // The text that was cut in the focused row is given in full below its help.
    if (!v.wholeValue.empty()) help += "\n\n" + v.wholeValue;
    const bool enabled = f1menu_row_enabled(tab, row);
    const MenuRow* record = f1menu_row_at(tab, row);
    int knob = -1, count = 0;
    // Buttons, achievements and disabled rows get no stick hint, and their help may use the space
    // down to bottom - 6.
    const bool hinted = enabled && f1menu_row_widget(tab, row, &knob, &count) != RowWidget::Button &&
                        !(record && record->kind == RowKind::Achievement);
    f1menu_draw_help_text(help.c_str(), enabled ? kText : menu_rgba(255, 190, 110), hinted ? bottom - 40 : bottom - 6);
    if (!hinted) return;
    // Rows that ask whether to keep the change apply it on release of the stick, and the hint says
    // so.
    draw_hint_line(bottom, f1menu_row_asks_keep(tab, row) ? "Stick left / right: change (on release)."
                                                          : "Stick left / right: change.");
}

// ---- Quick bar ----

struct QuickEntryLook {
    std::string value;
    bool off = false;
};

QuickEntryLook quick_value(int vrTab, int vrRow) {
    QuickEntryLook q;
    std::string value = cut_at_bracket(f1menu_row_value(vrTab, vrRow));
    if (value == "Sound Effects Off") value = "SFX Off";
    // These renamings must come before the off test below: "Swing" counts as off because it has
    // become "Off" by then. "SFX Off" does not begin with "Off", so that entry stays lit.
    if (value == "Quick Throw") value = "On";
    if (value == "Swing") value = "Off";
    q.off = value.rfind("Off", 0) == 0 || value == "All Off" || value == "Standing";
    q.value = value;
    return q;
}

bool icon_on(int icon, const QuickEntryLook& q) {
    // Icon 1 is Sound. "Music Off" crosses out the speaker although the entry itself is not marked
    // off; "SFX Off" keeps the waves.
    if (icon == 1) return !(q.value == "All Off" || q.value.rfind("Music Off", 0) == 0 || q.value.rfind("Off", 0) == 0);
    // Icon 4 is Turning. Its variants tell smooth turning from other kinds, so the off drawing
    // does not mean that the entry is off.
    if (icon == 4) return q.value.rfind("Smooth", 0) == 0;
    return !q.off;
}

int quick_label_size(const int* present, int n) {
    // n must not be zero; draw_quick_bar returns before that. Eight entries give 85.5, rounded to
    // 86, and so a room of 76.
    const int room = int(std::lround(684.0 / n)) - 10;
    for (int size : {11, 10, 9}) {
        bool fits = true;
        // One size serves the whole bar, so the longest caption decides for its neighbours too.
        for (int i = 0; i < n; ++i) fits = fits && width_of(f1menu_quick_bar_entry(present[i]).caption, size) < room;
        if (fits) return size;
    }
    return 8;
}

void draw_quick_entry(int i, int n, int record, int labelSize, const PageFrameView& v) {
    const QuickBarEntry& entry = f1menu_quick_bar_entry(record);
    int vrTab = -1, vrRow = -1;
    // An entry whose row cannot be found leaves its place empty; the others do not move up, since
    // places depend on i and n.
    if (!f1menu_find_vr_row(entry.vrId, &vrTab, &vrRow)) return;
    const int x0 = f1menu_quick_entry_left(i, n), x1 = f1menu_quick_entry_right(i, n), w = x1 - x0;
    // Recenter is an action without a state, so it shows a constant "Now" and never gets the gold
    // rim of a setting that is on.
    const bool fixed = entry.vrId == kVrRecenter;
    QuickEntryLook q = fixed ? QuickEntryLook{"Now", false} : quick_value(vrTab, vrRow);
    const bool focused = f1menu_focus_state().quickFocus == i;
    const bool hovered = v.hover.kind == HitKind::QuickBar && v.hover.quick == i;
    const bool enabled = f1menu_row_enabled(vrTab, vrRow);
    const bool ring = focused || hovered;
    // Rims are larger boxes drawn before the fill, so the order matters: 2 pixels stay visible for
    // focus or hover, 1 for a setting that is on.
    if (ring) rrect(x0 - 2, 314, w + 4, 64, std::min(11, (w + 4) / 2), focused ? kAccent : menu_rgba(150, 175, 230));
    const uint32_t fill = focused             ? menu_rgba(48, 70, 128)
                          : hovered           ? menu_rgba(56, 78, 136)
                          : q.off || !enabled ? menu_rgba(24, 30, 52)
                                              : menu_rgba(36, 50, 92);
    if (enabled && !q.off && !ring && !fixed) rrect(x0 - 1, 315, w + 2, 62, 10, menu_rgba(200, 160, 60));
    rrect(x0, 316, w, 60, std::min(9, w / 2), fill);
    // The record number doubles as the QuickIcon value and as the number icon_on tests, so
    // reordering the records would mix up the icons.
    const int icon = record; // the records are in icon order
    const uint32_t iconColour = !enabled           ? kDim
                                : (q.off && !ring) ? menu_rgba(200, 212, 236)
                                                   : menu_rgba(255, 236, 170);
    f1menu_draw_quickbar_icon(icon, x0 + w / 2, icon_on(icon, q) ? QuickIconVariant::On : QuickIconVariant::Off,
                              iconColour, fill);
    text_centred(x0, x1, 344, entry.caption, !enabled ? kDim : ring ? kWhite : kText, labelSize, labelSize * 5 / 4);
    const uint32_t valueColour = !enabled ? kDim : q.off ? kSoft : menu_rgba(255, 235, 170);
    for (int size : {12, 11, 10, 9})
        if (width_of(q.value, size) < w - 7) {
            // Subtracting the line from 373 keeps the lower edge in place whatever the size: the
            // top is 355 at size 12 and 360 at size 9. The cut text below, at 361 with a line of
            // 12, ends there too.
            const int line = 3 * size / 2;
            text_centred(x0, x1, 373 - line, q.value, valueColour, size, line);
            return;
        }
    std::string value = q.value;
    while (width_of(value, 8) > w - 5 && value.size() > 5) value = value.substr(0, value.size() - 4) + "...";
    text_centred(x0, x1, 361, value, valueColour, 8, 12);
}

void draw_quick_bar(const PageFrameView& v) {
    rrect(12, 311, 687, 69, 12, kQuickBand);
    int present[8];
    const int n = f1menu_quick_bar_present(present);
    if (n <= 0) return;
    const int labelSize = quick_label_size(present, n);
    for (int i = 0; i < n; ++i) draw_quick_entry(i, n, present[i], labelSize, v);
}

PageFrameView frame_view() {
    PageFrameView v;
    v.nowMs = f1menu_services().nowMs();
    f1menu_vr_button_names(&v.names);
    v.oneHanded = v.names.oneHanded;
    const LaserState& l = f1menu_laser();
    v.laserShown = l.awake && f1menu_laser_fresh(v.nowMs);
    // Hit tested once per frame, so tabs, rows, scroll bar and quick bar agree on what the laser
    // points at.
    if (v.laserShown) v.hover = f1menu_hit_test(nullptr, l.px, l.py);
    return v;
}

void hold_tab_and_row() {
    MenuFlowState& f = f1menu_flow_state();
    // The current tab may have left the list of shown tabs. The page then moves to the first one,
    // and the old focus and scroll are dropped, as they belonged to another list.
    if (f1menu_tab_index(f1menu_current_tab()) < 0) {
        f1menu_set_current_tab(f1menu_tab_at(0));
        f.focusRow = 0;
        f.scrollRow = 0;
    }
    const int rows = f1menu_row_count(f1menu_current_tab());
    // This writes to the shared menu state, not to a copy. An empty tab is handled apart because
    // clamp needs its upper bound not to be below its lower one.
    f.focusRow = rows > 0 ? std::clamp(f.focusRow, 0, rows - 1) : 0;
}

} // namespace

void f1menu_draw_vr_page(GlassCanvas* canvas) {
    // An open question replaces the whole page, and the resolution question comes before the
    // experience one. The canvas argument serves these overlays; the page's own shapes are drawn
    // without it.
    if (f1menu_flow_state().question.open) {
        overlay_draw_keep_resolution(canvas);
        return;
    }
    if (f1menu_experience_ask().open) {
        overlay_draw_switch_experience(canvas);
        return;
    }
    hold_tab_and_row();
    const MenuLayout& l = f1menu_layout();
    rrect(l.panelLeft, l.panelTop, l.panelWidth, l.panelHeight, 16, kPageBackground);
    glass_draw_panel(l.panelLeft, l.panelTop, l.panelWidth, l.panelHeight, GlassPanel::RoundFrame);
    // The order below matters: the rows fill in wholeValue and the foot yields the bottom edge,
    // and draw_help needs both.
    PageFrameView v = frame_view();
    draw_tabs(v);
    draw_rows(v);
    rrect(470, 52, 695 - 470, 307 - 52, 10, kHelpPanel);
    const int bottom = draw_panel_foot(v);
    draw_help(v, bottom);
    draw_quick_bar(v);
    // Drawn last so that the dot lies over everything else on the page.
    if (v.laserShown) f1menu_draw_laser_dot();
}
