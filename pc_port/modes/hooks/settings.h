// What the speedrun mode asks of the settings store (pc_port/settings): the
// category, the LiveSplit link's switch, host and port.
#pragma once

int settings_get_speedrunCategory();
int settings_get_speedrunLiveSplit();
const char* settings_get_speedrunLsHost();
int settings_get_speedrunLsPort();

// The cheats the achievements check besides the game's own
// (include/Game/hooks/settings.h): the two area cheats and the enemies'
// health percentage, each at its default while a speedrun runs or Hard holds.
int settings_get_unlockZones();
int settings_get_allOnions();
int settings_get_tekiHealthPct();
