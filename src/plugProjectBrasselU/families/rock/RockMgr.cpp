/*
 * Fills one pool of objects with two kinds: the slots reserved for kRockType come first, and the
 * kStoneType slots start where those end. createMgr answers kRockType alone and returns null for
 * other IDs.
 */
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Fauna/Rock.h"
#include "src/plugProjectBrasselU/families/poolKinds.h"

namespace Game::Rock {

namespace {

int giveTypes(Obj* objects, int poolSize, int from, int n, int typeID) {
    return families::handOutPoolTypes(objects, poolSize, from, n, typeID, "Rock",
                                      [](Obj& rock, int type) { rock.type = type; });
}

} // namespace

Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "落石マネージャ"; }

Mgr::~Mgr() {}

int Mgr::reservedCount(int typeID) {
    // The cast keeps the low eight bits, so a count of 260 would come back as 4. Without a general
    // manager nothing is reserved.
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
