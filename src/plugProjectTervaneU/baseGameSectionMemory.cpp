// The section's two layers of world memory: the fixed one made once per
// section on the loader thread, and the floating one made for each course,
// floor or stage in one expanding heap and thrown away in one step.
#include <cstdio>

#include "Controller.h"
#include "Game/BaseGameSection.h"
#include "Game/CameraMgr.h"
#include "Game/RumbleMgr.h"
#include "Game/Navi.h"
#include "Game/NaviMgr.h"
#include "Game/ZoomCamera.h"
#include "Game/hooks/plugProjectBrasselU.h"
#include "Camera.h"
#include "Graphics.h"
#include "Viewport.h"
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
    makeCameras();
    mSplitBlendCamera = nullptr;
    mSplitBlending = false;
    auto* rumble = new RumbleMgr();
    rumble->create();
    rumble->init();
    addGenNode(rumble);
    setupItemManagers();
    createSectionObjects();
    if (graphics) initViewports(*graphics);
    createMapObjects();
    if (cameraMgr) cameraMgr->controlOn(CameraMgr::kBoth);
    completeItemManagers();
    postSetupFloatMemory();
    if (gameSystem) gameSystem->mFlags |= kWorldReady;
}

// Each captain of the pool gets his play camera; the manager reads its
// parameter file and hands the cameras their sets.
void BaseGameSection::makeCameras() {
    for (int i = 0; i < 2; i++) {
        Navi* captain = naviMgr && naviMgr->objects && i < naviMgr->capacity ? &naviMgr->objects[i] : nullptr;
        mPlayCameras[i] = game_play_camera_make(captain);
    }
    cameraMgr = new CameraMgr();
    cameraMgr->init();
    addGenNode(cameraMgr);
}

// The viewports live in the stage's heap: the graphics object forgets them
// before it goes.
void BaseGameSection::releaseCameras() {
    if (graphics && mSplitter) graphics->clearViewports();
    mSplitter = nullptr;
    delete mZoomViewport;
    mZoomViewport = nullptr;
    delete mZoomCamera;
    mZoomCamera = nullptr;
    if (cameraMgr) cameraMgr->removeFromParent();
    delete cameraMgr;
    cameraMgr = nullptr;
    if (RumbleMgr* rumble = RumbleMgr::current()) {
        rumble->removeFromParent();
        delete rumble;
    }
    for (PlayCamera*& camera : mPlayCameras) {
        if (camera) delete game_play_camera_view(camera);
        camera = nullptr;
    }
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
    releaseCameras();
    delete ZSM::objMgr;
    ZSM::objMgr = nullptr;
    delete ZSM::BossBgmFader::mgr;
    ZSM::BossBgmFader::mgr = nullptr;
    mFloatHeap->destroy();
    mFloatHeap = nullptr;
    mHeapBeforeFloat->becomeCurrentHeap();
}

} // namespace Game
