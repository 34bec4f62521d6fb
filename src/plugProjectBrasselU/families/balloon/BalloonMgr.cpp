#include "Game/Fauna/Balloon.h"
#include "Game/Bosses/BossMgrs.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/ModelSetUp.h"
#include "SysShape/Model.h"

namespace Game::Balloon {

namespace {

// The model is made with the flags its material animation needs; the
// material "mat1" gets display lists of its own, so that each balloon can
// rewrite that material's list every frame.
constexpr uint32_t kBalloonModelFlags = 0x80000;
constexpr uint32_t kBalloonOwnListFlags = 0x1000200;
constexpr const char* kRewrittenMaterial = "mat1";
// Where the assertions of a missing texture or colour animation stand.
constexpr int kTexAnimAssertLine = 88;
constexpr int kColourAnimAssertLine = 96;

} // namespace

MgrBase::MgrBase(const Kind& kind_, int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_), kind(kind_) {
    name = kind.mgrName;
}

SysShape::Model* MgrBase::createModel() {
    auto* model = new SysShape::Model(modelData, kBalloonModelFlags, viewCount);
    createOwnMaterialLists(*model, kRewrittenMaterial, kBalloonOwnListFlags);
    return calcAndLockModel(model);
}

void MgrBase::loadTexData() {
    loadBossMatAnimation(modelData, kind.texAnimPath, texAnimation, kind.mgrSource, kTexAnimAssertLine);
    loadBossMatAnimation(modelData, kind.colourAnimPath, colourAnimation, kind.mgrSource, kColourAnimAssertLine);
}

EnemyMgrBase* createMgr(int typeID, int count, uint8_t views) {
    if (typeID == Hanachirashi::kType) return new Mgr<Hanachirashi::Obj>(kHanachirashi, count, views);
    if (typeID == Mar::kType) return new Mgr<Mar::Obj>(kMar, count, views);
    return nullptr;
}

void registerCreators() {
    GeneralEnemyMgr::registerMgrCreator(Hanachirashi::kType, createMgr);
    GeneralEnemyMgr::registerMgrCreator(Mar::kType, createMgr);
}

} // namespace Game::Balloon
