// The randomizer keeps no notes of generator files until it builds worlds.
#include "hooks/modes.h"

void rnd_note_generator_index(int) {}
void rnd_note_generator_file(const char*) {}
