// The FireDerede's manager: its own model and animations (not the other
// colours'), the shapes marked for the library, and the flame texture and
// colour animations bound to the model data.
#include "Game/Bosses/BossMgrs.h"
#include "Game/Fauna/FireDerede.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/ModelSetUp.h"

namespace Game::FireDerede {

namespace {
constexpr uint32_t kFireModelFlags = 0x40000u;
constexpr uint32_t kFireLoaderFlags = 0x1240030u;
constexpr const char* kFlameTexture = "/enemy/data/FireDerede/yakiderede.btk";
constexpr const char* kFlameColour = "/enemy/data/FireDerede/yakiderede.brk";
} // namespace

Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "焼きデレデマネージャ"; }

// Calculated and locked as every enemy's model is, so that its lists exist
// before the flame's first frame re-issues its materials.
SysShape::Model* Mgr::createModel() {
    return calcAndLockModel(createPlainBossModel(modelData, kFireModelFlags, viewCount));
}

void Mgr::loadModelData() {
    EnemyMgrBase::loadModelData();
    setBossShapeField(modelData);
}

void Mgr::loadTexData() {
    loadBossMatAnimation(modelData, kFlameTexture, texAnimation, kSource, kTexAnimLine);
    loadBossMatAnimation(modelData, kFlameColour, colourAnimation, kSource, kColourAnimLine);
}

Q3DModelData* Mgr::loadBmd(void* resource) { return loadModelFile(resource, kFireLoaderFlags); }

EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount) {
    return typeID == kType ? new Mgr(count, viewCount) : nullptr;
}

void registerCreators() { GeneralEnemyMgr::registerMgrCreator(kType, createMgr); }

} // namespace Game::FireDerede
