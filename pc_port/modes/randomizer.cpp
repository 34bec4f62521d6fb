// The randomizer's choice for the coming run and the run record of the
// running save: its 60-byte save block, the debt target it sets and the seed
// it gives the cave floors' layouts.
#include "pc_port/modes/randomizer.h"
#include "pc_port/modes/randomizer_world.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hooks/game.h"
#include "hooks/modes.h"
#include "pc_port/bramlow_stubs/hooks/modes.h"

namespace {

// The variable answers two questions: rnd_env_requested reads it as a yes or no, rnd_set_enabled
// as a possible seed text. "1" is a plain yes that names no seed.
constexpr const char* kRandomizerSwitch = "ZIBBI_RANDOMIZER";
// Four bytes with no terminator, so it is copied and compared by size and never as a C string.
constexpr char kSaveMagic[4] = {'S', 'R', 'N', '2'};
constexpr std::uint32_t kSaveVersion = 1;
// The cave layout stream's first key.
constexpr std::uint32_t kCaveLayoutUse = 4;

struct RandomizerState {
    bool enabled = false;
    std::uint64_t seed = 0;
    std::uint32_t flags = RndOption::kDefaults;
    // Kept apart from the choice above: the setters change what the next run gets, while the
    // running one keeps the seed and flags that rnd_begin_run copied here or a save block
    // restored.
    RndRunRecord record;
    // The debt parameter as the game's data loaded it, once remembered.
    bool debtRemembered = false;
    int loadedDebt = 0;
};
RandomizerState g_rnd;

// Explicit big-endian writers and readers for the save block.
void putBE(std::uint8_t* at, std::uint64_t value, int bytes) {
    // The most significant byte goes first whatever the host's order: 0x0102 in 2 bytes shifts by
    // 8, then by 0, and is stored as 01 02.
    for (int i = 0; i < bytes; ++i) at[i] = std::uint8_t(value >> (8 * (bytes - 1 - i)));
}
std::uint64_t getBE(const std::uint8_t* at, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | at[i];
    return value;
}

} // namespace

bool rnd_enabled() { return g_rnd.enabled; }

void rnd_set_enabled(bool on) {
    g_rnd.enabled = on;
    if (!on) return;
    // Drawn first, so a seed stands even when the variable is unset or only says "1"; a seed text
    // then overrides it.
    g_rnd.seed = rnd_fresh_seed();
    const char* text = std::getenv(kRandomizerSwitch);
    if (text && *text && std::strcmp(text, "0") != 0 && std::strcmp(text, "1") != 0)
        g_rnd.seed = rnd_parse_seed_text(text);
}

bool rnd_env_requested() {
    const char* text = std::getenv(kRandomizerSwitch);
    return text && *text && std::strcmp(text, "0") != 0;
}

std::uint32_t rnd_flags() { return g_rnd.flags; }
void rnd_set_flags(std::uint32_t flags) { g_rnd.flags = flags; }
std::uint64_t rnd_seed() { return g_rnd.seed; }
void rnd_set_seed(std::uint64_t seed) { g_rnd.seed = seed; }
void rnd_new_seed() { g_rnd.seed = rnd_fresh_seed(); }

void rnd_begin_run() {
    g_rnd.record = RndRunRecord{};
    char seedText[kRndSeedTextLength + 1] = "";
    if (g_rnd.enabled) {
        g_rnd.record.active = 1;
        g_rnd.record.algorithm = kRndAlgorithm;
        g_rnd.record.catalog = kRndCatalog;
        g_rnd.record.seed = g_rnd.seed;
        g_rnd.record.flags = g_rnd.flags;
        // Taken after the record is active and holds its seed and flags, because the hash
        // describes the running randomized world and is 0 for a normal run.
        g_rnd.record.manifest = rnd_manifest_hash();
        rnd_format_seed_text(g_rnd.record.seed, seedText, int(sizeof seedText));
    }
    std::printf("randomizer: new run %s%s (flags %08x)\n", g_rnd.enabled ? "RANDOMIZED seed " : "normal", seedText,
                unsigned(g_rnd.record.flags));
}

void rnd_clear_run() { g_rnd.record = RndRunRecord{}; }
bool rnd_active() { return g_rnd.record.active != 0; }
const RndRunRecord& rnd_run_record() { return g_rnd.record; }
bool rnd_option(std::uint32_t mask) { return rnd_active() && (g_rnd.record.flags & mask) != 0; }

void rnd_stream(RndState& state, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    // Keyed by the record's seed, not the choice's, so picking another seed for the next run
    // leaves the running one's draws alone.
    rnd_stream_from(state, g_rnd.record.seed, a, b, c, d);
}

void rnd_write_save_block(std::uint8_t* block, std::size_t size) {
    if (!block || size < std::size_t(kRndSaveBlockSize)) return;
    // Zeroed before the active check: a normal run's block then carries no mark, and
    // rnd_read_save_block takes it for a normal run. The fields end at byte 32; the rest stays
    // zero.
    std::memset(block, 0, kRndSaveBlockSize);
    if (!rnd_active()) return;
    const RndRunRecord& r = g_rnd.record;
    std::memcpy(block, kSaveMagic, sizeof kSaveMagic);
    putBE(block + 4, kSaveVersion, 4);
    putBE(block + 8, r.flags, 4);
    putBE(block + 12, r.algorithm, 2);
    putBE(block + 14, r.catalog, 2);
    putBE(block + 16, r.seed, 8);
    putBE(block + 24, r.manifest, 8);
}

void rnd_read_save_block(const std::uint8_t* block, std::size_t size) {
    // The size is checked before any byte is read. A block that fails any test clears the record,
    // so the previous save's run does not carry over into this one.
    if (!block || size < std::size_t(kRndSaveBlockSize) || std::memcmp(block, kSaveMagic, sizeof kSaveMagic) != 0 ||
        getBE(block + 4, 4) != kSaveVersion) {
        rnd_clear_run();
        return;
    }
    RndRunRecord& r = g_rnd.record;
    r.active = 1;
    r.flags = std::uint32_t(getBE(block + 8, 4)) & 0xffffu;
    r.algorithm = std::uint16_t(getBE(block + 12, 2));
    r.catalog = std::uint16_t(getBE(block + 14, 2));
    r.seed = getBE(block + 16, 8);
    const std::uint64_t saved = getBE(block + 24, 8);
    char seedText[kRndSeedTextLength + 1];
    rnd_format_seed_text(r.seed, seedText, int(sizeof seedText));
    std::printf("randomizer: loaded seed %s (algorithm %u, catalog %u, flags %08x)\n", seedText, unsigned(r.algorithm),
                unsigned(r.catalog), unsigned(r.flags));
    // Rebuilt only now that the seed and flags are restored. The saved hash is just compared: a
    // difference is logged, the load goes on with the rebuilt value, and a saved 0 skips the
    // comparison.
    r.manifest = rnd_manifest_hash();
    if (saved != 0 && saved != r.manifest)
        std::printf("randomizer: WARNING manifest hash mismatch (saved %016llx, rebuilt %016llx)\n",
                    static_cast<unsigned long long>(saved), static_cast<unsigned long long>(r.manifest));
    if (r.algorithm != kRndAlgorithm || r.catalog != kRndCatalog)
        std::printf("randomizer: WARNING file was made by another randomizer version (current %u/%u)\n",
                    unsigned(kRndAlgorithm), unsigned(kRndCatalog));
}

std::uint32_t rnd_debt_target(std::uint32_t flags) {
    // Bits 14 and 15 win over the two below them: 0x2000 gives 2 in the switch and so 15000, but
    // 0x6000 returns 10100 here.
    if (flags & 0xc000u) return 10100;
    switch (flags >> 12 & 3u) {
    case 1: return 5000;
    case 2: return 15000;
    case 3: return 20000;
    default: return 10100;
    }
}

void rnd_apply_debt_target() {
    int* parameter = game_debt_parameter();
    if (!parameter) return;
    // Remembered once, before the first write below; reading it again later could take a
    // randomized target for the loaded value, and a normal run could not get its own debt back.
    if (!g_rnd.debtRemembered) {
        g_rnd.loadedDebt = *parameter;
        g_rnd.debtRemembered = true;
    }
    const bool ownDebt = rnd_active() && (g_rnd.record.flags & RndOption::kDebt) != 0;
    *parameter = ownDebt ? int(rnd_debt_target(g_rnd.record.flags)) : g_rnd.loadedDebt;
}

int rnd_cave_layout_seed(const char* caveFile, int floor) {
    if (!rnd_option(RndOption::kCaveLayout)) return 0;
    if (!game_randomizer_state().story) return 0;
    const int cave = rnd_cave_by_file(caveFile);
    if (cave < 0) return 0;
    RndState state;
    rnd_stream(state, kCaveLayoutUse, std::uint32_t(cave), std::uint32_t(floor), 0);
    // The low bit is forced on because 0 tells the caller that no layout is fixed: a draw of 0
    // becomes 1, and 6 becomes 7.
    return int(std::uint32_t(rnd_next(state)) | 1u);
}

bool rnd_pause_share_code(char* out, int size) {
    const RndGameState game = game_randomizer_state();
    if (!rnd_active() || !game.story || !game.fullyPaused || game.menuPause) return false;
    rnd_format_share_code(g_rnd.record.seed, g_rnd.record.flags, out, size);
    return true;
}

void rnd_reset_for_tests() { g_rnd = RandomizerState{}; }
