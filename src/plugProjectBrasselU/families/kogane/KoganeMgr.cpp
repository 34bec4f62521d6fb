/*
 * Builds the managers for a family of three beetle types that share one model and one set of
 * animations. Each manager first asks FamilyTexOverlay for a relative to borrow from and loads its
 * own data only when there is none. What sets the kinds apart is the object class and the texture
 * each one names. The general enemy manager gets one creator function for the whole family, and
 * the type number passed to it selects the kind.
 */
#include "Game/Bosses/BossMgrs.h"
#include <iterator>

#include "Game/Enemies/FamilyTexOverlay.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Fauna/Kogane.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DMaterialTable.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/Model.h"

namespace Game::Kogane {

namespace {

constexpr uint32_t kLoaderFlags = 0x240030u;
constexpr uint32_t kModelFlags = 0x80000u;
constexpr uint32_t kOwnListFlags = 0x5020000u;
// Matrix-load mode 2 in bits 12 to 15 of every material's flag word.
constexpr uint32_t kMtxMask = 0xF000u;
constexpr uint32_t kMtxMode2 = 0x2000u;
constexpr int kTexAssertLine = 83;
// Both the search for a lender and the registration walk this list, so a type left out of it
// neither borrows nor gets a creator.
constexpr int kFamilyTypes[] = {kKoganemushiType, kWealthyType, kFartType};

} // namespace

Mgr::Mgr(int count, uint8_t viewCount_, const char* nodeName) : EnemyMgrBase(count, viewCount_) { name = nodeName; }

Mgr::~Mgr() {}

Q3DModelData* Mgr::loadBmd(void* resource) { return loadModelFile(resource, kLoaderFlags); }

EnemyMgrBase* Mgr::sharingMgr(bool animations) {
    return FamilyTexOverlay::familyLender(this, kFamilyTypes, int(std::size(kFamilyTypes)), animations);
}

void Mgr::loadModelData() {
    if (EnemyMgrBase* other = sharingMgr(false)) {
        // The pointer is the lender's own model, so the material loop below is skipped: the lender
        // ran it at its own load.
        modelData = other->modelData;
        return;
    }
    EnemyMgrBase::loadModelData();
    if (!modelData) return;
    Q3DMaterialTable& table = modelData->materialTable;
    // Only bits 12 to 15 change: a mode word of 0x51234 becomes 0x52234.
    for (uint16_t i = 0; i < table.count; ++i)
        if (Q3DMaterial* m = table.getMaterial(i)) m->materialMode = (m->materialMode & ~kMtxMask) | kMtxMode2;
}

void Mgr::loadAnimData() {
    // The lender is looked up afresh with the flag set, independently of the lookup for the model.
    if (EnemyMgrBase* other = sharingMgr(true)) {
        animMgr = other->animMgr;
        return;
    }
    EnemyMgrBase::loadAnimData();
}

// The "karada" material is rewritten per beetle every frame: it gets display
// lists of its own; the rest share the model data's.
SysShape::Model* Mgr::createModel() {
    auto* model = new SysShape::Model(modelData, kModelFlags, viewCount);
    Q3DModel* q3d = model->q3dModel;
    // The own lists are set up before makeDisplayLists builds anything, and lock comes last, when
    // matrices, materials and lists are done.
    createOwnMaterialLists(*model, "karada", kOwnListFlags);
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
    switch (typeID) {
    case kKoganemushiType:
        return new KindMgr<Koganemushi::Obj, kKoganemushiType>(count, views, "コガネマネージャ",
                                                               "/enemy/data/Kogane/kogane_s3tc.bti",
                                                               "plugProjectBrasselU/KoganemushiMgr");
    case kFartType:
        return new KindMgr<Fart::Obj, kFartType>(count, views, "ババコガネマネージャ",
                                                 "/enemy/data/Fart/babakogane_s3tc.bti", "plugProjectBrasselU/FartMgr");
    case kWealthyType:
        return new KindMgr<Wealthy::Obj, kWealthyType>(count, views, "オオガネモチマネージャ",
                                                       "/enemy/data/Wealthy/oogane_s3tc.bti",
                                                       "plugProjectBrasselU/WealthyMgr");
    // A type with no case gets null, so a new entry in kFamilyTypes also needs a case here.
    default: return nullptr;
    }
}

void registerCreators() {
    for (int type : kFamilyTypes) GeneralEnemyMgr::registerMgrCreator(type, createMgr);
}

} // namespace Game::Kogane
