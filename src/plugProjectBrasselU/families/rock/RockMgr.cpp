#include <cstdio>

#include "Game/GeneralEnemyMgr.h"
#include "Game/Rock.h"

namespace Game::Rock {

namespace {

// Hands `n` more entries from `from` on the type; answers where it stopped.
// Counts beyond the pool are cut there, said once.
int giveTypes(Obj* objects, int poolSize, int from, int n, int typeID) {
    int next = from;
    for (int i = 0; i < n; ++i, ++next) {
        if (next >= poolSize) {
            std::printf("[Enemy] Rock: %d of type %d beyond a pool of %d left out\n", n - i, typeID, poolSize);
            return next;
        }
        objects[next].type = typeID;
    }
    return next;
}

} // namespace

Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "落石マネージャ"; }

Mgr::~Mgr() {}

int Mgr::reservedCount(int typeID) {
    return generalEnemyMgr ? int(uint8_t(generalEnemyMgr->getEnemyNum(typeID, false))) : 0;
}

void Mgr::createObj(int count) {
    objects = new Obj[count];
    const int stonesFrom = giveTypes(objects, count, 0, reservedCount(kRockType), kRockType);
    giveTypes(objects, count, stonesFrom, reservedCount(kStoneType), kStoneType);
}

EnemyMgrBase* createMgr(int typeID, int count, uint8_t views) {
    return typeID == kRockType ? new Mgr(count, views) : nullptr;
}

void registerCreators() { GeneralEnemyMgr::registerMgrCreator(kRockType, createMgr); }

} // namespace Game::Rock
