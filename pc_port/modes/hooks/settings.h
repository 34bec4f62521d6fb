// What the speedrun mode asks of the settings store (pc_port/settings): the
// category, the LiveSplit link's switch, host and port.
#pragma once

int settings_get_speedrunCategory();
int settings_get_speedrunLiveSplit();
const char* settings_get_speedrunLsHost();
int settings_get_speedrunLsPort();
