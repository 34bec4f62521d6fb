// The screens' interface sounds: one shortcut per system sound a HUD or
// menu plays (non-positional, through the sound layer's system sounds), so
// a screen names what it plays by the shortcut and the ids live here.
#pragma once

#include <cstdint>

namespace dr::Screen {

void playSE(std::uint32_t id); // a digit counter's pop: the id it was given
void se6169();                 // life gauge
void se6166();                 // sun meter's phase
void se6165();                 // challenge HUD, sun meter
void se6144();                 // questions, containers, menus: move
void se6145();                 // containers, pause pages
void se6146();                 // cursor menu
void se6147();                 // a container or the pause menu opens
void se6148();                 // questions, containers, menus: decide
void se6150or4128(bool flag);  // containers: 4128 with the flag, else 6150
void se6150();                 // pause pages
void se6151();                 // questions, containers, pause pages: cancel
void se4104();                 // map page zoom in
void se4105();                 // map page zoom out
void se4106();                 // map page scroll
void se6161();                 // questions, world-map windows, final message
void se16390();                // save screen
void se6163();                 // money counter
void se6173();                 // money counter
void se6164();                 // appraisal, money counter
void se6194();                 // spray screens
void se6185();                 // challenge HUD
void se6270();                 // treasure sensor
void se6278();                 // treasure sensor
void se6273();                 // treasure sensor
void se6272();                 // spray screen
void se6290();                 // appraisal screen
void se4235();                 // title letters' clash
void se6281();                 // battle HUD
void se6291();                 // questions, cave pause page
// The treasure sensor's sounds: its beat with the closeness level (0..1),
// the close and searching states' beeps (state, flash ratio, level), and
// the cave scene's treasure cue as the sensor first appears.
void sensorBeat(float level);
void sensorStateBeeps(std::int32_t state, float flashRatio, float level);
void sensorTreasureCue();

// The battle HUD's music once player 1 (1), player 2 (2) or both (3) are
// decided: the current scene's second music slot plays the outcome's part,
// the scene's sequences fade out over 2 frames and its main music is muted.
void startVsSubSeq1();
void startVsSubSeq2();
void startVsSubSeq3();

} // namespace dr::Screen
