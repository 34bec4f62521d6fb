/*
 * Registers one creator under kType; asked for that id it returns a new Mgr that the caller
 * receives, and for another id null.
 */
#include "Game/Fauna/ElecBug.h"
#include "Game/Enemies/GeneralEnemyMgr.h"

namespace Game::ElecBug {

Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "デンキムシマネージャ"; }

Mgr::~Mgr() {}

EnemyMgrBase* createMgr(int typeID, int count, uint8_t views) {
    return typeID == kType ? new Mgr(count, views) : nullptr;
}

void registerCreators() { GeneralEnemyMgr::registerMgrCreator(kType, createMgr); }

} // namespace Game::ElecBug
