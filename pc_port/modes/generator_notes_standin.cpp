// The randomizer rewrites no pellet or enemy entry yet; while its slot
// catalog reads the player's generator files, the entries the reader meets
// go to the catalog.
#include "hooks/modes.h"
#include "pc_port/modes/randomizer_world.h"

void rnd_note_generator_index(int index) {
    if (rnd_catalog_reading()) rnd_catalog_note_entry(index);
}
void rnd_note_generator_file(const char*) {}
void rnd_rewrite_pellet_entry(std::uint8_t& mgrId, int& configIndex) {
    if (rnd_catalog_reading()) rnd_catalog_note_pellet(mgrId, configIndex);
}
void rnd_rewrite_generator_entry(int& enemyType, int& treasureCode) {
    if (rnd_catalog_reading()) rnd_catalog_note_creature(enemyType, treasureCode);
}
