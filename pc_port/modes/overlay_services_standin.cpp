// What the overlay screens ask of the game modes that are not built yet: the
// randomizer's world solver (every world can be finished) and its world's
// hash (0: no world is built yet) and its debug line (none).
#include "hooks/modes.h"
#include "pc_port/modes/randomizer.h"

bool rnd_check_seed(std::uint64_t, std::uint32_t) { return true; }
std::uint64_t rnd_manifest_hash() { return 0; }
const char* rnd_debug_text() { return nullptr; }
