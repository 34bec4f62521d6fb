// The day settings the day clock reads, until the settings store holds them:
// no eternal night, no infinite day, the standard day length; no fireflies.
#include "Game/hooks/settings.h"

int settings_get_eternalNight() { return 0; }
int settings_get_infiniteDay() { return 0; }
int settings_get_dayLength() { return 0; }
int settings_get_fireflies() { return 0; }
