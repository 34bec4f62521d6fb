// The Zibbi rules, until the settings store holds them: all off, the game's
// own behaviour.
#include "Game/hooks/settings.h"

bool settings_get_zibbiInvincible() { return false; }
bool settings_get_bluesOnlyWater() { return false; }
bool settings_get_noTrip() { return false; }
bool settings_get_allFlowers() { return false; }
