// What the game core asks of the settings (pc_port/settings): the three day
// settings of the player, read every frame by the day clock, and the Zibbi
// rules.
#pragma once

int settings_get_eternalNight();
int settings_get_infiniteDay(); // 0 while a speedrun runs
int settings_get_dayLength();   // minutes of daylight; 0 = the standard length
// The fireflies above ground in story play (0 off).
int settings_get_fireflies();

// The Zibbi rules of the player's settings. Each answers false while a
// speedrun runs; zibbiInvincible and allFlowers also on Hard saves.
bool settings_get_zibbiInvincible(); // Zibbis ignore kills and hazards
bool settings_get_bluesOnlyWater();  // only blue Zibbis (and kind 5) follow into water
bool settings_get_noTrip();          // running Zibbis never trip
bool settings_get_allFlowers();      // every Zibbi of a kind below 5 wears a flower
// The most Zibbis on the field: 100 while a speedrun runs, at most 80 on Hard
// saves, never above 500.
int settings_get_zibbiLimit();
// Whistled creatures join at once, without looking up first.
bool settings_get_instantWhistle();
// The whistle plucks the sprouts it reaches (false while a speedrun runs).
bool settings_get_whistlePluck();
// Nobody is left behind at sunset (0 while a speedrun runs or on Hard saves).
int settings_get_noDayAdvance();
// The path move's check for a carried pellet stuck in one spot, and a thrown
// Zibbi that finds no work running back to its captain's squad (false while a
// speedrun runs); the carry speed as a factor (1.0 while a speedrun runs
// or on Hard saves).
bool settings_get_betterPathfinding();
float settings_factor_carrySpeedPct();
// Y with a move on the Onion in/out screen moves ten creatures (0 off).
int settings_get_onionStep10();
// The shadow setting: below 1 the game's own shadows are drawn in flat play.
int settings_get_shadows();

// The developer keys of the captain's frame and what they switch: the keys'
// setting and the console-look graphics record toggle.
bool settings_get_debugKeys();
void settings_set_original_graphics(bool on);
// Once per update of the controlled captain: a game is being played (the
// in-play overlays show), and the game modes' periodic checks run.
void overlay_play_tick();

// The captain's health in percent: below 0 he cannot be hurt, 0 and 100 leave
// the damage as it is, any other value divides it by value / 100.
int settings_get_naviHealthPct();
// The damage an enemy takes from `damage` dealt, by the enemy-health setting:
// below 0 every hit deals 1,000,000, 0 and 100 leave it, else damage x 100 /
// the setting (as dealt while a speedrun runs or a Hard save holds the game).
float settings_scale_enemy_damage(float damage);

// The captain's settings: the whistle's full radius in percent of the game's
// own (100), and his walking speed as a factor of his own (1.0).
int settings_get_whistleRadiusPct();
float settings_factor_naviSpeedPct();
// The lock-on: 0 off, 1 Manual, 2 Automatic (0 while a speedrun runs); the
// squad's charge at a locked enemy (0 while a speedrun runs or the lock-on
// is off).
int settings_get_lockOn();
int settings_get_charge();

// The throw and pluck settings: any squad Zibbi jumps straight into the
// hand; the grab and throw speed (1.0 the game's own); the mouse wheel (0
// the held Zibbi's colour, 1 the camera's zoom); B puts a held Zibbi back;
// A held plucks one sprout after another.
int settings_get_quickGrab();
float settings_factor_throwSpeedPct();
int settings_get_mouseWheelAction();
int settings_get_throwCancelB();
int settings_get_holdToPluck();

// The carry pop-ups' order: 1 puts the strength at work above the strength
// needed.
int settings_get_carryCounterOrder();
// Every skippable cutscene is skipped from its first moment (false while a
// speedrun runs).
bool settings_get_skipAllCutscenes();
// The captain's texts hidden: a story cutscene's texts advance by themselves
// (0 while a speedrun runs).
int settings_get_hideKestorText();

// Copies the VR settings the VR code changes at run time (turn mode, welcome
// and hints done, cutscene warned, the microphone's use and whistle,
// hear-you, parrot, tips and tips seen, co-op, Tabletop Size) from the VR
// settings record into the store and writes the settings file.
void settings_save_vr_changes();
