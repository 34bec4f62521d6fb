// The randomizer's map rewrites: while the game reads a surface generator
// file or a cave floor, each entry's treasure becomes the one the run's world
// placed there and its enemy is replaced by a draw keyed to the place, so a
// place gets the same replacement however often and in whatever order the
// maps load. Nothing is rewritten while the slot catalog reads the files.
#include "pc_port/modes/randomizer_maps.h"

#include <cstring>

#include "Game/hooks/modes.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "hooks/modes.h"
#include "pc_port/modes/randomizer.h"
#include "pc_port/modes/randomizer_world.h"

namespace {

constexpr std::uint32_t kEnemyUse = 2;
constexpr int kKeyLimit = 255;
constexpr int kAreaNameLimit = 31;
// The leading slash makes these match whole folder names; generatorKeyOf drops it from the key.
// The first folder in this order that occurs in the path wins.
constexpr const char* const kKeyFolders[] = {"/nonloop/", "/loop/", "/day/"};
constexpr const char* kMapFolder = "/map/";
// The one surface entry whose enemy the story needs as it is.
constexpr const char* kKeptFile = "nonloop/0-1.txt";
constexpr int kKeptArea = 0;
constexpr int kKeptEntry = 4;
// The enemy names a cave entry may take (the cave lists' kinds).
constexpr int kCaveListedKinds = 0x4;
constexpr int kFloorKindLimit = 13;
// Shared by both kinds of place: one load of a surface file and one cave floor each take in at
// most two bosses.
constexpr int kBossesPerPlace = 2;
constexpr std::uint32_t kFnv32Basis = 0x811c9dc5u;
constexpr std::uint32_t kFnv32Prime = 0x01000193u;
// Caves draw with 100 plus their index where surface files use the area, so cave 3 uses 103 and
// stays apart from areas numbered below 100.
constexpr std::uint32_t kCaveStreamBase = 100;

struct MapsState {
    bool hasFile = false;
    char key[kKeyLimit + 1] = "";
    int area = -1;
    int entry = -1;
    int fileCount = 0;
    // Bosses brought into the current surface file, and the file count they
    // were counted for.
    int fileBosses = 0;
    // Starts unequal to any real file count, so the first surface enemy resets the boss count.
    int bossFileCount = -1;
};
MapsState g_maps;

// FNV-1a: xor the byte, then multiply. Reading unsigned bytes keeps characters above 127 from
// being sign-extended. The result feeds the surface enemy stream, so changing it changes the draws
// of every surface file.
std::uint32_t keyHash32(const char* text) {
    std::uint32_t h = kFnv32Basis;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) h = (h ^ *c) * kFnv32Prime;
    return h;
}

// Returns a pointer into the path, not a copy. A path ending in "/map/x/nonloop/0-1.txt" gives
// "nonloop/0-1.txt"; one ending in "/map/x/initgen.txt" gives "initgen.txt". The folder stays in
// the key so that equal file names in different folders remain distinct.
const char* generatorKeyOf(const char* path) {
    for (const char* folder : kKeyFolders)
        if (const char* at = std::strstr(path, folder)) return at + 1;
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Takes the folder after "/map/", cut at 31 characters, and looks it up as a course. A path
// without that folder gives -1, which surfaceCurrent reads as no area to rewrite.
int generatorAreaOf(const char* path) {
    const char* at = std::strstr(path, kMapFolder);
    if (!at) return -1;
    at += std::strlen(kMapFolder);
    char name[kAreaNameLimit + 1];
    int n = 0;
    while (at[n] && at[n] != '/' && n < kAreaNameLimit) {
        name[n] = at[n];
        ++n;
    }
    name[n] = '\0';
    return rnd_course_by_name(name);
}

bool storyRandomized() { return rnd_active() && game_randomizer_state().present && game_randomizer_state().story; }

bool isBoss(int id) {
    const RndEnemy* enemy = rnd_enemy(id);
    return enemy && enemy->enemyClass == RndEnemyClass::kBoss;
}

// A boss brought in where neither the old kind was one nor the id is
// outside the catalog.
bool bringsBoss(int oldId, int newId) {
    // Replacing a boss with another boss adds none, so it uses up no room.
    return rnd_enemy(oldId) && rnd_enemy(newId) && !isBoss(oldId) && isBoss(newId);
}

unsigned placedCode(int slot, unsigned code) {
    const int treasure = rnd_placed_treasure(slot);
    // A slot without a placed treasure keeps the code it was read with.
    return treasure < 0 ? code : rnd_treasure_code(treasure);
}

// The treasure at a catalogued slot, or the file's code and a warning.
unsigned replaceAt(int slot, const char* label, unsigned code) {
    const RndSlot* s = rnd_slot(slot);
    if (!s) {
        std::printf("randomizer: WARNING %s: treasure 0x%03X not in catalog, kept\n", label, code);
        return code;
    }
    // The placement is applied only where catalog and file agree on the original treasure;
    // otherwise the slot may describe another entry, and the file's code stays.
    if (s->code != code) {
        std::printf("randomizer: WARNING %s: catalog says 0x%03X, read 0x%03X, kept\n", label, unsigned(s->code), code);
        return code;
    }
    return placedCode(slot, code);
}

// The key alone is not enough, since areas can share file names; area, kind and entry index must
// match too. Returns -1 for no match, which replaceAt turns into a warning.
int findSurfaceSlot(RndSlotKind kind, int area, int entry, const char* key) {
    for (int i = 0; i < rnd_slot_count(); ++i) {
        const RndSlot& s = *rnd_slot(i);
        if (rnd_slot_on_surface(s) && s.area == area && s.kind == kind && s.index == entry &&
            std::strcmp(s.file, key) == 0)
            return i;
    }
    return -1;
}

// Slots count floors from one while the rewrite counts from zero, so callers pass floor + 1.
int findCaveSlot(int cave, int floorFromOne, RndSlotKind kind, int index) {
    for (int i = 0; i < rnd_slot_count(); ++i) {
        const RndSlot& s = *rnd_slot(i);
        if (s.cave == cave && s.floor == floorFromOne && s.kind == kind && s.index == index) return i;
    }
    return -1;
}

// Matches by treasure code instead of floor and index, because one such entry covers several
// floors.
int findSpanSlot(int cave, unsigned code) {
    for (int i = 0; i < rnd_slot_count(); ++i) {
        const RndSlot& s = *rnd_slot(i);
        if (s.cave == cave && s.kind == RndSlotKind::kSpanHeld && s.code == code) return i;
    }
    return -1;
}

// ---- the enemy choice's steps ---------------------------------------------------

bool staysByClass(int h, std::uint32_t flags, const RndPlaceRules& rules) {
    // The first gate looks at the old enemy's class: its option bits must be set for it to change
    // at all. Candypops also need the place to permit it.
    switch (h) {
    case RndEnemyClass::kSmall:
    case RndEnemyClass::kLarge:
    case RndEnemyClass::kFlying:
    case RndEnemyClass::kWater: return (flags & RndOption::kEnemies) == 0;
    case RndEnemyClass::kPlant: return (flags & RndOption::kPlants) == 0;
    case RndEnemyClass::kCandypop:
        return (flags & RndOption::kCandypops) == 0 || rules.candypops == RndCandypops::kKeep;
    case RndEnemyClass::kBoss: return (flags & RndOption::kBosses) == 0;
    default: return true; // hazards and parts
    }
}

// Judges the replacement by the place alone, whatever stood there before; each demand of the place
// needs the matching catalog flag.
bool placeAllows(const RndEnemy& c, const RndPlaceRules& rules) {
    if (c.flags & RndEnemyFlag::kFixed) return false;
    if (rules.place == RndPlace::kSurface && (c.flags & RndEnemyFlag::kCavesOnly)) return false;
    if (rules.treasure && !(c.flags & RndEnemyFlag::kHoldsTreasure)) return false;
    if (rules.drop && !(c.flags & RndEnemyFlag::kDrops)) return false;
    if (rules.cap && !(c.flags & RndEnemyFlag::kCap)) return false;
    return true;
}

constexpr std::uint32_t kEnemiesShuffled = 2;
constexpr std::uint32_t kEnemiesChaos = 4;

// Decides whether a boss may replace an ordinary enemy. Both boss options and free room are
// needed, and caps and drops refuse. The surface accepts; a cave entry must have spawn type 1 or
// 8, so type 0 is refused.
bool bossMayEnter(std::uint32_t flags, const RndPlaceRules& rules, RndBossRoom room) {
    if (!(flags & RndOption::kBossesEnemies) || room != RndBossRoom::kRoom || !(flags & RndOption::kBosses))
        return false;
    if (rules.cap || rules.drop) return false;
    return rules.place == RndPlace::kSurface || rules.spawnType == 1 || rules.spawnType == 8;
}

// Here h is the old class and l the proposed one. The comparisons with kFlying depend on the order
// of the class enum: a class inserted before it would join the ordinary pool.
bool candidate(int h, int l, std::uint32_t flags, const RndPlaceRules& rules, RndBossRoom room) {
    const std::uint32_t e = flags & RndOption::kEnemies;
    // A boss may become any other allowed boss, but an ordinary enemy only with kBossesEnemies set
    // and the enemies option at chaos.
    if (h == RndEnemyClass::kBoss)
        return l == RndEnemyClass::kBoss ||
               (l <= RndEnemyClass::kFlying && (flags & RndOption::kBossesEnemies) && e == kEnemiesChaos);
    if (h == RndEnemyClass::kWater || h == RndEnemyClass::kPlant || h == RndEnemyClass::kCandypop) return l == h;
    if (l == RndEnemyClass::kBoss) return bossMayEnter(flags, rules, room);
    // Shuffled keeps the class, so small stays small; otherwise the ordinary classes mix. An
    // option value of zero was already stopped by staysByClass.
    return e == kEnemiesShuffled ? l == h : l <= RndEnemyClass::kFlying;
}

// ---- the surface entries ----------------------------------------------------------

bool surfaceCurrent() { return g_maps.hasFile && g_maps.area >= 0; }

void surfaceLabel(char* out, std::size_t size) {
    std::snprintf(out, size, "%s %s", rnd_course_name(g_maps.area), g_maps.key);
}

bool keptEntry() {
    return g_maps.area == kKeptArea && g_maps.entry == kKeptEntry && std::strcmp(g_maps.key, kKeptFile) == 0;
}

int surfaceEnemy(int kind, unsigned code, std::FILE* spoiler, const char* label) {
    // The file count rises with every load, so reloading the same file starts again with room for
    // two bosses. Without this reset a second visit could draw differently.
    if (g_maps.bossFileCount != g_maps.fileCount) {
        g_maps.bossFileCount = g_maps.fileCount;
        g_maps.fileBosses = 0;
    }
    RndState state;
    // The stream depends on area, file key and entry, not on earlier draws, so one entry's draw
    // does not shift the next one's.
    rnd_stream(state, kEnemyUse, std::uint32_t(g_maps.area), keyHash32(g_maps.key), std::uint32_t(g_maps.entry));
    RndPlaceRules rules;
    // The code is the rewritten one, since the new enemy must be able to hold the treasure that
    // now lies here.
    rules.treasure = rnd_is_treasure_code(code);
    const RndBossRoom room = g_maps.fileBosses < kBossesPerPlace ? RndBossRoom::kRoom : RndBossRoom::kFull;
    const int picked = rnd_pick_enemy(state, rnd_run_record().flags, kind, rules, room);
    if (bringsBoss(kind, picked)) ++g_maps.fileBosses;
    if (picked != kind && spoiler)
        rnd_spoiler_line(spoiler, "  %s #%d: %s -> %s\n", label, g_maps.entry, rnd_enemy_name(kind),
                         rnd_enemy_name(picked));
    return picked;
}

// ---- the cave floors ----------------------------------------------------------------

// A floor's own slot for the entry (-1: none, as for every cap), else the
// slot of a holder whose entry covers several floors.
unsigned caveTreasure(int cave, int ownSlot, unsigned code, const char* label) {
    return replaceAt(ownSlot >= 0 ? ownSlot : findSpanSlot(cave, code), label, code);
}

// List positions serve as slot indices, so this relies on the lists keeping the order in which the
// catalog numbered them. Codes that are not treasures pass through untouched.
void floorTreasures(int cave, int floor, RndFloorLists& lists, const char* label) {
    for (int n = 0; n < lists.creatureCount; ++n) {
        RndFloorCreature& c = lists.creatures[n];
        if (rnd_is_treasure_code(c.code))
            c.code = caveTreasure(cave, findCaveSlot(cave, floor + 1, RndSlotKind::kCaveHeld, n), c.code, label);
    }
    for (int n = 0; n < lists.itemCount; ++n) {
        RndFloorItem& item = lists.items[n];
        const unsigned code = rnd_item_code(item.packed);
        if (!rnd_is_treasure_code(code)) continue;
        const int own = findCaveSlot(cave, floor + 1, RndSlotKind::kCaveItem, n);
        item.packed = rnd_item_packed(caveTreasure(cave, own, code, label));
    }
    for (int n = 0; n < lists.capCount; ++n) {
        RndFloorCap& cap = lists.caps[n];
        if (cap.present && rnd_is_treasure_code(cap.creature.code))
            cap.creature.code = caveTreasure(cave, -1, cap.creature.code, label);
    }
}

// The kinds on the floor, each once.
struct FloorKinds {
    int ids[kRndEnemyCount];
    int count = 0;
    bool has(int id) const {
        for (int i = 0; i < count; ++i)
            if (ids[i] == id) return true;
        return false;
    }
    void add(int id) {
        if (!has(id) && count < kRndEnemyCount) ids[count++] = id;
    }
};

// Shared by all creatures and caps of one floor, so the kind limit and the boss limit hold for
// both lists together.
struct FloorDraw {
    int cave;
    int floor;
    FloorKinds kinds;
    int bosses = 0;
};

void floorEnemy(FloorDraw& d, RndFloorCreature& c, int n, bool isCap) {
    RndPlaceRules rules;
    rules.place = RndPlace::kCave;
    rules.cap = isCap;
    rules.drop = c.drop != 0;
    // Any nonzero code demands a holder here, whereas the surface asks whether it is a treasure
    // code.
    rules.treasure = c.code != 0;
    rules.spawnType = c.spawnType;
    // Candypops stay as they are in caves that belong to area 0.
    rules.candypops = rnd_cave(d.cave)->area == 0 ? RndCandypops::kKeep : RndCandypops::kChange;
    RndState state;
    // The cap bit sits above the index, so creature 3 draws with 3 and cap 3 with 65539, and the
    // two lists do not share streams.
    rnd_stream_from(state, rnd_run_record().seed, kEnemyUse, kCaveStreamBase + std::uint32_t(d.cave),
                    std::uint32_t(d.floor + 1), std::uint32_t(n) | std::uint32_t(isCap) << 16);
    const RndBossRoom room = d.bosses < kBossesPerPlace ? RndBossRoom::kRoom : RndBossRoom::kFull;
    int picked = rnd_pick_enemy(state, rnd_run_record().flags, c.enemyId, rules, room);
    // With 13 kinds already listed, a pick among them passes but a fourteenth falls back to the
    // old enemy. This comes before the boss count, so a refused boss takes no room.
    if (picked != c.enemyId && !d.kinds.has(picked) && d.kinds.count >= kFloorKindLimit) picked = c.enemyId;
    if (bringsBoss(c.enemyId, picked)) ++d.bosses;
    c.enemyId = picked;
    d.kinds.add(picked);
}

// The rewritten id stands only when the game knows a name for it.
void floorWriteBack(RndFloorCreature& c, int oldId, int n, const char* label, std::FILE* spoiler) {
    // An unchanged entry returns early and gets no new name. When the name lookup fails, the old
    // id is put back, so id and name cannot disagree.
    if (c.enemyId == oldId) return;
    const char* name = game_enemy_info_name(c.enemyId, kCaveListedKinds);
    if (!name) {
        c.enemyId = oldId;
        return;
    }
    c.newName = name;
    if (spoiler)
        rnd_spoiler_line(spoiler, "  %s #%d: %s -> %s\n", label, n, rnd_enemy_name(oldId), rnd_enemy_name(c.enemyId));
}

} // namespace

// ---- generator files --------------------------------------------------------------

void rnd_note_generator_file(const char* path) {
    // The catalog's own pass over the files must not disturb the current file or raise the count
    // that resets the boss room.
    if (rnd_catalog_reading()) return;
    // Forgets the previous file's entry, so none counts as current until the next entry is noted.
    g_maps.entry = -1;
    if (!path) {
        g_maps.hasFile = false;
        g_maps.key[0] = '\0';
        g_maps.area = -1;
        return;
    }
    // Counts loads, not distinct files; a null path only clears the current file and leaves the
    // count.
    ++g_maps.fileCount;
    g_maps.hasFile = true;
    std::snprintf(g_maps.key, sizeof g_maps.key, "%s", generatorKeyOf(path));
    g_maps.area = generatorAreaOf(path);
    if (rnd_audit_enabled()) std::printf("rnd-audit: gen file %s\n", path);
}

void rnd_note_generator_entry(int index) {
    if (rnd_catalog_reading()) {
        rnd_catalog_note_entry(index);
        return;
    }
    g_maps.entry = index;
}

int rnd_generator_file_count() { return g_maps.fileCount; }

const char* rnd_current_generator(int* area, int* entry) {
    // Either output may be null. Without a file both report -1, whatever the state still holds.
    if (area) *area = g_maps.hasFile ? g_maps.area : -1;
    if (entry) *entry = g_maps.hasFile ? g_maps.entry : -1;
    return g_maps.hasFile ? g_maps.key : nullptr;
}

void rnd_rewrite_generator_entry(int& enemyType, int& treasureCode) {
    if (rnd_catalog_reading()) {
        rnd_catalog_note_creature(enemyType, treasureCode);
        return;
    }
    // Saved before the rewrite because the audit below reports old and new side by side, also when
    // nothing was rewritten.
    const int oldKind = enemyType;
    const unsigned oldCode = unsigned(treasureCode);
    if (surfaceCurrent() && storyRandomized()) {
        std::FILE* spoiler = rnd_spoiler_open();
        char label[kKeyLimit + 40];
        surfaceLabel(label, sizeof label);
        unsigned code = oldCode;
        if (rnd_is_treasure_code(code))
            code = replaceAt(findSurfaceSlot(RndSlotKind::kSurfaceHeld, g_maps.area, g_maps.entry, g_maps.key), label,
                             code);
        // The kept entry skips only the enemy draw; its treasure has been rewritten already. The
        // treasure comes first because the enemy rules depend on it.
        if (!keptEntry()) enemyType = surfaceEnemy(enemyType, code, spoiler, label);
        treasureCode = int(code);
    }
    rnd_audit_generator_entry("teki", oldKind, oldCode, enemyType, unsigned(treasureCode));
}

void rnd_rewrite_pellet_entry(std::uint8_t& mgrId, int& configIndex) {
    if (rnd_catalog_reading()) {
        rnd_catalog_note_pellet(mgrId, configIndex);
        return;
    }
    // The manager id is the high byte and the index the low one: id 3 with index 0x12 makes 0x312.
    // The split after the replacement undoes this.
    const unsigned oldCode = unsigned(mgrId) << 8 | unsigned(configIndex & 0xff);
    unsigned code = oldCode;
    if (surfaceCurrent() && storyRandomized() && rnd_is_treasure_code(code)) {
        rnd_spoiler_open();
        char label[kKeyLimit + 60];
        std::snprintf(label, sizeof label, "%s %s #%d", rnd_course_name(g_maps.area), g_maps.key, g_maps.entry);
        code = replaceAt(findSurfaceSlot(RndSlotKind::kGround, g_maps.area, g_maps.entry, g_maps.key), label, code);
        mgrId = std::uint8_t(code >> 8);
        configIndex = int(code & 0xffu);
    }
    rnd_audit_generator_entry("pelt", -1, oldCode, -1, code);
}

// Finds the final boss slot with this index and swaps the name only when it is the one catalogued
// there. Any other name comes back as given, so names the boss uses for something else survive.
const char* rnd_substitute_name(int n, const char* name) {
    if (!storyRandomized() || !name) return name;
    for (int i = 0; i < rnd_slot_count(); ++i) {
        const RndSlot& s = *rnd_slot(i);
        if (s.kind != RndSlotKind::kFinalBoss || s.index != n) continue;
        const RndTreasure* unchanged = rnd_treasure(rnd_treasure_by_code(s.code));
        const RndTreasure* placed = rnd_treasure(rnd_placed_treasure(i));
        return unchanged && placed && std::strcmp(unchanged->name, name) == 0 ? placed->name : name;
    }
    return name;
}

// ---- enemy choice -------------------------------------------------------------------

int rnd_pick_enemy(RndState& state, std::uint32_t flags, int oldKind, const RndPlaceRules& rules, RndBossRoom room) {
    const RndEnemy* old = rnd_enemy(oldKind);
    if (!old || (old->flags & RndEnemyFlag::kFixed)) return oldKind;
    if (rules.place == RndPlace::kSurface && (old->flags & RndEnemyFlag::kCavesOnly)) return oldKind;
    const int h = old->enemyClass;
    if (staysByClass(h, flags, rules)) return oldKind;
    int candidates[kRndEnemyCount];
    int count = 0;
    // Candidates are gathered in id order, so reordering the catalog changes what the same seed
    // yields.
    for (int id = 0; id < kRndEnemyCount; ++id) {
        const RndEnemy& c = *rnd_enemy(id);
        if (placeAllows(c, rules) && candidate(h, c.enemyClass, flags, rules, room)) candidates[count++] = id;
    }
    // An empty list keeps the old enemy, and the draw is never asked for a number below zero
    // candidates.
    return count == 0 ? oldKind : candidates[rnd_below(state, std::uint32_t(count))];
}

// ---- cave floors ----------------------------------------------------------------------

void rnd_rewrite_floor_lists(int cave, int floor, RndFloorLists& lists, std::FILE* spoiler) {
    char label[48];
    std::snprintf(label, sizeof label, "%s %d", rnd_cave(cave)->id, floor + 1);
    // Must run before the enemy draws, as floorEnemy reads the new code to decide whether the
    // replacement must hold something.
    floorTreasures(cave, floor, lists, label);
    FloorDraw d{cave, floor, {}, 0};
    // All original kinds are entered before the first draw, so the limit also counts those later
    // in the lists: a floor with 12 kinds has room for one new kind.
    for (int n = 0; n < lists.creatureCount; ++n) d.kinds.add(lists.creatures[n].enemyId);
    for (int n = 0; n < lists.capCount; ++n)
        if (lists.caps[n].present) d.kinds.add(lists.caps[n].creature.enemyId);
    int oldCreatures[kRndFloorCreatures], oldCaps[kRndFloorCaps];
    for (int n = 0; n < lists.creatureCount; ++n) {
        // The old id is kept because floorEnemy overwrites it, and the write-back needs it for
        // comparison, fallback and the spoiler line.
        oldCreatures[n] = lists.creatures[n].enemyId;
        floorEnemy(d, lists.creatures[n], n, false);
    }
    for (int n = 0; n < lists.capCount; ++n) {
        oldCaps[n] = lists.caps[n].creature.enemyId;
        if (lists.caps[n].present) floorEnemy(d, lists.caps[n].creature, n, true);
    }
    char tekiLabel[64], capLabel[64];
    std::snprintf(tekiLabel, sizeof tekiLabel, "%s teki", label);
    std::snprintf(capLabel, sizeof capLabel, "%s cap", label);
    // Names are settled after all draws, so an id put back here does not alter what the other
    // entries drew.
    for (int n = 0; n < lists.creatureCount; ++n)
        floorWriteBack(lists.creatures[n], oldCreatures[n], n, tekiLabel, spoiler);
    for (int n = 0; n < lists.itemCount; ++n) {
        // Looked up from the code floorTreasures has already rewritten; an item that is no
        // catalogued treasure gets a null name.
        const RndTreasure* t = rnd_treasure(rnd_treasure_by_code(rnd_item_code(lists.items[n].packed)));
        lists.items[n].newName = t ? t->name : nullptr;
    }
    for (int n = 0; n < lists.capCount; ++n)
        if (lists.caps[n].present) floorWriteBack(lists.caps[n].creature, oldCaps[n], n, capLabel, spoiler);
}

void rnd_rewrite_cave_floor(const char* caveFile, Game::Cave::CaveInfo* info, int floor) {
    if (!info || rnd_catalog_reading()) return;
    RndFloorLists lists;
    // Works on a copy of the floor's lists; the game's own data changes only through the write
    // below. If the copy fails, the floor is left alone and not audited.
    if (!game_randomizer_floor_read(*info, floor, lists)) return;
    const int cave = rnd_cave_by_file(caveFile);
    if (cave >= 0 && storyRandomized()) {
        rnd_rewrite_floor_lists(cave, floor, lists, rnd_spoiler_open());
        game_randomizer_floor_write(*info, floor, lists);
    }
    // Runs after the write, and also for unknown caves and runs that are not randomized.
    rnd_audit_cave_floor(caveFile, info, floor);
}

void rnd_maps_reset_for_tests() {
    g_maps = MapsState{};
    rnd_spoiler_reset_for_tests();
}
