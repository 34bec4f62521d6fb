// The two timed questions drawn over the F1 menu in place of its pages:
// keep a changed Render Resolution (it goes back by itself in 10 s), and
// switch the Experience setting (nothing changes unless it is held for 1 s).
// Main thread.
#pragma once

#include <cstdint>

#include "pc_port/settings/glass/glass_batch.h"

// The whole seconds left until `deadlineMs`, rounded up (0 once passed).
int f1menu_dialog_seconds_left(std::uint64_t nowMs, std::uint64_t deadlineMs);
// The hold bar's length in pixels from the earlier of the two hold starts
// (0: not holding): 280 px once a second has passed.
int f1menu_dialog_hold_bar(std::uint64_t nowMs, std::uint64_t confirmSinceMs, std::uint64_t laserSinceMs);
// How far row k of a rounded shape of radius r is inset on both sides.
int f1menu_dialog_row_inset(int row, int rows, int radius);

// The keep question's countdown line: the value it goes back to, in whole
// percent, and the seconds left.
void f1menu_keep_resolution_line(float old, int secondsLeft, char* out, int size);
// The names of the settings the Experience switch changes, wrapped under its
// question: at most four lines, so the hint below stays clear.
void f1menu_draw_switch_names(const char* names);

void overlay_draw_keep_resolution(GlassCanvas* layout);
void overlay_draw_switch_experience(GlassCanvas* layout);
