// What the day clock asks of the settings (pc_port/settings): the three day
// settings of the player, read every frame.
#pragma once

int settings_get_eternalNight();
int settings_get_infiniteDay(); // 0 while a speedrun runs
int settings_get_dayLength();   // minutes of daylight; 0 = the standard length
