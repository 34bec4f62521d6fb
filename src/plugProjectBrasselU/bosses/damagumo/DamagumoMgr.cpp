// Damagumo's manager: the common pattern with its own model flags and the
// body's texture and colour animations.
#include "Game/Fauna/Damagumo.h"
#include "SysShape/Model.h"

namespace Game::Damagumo {

namespace {
constexpr uint32_t kModelFlags = 0x40000;
constexpr const char* kDamagumoMgrSource = "src/plugProjectBrasselU/DamagumoMgr";
} // namespace

Mgr::Mgr(int count, uint8_t viewCount_) : BossKindMgr(*findBossKind(56), count, viewCount_) {
    name = "ダマグモマネージャ";
}

SysShape::Model* Mgr::createModel() { return createPlainBossModel(modelData, kModelFlags, viewCount); }

void Mgr::loadTexData() {
    loadBossMatAnimation(modelData, "/enemy/data/Damagumo/damagumo_model.btk", texAnimation, kDamagumoMgrSource, 109);
    loadBossMatAnimation(modelData, "/enemy/data/Damagumo/damagumo_model.brk", tevAnimation, kDamagumoMgrSource, 117);
}

} // namespace Game::Damagumo
