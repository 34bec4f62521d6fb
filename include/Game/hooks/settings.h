// What the game core asks of the settings (pc_port/settings): the three day
// settings of the player, read every frame by the day clock, and the Zibbi
// rules.
#pragma once

int settings_get_eternalNight();
int settings_get_infiniteDay(); // 0 while a speedrun runs
int settings_get_dayLength();   // minutes of daylight; 0 = the standard length

// The Zibbi rules of the player's settings. Each answers false while a
// speedrun runs; zibbiInvincible and allFlowers also on Hard saves.
bool settings_get_zibbiInvincible(); // Zibbis ignore kills and hazards
bool settings_get_bluesOnlyWater();  // only blue Zibbis (and kind 5) follow into water
bool settings_get_noTrip();          // running Zibbis never trip
bool settings_get_allFlowers();      // every Zibbi of a kind below 5 wears a flower
