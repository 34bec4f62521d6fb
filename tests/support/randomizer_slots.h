// A synthetic slot catalog for the randomizer's world builder: the counts of
// the game's (7, 7, 7 and 5 surface slots, each cave's treasures, 201 in
// all) and the rows the rules name (2, 9, 41, 132, 196-200), every other
// treasure once, in index order over the other slots. Cave slots are items
// spread evenly over the cave's floors; surface entries count from 13 (from
// 16 in area 1).
#pragma once

#include <cstdio>
#include <vector>

#include "pc_port/modes/randomizer_world.h"

namespace zbtest::rnd {

// Fills in what a slot's place decides: a negative cave means the surface, so the file is
// "initgen.txt" and the spawn type 255, while any other cave must be a valid catalog index, as its
// row is dereferenced. The treasure code is left for syntheticSlots to assign last.
inline RndSlot syntheticSlot(RndSlotKind kind, int area, int cave, int floor, int index) {
    RndSlot slot;
    slot.kind = kind;
    slot.area = std::uint8_t(area);
    slot.cave = std::int8_t(cave);
    slot.floor = std::uint8_t(floor);
    slot.index = index;
    std::snprintf(slot.file, sizeof slot.file, "%s", cave < 0 ? "initgen.txt" : rnd_cave(cave)->file);
    slot.holder[0] = '\0';
    slot.spawnType = cave < 0 ? 255 : 2;
    return slot;
}

inline std::vector<RndSlot> syntheticSlots() {
    constexpr int kSurface[4] = {7, 7, 7, 5};
    constexpr int kBossRows = 5;
    const int lastCave = rnd_cave_by_id("l_03"), spanCave = rnd_cave_by_id("y_04");
    std::vector<RndSlot> slots;
    for (int area = 0; area < 4; ++area) {
        const int firstEntry = area == 1 ? 16 : 13;
        for (int p = 0; p < kSurface[area]; ++p)
            slots.push_back(syntheticSlot(RndSlotKind::kGround, area, -1, 0, firstEntry + p));
        for (int cave = 0; cave < kRndCaveCount; ++cave) {
            const RndCave& c = *rnd_cave(cave);
            if (c.area != area) continue;
            // The last cave holds back five rows, which are appended after every area so that they
            // take the list's final indices.
            const int rows = c.treasures - (cave == lastCave ? kBossRows : 0);
            int onFloor[16] = {};
            for (int j = 0; j < rows; ++j) {
                // Dividing by all the cave's treasures keeps the floor within 1 to c.floors: with
                // 3 floors and 7 treasures, rows 0-6 land on floors 1, 1, 1, 2, 2, 3, 3. The floor
                // also indexes onFloor, so it must stay below 16.
                const int floor = 1 + j * c.floors / c.treasures;
                RndSlot slot = syntheticSlot(RndSlotKind::kCaveItem, area, cave, floor, onFloor[floor]++);
                if (cave == spanCave && j == 0) {
                    slot.kind = RndSlotKind::kSpanHeld;
                    slot.index = 0;
                    slot.span = 5;
                    slot.spawnType = 1;
                    std::snprintf(slot.holder, sizeof slot.holder, "BlackMan");
                }
                slots.push_back(slot);
            }
        }
    }
    for (int i = 0; i < kBossRows; ++i) {
        RndSlot slot = syntheticSlot(RndSlotKind::kFinalBoss, 3, lastCave, 14, i);
        std::snprintf(slot.file, sizeof slot.file, "BigTreasure");
        std::snprintf(slot.holder, sizeof slot.holder, "BigTreasure");
        slot.spawnType = 8;
        slots.push_back(slot);
    }
    const struct {
        int slot;
        const char* treasure;
    } named[] = {{2, "denchi_1_red"}, {9, "map01"}, {41, "map02"},  {132, "fue_pullout"}, {196, "elec"},
                 {197, "fire"},       {198, "gas"}, {199, "water"}, {200, "wemsy"}};
    // `taken` is indexed by treasure and `fixed` by slot; both must be complete before the fill
    // below, or a named treasure could be given out twice.
    std::vector<bool> taken(kRndTreasureCount, false), fixed(slots.size(), false);
    for (const auto& n : named) {
        const int t = rnd_treasure_by_name(n.treasure);
        slots[std::size_t(n.slot)].code = rnd_treasure_code(t);
        taken[std::size_t(t)] = fixed[std::size_t(n.slot)] = true;
    }
    // `next` only moves forward, so no treasure repeats. The inner loop has no bound of its own:
    // it relies on there being an untaken treasure for each slot still open.
    int next = 0;
    for (std::size_t s = 0; s < slots.size(); ++s) {
        if (fixed[s]) continue;
        while (taken[std::size_t(next)]) ++next;
        slots[s].code = rnd_treasure_code(next++);
    }
    return slots;
}

} // namespace zbtest::rnd
