// The small Derede's managers: the three colours share one model and
// animation set, whichever loads first, and each has its body texture; the
// catfish keeps a model of its own.
#include <iterator>

#include "Game/Enemies/FamilyTexOverlay.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Fauna/Koderede.h"
#include "Game/ModelSetUp.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "SysShape/Model.h"

namespace Game::KoderedeBase {

namespace {

constexpr uint32_t kKoderedeModelFlags = 0x80000u;
// The body is the one material the colours rewrite per beast.
constexpr const char* kKoderedeBodyMaterial = "lambert4";
constexpr uint32_t kKoderedeOwnListFlags = 0x4020000u;
constexpr uint32_t kKoderedeSharedListFlags = 0x40000u;

// A null result means that no family member can lend, and the caller must load for itself.
EnemyMgrBase* koderedeLender(EnemyMgrBase* self, bool animations) {
    return FamilyTexOverlay::familyLender(self, kFamilyTypes, int(std::size(kFamilyTypes)), animations);
}

template <class Colour>
EnemyMgrBase* makeSmallColour(int count, uint8_t views, const char* name, const char* texture) {
    return new Colour(count, views, name, texture);
}

} // namespace

uint8_t* loadBodyTexture(const char* path) { return FamilyTexOverlay::loadCheckedTexture(path); }

// The three colours share one model data, so the body texture has to be put in for the creature at
// hand. Without a texture or model data nothing is touched. The cast needs a manager derived from
// this namespace's Mgr, which the catfish's is not, so this must not be called for a catfish.
void writeBodyTexture(Obj& obj) {
    auto* colourMgr = static_cast<Mgr*>(obj.manager);
    uint8_t* body = colourMgr ? colourMgr->getChangeTexture() : nullptr;
    if (!body || !colourMgr->modelData) return;
    Q3DModel* q3d = obj.model ? obj.model->q3dModel : nullptr;
    if (q3d) q3d->calcMaterial();
    FamilyTexOverlay::apply(*colourMgr->modelData, q3d, body);
}

Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "コデレデベースマネージャ"; }

Mgr::~Mgr() {}

// A borrowed model is shared by pointer, and the display list step is skipped because the lender
// did it when it loaded. Only the first loader gets past the return. If its load leaves no model
// data, the lists are not attempted.
void Mgr::loadModelData() {
    if (EnemyMgrBase* lender = koderedeLender(this, false)) {
        modelData = lender->modelData;
        return;
    }
    EnemyMgrBase::loadModelData();
    if (!modelData) return;
    modelData->createSharedDisplayLists(kKoderedeSharedListFlags);
    modelData->makeSharedDisplayLists();
}

// Animations are asked for separately from the model, with the flag telling the lender search
// which of the two is wanted.
void Mgr::loadAnimData() {
    if (EnemyMgrBase* lender = koderedeLender(this, true)) {
        animMgr = lender->animMgr;
        return;
    }
    EnemyMgrBase::loadAnimData();
}

// Needs modelData to be in place, whether loaded or borrowed. The body material gets lists of its
// own on each model because its texture is rewritten per beast; this is done before the model is
// calculated and locked.
SysShape::Model* Mgr::createModel() {
    auto* model = new SysShape::Model(modelData, kKoderedeModelFlags, viewCount);
    createOwnMaterialLists(*model, kKoderedeBodyMaterial, kKoderedeOwnListFlags);
    return calcAndLockModel(model);
}

// One creator serves all the registered types and picks the manager by id; an id it does not know
// gives null. The caller receives a newly allocated manager.
EnemyMgrBase* createMgr(int typeID, int count, uint8_t views) {
    switch (typeID) {
    case kRedType:
        return makeSmallColour<Koderede::Mgr>(count, views, "赤コデレデマネージャ",
                                              "/enemy/data/Koderede/koderede_body_s3tc.1.bti");
    case kBlueType:
        return makeSmallColour<BlueKoderede::Mgr>(count, views, "青コデレデマネージャ",
                                                  "/enemy/data/BlueKoderede/koderede_body_s3tc.3.bti");
    case kYellowType:
        return makeSmallColour<YellowKoderede::Mgr>(count, views, "黄コデレデマネージャ",
                                                    "/enemy/data/YellowKoderede/koderede_body_s3tc.2.bti");
    case kCatfishType: return new Catfish::Mgr(count, views);
    default: return nullptr;
    }
}

// The catfish is registered apart from the loop because kFamilyTypes is also the list searched for
// lenders, and its model is not shared. A new colour needs an entry in that list as well as a case
// in createMgr.
void registerCreators() {
    for (int type : kFamilyTypes) GeneralEnemyMgr::registerMgrCreator(type, createMgr);
    GeneralEnemyMgr::registerMgrCreator(kCatfishType, createMgr);
}

} // namespace Game::KoderedeBase

namespace Game::Catfish {

// Its own model in its own folder, made as the framework makes it.
Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "ナマズマネージャ"; }

} // namespace Game::Catfish
