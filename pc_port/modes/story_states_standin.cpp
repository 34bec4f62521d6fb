// The speedrun mode and the Permadeath rule as the story's states ask them,
// until those services are built: no speedrun runs, no practice point is
// stored, no run is a Permadeath run.
#include "Game/hooks/modes.h"

bool speedrun_take_challenge_start() { return false; }
bool speedrun_is_challenge_category() { return false; }
void speedrun_reset_run() {}
int speedrun_practice_day() { return 0; }
void speedrun_set_practice_day(int) {}
bool speedrun_practice_points_on() { return false; }
int speedrun_read_practice_point(int, void*, int) { return -1; }
void speedrun_write_practice_point(int, const void*, int) {}
void speedrun_split_cave(unsigned) {}
void speedrun_split_day_end(int) {}
bool speedrun_take_leave_cave_key() { return false; }
bool rules_permadeath_active() { return false; }
void rules_permadeath_delete_save() {}
