// The randomizer's world: the fixed catalogs (treasures, caves, enemy
// kinds), the slot catalog of the places where a treasure lies in the
// unchanged game (read once from the player's files at first use), and the
// world builder that decides which treasure goes to which slot for a seed and
// its options. The map rewrites read the placements from here.
#pragma once

#include <cstdint>
#include <vector>

#include "hooks/modes.h"

// ---- the fixed catalogs ---------------------------------------------------------

inline constexpr int kRndTreasureCount = 201;
inline constexpr int kRndCaveCount = 14;
inline constexpr int kRndCourseCount = 4;
inline constexpr int kRndEnemyCount = 102;

struct RndTreasure {
    const char* name;
    std::uint16_t minCarriers;
    std::uint16_t maxCarriers;
    std::uint16_t value; // Brasks
};
// Null outside 0..200.
const RndTreasure* rnd_treasure(int index);
// 0x300 + index for the treasures, 0x400 + (index - 188) for the explorer
// items; 0 outside the catalog.
std::uint16_t rnd_treasure_code(int index);
// Exact and case-sensitive; -1 when unknown.
int rnd_treasure_by_name(const char* name);
int rnd_treasure_by_code(unsigned code);
// A pellet code of the treasure or explorer item kinds.
bool rnd_is_treasure_code(unsigned code);

struct RndCave {
    const char* id;   // "t_01"
    const char* file; // "tutorial_1.txt"
    std::uint8_t area;
    std::uint8_t floors;
    std::uint8_t treasures; // catalogued slots
};
const RndCave* rnd_cave(int index);
int rnd_cave_by_id(const char* id);
// The file name alone or a path ending in it.
int rnd_cave_by_file(const char* file);
int rnd_course_by_name(const char* name);
// "tutorial", "forest", "yakushima", "last"; "?" for any other index.
const char* rnd_course_name(int index);

namespace RndEnemyClass {
inline constexpr std::uint8_t kSmall = 0, kLarge = 1, kFlying = 2, kWater = 3, kHazard = 4, kPlant = 5, kCandypop = 6,
                              kBoss = 7, kPart = 8;
} // namespace RndEnemyClass
namespace RndEnemyFlag {
inline constexpr std::uint8_t kHoldsTreasure = 0x01, kDrops = 0x02, kCap = 0x04, kCavesOnly = 0x08, kFixed = 0x10;
} // namespace RndEnemyFlag
struct RndEnemy {
    const char* name;
    std::uint8_t enemyClass;
    std::uint8_t flags;
};
// Null for an id outside 0..101.
const RndEnemy* rnd_enemy(int id);
// "?" for an id outside the catalog.
const char* rnd_enemy_name(int id);

// ---- slots -------------------------------------------------------------------------

enum class RndSlotKind : std::uint8_t {
    kGround = 0,      // lying on the surface
    kSurfaceHeld = 1, // held by a surface creature
    kCaveItem = 2,    // an item of a cave floor
    kCaveHeld = 3,    // held by a cave creature
    kFinalBoss = 5,   // one of the final boss's treasures
    kSpanHeld = 6,    // held by a creature whose entry covers several floors
};
inline constexpr int kRndSlotText = 24;
struct RndSlot {
    RndSlotKind kind = RndSlotKind::kGround;
    std::uint8_t area = 0;
    std::int8_t cave = -1;     // -1 on the surface
    std::uint8_t floor = 0;    // from 1 in a cave, 0 on the surface
    char file[kRndSlotText];   // "initgen.txt", the cave file or the boss's label
    int index = 0;             // entry, creature or item position, boss treasure
    char holder[kRndSlotText]; // the holding creature's kind name; empty for none
    std::uint8_t spawnType = 255;
    std::uint16_t code = 0; // the treasure found there in the unchanged game
    std::uint8_t span = 1;  // floors the holder's entry covers
    float position[3] = {0.0f, 0.0f, 0.0f};
};
bool rnd_slot_on_surface(const RndSlot& slot);
// Reachable before any other area opens: area 0's surface slots but entry
// 15, and the slots of "t_01".
bool rnd_slot_is_early(const RndSlot& slot);

// The slot catalog the runs use. At first use it is read from the player's
// files (each area's "initgen.txt", then its caves floor by floor, the final
// boss's treasures last); when the counts or the rows the rules name do not
// hold, one line says so and every world is the unchanged layout.
int rnd_slot_count();
// Null outside the catalog.
const RndSlot* rnd_slot(int index);
bool rnd_slot_is_early(int index);
// Whether the catalog holds every row the builder's rules need.
bool rnd_slot_catalog_whole();
// While the catalog reads the player's files (`rnd_catalog_reading`,
// include/hooks/modes.h) the generator reader reports its entries here and
// nothing may be rewritten.
// The catalog's receivers for what the game's readers report while it reads.
void rnd_catalog_note_entry(int entry);
void rnd_catalog_note_pellet(int kind, int configIndex);
void rnd_catalog_note_creature(int enemyType, int treasureCode);
// Reads the rows from the player's files through the game's readers, in the
// catalog's order (not checked).
std::vector<RndSlot> rnd_read_slot_catalog();
// Puts a catalog in place (the derived one, or a test's), checks it and
// forgets every built world; answers whether it is whole.
bool rnd_install_slot_catalog(std::vector<RndSlot> slots);
// Whether rows make a whole catalog (logs nothing).
bool rnd_slots_whole(const std::vector<RndSlot>& slots);

// ---- worlds ----------------------------------------------------------------------

// A vanilla world keeps the unchanged layout; a randomized one shuffles
// (when its options say so) and takes the forced placements.
enum class RndBuild { kVanilla, kRandomized };
// Whether a catalog that failed its check still lets a build shuffle.
enum class RndCatalogState { kWhole, kBroken };

struct RndWorld {
    bool built = false;
    bool success = false;
    RndBuild build = RndBuild::kVanilla;
    std::uint64_t seed = 0;
    std::uint32_t flags = 0;
    std::uint32_t attempts = 0;
    std::uint64_t manifest = 0;
    std::vector<std::int16_t> placement; // a treasure index per slot, -1 none
};
inline constexpr std::uint32_t kRndBuildAttempts = 64;

// Builds the world of `slots` for a seed and options; `force` is the forced
// placements' text (null or empty for none).
void rnd_build_world(const std::vector<RndSlot>& slots, RndCatalogState catalog, std::uint64_t seed,
                     std::uint32_t flags, RndBuild build, const char* force, RndWorld& out);
// The unchanged layout: the treasure of each slot's code.
std::vector<std::int16_t> rnd_unchanged_layout(const std::vector<RndSlot>& slots);
// The debt the options ask the run to pay (10100 for the game's own).
std::uint32_t rnd_debt_target(std::uint32_t flags);

// The run's world (of the run record; randomized only while it is active),
// built at first use after the record changes and reused.
const RndWorld& rnd_run_world();
std::uint32_t rnd_build_attempts();
bool rnd_build_succeeded();
// -1 for none and for a slot outside the catalog.
int rnd_placed_treasure(int slot);
const std::vector<std::int16_t>& rnd_placements();
// The slot catalog and the cached world forgotten (tests; the next use
// reads the files again).
void rnd_world_reset_for_tests();
