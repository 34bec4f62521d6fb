// The randomizer's treasure substitution, until its world builder comes:
// every name stands for itself.
#include "Game/hooks/modes.h"

const char* rnd_substitute_name(const char* name, int) { return name; }
