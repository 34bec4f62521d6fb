// The gesture layer takes no pokes yet: the captain's own poke answers.
#include "Game/hooks/quirks.h"

int bw_quirks_take_poke(float, float, float) { return -1; }
