/*
 * Stands in for the rules, co-op and randomizer hooks with two records, each with its own
 * registered reset: modes() holds scripted answers and call traces, runOptions() the switches a
 * run is started with. Some setters write the field their query reads, while others write a
 * separate one, so check which before relying on a round trip.
 */
#include "tests/support/fakes/include/hooks/modes.h"

#include <cstring>

#include "hooks/modes.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::sysVTU {
namespace {
Modes g_modes;
const ResetRegistration g_reset([] { g_modes = Modes{}; });
} // namespace
Modes& modes() { return g_modes; }
} // namespace zbtest::fake::sysVTU

using zbtest::fake::sysVTU::modes;

int rules_encode_flags() { return modes().ruleBits; }
void rules_load_flags(int flags) { modes().loadedFlags = flags; }
void rules_set_slot_flags(int slot, int value) {
    // Slots 0 to 2 are kept; any other index is dropped and never reaches the array.
    if (slot >= 0 && slot < 3) modes().slotFlags[slot] = value;
}
void rnd_write_save_block(std::uint8_t* block, std::size_t size) {
    // Zeroes the first 60 bytes and leaves the rest alone; a null or shorter block is not touched.
    if (block && size >= 60) std::memset(block, 0, 60);
}
void rnd_read_save_block(const std::uint8_t*, std::size_t) { modes().randomizerReads++; }
void rnd_apply_debt_target() {}

namespace zbtest::fake::sysVTU {
namespace {
RunOptions g_run;
const ResetRegistration g_runReset([] { g_run = RunOptions{}; });
} // namespace
RunOptions& runOptions() { return g_run; }
} // namespace zbtest::fake::sysVTU

using zbtest::fake::sysVTU::runOptions;

void speedrun_reset_state(bool on) { runOptions().speedrun = on; }
void rules_set_coop_stage(bool on) { runOptions().coopStage = on; }
void rnd_set_enabled(bool on) { runOptions().randomizer = on; }
void rnd_clear_run() { runOptions().clears++; }
void rnd_begin_run() {}
bool rnd_env_requested() { return runOptions().envRandomizer; }

bool rules_coop_story_stage() { return modes().coopStoryStage; }
bool rules_coop_two_captains() { return modes().coopTwoCaptains; }
bool rules_coop_shared_screen() { return modes().coopSharedScreen; }
bool rules_coop_split() { return modes().coopSplit; }
// Recorded apart from coopSplit, so rules_coop_split goes on answering what the test scripted.
void rules_coop_set_split(bool on) { modes().coopSplitSet = on ? 1 : 0; }
bool rules_coop_merged_camera() { return modes().coopMergedCamera; }
float rules_coop_merge_blend() { return modes().coopMergeBlend; }
void rules_coop_set_merge_blend(float blend) {
    // Held to 0 through 1, so 1.5 is kept as 1 and -0.2 as 0; rules_coop_merge_blend then returns
    // the held value.
    modes().coopMergeBlend = blend < 0.0f ? 0.0f : blend > 1.0f ? 1.0f : blend;
}
void rules_coop_set_merge_focus(int player) { modes().coopMergeFocus = player; }
// Views other than 0 and 1 answer player 0 without reading the array.
int rules_coop_view_player(int view) { return view == 0 || view == 1 ? modes().coopViewPlayer[view] : 0; }
int rules_coop_acting_player() { return modes().coopActingPlayer; }

void rnd_note_generator_entry(int) {}
void rnd_note_generator_file(const char*) {}
void rnd_rewrite_pellet_entry(std::uint8_t& mgrId, int& configIndex) {
    ++modes().pelletRewrites;
    // A negative scripted value leaves that argument alone, so the id and the index can be
    // rewritten independently; the call is counted either way.
    if (modes().pelletRewriteMgrId >= 0) mgrId = std::uint8_t(modes().pelletRewriteMgrId);
    if (modes().pelletRewriteIndex >= 0) configIndex = modes().pelletRewriteIndex;
}
bool rnd_catalog_reading() { return modes().catalogReading; }
void rnd_rewrite_generator_entry(int& enemyType, int& treasureCode) {
    ++modes().enemyRewrites;
    // The incoming values are saved before the rewrite, since both arguments are references and
    // would otherwise show the replacements.
    modes().enemyRewriteSeenType = enemyType;
    modes().enemyRewriteSeenTreasure = treasureCode;
    if (modes().enemyRewriteType >= 0) enemyType = modes().enemyRewriteType;
    if (modes().enemyRewriteTreasure >= 0) treasureCode = modes().enemyRewriteTreasure;
}
// Scales linearly: 10 berries at a hardScale of 2 cost 20.
int rules_hard_spray_cost(int berries) { return berries * modes().hardScale; }
int rnd_cave_layout_seed(const char*, int) { return modes().floorSeed; }
void rnd_rewrite_cave_floor(const char*, Game::Cave::CaveInfo*, int) { modes().caveFloorsApplied++; }
