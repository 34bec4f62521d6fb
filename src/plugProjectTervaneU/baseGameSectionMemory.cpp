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
#include "Game/PelletMgr.h"
#include "Game/ZibbiMgr.h"
#include "Game/ZibbiParms.h"
#include "Game/AIConstants.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "Game/updateMgr.h"
#include "Game/RoomMapMgr.h"
#include "Game/WayPoint.h"
#include "ParticleMgr.h"
#include "TexCaster.h"
#include "sysMath.h"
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
constexpr int kUpdateSlots = 3;
constexpr int kZibbiPool = 500;
constexpr int kStoryPopUps = 48;
constexpr int kOtherPopUps = 64;
constexpr int kSearchContexts = 100;
constexpr float kCreatureCellSize = 108.0f;
constexpr float kPlatformCellSize = 128.0f;
// The box a map manager widens to its ground plan.
constexpr float kEmptyBoxCorner = 12800000.0f;
constexpr float kDegreesToRadians = 3.1415927f / 180.0f;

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

    loadCaptainModels();
    game_life_gauge_mgr_create();
    game_carry_info_mgr_create(gameSystemMode() == GAME_MODE_STORY ? kStoryPopUps : kOtherPopUps);
    platMgr = new PlatMgr();
    shadowMgr = new ShadowMgr(kShadowViews);
    addGenNode(shadowMgr);
    createLightMgr();
    makeCaptainPool();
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
    makeZibbiPool();
    game_general_enemy_mgr_create(hioRoot);
    createSectionObjects();
    setupStageMap();
    if (graphics) initViewports(*graphics);
    createMapObjects();
    startStageCameras();
    completeItemManagers();
    postSetupFloatMemory();
    if (gameSystem) gameSystem->mFlags |= kWorldReady;
}

// The captains' parameters, archives, motions and cursor models, and the
// first captain's body, serve every stage: the first stage loads them into
// the section's heap, so that none of them dies with a stage's heap. Each
// stage then loads the bodies of the captains' current choice.
void BaseGameSection::loadCaptainModels() {
    if (!naviMgr) return;
    if (naviAnimMgr) {
        naviMgr->reloadModels();
        return;
    }
    mHeapBeforeFloat->becomeCurrentHeap();
    naviMgr->loadResources();
    mFloatHeap->becomeCurrentHeap();
}

// The pools live in the stage's heap and go with it: the managers only
// forget their arrays.
void BaseGameSection::makeCaptainPool() {
    if (!naviMgr) return;
    naviMgr->alloc(NaviMgr::kCaptainCount);
    naviMgr->onAlloc();
}

void BaseGameSection::makeZibbiPool() {
    if (zibbiMgr) zibbiMgr->allocPool(kZibbiPool);
}

// A map the derived section made: the projected shadows, the routes and the
// creature and platform cells over its ground plan.
void BaseGameSection::setupStageMap() {
    TexCaster::Mgr::create();
    pathfinder = nullptr;
    if (mapMgr && mapMgr->route) {
        pathfinder = new Pathfinder();
        pathfinder->create(kSearchContexts, mapMgr->route);
    }
    if (!mapMgr) return;
    BoundBox2d box{kEmptyBoxCorner, kEmptyBoxCorner, -kEmptyBoxCorner, -kEmptyBoxCorner};
    mapMgr->getBoundBox2d(box);
    const Rectf plan(box.minX, box.minZ, box.maxX, box.maxZ);
    if (sys) sys->heapStatusStart("CellMgr", nullptr);
    cellPyramid = new CellPyramid();
    cellPyramid->create(plan, kCreatureCellSize);
    if (sys) sys->heapStatusEnd("CellMgr");
    if (sys) sys->heapStatusStart("PlatCellMgr", nullptr);
    platCellMgr = new CellPyramid();
    platCellMgr->create(plan, kPlatformCellSize);
    if (sys) sys->heapStatusEnd("PlatCellMgr");
}

// Both cameras start behind the captains at the course's angle.
void BaseGameSection::startStageCameras() {
    if (!cameraMgr) return;
    float angle = mapMgr ? mapMgr->getMapRotation() : 0.0f;
    if (aiConstants) angle += aiConstants->mCameraAngle.value * kDegreesToRadians;
    cameraMgr->setCameraAngle(normalizeAngle(angle), CameraMgr::kBoth);
    cameraMgr->controlOn(CameraMgr::kBoth);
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
    TexCaster::Mgr::deleteInstance();
    requireSoundScene();
    ItemMgr::clearGlobalPointers();
    cellPyramid = nullptr;
    platCellMgr = nullptr;
    if (shadowMgr) shadowMgr->removeFromParent();
    killStageObjects();
    game_stage_enemy_mgrs_release();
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
    Pathfinder::routeMgr = nullptr;
    mapRoomCellMgr = nullptr;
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

// The fixed managers outlive the stage; what they hold of it dies now, and
// the captains' and Zibbis' pools, which were the stage heap's, are
// forgotten with it.
void BaseGameSection::killStageObjects() {
    if (naviMgr && naviMgr->objects) naviMgr->killAll();
    if (zibbiMgr && zibbiMgr->objects) zibbiMgr->killAllZibbis();
    if (naviMgr) naviMgr->resetObjects();
    if (zibbiMgr) zibbiMgr->resetManager();
}

// The fixed memory's particles and managers; each one a derived section or
// a test already made stays as it is.
void BaseGameSection::setupFixParticles() {
    if (!particleMgr) {
        ParticleMgr::createInstance();
        addGenNode(particleMgr);
    }
    if (!particle2dMgr) particle2dMgr = new TParticle2dMgr();
}

void BaseGameSection::setupFixManagers() {
    if (!collisionUpdateMgr) {
        collisionUpdateMgr = new UpdateMgr();
        collisionUpdateMgr->create(kUpdateSlots);
    }
    if (sys) sys->heapStatusStart("navi-zibbi", nullptr);
    if (!naviMgr) {
        naviMgr = new NaviMgr();
        if (gameSystem) gameSystem->addObjectMgr(naviMgr);
        naviMgr->resetObjects();
        addGenNode(naviMgr);
    }
    if (!zibbiMgr) {
        new ZibbiMgr(); // publishes itself
        if (gameSystem) gameSystem->addObjectMgr(zibbiMgr);
        addGenNode(zibbiMgr);
        zibbiMgr->mParms->load();
        zibbiMgr->resetManager();
    }
    if (sys) sys->heapStatusEnd("navi-zibbi");
    if (!pelletMgr) {
        new PelletMgr(); // publishes itself
        pelletMgr->createManagers();
        if (gameSystem) gameSystem->addObjectMgr(pelletMgr);
    }
}

// The section heap goes without its objects' destructors: the fixed
// managers' pointers are forgotten first.
void BaseGameSection::forgetFixManagers() {
    naviMgr = nullptr;
    zibbiMgr = nullptr;
    pelletMgr = nullptr;
    collisionUpdateMgr = nullptr;
}

} // namespace Game
