// What the randomizer's slot catalog reads of the player's files, with the
// game's own readers: each area's initial generator file (its entries go to
// the randomizer's notes as the generator reader meets them) and the cave
// definitions' creature and item lists. Nothing here needs a game section:
// the catalog is read before the first map loads.
#include <cstdio>
#include <cstring>

#include "Game/Cave/CaveInfo.h"
#include "Game/Generator.h"
#include "Game/GeneratorCache.h"
#include "Game/TextFileLoad.h"
#include "Game/PlayData/gameStages.h"
#include "Stream.h"
#include "hooks/game.h"

namespace {

// The course whose map folder has the area's name.
Game::CourseInfo* randomizerCatalogCourse(const char* area) {
    if (!Game::stageList || !area) return nullptr;
    for (int i = 0; i < Game::stageList->getCourseCount(); ++i) {
        Game::CourseInfo* course = Game::stageList->getCourseInfo(i);
        const char* folder = course ? course->folder.c_str() : "";
        const char* slash = std::strrchr(folder, '/');
        if (std::strcmp(slash ? slash + 1 : folder, area) == 0) return course;
    }
    return nullptr;
}

struct RandomizerCatalogInitgen {
    Game::GeneratorMgr* mgr;
    const char* path;
    void read(Stream& stream) { mgr->read(stream, path); }
};

struct RandomizerCatalogCave {
    Game::Cave::CaveInfo cave;
    const char* path = nullptr;
    bool ok = false;
};

int randomizerCatalogSpan(Game::Cave::FloorInfo& block) {
    const int span = block.mParms.mFloorEnd.value - block.mParms.mFloorStart.value + 1;
    return span > 1 ? span : 1;
}

bool randomizerCatalogTreasure(unsigned code) { return code >> 8 == 3 || code >> 8 == 4; }

struct RandomizerCatalogFinds {
    RndCaveFind* out;
    int capacity;
    int count = 0;
    void add(const RndCaveFind& find) {
        if (count < capacity) out[count] = find;
        ++count;
    }
};

// A floor's creatures (each with what it carries), then its treasure items.
void randomizerCatalogFloor(Game::Cave::FloorInfo& block, int floor, RandomizerCatalogFinds& list) {
    for (int n = 0; n < block.enemyEntryCount(); ++n) {
        const Game::Cave::TekiInfo* teki = block.enemyEntry(n);
        if (!teki) continue;
        RndCaveFind find;
        find.floor = floor;
        find.span = randomizerCatalogSpan(block);
        find.position = n;
        find.enemyId = teki->mEnemyId;
        find.spawnType = teki->mSpawnType;
        find.code = teki->mTreasureCode;
        list.add(find);
    }
    for (int n = 0; n < block.itemEntryCount(); ++n) {
        const Game::Cave::ItemInfo* item = block.itemEntry(n);
        if (!item || !randomizerCatalogTreasure(rnd_item_code(unsigned(item->mPelletConfig)))) continue;
        RndCaveFind find;
        find.kind = RndCaveFindKind::kItem;
        find.floor = floor;
        find.span = randomizerCatalogSpan(block);
        find.position = n;
        find.code = rnd_item_code(unsigned(item->mPelletConfig));
        list.add(find);
    }
}

} // namespace

bool game_randomizer_read_initgen(const char* courseName) {
    Game::CourseInfo* course = randomizerCatalogCourse(courseName);
    if (!course) return false;
    char path[256];
    std::snprintf(path, sizeof path, "%s/initgen.txt", course->yovanFolder.c_str());
    // The catalog's generators are its own: no section's cache may keep them.
    Game::GeneratorCache* cache = Game::generatorCache;
    Game::generatorCache = nullptr;
    // Read before any stage (the new-game screen checks a seed), the
    // manager makes the kinds' registry on the heap current here, which no
    // stage's end takes along: the catalog gives back a registry it made.
    const bool registryWasThere = Game::GenObjectFactory::factory != nullptr;
    bool found = false;
    {
        Game::GeneratorMgr mgr;
        RandomizerCatalogInitgen reader{&mgr, path};
        found = Game::loadTextFileInto(path, reader);
    }
    if (!registryWasThere) {
        delete Game::GenObjectFactory::factory;
        Game::GenObjectFactory::clear();
    }
    Game::generatorCache = cache;
    return found;
}

int game_randomizer_cave_treasures(const char* caveFile, RndCaveFind* out, int capacity, int* floors) {
    char path[256];
    std::snprintf(path, sizeof path, Game::Cave::CaveInfo::kFolder, caveFile);
    RandomizerCatalogCave load;
    load.path = path;
    const bool found = Game::loadTextFile(
        path,
        [](Stream& stream, void* user) {
            RandomizerCatalogCave& l = *static_cast<RandomizerCatalogCave*>(user);
            l.ok = l.cave.read(stream, l.path);
        },
        &load);
    if (!found || !load.ok) return -1;
    if (floors) *floors = load.cave.getFloorMax();
    RandomizerCatalogFinds list{out, capacity};
    for (int floor = 0; floor < load.cave.getFloorMax(); ++floor) {
        Game::Cave::FloorInfo* block = load.cave.getFloorInfo(floor);
        // A block covering several floors is listed once, at its first.
        if (block && block->mParms.mFloorStart.value == floor) randomizerCatalogFloor(*block, floor, list);
    }
    return list.count;
}
