// The randomizer's map rewrites: the generator files and cave floors as the
// game reads them, with each entry's treasure and enemy rewritten for the
// randomized run, the enemy choice keyed to the place, the spoiler file
// listing every change and the developer audit of every entry read.
#pragma once

#include <cstdint>
#include <cstdio>

#include "hooks/game.h"
#include "pc_port/modes/randomizer.h"

// ---- the generator file being read --------------------------------------------

int rnd_generator_file_count();
// The current file's key ("initgen.txt", "nonloop/0-1.txt"); null when
// none, and then area -1 and entry -1.
const char* rnd_current_generator(int* area, int* entry);

// ---- enemy choice -------------------------------------------------------------------

// Whether a place is in a cave, a cap, holds a treasure or drops in.
enum class RndPlace : std::uint8_t { kSurface, kCave };
enum class RndCandypops : std::uint8_t { kChange, kKeep };
struct RndPlaceRules {
    RndPlace place = RndPlace::kSurface;
    bool cap = false;
    bool drop = false;
    bool treasure = false;
    int spawnType = 0;
    RndCandypops candypops = RndCandypops::kChange;
};
enum class RndBossRoom : std::uint8_t { kFull, kRoom };
int rnd_pick_enemy(RndState& state, std::uint32_t flags, int oldKind, const RndPlaceRules& rules, RndBossRoom room);

// ---- cave floors -----------------------------------------------------------------

// The rewrite of one floor's lists, as `rnd_rewrite_cave_floor` does it once
// the game copied them out (`cave` the catalog's cave index, floor from 0).
// Spoiler lines go to `spoiler` when given.
void rnd_rewrite_floor_lists(int cave, int floor, RndFloorLists& lists, std::FILE* spoiler);

// ---- spoiler and audit ---------------------------------------------------------------

inline constexpr const char* kRndSpoilerFile = "randomizer_spoiler.txt";
// The spoiler of the running randomized run, written anew when the run's seed
// or options differ from the open file's; null with the Spoiler log option
// off or when the file cannot be created.
std::FILE* rnd_spoiler_open();
// Appends one line and flushes it, so a crash keeps every line written.
void rnd_spoiler_line(std::FILE* spoiler, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The audit switch, `ZIBBI_RND_AUDIT`, read once.
bool rnd_audit_enabled();
void rnd_audit_generator_entry(const char* name, int oldKind, unsigned oldCode, int newKind, unsigned newCode);
void rnd_audit_cave_floor(const char* caveFile, Game::Cave::CaveInfo* cave, int floor);
// The treasure name of a code, "-" for 0 and "?" outside the catalog.
const char* rnd_code_name(unsigned code);

// Test-only: the file state forgotten, the spoiler closed and the audit
// switch read again.
void rnd_maps_reset_for_tests();
void rnd_spoiler_reset_for_tests();
