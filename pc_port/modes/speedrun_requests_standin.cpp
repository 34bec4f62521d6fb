#include "Game/hooks/modes.h"

// No speedrun runs, so nothing is ever asked of the story section.
bool speedrun_take_request(int) { return false; }
// No run is timed and the randomizer's debug keys are never on.
void speedrun_on_ending(int, int) {}
void rnd_debug_keys(int) {}
