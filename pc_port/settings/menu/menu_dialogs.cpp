// The keep-resolution and experience-switch questions (see menu_dialogs.h).
#include "pc_port/settings/menu/menu_dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "pc_port/settings/menu/menu_focus.h"
#include "pc_port/settings/menu/menu_lists.h"
#include "pc_port/settings/menu/menu_services.h"
#include "pc_port/settings/menu/menu_toolkit.h"
#include "pc_port/settings/overlays/overlay_widgets.h"
#include "pc_port/settings/menu/settings_menu_flow.h"
#include "pc_port/settings/file/settings_store.h"

namespace {

// Draws the two timed questions as a veil over the menu panel, a gold-edged box with its text, a
// hold bar and two buttons. The drawing functions decide nothing: they read the open question, the
// hold start times and the clock afresh on each call, so countdown and bar follow the shared menu
// state. The small calculations for seconds, bar length and corner rows take plain numbers and
// keep no state. Painting goes back to front, so the veil has to come first and the laser dot
// last.
constexpr uint32_t kDialogDarkBlue = menu_rgba(16, 22, 44);
constexpr uint32_t kDialogVeil = menu_rgba(10, 14, 28, 240);
constexpr uint32_t kDialogButton = menu_rgba(60, 80, 140);
constexpr uint32_t kDialogNames = menu_rgba(255, 235, 170);
constexpr uint32_t kWhite = menu_rgba(255, 255, 255);
constexpr int kHoldBarLeft = 215, kHoldBarLength = 280;

// A rounded shape as one-pixel rows of plain fills, in both looks.
void fill_rounded_rows(int left, int right, int top, int bottom, int radius, uint32_t colour) {
    const int rows = bottom - top + 1;
    for (int k = 0; k < rows; ++k) {
        const int inset = f1menu_dialog_row_inset(k, rows, radius);
        glass_fill_quad(float(left + inset), float(top + k), float(right - inset), float(top + k + 1), colour);
    }
}

// Text wider than `width` gets a negative offset and hangs over both sides equally.
void text_centred(int left, int width, int y, const std::string& text, uint32_t colour, int size, int line) {
    const int w = f1menu_text_width(text.c_str(), size);
    f1menu_draw_text(left + (width - w) / 2, y, text.c_str(), colour, size, line);
}

void veil() {
    const MenuLayout& l = f1menu_layout();
    // The radius is capped at half of each panel side, so the corner curves of a small panel can't
    // overlap.
    const int radius = std::min({14, l.panelWidth / 2, l.panelHeight / 2});
    fill_rounded_rows(l.panelLeft, l.panelLeft + l.panelWidth, l.panelTop, l.panelTop + l.panelHeight - 1, radius,
                      kDialogVeil);
}

void bordered_box(int left, int right, int top, int bottom) {
    fill_rounded_rows(left, right, top, bottom, 14, kThemeTitleGold);
    // Inset by 2 px with a radius smaller by 2, so the gold edge keeps about the same thickness
    // round the corners.
    fill_rounded_rows(left + 2, right - 2, top + 2, bottom - 2, 12, kDialogDarkBlue);
}

void hold_bar(int top, std::uint64_t confirmSince, std::uint64_t laserSince) {
    const int length = f1menu_dialog_hold_bar(f1menu_services().nowMs(), confirmSince, laserSince);
    if (length <= 0) return;
    // A short bar gets a smaller radius, so the insets from both ends can't cross: 3 px long gives
    // radius 1, and 1 px gives 0.
    const int radius = length <= 5 ? length / 2 : 2;
    fill_rounded_rows(kHoldBarLeft, kHoldBarLeft + length, top, top + 3, radius, kThemeTitleGold);
}

void capsules(const char* confirm, const char* refuse) {
    fill_rounded_rows(kConfirmLeft, 349, 220, 249, 15, kDialogButton);
    fill_rounded_rows(kRefuseLeft, 515, 220, 249, 15, kDialogButton);
    text_centred(kConfirmLeft, 154, 227, confirm, kWhite, 13, 18);
    text_centred(kRefuseLeft, 154, 228, refuse, kWhite, 12, 17);
}

void laser_dot_when_fresh() {
    if (f1menu_laser_fresh(f1menu_services().nowMs())) f1menu_draw_laser_dot();
}

MenuButtonNames button_names() {
    MenuButtonNames names;
    f1menu_vr_button_names(&names);
    return names;
}

std::uint64_t confirm_hold_since() {
    // A headset hold wins when there is one. Zero means no hold, and then the start time kept with
    // the question itself is used.
    const std::uint64_t headset = f1menu_focus_state().aHeldSinceMs;
    return headset ? headset : f1menu_flow_state().question.confirmHeldSinceMs;
}

} // namespace

int f1menu_dialog_seconds_left(std::uint64_t nowMs, std::uint64_t deadlineMs) {
    // Returns before the subtraction, which would wrap round in unsigned arithmetic once the
    // deadline has passed.
    if (nowMs >= deadlineMs) return 0;
    // Adding 999 rounds up: 9001 ms left shows 10, and the last millisecond still shows 1.
    return int((deadlineMs - nowMs + 999) / 1000);
}

int f1menu_dialog_hold_bar(std::uint64_t nowMs, std::uint64_t confirmSinceMs, std::uint64_t laserSinceMs) {
    std::uint64_t start = 0;
    // With both holds running the earlier start counts. With one, the other's zero must not win
    // the minimum.
    if (confirmSinceMs && laserSinceMs)
        start = std::min(confirmSinceMs, laserSinceMs);
    else
        start = confirmSinceMs ? confirmSinceMs : laserSinceMs;
    if (start == 0 || nowMs < start) return 0;
    const double progress = std::min(1.0, double(nowMs - start) / 1000.0);
    // Half a second gives 140 px. Rounding down keeps the bar at 279 px after 999 ms, so it is
    // full only when the whole second is over.
    return int(std::floor(kHoldBarLength * progress));
}

int f1menu_dialog_row_inset(int row, int rows, int radius) {
    // Distance to the nearer of the top and bottom rows, which makes the shape symmetric.
    const int k = std::min(row, rows - 1 - row);
    if (k >= radius) return 0;
    // Measured from the middle of the pixel row. For radius 14 the outermost row has d = 13.5, a
    // half chord of about 3.7 rounded to 4, and so an inset of 10.
    const double d = radius - (k + 0.5);
    return radius - int(std::lround(std::sqrt(double(radius) * radius - d * d)));
}

void f1menu_keep_resolution_line(float old, int secondsLeft, char* out, int size) {
    // Rounded, not cut off, because a fraction such as 0.29 may be stored slightly low and would
    // then show one percent less.
    std::snprintf(out, std::size_t(size), "Going back to %d%% in %d s", int(std::lround(old * 100.0f)), secondsLeft);
}

void f1menu_draw_switch_names(const char* names) {
    overlay_draw_wrapped(125, 88, 460, names, kDialogNames, 11, 16, 168);
}

void overlay_draw_keep_resolution(GlassCanvas*) {
    const RenderResolutionQuestion& q = f1menu_flow_state().question;
    const MenuButtonNames names = button_names();
    veil();
    bordered_box(173, 537, 108, 261);
    // The text field of 175 plus 360 is the box's inside, within its 2 px edge. The one `line`
    // buffer serves three texts in turn, so each must be drawn before the next is written.
    text_centred(175, 360, 124, "Keep this resolution?", kThemeTitleGold, 15, 21);
    char line[128];
    f1menu_keep_resolution_line(q.old, f1menu_dialog_seconds_left(f1menu_services().nowMs(), q.deadlineMs), line,
                                int(sizeof line));
    text_centred(175, 360, 158, line, kThemeText, 12, 17);
    std::snprintf(line, sizeof line, "Hold %s to keep it", names.accept);
    text_centred(175, 360, 184, line, kThemeHint, 11, 15);
    hold_bar(204, confirm_hold_since(), f1menu_focus_state().laserHeldSinceMs);
    std::snprintf(line, sizeof line, "%s: Go back", names.back);
    capsules("Keep", line);
    laser_dot_when_fresh();
}

void overlay_draw_switch_experience(GlassCanvas*) {
    const ExperienceAsk& ask = f1menu_experience_ask();
    const MenuButtonNames names = button_names();
    veil();
    bordered_box(103, 607, 18, 261);
    char line[160];
    std::snprintf(line, sizeof line, "Switch to %s?", ask.expanded ? "Expanded" : "Classic");
    text_centred(105, 500, 34, line, kThemeTitleGold, 15, 21);
    std::snprintf(line, sizeof line, "It changes %d settings:", ask.count);
    f1menu_draw_text(125, 66, line, kThemeText, 12, 17);
    f1menu_draw_switch_names(ask.list.c_str());
    std::snprintf(line, sizeof line, "Hold %s to switch. Nothing changes in %d s", names.accept,
                  f1menu_dialog_seconds_left(f1menu_services().nowMs(), ask.deadlineMs));
    text_centred(105, 500, 184, line, kThemeHint, 11, 15);
    // This bar follows only the focus step's two holds, where the keep question also takes the
    // hold start stored with its question.
    hold_bar(208, f1menu_focus_state().aHeldSinceMs, f1menu_focus_state().laserHeldSinceMs);
    std::snprintf(line, sizeof line, "%s: Cancel", names.back);
    capsules("Switch", line);
    laser_dot_when_fresh();
}
