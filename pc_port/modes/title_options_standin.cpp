// The run options the title resets. Speedrun mode, the co-op stage and the
// randomizer's flags come with the game modes; until then the resets keep
// nothing and the environment never asks for the randomizer.
#include "hooks/modes.h"

void speedrun_reset_state(bool) {}
void rules_set_coop_stage(bool) {}
void rnd_clear_flags() {}
bool rnd_env_requested() { return false; }
