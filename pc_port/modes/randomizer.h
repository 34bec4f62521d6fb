// The randomizer: the choice for the coming run (on or off, the seed and the
// option flags), the run record of the running save, the seeded streams the
// placements draw from, and the seed text and share code. The world itself
// is randomizer_world.h's.
#pragma once

#include <cstdint>

// ---- the choice for the coming run -----------------------------------------

// True while the randomizer is on for the coming run (the memory cards then
// live in their own "randomizer" folders).
bool rnd_enabled();
// On or off for the coming run; on draws a fresh seed, or reads the seed text
// `ZIBBI_RANDOMIZER` names (a text other than "", "0" and "1").
void rnd_set_enabled(bool on);
// The option flags (the Randomizer Settings rows; see RndOption).
std::uint32_t rnd_flags();
void rnd_set_flags(std::uint32_t flags);
std::uint64_t rnd_seed();
void rnd_set_seed(std::uint64_t seed);
void rnd_new_seed();
// `ZIBBI_RANDOMIZER` is set, not empty and not "0".
bool rnd_env_requested();

// The options' bits.
namespace RndOption {
inline constexpr std::uint32_t kTreasures = 0x1;
inline constexpr std::uint32_t kEnemies = 0x6;
inline constexpr std::uint32_t kBosses = 0x18;
inline constexpr std::uint32_t kBossesEnemies = 0x20;
inline constexpr std::uint32_t kGlobes = 0x40;
inline constexpr std::uint32_t kCandypops = 0x80;
inline constexpr std::uint32_t kCaveLayout = 0x100;
inline constexpr std::uint32_t kPlants = 0x400;
inline constexpr std::uint32_t kSpoiler = 0x800;
inline constexpr std::uint32_t kDebt = 0xf000;
// Treasures on, Enemies "Chaos", Bosses 2, the spoiler log.
inline constexpr std::uint32_t kDefaults = 0x815;
} // namespace RndOption

// ---- the run record ----------------------------------------------------------

struct RndRunRecord {
    std::uint8_t active = 0;
    std::uint64_t seed = 0;
    std::uint16_t algorithm = 0;
    std::uint16_t catalog = 0;
    std::uint32_t flags = 0;
    std::uint64_t manifest = 0;
};
inline constexpr std::uint16_t kRndAlgorithm = 3;
inline constexpr std::uint16_t kRndCatalog = 1;
inline constexpr int kRndSaveBlockSize = 60;

// A new game freezes the choice into the record (and logs it).
void rnd_begin_run();
void rnd_clear_run();
bool rnd_active();
const RndRunRecord& rnd_run_record();
// Active and one of `mask`'s bits set.
bool rnd_option(std::uint32_t mask);
// The cave floor loader's seed for a floor's rooms: 0 unless the running
// randomized story fixes cave layouts; never 0 otherwise.
int rnd_cave_layout_seed(const char* caveFile, int floor);
// The running randomized story's share code while its pause menu is up.
bool rnd_pause_share_code(char* out, int size);
// The hash of the running randomized world (0 when the run is not
// randomized); see randomizer_world.h.
std::uint64_t rnd_manifest_hash();
// Whether a randomized world of a seed and flags can be finished (the New
// Game screen refuses the others).
bool rnd_check_seed(std::uint64_t seed, std::uint32_t flags);
// Test-only: the choice back to its start and the debt's remembered value
// forgotten.
void rnd_reset_for_tests();

// ---- numbers -------------------------------------------------------------------

// The seeded streams: xoroshiro128** over SplitMix64 keys, one stream a use
// site (its first key names the use: 1 world building, 2 enemy replacement,
// 4 cave layout), so draws in one place never shift another's.
struct RndState {
    std::uint64_t s0 = 0, s1 = 0;
};
std::uint64_t rnd_splitmix(std::uint64_t x);
// FNV-1a 64, which hashes seed texts and the built worlds.
inline constexpr std::uint64_t kRndFnvBasis = 0xcbf29ce484222325ull;
inline constexpr std::uint64_t kRndFnvPrime = 0x100000001b3ull;
std::uint64_t rnd_next(RndState& state);
// 0 .. n-1 without bias; 0 (the state untouched) for n = 0.
std::uint32_t rnd_below(RndState& state, std::uint32_t n);
void rnd_stream_from(RndState& state, std::uint64_t seed, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                     std::uint32_t d);
// The same keyed by the run record's seed.
void rnd_stream(RndState& state, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
// The system's random source and the clock; never 0.
std::uint64_t rnd_fresh_seed();

// ---- texts ------------------------------------------------------------------------

// Sixteen hexadecimal digits (blanks and '-' skipped) are the seed itself;
// any other text is hashed into one; null is 0.
std::uint64_t rnd_parse_seed_text(const char* text);
// "%04X-%04X-%04X-%04X", the most significant group first; 20 bytes hold it.
inline constexpr int kRndSeedTextLength = 19;
void rnd_format_seed_text(std::uint64_t seed, char* out, int size);
// "RND2-xxxxx-xxxxx-xxxxx-xxxx": 19 characters of the base-32 alphabet
// without I, L, O and U carrying the mark, the 16 option bits, the seed and
// an 8-bit check. `size` must hold 28.
inline constexpr int kRndShareCodeLength = 27;
void rnd_format_share_code(std::uint64_t seed, std::uint32_t flags, char* out, int size);
// Reads a code: an optional "RND2" (any case), blanks and '-' skipped, any
// case, O read as 0, I and L as 1. True with the outputs given set when it
// holds; false and nothing set otherwise.
bool rnd_parse_share_code(const char* text, std::uint64_t* seed, std::uint32_t* flags);
