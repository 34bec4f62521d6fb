// The randomizer leaves caves' entries as their definitions say until it
// builds worlds: no rewritten entries.
#include "hooks/modes.h"

void rnd_apply_cave_floor(const char*, Game::Cave::CaveInfo*, int) {}
