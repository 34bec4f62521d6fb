// The randomizer keeps no notes of generator files and rewrites no pellet
// or enemy entry until it builds worlds.
#include "hooks/modes.h"

void rnd_note_generator_index(int) {}
void rnd_note_generator_file(const char*) {}
void rnd_rewrite_pellet_entry(std::uint8_t&, int&) {}
void rnd_rewrite_generator_entry(int&, int&) {}
