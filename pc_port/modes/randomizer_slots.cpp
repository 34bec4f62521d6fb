// The randomizer's slot catalog: the places where a treasure lies in the
// unchanged game, read once from the player's own files by the game's
// readers (each area's "initgen.txt", then its caves floor by floor, the
// final boss's treasures last), and the check that it holds what the world
// builder's rules name.
#include <cstdio>
#include <cstring>

#include "Game/hooks/plugProjectBrasselU.h"
#include "hooks/game.h"
#include "pc_port/modes/randomizer_world.h"

namespace {

// Builds the slot catalog as one ordered vector and then proves its shape. Surface rows arrive
// indirectly: while an area's file is read, the rnd_catalog_note_* calls append to the vector that
// g_reading points at. Cave rows come back as a list of finds, which readCave turns into rows
// itself. A row's position in the vector is its slot number, and namedRowsHold looks rows up by
// that number, so changing the reading order breaks the check.
constexpr const char* kSurfaceFile = "initgen.txt";
constexpr const char* kFinalBossLabel = "BigTreasure";
constexpr int kCaveFindLimit = 1024;
constexpr int kSurfaceSlots[kRndCourseCount] = {7, 7, 7, 5};
constexpr std::uint8_t kSurfaceSpawnType = 255;
constexpr std::uint8_t kItemSpawnType = 2;

// What the generator reader reports while the catalog reads a surface file.
struct ReadingState {
    bool reading = false;
    int area = 0;
    int entry = 0;
    std::vector<RndSlot>* rows = nullptr;
};
// Shared by the note functions below. Its rows pointer is null outside a catalog read, so pellets
// and creatures noted then add nothing.
ReadingState g_reading;

// Text too long for the field is cut and still terminated; a null source gives an empty string.
void copyText(char (&to)[kRndSlotText], const char* from) { std::snprintf(to, sizeof to, "%s", from ? from : ""); }

RndSlot surfaceSlot(RndSlotKind kind, int area, int entry, unsigned code) {
    RndSlot slot;
    slot.kind = kind;
    slot.area = std::uint8_t(area);
    copyText(slot.file, kSurfaceFile);
    slot.holder[0] = '\0';
    slot.index = entry;
    slot.spawnType = kSurfaceSpawnType;
    slot.code = std::uint16_t(code);
    return slot;
}

RndSlot caveSlot(int cave, const RndCaveFind& find) {
    RndSlot slot;
    slot.area = rnd_cave(cave)->area;
    slot.cave = std::int8_t(cave);
    // Finds count floors from 0, slots from 1: a find on floor 13 becomes slot floor 14.
    slot.floor = std::uint8_t(find.floor + 1);
    copyText(slot.file, rnd_cave(cave)->file);
    slot.holder[0] = '\0';
    slot.code = std::uint16_t(find.code);
    if (find.kind == RndCaveFindKind::kItem) {
        slot.kind = RndSlotKind::kCaveItem;
        slot.index = find.position;
        slot.spawnType = kItemSpawnType;
        return slot;
    }
    // A find that spans several floors gives a single row, on its own floor and with index 0
    // whatever its position. A span below 2 is stored as 1.
    const bool spans = find.span > 1;
    slot.kind = spans ? RndSlotKind::kSpanHeld : RndSlotKind::kCaveHeld;
    slot.index = spans ? 0 : find.position;
    slot.span = std::uint8_t(spans ? find.span : 1);
    slot.spawnType = std::uint8_t(find.spawnType);
    copyText(slot.holder, rnd_enemy_name(find.enemyId));
    return slot;
}

// The final boss's treasures, numbered 0..4 in the order it carries them.
void addFinalBossRows(int cave, const RndCaveFind& boss, std::vector<RndSlot>& finalRows) {
    const char* const* names = nullptr;
    const int count = game_randomizer_final_boss_treasures(&names);
    for (int i = 0; i < count; ++i) {
        // Each row starts as the boss's own cave row to inherit area, cave, floor and holder; the
        // fields that differ per treasure are then overwritten.
        RndSlot slot = caveSlot(cave, boss);
        slot.kind = RndSlotKind::kFinalBoss;
        slot.index = i;
        slot.span = 1;
        copyText(slot.file, kFinalBossLabel);
        slot.code = rnd_treasure_code(rnd_treasure_by_name(names[i]));
        finalRows.push_back(slot);
    }
}

void readCave(int cave, std::vector<RndSlot>& rows, std::vector<RndSlot>& finalRows) {
    std::vector<RndCaveFind> finds(kCaveFindLimit);
    int floors = 0;
    const int count = game_randomizer_cave_treasures(rnd_cave(cave)->file, finds.data(), kCaveFindLimit, &floors);
    // The second bound keeps the index inside the buffer if the returned count exceeds the limit.
    for (int i = 0; i < count && i < kCaveFindLimit; ++i) {
        const RndCaveFind& find = finds[std::size_t(i)];
        // The boss is recognised before its code is looked at, because its treasures come from a
        // separate name list. Its rows are collected apart so that they can go last.
        if (find.kind == RndCaveFindKind::kCreature && std::strcmp(rnd_enemy_name(find.enemyId), kFinalBossLabel) == 0)
            addFinalBossRows(cave, find, finalRows);
        else if (rnd_is_treasure_code(find.code))
            rows.push_back(caveSlot(cave, find));
    }
}

bool sameSlot(const RndSlot& slot, RndSlotKind kind, int area, int cave, int floor, int index, const char* treasure) {
    return slot.kind == kind && slot.area == area && slot.cave == cave && slot.floor == floor && slot.index == index &&
           rnd_treasure_by_code(slot.code) == rnd_treasure_by_name(treasure);
}

// The rows the builder's rules name by number.
bool namedRowsHold(const std::vector<RndSlot>& s) {
    // The fixed indexes below, up to 196 + 4 = 200, are read without a bounds check, so
    // rnd_slots_whole must compare the size first.
    const char* const bossTreasures[] = {"elec", "fire", "gas", "water", "wemsy"};
    if (!sameSlot(s[2], RndSlotKind::kGround, 0, -1, 0, 15, "denchi_1_red")) return false;
    if (!sameSlot(s[9], RndSlotKind::kCaveItem, 0, rnd_cave_by_id("t_01"), 2, 0, "map01")) return false;
    if (!sameSlot(s[41], RndSlotKind::kGround, 1, -1, 0, 16, "map02")) return false;
    if (!sameSlot(s[132], RndSlotKind::kSpanHeld, 2, rnd_cave_by_id("y_04"), 1, 0, "fue_pullout") || s[132].span != 5 ||
        std::strcmp(s[132].holder, "BlackMan") != 0)
        return false;
    for (int i = 0; i < 5; ++i) {
        const RndSlot& slot = s[std::size_t(196 + i)];
        if (!sameSlot(slot, RndSlotKind::kFinalBoss, 3, rnd_cave_by_id("l_03"), 14, i, bossTreasures[i]) ||
            std::strcmp(slot.holder, kFinalBossLabel) != 0)
            return false;
    }
    return true;
}

} // namespace

bool rnd_slot_on_surface(const RndSlot& slot) { return slot.cave < 0; }

// Tells which slots may hold the first globe: those in area 0 on the surface, except entry 15, or
// on any floor of cave t_01. Area 0's other caves do not count.
bool rnd_slot_is_early(const RndSlot& slot) {
    if (slot.area != 0) return false;
    if (rnd_slot_on_surface(slot)) return slot.index != 15;
    return slot.cave == rnd_cave_by_id("t_01");
}

bool rnd_slots_whole(const std::vector<RndSlot>& slots) {
    if (int(slots.size()) != kRndTreasureCount) return false;
    int surface[kRndCourseCount] = {};
    int caves[kRndCaveCount] = {};
    for (const RndSlot& slot : slots) {
        // Must precede the counting, since the area indexes the surface array.
        if (slot.area >= kRndCourseCount) return false;
        if (rnd_slot_on_surface(slot))
            ++surface[slot.area];
        else if (slot.cave < kRndCaveCount)
            ++caves[slot.cave];
    }
    for (int a = 0; a < kRndCourseCount; ++a)
        if (surface[a] != kSurfaceSlots[a]) return false;
    for (int c = 0; c < kRndCaveCount; ++c)
        if (caves[c] != rnd_cave(c)->treasures) return false;
    return namedRowsHold(slots);
}

bool rnd_catalog_reading() { return g_reading.reading; }

// Has to be called before the pellet or creature of that entry is noted, as both take their index
// from the last value stored here.
void rnd_catalog_note_entry(int entry) { g_reading.entry = entry; }

void rnd_catalog_note_pellet(int kind, int configIndex) {
    // Packs the kind above an 8-bit index: kind 3 with index 5 gives 0x305. Higher index bits are
    // dropped so they cannot spill into the kind.
    const unsigned code = unsigned(kind) << 8 | unsigned(configIndex & 0xff);
    if (g_reading.rows && rnd_is_treasure_code(code))
        g_reading.rows->push_back(surfaceSlot(RndSlotKind::kGround, g_reading.area, g_reading.entry, code));
}

void rnd_catalog_note_creature(int enemyType, int treasureCode) {
    // The code is tested at full width, before the cut to 16 bits below, so stray high bits are
    // not hidden from the test.
    if (!g_reading.rows || !rnd_is_treasure_code(unsigned(treasureCode))) return;
    RndSlot slot =
        surfaceSlot(RndSlotKind::kSurfaceHeld, g_reading.area, g_reading.entry, unsigned(treasureCode) & 0xffffu);
    copyText(slot.holder, rnd_enemy_name(enemyType));
    g_reading.rows->push_back(slot);
}

std::vector<RndSlot> rnd_read_slot_catalog() {
    std::vector<RndSlot> rows, finalRows;
    g_reading = ReadingState{};
    g_reading.reading = true;
    g_reading.rows = &rows;
    for (int area = 0; area < kRndCourseCount; ++area) {
        g_reading.area = area;
        g_reading.entry = 0;
        game_randomizer_read_initgen(rnd_course_name(area));
        for (int cave = 0; cave < kRndCaveCount; ++cave)
            if (rnd_cave(cave)->area == area) readCave(cave, rows, finalRows);
    }
    // Clears the pointer to the local vector before it goes out of scope; a later note would
    // otherwise write through a dangling pointer.
    g_reading = ReadingState{};
    // Appending after all areas puts the boss's treasures at the end, where the check expects them
    // from row 196 on.
    rows.insert(rows.end(), finalRows.begin(), finalRows.end());
    return rows;
}
