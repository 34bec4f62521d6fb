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
