// The run rules of the current game as a save file stores them. The rule
// presets, their requests for the next run and their effects on play come
// with the rest of the game modes.
#pragma once

// The stored word of a listed file (slot 0..2): 0 for none, else the rule
// bits | 0x100; 0 for any other slot.
unsigned rules_slot_flags(int slot);
// The choices the file select asked for the next new run; false when none
// was asked yet.
bool rules_next_run_request(bool* permadeath, bool* hard);
// The rules as stored (not filtered by speedrun mode).
bool rules_hard_flag();
// Whether Hard holds the game: the running save is a Hard run and no
// speedrun runs (a speedrun plays by its own rules).
bool rules_hard_active();
bool rules_permadeath_flag();

// Co-op play is set for the current stage (both players choose at once on
// the Captains screen).
bool rules_coop_stage();
// The play tick's periodic checks, each called at most as often as its own
// clock allows: the "in play" presence note, the idle creature count (kept
// for the idle counter), the creature trace (its switch).
void rules_note_in_play();
void rules_update_idle_count();
int rules_idle_count();
void rules_trace_creatures(); // only with its environment switch
