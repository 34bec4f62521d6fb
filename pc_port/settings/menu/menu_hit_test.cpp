// The headset page's hit test, zone by zone from the top (see
// menu_hit_test.h).
#include "pc_port/settings/menu/menu_hit_test.h"

#include <algorithm>
#include <cmath>

#include "pc_port/settings/menu/menu_list_layout.h"
#include "pc_port/settings/menu/menu_lists.h"
#include "pc_port/settings/menu/menu_rows.h"
#include "pc_port/settings/menu/menu_toolkit.h"
#include "pc_port/settings/menu/settings_menu_flow.h"
#include "pc_port/settings/vr_pages/vr_page_layout.h"

namespace {

// Resolves a page point to one menu element, bands of height first and columns after.
// f1menu_hit_test picks the zone and hands a fresh F1menuHit to that zone's helper, which sets the
// kind and its index or leaves Nothing. The rows are laid again from the current tab and scroll on
// each call, while tabs are matched against the stored boxes, so those must be laid out before a
// test.
constexpr int kTabStripBottom = 46;
constexpr int kCloseZone = 34;
constexpr int kQuickTop = 314, kQuickBottom = 379;
constexpr int kScrollLeft = 454, kScrollRight = 467;
constexpr int kRowsLeft = 12, kRowsRight = 453;
constexpr int kValueZoneLeft = 250;
constexpr int kLeftArrowRight = 277;
constexpr int kRightArrowLeft = 417;
constexpr int kSliderLeft = 348;
constexpr float kSliderLength = 70.0f;

void hit_tab_strip(F1menuHit& hit, int x) {
    const MenuLayout& l = f1menu_layout();
    // The close zone is tested first, so a tab box reaching into the last 34 pixels of the panel
    // cannot take the point.
    if (x >= l.panelLeft + l.panelWidth - kCloseZone) {
        hit.kind = HitKind::Close;
        return;
    }
    const PageTabBoxes& tabs = f1menu_page_tab_boxes();
    // Boxes are widened by 3 pixels left and 2 right: one at 100, 40 wide, takes 97 to 142. The
    // loop runs on, so the later tab wins an overlap.
    for (int i = 0; i < tabs.count; ++i)
        if (x >= tabs.left[i] - 3 && x <= tabs.left[i] + tabs.width[i] + 2) {
            hit.kind = HitKind::Tab;
            hit.tab = i;
        }
}

void hit_quick_bar(F1menuHit& hit, int x) {
    int present[8];
    const int n = f1menu_quick_bar_present(present);
    for (int i = 0; i < n; ++i) {
        // Both edges count, and one entry's right edge is the next one's left; the shared pixel
        // goes to the later entry.
        const int from = int(std::lround(double(i) * kPageQuickBarWidth / n)) + 13;
        const int to = int(std::lround(double(i + 1) * kPageQuickBarWidth / n)) + 13;
        if (x >= from && x <= to) {
            hit.kind = HitKind::QuickBar;
            hit.quick = i;
        }
    }
}

// The row's zones: an action button's box, else the value band's switch,
// arrows and slider.
void hit_row_zones(F1menuHit& hit, int tab, int x) {
    int knob = -1, count = 0;
    const RowWidget widget = f1menu_row_widget(tab, hit.row, &knob, &count);
    if (widget == RowWidget::Button) {
        if (x >= kPageValueBoxRight - f1menu_row_value_layout(tab, hit.row, nullptr)) hit.kind = HitKind::RowValue;
        return;
    }
    // Left of the value band the hit stays the plain Row that hit_rows set.
    if (x < kValueZoneLeft) return;
    if (widget == RowWidget::Switch) {
        hit.kind = HitKind::RowValue;
    } else if (x <= kLeftArrowRight) {
        hit.kind = HitKind::RowLeft;
    } else if (x > kRightArrowLeft) {
        hit.kind = HitKind::RowRight;
    } else if (widget == RowWidget::Slider) {
        hit.kind = HitKind::RowValue;
        // At x 383 the knob is 35 / 70 = 0.5. Points from 278 to 347 clamp to 0, and x is at most
        // 417 here, so the knob stays below 1.
        hit.knob = std::max(0.0f, float(x - kSliderLeft) / kSliderLength);
    }
}

void hit_rows(F1menuHit& hit, int x, int y) {
    const int tab = f1menu_current_tab();
    int entries[kMenuMaxEntries];
    const int count = f1menu_build_entries(tab, entries);
    LaidEntry laid[kPageMaxLaid];
    const int n = f1menu_lay_entries(entries, count, f1menu_flow_state().scrollRow, laid);
    for (int i = 0; i < n; ++i) {
        // The bottom edge is exclusive, so rows that touch never share a pixel; headings give no
        // hit.
        if (f1menu_entry_is_heading(laid[i].entry) || y < laid[i].top || y >= laid[i].top + laid[i].height) continue;
        hit.kind = HitKind::Row;
        hit.row = laid[i].entry;
        hit_row_zones(hit, tab, x);
        return;
    }
}

} // namespace

F1menuHit f1menu_hit_test(F1menuHit* out, int x, int y) {
    F1menuHit hit;
    if (y <= kTabStripBottom) {
        hit_tab_strip(hit, x);
    } else if (y >= kQuickTop && y <= kQuickBottom) {
        hit_quick_bar(hit, x);
    } else if (x >= kScrollLeft && x <= kScrollRight) {
        if (y >= kPageListTop && y <= 307) hit.kind = HitKind::ScrollBar;
    } else if (x >= kRowsLeft && x <= kRowsRight) {
        hit_rows(hit, x, y);
    }
    if (out) *out = hit;
    return hit;
}
