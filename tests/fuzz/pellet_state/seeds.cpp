// Writes the seed corpus of the pellet-state harness: the states a save
// holds for its pellets (0 buried or never dug, 1 dug out), a run of both and
// an empty save.
#include <cstdint>
#include <vector>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(pellet_state, int argc, char** argv) {
    zbtest::SeedFolder seeds;
    if (!seeds.open(argc, argv)) return 2;
    seeds.put("one_buried", std::vector<std::uint8_t>{0});
    seeds.put("one_dug_out", std::vector<std::uint8_t>{1});
    seeds.put("a_field", std::vector<std::uint8_t>{0, 1, 1, 0, 0, 1, 0, 0});
    seeds.put("empty", std::vector<std::uint8_t>{});
    return 0;
}
