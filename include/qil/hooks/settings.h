// What the file select asks of the settings overlays (pc_port/settings): the
// New Game screen (the run rules and randomizer choices of a new run).
#pragma once

void overlay_newgame_open();
// -1 while the screen is open; 0 backed out; 1 a standard run; 2 a
// Permadeath run.
int overlay_newgame_result();
// Whether Hard was chosen.
bool overlay_newgame_hard();
