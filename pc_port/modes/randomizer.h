// The randomizer's choice for the coming run: the on/off switch, the option
// flags word, the seed and its share code. The run record, the world builder
// and its solver are still to come.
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

// The run's 64-bit seed; a new one is drawn from the clock and the system's
// random source.
std::uint64_t rnd_seed();
void rnd_set_seed(std::uint64_t seed);
void rnd_new_seed();

// The share code of a seed and the low 16 bits of its flags:
// "RND2-xxxxx-xxxxx-xxxxx-xxxx" in base-32 digits (0-9, A-Z without I, L, O
// and U), the last two a check. 27 characters; `size` must hold 28.
inline constexpr int kRndShareCodeLength = 27;
void rnd_format_share_code(std::uint64_t seed, std::uint32_t flags, char* buffer, int size);
// Reads a share code: an optional "RND2", '-' and ' ' skipped, any case, O
// read as 0, I and L as 1. True with both set when its 19 digits and check
// hold; false and nothing set otherwise.
bool rnd_parse_share_code(const char* text, std::uint64_t* seed, std::uint32_t* flags);
// Whether the world of a seed and flags can be finished.
bool rnd_check_seed(std::uint64_t seed, std::uint32_t flags);
// The running story's share code while a randomized run is played.
bool rnd_running_share_code(char* buffer, int size);
// The randomizer's debug line (test keys), or null.
const char* rnd_debug_text();
