/*
 * Creates the managers for the five kinds and lets them share model and animation data, so that a
 * kind differs by its species class and its own body texture. registerCreators hands createMgr to
 * the general manager for each family type, and createMgr later builds the manager for the type
 * asked for. When loading, a manager first looks for a relative that can lend its data and loads
 * its own copy if there is none.
 */
#include <iterator>

#include "Game/Bosses/BossMgrs.h"
#include "Game/Enemies/FamilyTexOverlay.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/ModelSetUp.h"
#include "Game/Fauna/Zudarur.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/Model.h"

namespace Game::ZudarurBase {

namespace {

constexpr uint32_t kZudarurModelFlags = 0x80000u;
// Only the body is rewritten per bug; the rest keep the shared lists.
constexpr uint32_t kZudarurOwnListFlags = 0x4020000u;
// Where the loader's stop names the missing texture's source.
constexpr int kZudarurTexAssertLine = 83;

// A null result means there is nobody to borrow from. The flag selects whether animations or model
// data are wanted, so the two are looked up separately.
EnemyMgrBase* familyLender(EnemyMgrBase* self, bool animations) {
    return FamilyTexOverlay::familyLender(self, kFamilyTypes, int(std::size(kFamilyTypes)), animations);
}

template <class Species, int kType>
EnemyMgrBase* makeKind(int count, uint8_t views, const char* name, const char* texture, const char* source) {
    return new KindMgr<Species, kType>(count, views, name, texture, source);
}

} // namespace

Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "オタカラムシマネージャ"; }

Mgr::~Mgr() {}

// A borrowed model is the same object the lender uses, so a change made to it shows on every kind
// sharing it. What differs per kind must go on the individual model or its texture.
void Mgr::loadModelData() {
    if (EnemyMgrBase* lender = familyLender(this, false)) {
        modelData = lender->modelData;
        return;
    }
    EnemyMgrBase::loadModelData();
}

void Mgr::loadAnimData() {
    if (EnemyMgrBase* lender = familyLender(this, true)) {
        animMgr = lender->animMgr;
        return;
    }
    EnemyMgrBase::loadAnimData();
}

// The model data may be shared across the family, so mat_body gets lists of its own in each model;
// otherwise one kind's texture would appear on the others.
SysShape::Model* Mgr::createModel() {
    auto* model = new SysShape::Model(modelData, kZudarurModelFlags, viewCount);
    createOwnMaterialLists(*model, "mat_body", kZudarurOwnListFlags);
    return calcAndLockModel(model);
}

void Mgr::loadKindTexture(const char* path, const char* source) {
    texture = FamilyTexOverlay::loadKindTexture(path, source, kZudarurTexAssertLine);
}

// An unknown type gives null. A new kind needs both a case here and an entry in kFamilyTypes,
// which drives the registration as well as the search for a lender.
EnemyMgrBase* createMgr(int typeID, int count, uint8_t views) {
    switch (typeID) {
    case kFireType:
        return makeKind<FireZudarur::Obj, kFireType>(count, views, "火オタカラムシマネージャ",
                                                     "/enemy/data/FireZudarur/zudarur_red_s3tc.bti",
                                                     "plugProjectBrasselU/FireZudarurMgr");
    case kWaterType:
        return makeKind<WaterZudarur::Obj, kWaterType>(count, views, "水オタカラムシマネージャ",
                                                       "/enemy/data/WaterZudarur/zudarur_blue_s3tc.bti",
                                                       "plugProjectBrasselU/WaterZudarurMgr");
    case kGasType:
        return makeKind<GasZudarur::Obj, kGasType>(count, views, "ガスオタカラムシマネージャ",
                                                   "/enemy/data/GasZudarur/zudarur_purple_s3tc.bti",
                                                   "plugProjectBrasselU/GasZudarurMgr");
    case kElecType:
        return makeKind<ElecZudarur::Obj, kElecType>(count, views, "電気オタカラムシマネージャ",
                                                     "/enemy/data/ElecZudarur/zudarur_yellow_s3tc.bti",
                                                     "plugProjectBrasselU/ElecZudarurMgr");
    case kBombType:
        return makeKind<BombZudarur::Obj, kBombType>(count, views, "バクダンオタカラムシマネージャ",
                                                     "/enemy/data/BombZudarur/zudarur_bomb_s3tc.bti",
                                                     "plugProjectBrasselU/BombZudarurMgr");
    default: return nullptr;
    }
}

void registerCreators() {
    for (int type : kFamilyTypes) GeneralEnemyMgr::registerMgrCreator(type, createMgr);
}

} // namespace Game::ZudarurBase
