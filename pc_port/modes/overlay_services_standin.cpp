// What the overlay screens ask of the game modes that are not built yet: the
// play tick's periodic checks (nothing is counted: no idle creature); the
// achievement pop-ups and the cheats notice (none).
#include "hooks/modes.h"
#include "pc_port/modes/achievements.h"
#include "pc_port/modes/rules.h"

void rules_note_in_play() {}
void rules_update_idle_count() {}
int rules_idle_count() { return 0; }
void rules_trace_creatures() {}
// Co-op on the stage is the story's co-op stage rule.
bool rules_coop_stage() { return rules_coop_story_stage(); }
void ach_check_progress() {}
int ach_next_popup(float*) { return -1; }
const char* ach_cheats_notice(float*) { return nullptr; }
