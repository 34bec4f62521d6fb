// The randomizer's choice for the coming run. For now the on/off switch and
// the option flags word exist: the seed, the run record and the world builder
// are still to come.
#pragma once

#include <cstdint>

// True while the randomizer is on for the current run (the memory cards then
// live in their own "randomizer" folders).
bool rnd_enabled();
// Switches the randomizer on or off for the coming run.
void rnd_set_enabled(bool on);
// The randomizer's option flags word, which the option screens' fields are
// read from and written into (cleared with the title's run reset).
std::uint32_t rnd_flags();
void rnd_set_flags(std::uint32_t flags);
