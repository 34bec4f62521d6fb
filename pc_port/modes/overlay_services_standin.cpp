// What the overlay screens ask of the game modes that are not built yet: the
// randomizer's world solver (every world can be finished) and its world's
// hash (0: no world is built yet), its debug line (none); the play tick's periodic checks
// (nothing is counted: no idle creature).
#include "hooks/modes.h"
#include "pc_port/modes/randomizer.h"
#include "pc_port/modes/rules.h"

bool rnd_check_seed(std::uint64_t, std::uint32_t) { return true; }
std::uint64_t rnd_manifest_hash() { return 0; }
const char* rnd_debug_text() { return nullptr; }

void rules_note_in_play() {}
void rules_update_idle_count() {}
int rules_idle_count() { return 0; }
void rules_trace_creatures() {}
// Co-op on the stage is the story's co-op stage rule.
bool rules_coop_stage() { return rules_coop_story_stage(); }
