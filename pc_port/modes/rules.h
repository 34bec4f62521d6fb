// The run rules of the current game as a save file stores them, the Hard
// rule's effects on play, the loss of a Permadeath run, and the co-op stage
// state the captain, camera, creature and HUD code reads every frame. The
// game's callers reach these through include/hooks/modes.h,
// include/Game/hooks/modes.h and include/qil/hooks/modes.h; this header is
// what the settings module and the tests read.
#pragma once

#include "pc_port/modes/rules_game.h"

// The stored word of a listed file (slot 0..2): 0 for none, else the rule
// bits | 0x100; 0 for any other slot.
unsigned rules_slot_flags(int slot);
// The choices of the New Game screen for the next new run.
void rules_request_next_run(bool permadeath, bool hard);
// A new run takes the requested rules (and clears the requests), then the
// randomizer freezes its own choice.
void rules_begin_new_run();
// The rules as stored (not filtered by speedrun mode).
bool rules_hard_flag();
bool rules_permadeath_flag();
// Whether Hard (Permadeath) holds the game: the running save is such a run
// and no speedrun runs (a speedrun plays by its own rules).
bool rules_hard_active();
bool rules_permadeath_active();
// Hard's multipliers, on the stored flag (so a speedrun keeps them).
float rules_hard_enemy_health(float health);
float rules_hard_captain_damage(float damage);
int rules_hard_spray_cost(int berries);
// Both captains fell in a Permadeath run: the save slot goes.
void rules_permadeath_delete_save();

// Co-op play is set for the current stage (both players choose at once on
// the Captains screen).
void rules_set_coop_stage(bool on);
bool rules_coop_stage();
void rules_coop_set_acting_player(int player);
void rules_coop_set_cutscene(bool on);
bool rules_coop_cutscene();
void rules_coop_set_split(bool on);
void rules_coop_set_merge_blend(float blend);
void rules_coop_set_merge_focus(int player);
// Every rule and co-op flag back to a new process's (tests).
void rules_reset();
