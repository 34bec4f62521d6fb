// The run options the title resets. The co-op stage comes with the game
// modes; until then its reset keeps nothing. (The randomizer's choice is its
// own, in randomizer.cpp.)
#include "hooks/modes.h"

void rules_set_coop_stage(bool) {}
