// The BlackMan's manager: its parameter set, its model (every shape's
// matrices in mode 2), the body's texture animation and its creator.
#include "Game/Fauna/BlackMan.h"
#include "Game/Bosses/BossMgrs.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/ModelSetUp.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/Model.h"

namespace Game::BlackMan {

namespace {
constexpr uint32_t kShapeMask = 0xF000u;
constexpr uint32_t kShapeMode2 = 0x2000u;
constexpr uint32_t kModelFlags = 0x80000u;
// The see-through material's own lists: the parts its draw rewrites each
// frame (the screen copy's image, its texture matrix, its two konst colours).
constexpr const char* kKageMaterial = "kage_mat";
constexpr uint32_t kKageListFlags = 0x05021200u;
constexpr const char* kBodyAnimation = "/enemy/data/BlackMan/kagebozu_model.btk";
} // namespace

Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "黒い人マネージャ"; }

Mgr::~Mgr() {}

void Mgr::doAlloc() { init(new Parms); }

void Mgr::loadModelData() {
    EnemyMgrBase::loadModelData();
    if (!modelData) return;
    for (uint16_t i = 0; i < modelData->shapeTable.count; ++i) {
        Q3DShape* shape = modelData->shapeTable.getShape(i);
        if (!shape) QUTException::panic(kManMgrSource, 56, "Z2Assert");
        shape->flags = (shape->flags & ~kShapeMask) | kShapeMode2;
    }
}

void Mgr::loadTexData() { loadBossMatAnimation(modelData, kBodyAnimation, texAnimation, kManMgrSource, 83); }

SysShape::Model* Mgr::createModel() {
    auto* model = new SysShape::Model(modelData, kModelFlags, viewCount);
    createOwnMaterialLists(*model, kKageMaterial, kKageListFlags);
    return calcAndLockModel(model);
}

EnemyMgrBase* createMgr(int typeID, int count, uint8_t views) {
    return typeID == kType ? new Mgr(count, views) : nullptr;
}

void registerCreators() { GeneralEnemyMgr::registerMgrCreator(kType, createMgr); }

} // namespace Game::BlackMan
