/*
 * Sets up the managers of the tank family so that its kinds can share model and animation data.
 * Both loaders first ask the family for a lender and fall back to the base loader only when there
 * is none. Models are then built on that data, with own material lists for the body, while each
 * kind's skin is loaded through loadKindTexture. One creator function is registered for the whole
 * family and picks the manager by type.
 */
#include <iterator>

#include "Game/Bosses/BossMgrs.h"
#include "Game/Enemies/FamilyTexOverlay.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/ModelSetUp.h"
#include "Game/Fauna/Tank.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/Model.h"

namespace Game::Tank {

namespace {

constexpr uint32_t kTankModelFlags = 0x80000u;
// Only the body is rewritten per beast; the rest keep the shared lists.
constexpr uint32_t kTankOwnListFlags = 0x4020000u;
constexpr int kTankTexAssertLine = 82;

// The flag says which data is wanted: false asks for model data, true for animations, so the two
// loads can find different lenders.
EnemyMgrBase* tankLender(EnemyMgrBase* self, bool animations) {
    return FamilyTexOverlay::familyLender(self, kFamilyTypes, int(std::size(kFamilyTypes)), animations);
}

} // namespace

Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "ブタドックリマネージャ"; }

Mgr::~Mgr() {}

void Mgr::loadModelData() {
    if (EnemyMgrBase* lender = tankLender(this, false)) {
        modelData = lender->modelData;
        return;
    }
    EnemyMgrBase::loadModelData();
}

void Mgr::loadAnimData() {
    if (EnemyMgrBase* lender = tankLender(this, true)) {
        animMgr = lender->animMgr;
        return;
    }
    EnemyMgrBase::loadAnimData();
}

SysShape::Model* Mgr::createModel() {
    // Needs modelData, lent or loaded, so loadModelData has to run before the first model is made.
    auto* model = new SysShape::Model(modelData, kTankModelFlags, viewCount);
    createOwnMaterialLists(*model, "mat_dokkuri_main", kTankOwnListFlags);
    return calcAndLockModel(model);
}

void Mgr::loadKindTexture(const char* path, const char* source) {
    texture = FamilyTexOverlay::loadKindTexture(path, source, kTankTexAssertLine);
}

EnemyMgrBase* createMgr(int typeID, int count, uint8_t views) {
    switch (typeID) {
    case kFireType:
        return new KindMgr<Ftank::Obj, kFireType>(count, views, "ブタドックリマネージャ",
                                                  "/enemy/data/Tank/fire_butadokkuri_main_s3tc.bti",
                                                  "plugProjectBrasselU/FtankMgr");
    case kWaterType:
        return new KindMgr<Wtank::Obj, kWaterType>(count, views, "ミズブタドックリマネージャ",
                                                   "/enemy/data/Wtank/mizu_butadokkuri_main_s3tc.bti",
                                                   "plugProjectBrasselU/WtankMgr");
    default: return nullptr;
    }
}

void registerCreators() {
    for (int type : kFamilyTypes) GeneralEnemyMgr::registerMgrCreator(type, createMgr);
}

} // namespace Game::Tank
