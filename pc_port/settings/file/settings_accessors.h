// The accessors of the options that only the PC layer reads (the game's own
// ask through include/Game/hooks/settings.h, the host through
// pc_port/host/hooks/settings.h). Each gives the game's own value while a
// speedrun runs, and the cheats also while a Hard save holds the game.
#pragma once

int settings_get_tekiHealthPct();
int settings_get_unlockZones();
int settings_get_allOnions();
int settings_get_idleCounter();
int settings_get_onionStep10();
int settings_get_hideKestorText();
int settings_get_fpsMode();
int settings_get_firstPerson();
// Flips player 0's first-person view when allowed; the new state.
bool settings_toggle_first_person_p1();
int settings_get_coopSplit();
int settings_get_coopMergeCamera();
int settings_get_speedrunCategory();
int settings_get_speedrunSplitsShown();
int settings_get_speedrunLiveSplit();
int settings_get_speedrunLsHideClock();
const char* settings_get_speedrunLsHost();
int settings_get_speedrunLsPort();
