// What the console host asks of the game modes (pc_port/modes).
#pragma once

// True while the randomizer is on for the current run. Card folders then move
// under "randomizer", asked afresh for every path.
bool rnd_enabled();
