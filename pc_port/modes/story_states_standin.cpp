// The title's challenge start and the Permadeath rule as the story's states
// ask them, until those services are built: the title never asks for a
// challenge start, no run is a Permadeath run.
#include "Game/hooks/modes.h"

bool speedrun_take_challenge_start() { return false; }
bool rules_permadeath_active() { return false; }
void rules_permadeath_delete_save() {}
