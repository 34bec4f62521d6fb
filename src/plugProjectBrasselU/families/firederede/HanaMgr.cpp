// The Hana's manager: its own model with the shapes marked for the library.
#include "Game/Bosses/BossMgrs.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Fauna/Hana.h"

namespace Game::Hana {

namespace {
constexpr uint32_t kHanaLoaderFlags = 0x21240030u;
} // namespace

Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "ハナマネージャ"; }

void Mgr::loadModelData() {
    EnemyMgrBase::loadModelData();
    setBossShapeField(modelData);
}

Q3DModelData* Mgr::loadBmd(void* resource) { return loadModelFile(resource, kHanaLoaderFlags); }

EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount) {
    return typeID == kType ? new Mgr(count, viewCount) : nullptr;
}

void registerCreators() { GeneralEnemyMgr::registerMgrCreator(kType, createMgr); }

} // namespace Game::Hana
