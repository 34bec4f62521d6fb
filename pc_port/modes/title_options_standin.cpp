// The run options the title resets. Speedrun mode and the co-op stage come
// with the game modes; until then their resets keep nothing and the
// environment never asks for the randomizer. (The randomizer's flags are its
// own, in randomizer.cpp.)
#include "hooks/modes.h"

void speedrun_reset_state(bool) {}
void rules_set_coop_stage(bool) {}
bool rnd_env_requested() { return false; }
