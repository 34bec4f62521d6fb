// The tyre's manager: its parameter set, its model with every material's
// matrices in mode 2, and its creator.
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Fauna/Tyre.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/QUtility/QUTException.h"

namespace Game::Tyre {

namespace {
// These two constants serve the loop in loadModelData: the first selects bits 12 to 15 of
// materialMode, the second is the value put there.
constexpr uint32_t kMtxMask = 0xF000u;
constexpr uint32_t kMtxMode2 = 0x2000u;
} // namespace

Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "タイヤマネージャ"; }

Mgr::~Mgr() {}

void Mgr::doAlloc() { init(new Parms); }

void Mgr::loadModelData() {
    EnemyMgrBase::loadModelData();
    // Without model data there is no table to patch, so the loop must not be reached.
    if (!modelData) return;
    Q3DMaterialTable& table = modelData->materialTable;
    for (uint16_t i = 0; i < table.count; ++i) {
        Q3DMaterial* m = table.getMaterial(i);
        // A null entry inside the table's count stops the program rather than being skipped.
        if (!m) QUTException::panic(kTyreMgrSource, 56, "Z2Assert");
        // The mask clears the old mode before the new one is set, and the other bits survive:
        // 0x1234 becomes 0x2234.
        m->materialMode = (m->materialMode & ~kMtxMask) | kMtxMode2;
    }
}

// Any type id other than kType yields null, so a caller must be ready for that.
EnemyMgrBase* createMgr(int typeID, int count, uint8_t views) {
    return typeID == kType ? new Mgr(count, views) : nullptr;
}

void registerCreators() { GeneralEnemyMgr::registerMgrCreator(kType, createMgr); }

} // namespace Game::Tyre
