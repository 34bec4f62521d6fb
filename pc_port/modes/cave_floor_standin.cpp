// The randomizer leaves caves as their definitions say until it builds
// worlds: no floor seed, no rewritten entries.
#include "hooks/modes.h"

int rnd_floor_seed(const char*, int) { return 0; }
void rnd_apply_cave_floor(const char*, Game::Cave::CaveInfo*, int) {}
