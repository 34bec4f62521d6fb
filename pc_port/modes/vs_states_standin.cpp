// The speedrun as the two-player and challenge section's states tell it,
// until the challenge categories are built: no run is ever armed, and what
// the states report goes nowhere.
#include "Game/hooks/modes.h"

bool speedrun_challenge_armed() { return false; }
void speedrun_start_challenge_level(int) {}
void speedrun_challenge_level_done(int, int, bool, int) {}
void speedrun_floor_treasures_left(int) {}
