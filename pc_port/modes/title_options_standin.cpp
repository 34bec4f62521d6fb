// The run options the title resets. The co-op stage comes with the game
// modes; until then its reset keeps nothing and the
// environment never asks for the randomizer. (The randomizer's flags are its
// own, in randomizer.cpp.)
#include "hooks/modes.h"

void rules_set_coop_stage(bool) {}
bool rnd_env_requested() { return false; }
