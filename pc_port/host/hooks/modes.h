// What the host asks of the game modes (pc_port/modes): whether a speedrun is
// on, and its per-frame hotkeys and timer.
#pragma once

bool speedrun_active();
void speedrun_hotkeys_frame();
void speedrun_timer_frame();
