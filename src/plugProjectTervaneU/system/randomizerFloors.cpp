// A loaded cave floor's lists for the randomizer's rewrite: copied out into
// a plain table before the floor is generated, and the rewritten ids, codes
// and names written back into the definition's own entries.
#include <cstring>

#include "Game/Cave/CaveInfo.h"
#include "hooks/game.h"

namespace {

void randomizerFloorCopy(const Game::Cave::TekiInfo& teki, RndFloorCreature& out) {
    out.enemyId = teki.mEnemyId;
    out.weight = teki.mWeight;
    out.spawnType = teki.mSpawnType;
    out.drop = teki.mDropType;
    out.code = teki.mTreasureCode;
    // Null means the name is unchanged; randomizerFloorPut then leaves the entry's name alone.
    out.newName = nullptr;
}

// Only the id, code and name go back. Edits to the weight, spawn type or drop in the table have no
// effect on the definition.
void randomizerFloorPut(const RndFloorCreature& from, Game::Cave::TekiInfo& teki) {
    teki.mEnemyId = from.enemyId;
    // Keeps the low 16 bits of the code: 0x10301 would be stored as 0x0301.
    teki.mTreasureCode = std::uint16_t(from.code);
    if (from.newName) teki.name = from.newName;
}

// The item's name lives in the item's own storage, as the reader left it.
void randomizerFloorRename(Game::Cave::ItemInfo& item, const char* name) {
    // The copy is made before the old buffer is freed, so a name that points into that buffer
    // still works. Both item pointers must then move to the new storage, or one would dangle.
    char* copy = new char[std::strlen(name) + 1];
    std::strcpy(copy, name);
    delete[] item.mNameCopy;
    item.mNameCopy = copy;
    item.name = copy;
}

} // namespace

// An unknown floor returns false and leaves out untouched; otherwise out is reset first. Entries
// beyond the table's fixed room are left out.
bool game_randomizer_floor_read(Game::Cave::CaveInfo& cave, int floor, RndFloorLists& out) {
    Game::Cave::FloorInfo* block = cave.getFloorInfo(floor);
    if (!block) return false;
    out = RndFloorLists{};
    out.floorCount = cave.getFloorMax();
    // No entry is skipped, so table index n matches the block's entry n, which the write-back
    // depends on.
    for (int n = 0; n < block->enemyEntryCount() && out.creatureCount < kRndFloorCreatures; ++n)
        randomizerFloorCopy(*block->enemyEntry(n), out.creatures[out.creatureCount++]);
    for (int n = 0; n < block->itemEntryCount() && out.itemCount < kRndFloorItems; ++n) {
        const Game::Cave::ItemInfo& item = *block->itemEntry(n);
        out.items[out.itemCount++] = RndFloorItem{unsigned(item.mPelletConfig), item.mWeight, nullptr};
    }
    for (int n = 0; n < block->capEntryCount() && out.capCount < kRndFloorCaps; ++n) {
        RndFloorCap& cap = out.caps[out.capCount++];
        Game::Cave::TekiInfo* teki = block->capEntry(n)->getTekiInfo();
        // A cap without a creature still takes its slot, marked absent, so later caps keep their
        // index.
        cap.present = teki != nullptr;
        if (teki) randomizerFloorCopy(*teki, cap.creature);
    }
    return true;
}

// Expects lists read from the same floor, since entries are matched by index alone. Each loop
// stops at the shorter of table and block.
void game_randomizer_floor_write(Game::Cave::CaveInfo& cave, int floor, const RndFloorLists& lists) {
    Game::Cave::FloorInfo* block = cave.getFloorInfo(floor);
    if (!block) return;
    for (int n = 0; n < lists.creatureCount && n < block->enemyEntryCount(); ++n)
        randomizerFloorPut(lists.creatures[n], *block->enemyEntry(n));
    for (int n = 0; n < lists.itemCount && n < block->itemEntryCount(); ++n) {
        Game::Cave::ItemInfo& item = *block->itemEntry(n);
        item.mPelletConfig = int(lists.items[n].packed);
        if (lists.items[n].newName) randomizerFloorRename(item, lists.items[n].newName);
    }
    for (int n = 0; n < lists.capCount && n < block->capEntryCount(); ++n) {
        Game::Cave::TekiInfo* teki = block->capEntry(n)->getTekiInfo();
        if (teki && lists.caps[n].present) randomizerFloorPut(lists.caps[n].creature, *teki);
    }
}
