// The randomizer's choice for the coming run. For now only the on/off switch
// exists: the seed, the options, the run record and the world builder are
// still to come.
#pragma once

// True while the randomizer is on for the current run (the memory cards then
// live in their own "randomizer" folders).
bool rnd_enabled();
// Switches the randomizer on or off for the coming run.
void rnd_set_enabled(bool on);
