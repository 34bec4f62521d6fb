#include "Game/hooks/modes.h"

// The randomizer's debug keys are never on.
void rnd_debug_keys(int) {}
