// The two cheats that change the story save itself (Unlock All Zones, All
// Onions), applied from day 2 on, and the small hooks the port runs every
// frame: the idle Zibbi count for the "IDLE %d" overlay, the per-creature
// trace, the Ctrl+digit debug keys and the HUD-hiding toggle for
// recording. The story's states and the captain reach these through
// include/Game/hooks/modes.h; this header is what the settings module (the
// play tick, the F1 menu's close) and the tests read.
#pragma once

// Applies both cheats to the play data; true when that changed it.
bool cheats_apply_unlocks(const char* reason);
// Once a second during play.
void cheats_poll();
// The area select opens: applied before it lists its areas.
bool cheats_on_area_select();
// The F1 menu closed: a change makes the area select list its areas again.
bool cheats_on_settings_change();
bool cheats_take_refresh();

// The idle count (every 200 ms) and the trace (every second, only with
// ZIBBET2_ZIBBI_TRACE set), run every frame of play.
void hooks_count_idle();
int hooks_idle_count();
void hooks_creature_trace();
// Ctrl with digit n (1..9): true once per press.
bool hooks_ctrl_digit_pressed(int n);
bool hooks_hud_hidden();
void hooks_toggle_hud();
// F6 is held now (the caller finds the frame it goes down).
bool record_f6_down();

// Every cheat and hook flag back to a new process's (tests).
void cheats_reset();
