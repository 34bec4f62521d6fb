// What the game modes ask of the settings store (pc_port/settings): the
// speedrun's category, the LiveSplit link's switch, host and port; the
// co-op split and merged camera settings, the unlock cheats and the idle
// counter (each off while a speedrun runs or Hard holds the save, as the
// store answers them); and the Expedition Lost notice for the next file
// select.
#pragma once

int settings_get_speedrunCategory();
int settings_get_speedrunLiveSplit();
const char* settings_get_speedrunLsHost();
int settings_get_speedrunLsPort();

int settings_get_coopSplit();
int settings_get_coopMergeCamera();
int settings_get_unlockZones();
int settings_get_allOnions();
int settings_get_idleCounter();
void overlay_expedition_lost_request();
// The enemies' health percentage the achievements check besides the game's
// own cheats (include/Game/hooks/settings.h), at its default while a
// speedrun runs or Hard holds.
int settings_get_tekiHealthPct();
