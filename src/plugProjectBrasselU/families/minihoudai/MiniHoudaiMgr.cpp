// The MiniHoudai family's managers: the normal and the fixed kind share
// one model and one animation set, whichever is loaded first.
#include "Game/Bosses/BossMgrs.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Fauna/MiniHoudai.h"

namespace Game::MiniHoudai {

namespace {
constexpr uint32_t kLoaderFlags = 0x1240030u;
constexpr int kFamilyTypes[] = {kNormType, kFixType};
} // namespace

Mgr::Mgr(int count, uint8_t viewCount_, int typeID_) : EnemyMgrBase(count, viewCount_), typeID(typeID_) {
    name = "チビホウダイマネージャ";
}

Q3DModelData* Mgr::loadBmd(void* resource) { return loadModelFile(resource, kLoaderFlags); }

// Looks through the family for another manager that already has the wanted data, models or
// animations by the flag. Null means this one must load its own.
EnemyMgrBase* Mgr::findLender(bool animations) {
    if (!generalEnemyMgr) return nullptr;
    for (int type : kFamilyTypes) {
        EnemyMgrBase* other = generalEnemyMgr->getEnemyMgr(type);
        if (!other || other == this) continue;
        if (animations ? other->animMgr != nullptr : other->modelData != nullptr) return other;
    }
    return nullptr;
}

// A lent model keeps the shape field its first loader set.
void Mgr::loadModelData() {
    if (EnemyMgrBase* lender = findLender(false)) {
        // Only the pointer is shared, so the lender's data must live as long as this manager uses
        // it.
        modelData = lender->modelData;
        return;
    }
    EnemyMgrBase::loadModelData();
    setBossShapeField(modelData);
}

void Mgr::loadAnimData() {
    // Asked separately from the model, because a manager may have loaded one and not yet the
    // other.
    if (EnemyMgrBase* lender = findLender(true)) {
        animMgr = lender->animMgr;
        return;
    }
    EnemyMgrBase::loadAnimData();
}

EnemyBase* Mgr::birth(EnemyBirthArg& arg) {
    EnemyBase* born = EnemyMgrBase::birth(arg);
    // A failed birth stays null through the cast and is returned as it is. The extra values are
    // kept on the object because rebirth passes them on to the next life.
    if (auto* mini = static_cast<Obj*>(born)) {
        mini->birthExtraSetting = arg.extraSetting;
        mini->birthExtraValue = arg.extraValue;
    }
    return born;
}

EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount) {
    switch (typeID) {
    case kNormType: return new NormMiniHoudai::Mgr(count, viewCount);
    case kFixType: return new FixMiniHoudai::Mgr(count, viewCount);
    default: return nullptr;
    }
}

void registerCreators() {
    // Must run before the general manager is asked to create either kind.
    for (int type : kFamilyTypes) GeneralEnemyMgr::registerMgrCreator(type, createMgr);
}

} // namespace Game::MiniHoudai
