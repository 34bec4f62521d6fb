#include "Game/hooks/modes.h"

// No record keys or acting player until the record overlay and the co-op
// rules answer them.
bool record_ctrl_digit(int) { return false; }
bool record_f6_down() { return false; }
void record_toggle_hud() {}
void rules_coop_set_acting_player(int) {}
