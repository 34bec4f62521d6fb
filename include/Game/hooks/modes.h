// What the captain's frame asks of the game modes (pc_port/modes): the record
// keys of the developer overlay and the co-op acting player.
#pragma once

// Ctrl with digit n (1-9) went down this frame; each combination fires once
// per press.
bool record_ctrl_digit(int n);
// F6 is held now (the caller finds the frame it goes down).
bool record_f6_down();
// Hides or shows the HUD.
void record_toggle_hud();
// The captain index whose player acts on this frame's prompt.
void rules_coop_set_acting_player(int captain);
