/*
 * Registers a creator for kType with the general enemy manager and supplies the manager it builds,
 * which loads its models with fixed flags; asked for another type, the creator answers null.
 */
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Fauna/Qurione.h"

namespace Game::Qurione {

namespace {

constexpr uint32_t kQurioneLoadFlags = 0x20240010u;

} // namespace

Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "クリオネマネージャ"; }

Mgr::~Mgr() {}

Q3DModelData* Mgr::loadBmd(void* resource) { return loadModelFile(resource, kQurioneLoadFlags); }

EnemyMgrBase* createMgr(int typeID, int count, uint8_t views) {
    return typeID == kType ? new Mgr(count, views) : nullptr;
}

void registerCreators() { GeneralEnemyMgr::registerMgrCreator(kType, createMgr); }

} // namespace Game::Qurione
