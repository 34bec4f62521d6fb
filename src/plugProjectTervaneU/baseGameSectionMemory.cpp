// The section's two layers of world memory: the fixed one made once per
// section on the loader thread, and the floating one made for each course,
// floor or stage in one expanding heap and thrown away in one step.
#include <cstdio>

#include "Controller.h"
#include "Game/BaseGameSection.h"
#include "Game/GameSystem.h"
#include "Game/MapMgr.h"
#include "Game/GeneratorCache.h"
#include "Game/PlatMgr.h"
#include "Game/SectionGenerators.h"
#include "Game/ShadowMgr.h"
#include "Game/itemMgr.h"
#include "Game/pathfinder.h"
#include "Game/CellPyramid.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "System.h"
#include "ZSM/ObjMgr.h"
#include "ZSM/SoundSingletons.h"
#include "pc_port/bramlow_stubs/os_time.h"

namespace Game {

namespace {

constexpr const char* kSoundCommonSource = "include/ZSSystem/ZSCommon";
constexpr int kSoundSingletonLine = 118;
constexpr const char* kSoundGameSource = "include/ZSSystem/ZSGame";
constexpr int kSoundSceneLine = 467;
constexpr int kWorldReady = 0x1;
constexpr int kShadowViews = 2;

// A sound singleton of the last stage still standing means the stage was
// never cleared.
template <typename T>
void makeSoundSingleton(T*& singleton) {
    if (singleton) QUTException::panic(kSoundCommonSource, kSoundSingletonLine, "Z2Assert");
    singleton = new T();
}

void requireSoundScene() {
    if (!ZSSystem::sceneMgr) QUTException::panic(kSoundGameSource, kSoundSceneLine, "Z2Assert");
    ZSSystem::sceneMgr->deleteCurrentScene();
}

} // namespace

void seedFloorGeneration(uint32_t floorSeed, IDelegate& generate) {
    const uint32_t a = uint32_t(pc_rand());
    const uint32_t b = uint32_t(pc_rand());
    pc_srand(floorSeed);
    generate.invoke();
    pc_srand((a << 15) ^ b);
}

void BaseGameSection::runFixMemorySetup() {
    Delegate<BaseGameSection> job(this, &BaseGameSection::setupFixMemory);
    emptyFrame();
    startSyncLoad(&job, false);
}

void BaseGameSection::setupFixAndFloatMemory() {
    runFixMemorySetup();
    setupFloatMemory();
}

void BaseGameSection::setupFloatMemory() {
    if (gameSystem) gameSystem->mFlags &= ~kWorldReady;
    makeSoundSingleton(ZSM::objMgr);
    makeSoundSingleton(ZSM::BossBgmFader::mgr);

    mHeapBeforeFloat = QKRHeap::getCurrentHeap();
    mFloatHeap = QKRExpHeap::create(mHeapBeforeFloat->getFreeSize(), mHeapBeforeFloat, true);
    if (!mFloatHeap) QUTException::panic(kSoundCommonSource, kSoundSingletonLine, "no room for the stage's heap\n");
    mFloatHeap->becomeCurrentHeap();
    onFloatHeapCreated();

    platMgr = new PlatMgr();
    shadowMgr = new ShadowMgr(kShadowViews);
    addGenNode(shadowMgr);
    createLightMgr();
    mControllers[0] = new Controller(0);
    mControllers[1] = new Controller(1);
    mSplitBlendCamera = nullptr;
    mSplitBlending = false;
    setupItemManagers();
    createSectionObjects();
    if (graphics) initViewports(*graphics);
    createMapObjects();
    completeItemManagers();
    postSetupFloatMemory();
    if (gameSystem) gameSystem->mFlags |= kWorldReady;
}

void BaseGameSection::clearHeap() {
    requireSoundScene();
    ItemMgr::clearGlobalPointers();
    cellPyramid = nullptr;
    platCellMgr = nullptr;
    if (shadowMgr) shadowMgr->removeFromParent();
    releaseItemManagers();
    if (gameSystem && mapMgr) gameSystem->detachObjectMgr(mapMgr);
    mapMgr = nullptr;
    if (sectionGenerators) {
        for (GeneratorMgr* mgr : sectionGenerators->roots()) mgr->removeFromParent();
        sectionGenerators = nullptr;
    }
    // The stage's generators go with its heap; the cache only lets go of them.
    if (generatorCache)
        while (CNode* node = generatorCache->generatorList.child) node->removeFromParent();
    onClearHeap();
    platMgr = nullptr;
    shadowMgr = nullptr;
    pathfinder = nullptr;
    if (firstNaviCallback == mFirstNaviCallback) firstNaviCallback = nullptr;
    mSplitBlendCamera = nullptr;
    delete mControllers[0];
    delete mControllers[1];
    mControllers[0] = mControllers[1] = nullptr;
    mPlayCameras[0] = mPlayCameras[1] = nullptr;
    mZoomCamera = nullptr;
    delete ZSM::objMgr;
    ZSM::objMgr = nullptr;
    delete ZSM::BossBgmFader::mgr;
    ZSM::BossBgmFader::mgr = nullptr;
    mFloatHeap->destroy();
    mFloatHeap = nullptr;
    mHeapBeforeFloat->becomeCurrentHeap();
}

} // namespace Game
