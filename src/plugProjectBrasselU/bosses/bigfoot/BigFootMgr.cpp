// BigFoot's manager: the common pattern with its own model flags, the shape
// field and the body's colour animation.
#include "Game/Fauna/BigFoot.h"
#include "SysShape/Model.h"

namespace Game::BigFoot {

namespace {
constexpr uint32_t kModelFlags = 0x40000;
constexpr const char* kColourFile = "/enemy/data/BigFoot/ooashi_model.brk";
} // namespace

Mgr::Mgr(int count, uint8_t viewCount_) : BossKindMgr(*findBossKind(69), count, viewCount_) {
    name = "オオアシマネージャ";
}
Mgr::~Mgr() {}

SysShape::Model* Mgr::createModel() { return createPlainBossModel(modelData, kModelFlags, viewCount); }

void Mgr::loadTexData() {
    loadBossMatAnimation(modelData, kColourFile, colourAnimation, "src/plugProjectBrasselU/BigFootMgr", 108);
}

} // namespace Game::BigFoot
