/*
 * Supplies the beetle family with parameters, model data, animations and finished models, and
 * registers one creator for its three kinds. A manager first looks for a family member that can
 * lend its model or animations, and loads them itself only when there is none. createModel then
 * builds each beetle on that data, giving chosen materials their own lists so that kinds can
 * differ in texture.
 */
#include <cstdio>

#include <iterator>

#include "Game/Bosses/BossMgrs.h"
#include "Game/Enemies/EnemyInfo.h"
#include "Game/Enemies/FamilyTexOverlay.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Fauna/Kabuto.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DPacket.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTNameTab.h"
#include "Stream.h"
#include "SysShape/Model.h"

namespace Game::Kabuto {

namespace {

constexpr uint32_t kLoaderFlags = 0x1240030u;
constexpr uint32_t kModelFlags = 0x80000u;
// Matrix-load mode 2 in bits 12 to 15 of every shape's flag word.
constexpr uint32_t kShapeMtxMask = 0xF000u;
constexpr uint32_t kShapeMtxMode2 = 0x2000u;
// Where the loader's stop names the missing texture's source.
constexpr int kTexAssertLine = 82;

const int kFamilyTypes[] = {kGreenType, kRedType, kFixType};

} // namespace

void Parms::read(Stream& stream) {
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

// The family's own parameters are read only if the base ones succeeded, since they follow them in
// the same stream.
bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "カブトマネージャ"; }

Mgr::~Mgr() {}

void Mgr::doAlloc() { init(new Parms); }

Q3DModelData* Mgr::loadBmd(void* resource) { return loadModelFile(resource, kLoaderFlags); }

EnemyMgrBase* Mgr::findLender(bool animations) {
    return FamilyTexOverlay::familyLender(this, kFamilyTypes, int(std::size(kFamilyTypes)), animations);
}

void Mgr::loadModelData() {
    // Borrowed model data is used as it stands; the shape flags below are rewritten only by the
    // manager that loaded it.
    if (EnemyMgrBase* lender = findLender(false)) {
        modelData = lender->modelData;
        return;
    }
    EnemyMgrBase::loadModelData();
    if (!modelData) return;
    Q3DShapeTable& shapes = modelData->shapeTable;
    // Replaces bits 12 to 15 and keeps the rest: flags of 0x1234 become 0x0234 under the mask and
    // then 0x2234.
    for (uint16_t i = 0; i < shapes.count; ++i)
        if (Q3DShape* shape = shapes.getShape(i)) shape->flags = (shape->flags & ~kShapeMtxMask) | kShapeMtxMode2;
}

void Mgr::loadAnimData() {
    if (EnemyMgrBase* lender = findLender(true)) {
        animMgr = lender->animMgr;
        return;
    }
    EnemyMgrBase::loadAnimData();
}

SysShape::Model* Mgr::createModel() {
    auto* model = new SysShape::Model(modelData, kModelFlags, viewCount);
    Q3DModel* q3d = model->q3dModel;
    // Only these three materials are rewritten per beetle; the rest keep
    // sharing the model data's lists.
    for (const char* wanted : kOwnListMaterials) createOwnMaterialLists(*model, wanted, kOwnListFlags);
    // The own material lists must exist by now, because the display lists are made from the
    // calculated materials and the model is locked straight after.
    q3d->calc();
    q3d->calcMaterial();
    q3d->makeDisplayLists();
    q3d->lock();
    return model;
}

void Mgr::loadKindTexture(const char* path, const char* source) {
    texture = FamilyTexOverlay::loadKindTexture(path, source, kTexAssertLine);
}

EnemyMgrBase* createMgr(int typeID, int count, uint8_t views) {
    // One creator serves the whole family and sorts by type; a type outside it gets null.
    switch (typeID) {
    case kGreenType: return new GreenKabuto::Mgr(count, views);
    case kRedType: return new RedKabuto::Mgr(count, views);
    case kFixType: return new FixKabuto::Mgr(count, views);
    default: return nullptr;
    }
}

void registerCreators() {
    for (int type : kFamilyTypes) GeneralEnemyMgr::registerMgrCreator(type, createMgr);
}

} // namespace Game::Kabuto
