// The section's two layers of world memory: the fixed one made once per
// section on the loader thread, and the floating one made for each course,
// floor or stage in one expanding heap and thrown away in one step.
#include <cstdio>
#include <cstring>

#include "Controller.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/CameraMgr.h"
#include "Game/RumbleMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Items/OnyonSpot.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiParms.h"
#include "Game/Zibbi/AIConstants.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "Game/updateMgr.h"
#include "Game/Map/RoomMapMgr.h"
#include "Game/Map/WayPoint.h"
#include "ParticleMgr.h"
#include "Radar.h"
#include "TexCaster.h"
#include "sysMath.h"
#include "Game/ZoomCamera.h"
#include "Game/hooks/plugProjectBrasselU.h"
#include "Camera.h"
#include "Graphics.h"
#include "Viewport.h"
#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "Game/GeneratorCache.h"
#include "Game/Items/LockableItems.h"
#include "Game/MadeManagers.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Map/PlatMgr.h"
#include "Game/Sections/SectionGenerators.h"
#include "Game/ShadowMgr.h"
#include "Game/Items/itemMgr.h"
#include "Game/Map/pathfinder.h"
#include "Game/CellPyramid.h"
#include "Game/DynParticle.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "Sys/DrawBuffer.h"
#include "System.h"
#include "ZSM/ObjMgr.h"
#include "ZSM/SoundSingletons.h"
#include "pc_port/bramlow_stubs/os/os_report.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "Game/Cave/CaveInfo.h"
#include "Game/Sections/VsGameSection.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/PlayData/PlayData.h"
#include "hooks/modes.h"

namespace Game {

namespace {

constexpr const char* kSoundCommonSource = "include/ZSSystem/ZSCommon";
constexpr int kSoundSingletonLine = 118;
constexpr const char* kSoundGameSource = "include/ZSSystem/ZSGame";
constexpr int kSoundSceneLine = 467;
constexpr int kWorldReady = 0x1;
constexpr int kShadowViews = 2;
constexpr int kZibbiViews = 2;
constexpr int kUpdateSlots = 3;
// The particle managers' heaps and pools.
constexpr std::uint32_t kEffectHeapSize = 0x600000;
constexpr std::uint32_t kMaxParticles = 2000;
constexpr std::uint32_t kMaxEmitters = 300;
constexpr std::uint32_t kScreenEffectHeapSize = 1024000;
constexpr std::uint32_t kMaxScreenParticles = 468;
constexpr std::uint32_t kMaxScreenEmitters = 40;
constexpr int kZibbiPool = 500;
constexpr int kStoryPopUps = 48;
constexpr int kOtherPopUps = 64;
constexpr int kSearchContexts = 100;
constexpr float kCreatureCellSize = 108.0f;
constexpr float kPlatformCellSize = 128.0f;
constexpr float kRoomCellSize = 170.0f;
constexpr const char* kEditMapFolder = "user/Yovan/vs/%s";
// A two-player floor's enemies beside what its generators reserve: the
// battle's own types by their info-table ids.
struct VsEnemy {
    int typeID;
    int count;
};
constexpr VsEnemy kVsEnemies[] = {{55, 4}, {23, 4}, {19, 12}, {93, 2}, {24, 4}, {25, 4}, {14, 20}};
// The box a map manager widens to its ground plan.
constexpr float kEmptyBoxCorner = 12800000.0f;
constexpr float kBaseGameSectionMemoryDegreesToRadians = 3.1415927f / 180.0f;

// A sound singleton of the last stage still standing means the stage was
// never cleared.
template <typename T>
void makeSoundSingleton(T*& singleton) {
    if (singleton) QUTException::panic(kSoundCommonSource, kSoundSingletonLine, "Z2Assert");
    singleton = new T();
}

} // namespace

void seedFloorGeneration(uint32_t floorSeed, IDelegate& generate) {
    const uint32_t a = uint32_t(pc_rand());
    const uint32_t b = uint32_t(pc_rand());
    pc_srand(floorSeed);
    generate.invoke();
    pc_srand((a << 15) ^ b);
}

void BaseGameSection::endSoundScene() {
    if (!ZSSystem::sceneMgr) QUTException::panic(kSoundGameSource, kSoundSceneLine, "Z2Assert");
    ZSSystem::sceneMgr->deleteCurrentScene();
}

void (*BaseGameSection::sFixSetup)(BaseGameSection*) = [](BaseGameSection* section) { section->runFixMemorySetup(); };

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
    // Before the stage's heap takes all the room the section's heap has left.
    const bool captainsJustLoaded = loadLastingCaptainResources();
    mFloatHeap = QKRExpHeap::create(mHeapBeforeFloat->getFreeSize(), mHeapBeforeFloat, true);
    if (!mFloatHeap) QUTException::panic(kSoundCommonSource, kSoundSingletonLine, "no room for the stage's heap\n");
    mFloatHeap->becomeCurrentHeap();
    onFloatHeapCreated();

    if (naviMgr && !captainsJustLoaded) naviMgr->reloadModels();
    game_life_gauge_mgr_create();
    game_carry_info_mgr_create(gameSystemMode() == GAME_MODE_STORY ? kStoryPopUps : kOtherPopUps);
    platMgr = new PlatMgr();
    shadowMgr = new ShadowMgr(kShadowViews);
    madeManagers::note("ShadowMgr");
    addGenNode(shadowMgr);
    createLightMgr();
    makeCaptainPool();
    mControllers[0] = new Controller(0);
    mControllers[1] = new Controller(1);
    makeCameras();
    makeSplitBlendCamera();
    auto* rumble = new RumbleMgr();
    rumble->create();
    rumble->init();
    addGenNode(rumble);
    setupItemManagers();
    makeLockableItems();
    makeZibbiPool();
    game_general_enemy_mgr_create(hioRoot);
    createSectionObjects();
    // Without a map from the derived section the stage is a cave floor.
    const bool newMap = !mapMgr;
    if (newMap) {
        buildCaveFloor();
    } else {
        // A course's pellets (its number pellets, and those the test boot's
        // carry warp makes) are born from the same pools as a floor's.
        if (pelletMgr) pelletMgr->allocAll();
        TexCaster::Mgr::create();
    }
    setupRoutes();
    makeCreatureCells(newMap);
    if (graphics) {
        initViewports(*graphics);
        if (particleMgr) {
            particleMgr->setViewports(*graphics);
            particleMgr->startZbkEffects();
        }
    }
    createMapObjects();
    startStageCameras();
    // The post-load hooks of the Zibbi and captain managers do nothing.
    completeItemManagers();
    PelletBirthBuffer::birthAll();
    hearThroughPlayCameras();
    postSetupFloatMemory();
    if (gameSystem) gameSystem->mFlags |= kWorldReady;
    // The farm manager's post-load hook does nothing.
    madeManagers::writeAtQuit();
    pc_os_report("<float> Done\n");
}

// Each thread has its own current heap: the loader thread's became the
// stage's heap in setupFloatMemory, the playing thread's is still the
// section's heap, which has no room left.
void BaseGameSection::playOnFloatHeap() {
    if (mFloatHeap) mFloatHeap->becomeCurrentHeap();
}

void BaseGameSection::onFloatMemoryReady() {
    if (mapMgr) mapMgr->finishLoad();
}

// The captains' parameters, archives, motions and cursor models, and the
// first captain's body, serve every stage: the first stage loads them into
// the section's heap, so that none of them dies with a stage's heap, while
// that heap still has room. Each later stage loads the bodies of the
// captains' current choice into its own heap. True when this call loaded
// them.
bool BaseGameSection::loadLastingCaptainResources() {
    if (!naviMgr || naviAnimMgr) return false;
    naviMgr->loadResources();
    return true;
}

// The lists the captains' lock-on walks, beside the stage's managers they
// are filled from; a list made elsewhere (a test's) is left as it is.
void BaseGameSection::makeLockableItems() {
    if (lockableItems) return;
    mLockableItems = lockableItems = new LockableItems();
    madeManagers::note("LockableItems");
}

// Their storage is the stage heap's, freed before the heap goes so that
// nothing of it is left to a later stage.
void BaseGameSection::releaseLockableItems() {
    if (!mLockableItems) return;
    if (lockableItems == mLockableItems) lockableItems = nullptr;
    delete mLockableItems;
    mLockableItems = nullptr;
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

// A new cave floor: the definition read and adjusted, the floor generated
// from its own seed where the randomizer gives one, its rooms in their cells
// and collision, the enemy heap and the pellets' resources.
void BaseGameSection::buildCaveFloor() {
    const char* caveFile = getCaveFilename();
    const int floor = getCurrFloor();
    Cave::CaveInfo* cave = readCaveDefinition(caveFile, floor);
    Cave::EditMapSet* editMap = readEditMap();
    if (cave && adjustCaveEntries()) cave->zeroPelplantWeights();

    // The map becomes the global one only once its rooms exist: a ground
    // query through the global map before then would find no floor. The
    // floor's route judges its links on the rooms it is building.
    auto* rooms = new RoomMapMgr(cave);
    generateFloor(*rooms, caveFile, floor, editMap);
    mapMgr = rooms;
    if (gameSystem) gameSystem->addObjectMgr(rooms);
    if (editMapMode()) addVsEnemies();
    makeRoomCells(*rooms);
    game_stage_enemy_heap_create(uint8_t(mMapMode));
    if (pelletMgr) pelletMgr->allocAll();
    if (floor == 0 && PlayData::hasGlobal()) playData().mCaveFirstFloor = true;
    TexCaster::Mgr::create();
    if (rooms->route) rooms->route->closeAll();
}

// A refused definition has said so, and one that holds no such floor is as
// damaged: no floor can be made without it, so the game stops naming the
// definition to the player (not the unit list it would have named).
Cave::CaveInfo* BaseGameSection::readCaveDefinition(const char* caveFile, int floor) {
    char path[256];
    std::snprintf(path, sizeof path, Cave::CaveInfo::kFolder, caveFile);
    Cave::CaveInfo* cave = Cave::CaveInfo::loadFromFile(path);
    if (!cave || !cave->getFloorInfo(floor))
        QUTException::panicMissingFile("plugProjectTervaneU/baseGameSection", __LINE__, path, "%s holds no floor %d\n",
                                       path, floor);
    if (cave) rnd_rewrite_cave_floor(caveFile, cave, floor);
    return cave;
}

bool BaseGameSection::editMapMode() { return gameSystem && gameSystem->isVersusMode(); }

// Only a two-player battle on a named layout reads one.
Cave::EditMapSet* BaseGameSection::readEditMap() {
    if (!editMapMode() || std::strcmp(getEditFilename(), "random") == 0) return nullptr;
    char path[256];
    std::snprintf(path, sizeof path, kEditMapFolder, getEditFilename());
    return cave_gen_load_edit_map(path, getVsEditNumber());
}

void BaseGameSection::generateFloor(RoomMapMgr& rooms, const char* caveFile, int floor, Cave::EditMapSet* editMap) {
    if (sys) sys->heapStatusStart("mapMgr", nullptr);
    struct Generate final : IDelegate {
        Generate(RoomMapMgr& rooms_, int floor_, Cave::EditMapSet* editMap_)
            : rooms(rooms_), floor(floor_), editMap(editMap_) {}
        void invoke() override { rooms.createRandomMap(floor, editMap); }
        RoomMapMgr& rooms;
        int floor;
        Cave::EditMapSet* editMap;
    } generate(rooms, floor, editMap);
    if (const int seed = rnd_cave_layout_seed(caveFile, floor))
        seedFloorGeneration(uint32_t(seed), generate);
    else
        generate.invoke();
    if (sys) sys->heapStatusEnd("mapMgr");
}

void BaseGameSection::addVsEnemies() {
    for (const VsEnemy& enemy : kVsEnemies) {
        GameMessageVsAddEnemy message(enemy.typeID, enemy.count);
        sendMessage(message);
    }
}

// The platform and room cells over the floor's plan (each pyramid in the
// heap probe of its name); the rooms enter theirs and the floor's collision
// is made from them.
void BaseGameSection::makeRoomCells(RoomMapMgr& rooms) {
    const Rectf plan = mapPlan();
    platCellMgr = makePyramid("PlatCellMgr", plan, kPlatformCellSize);
    mapRoomCellMgr = makePyramid("MapRoomCellMgr", plan, kRoomCellSize);
    rooms.entryRoomsToCells();
    rooms.createGlobalCollision();
}

CellPyramid* BaseGameSection::makePyramid(const char* label, const Rectf& plan, float cellSize) {
    if (sys) sys->heapStatusStart(label, nullptr);
    auto* pyramid = new CellPyramid();
    pyramid->create(plan, cellSize);
    if (sys) sys->heapStatusEnd(label);
    return pyramid;
}

// The map's ground plan, widened from an empty box.
Rectf BaseGameSection::mapPlan() {
    BoundBox2d box{kEmptyBoxCorner, kEmptyBoxCorner, -kEmptyBoxCorner, -kEmptyBoxCorner};
    if (mapMgr) mapMgr->getBoundBox2d(box);
    return Rectf(box.minX, box.minZ, box.maxX, box.maxZ);
}

void BaseGameSection::setupRoutes() {
    pathfinder = nullptr;
    if (!mapMgr || !mapMgr->route) return;
    pathfinder = new Pathfinder();
    pathfinder->create(kSearchContexts, mapMgr->route);
    mapMgr->route->refreshWaterFlags();
}

// The creatures' cells; a new floor then places its rooms' objects, a map
// of the derived section gets its platform cells.
void BaseGameSection::makeCreatureCells(bool newMap) {
    if (!mapMgr) return;
    const Rectf plan = mapPlan();
    cellPyramid = makePyramid("CellMgr", plan, kCreatureCellSize);
    if (newMap) {
        static_cast<RoomMapMgr*>(mapMgr)->placeObjects();
        return;
    }
    platCellMgr = makePyramid("PlatCellMgr", plan, kPlatformCellSize);
}

// Both cameras start behind the captains at the course's angle.
void BaseGameSection::startStageCameras() {
    if (!cameraMgr) return;
    float angle = mapMgr ? mapMgr->getMapRotation() : 0.0f;
    if (aiConstants) angle += aiConstants->mCameraAngle.value * kBaseGameSectionMemoryDegreesToRadians;
    cameraMgr->setCameraAngle(normalizeAngle(angle), CameraMgr::kBoth);
    cameraMgr->controlOn(CameraMgr::kBoth);
}

// The stage's lights live in its heap: named for the debug tree, timed by
// the day's clock, and lighting the particles as well.
void BaseGameSection::createLightMgr() {
    mLightMgr = game_light_create("ゲームライトマネージャ", gameSystem ? gameSystem->mTimeMgr : nullptr, hioRoot);
    if (particleMgr && mLightMgr) particleMgr->setLightSource(game_light_base(*mLightMgr));
}

// A blend over both play cameras, which no step of the game starts; the
// first camera weights the lights' events bound to a distance.
void BaseGameSection::makeSplitBlendCamera() {
    mSplitBlendCamera = nullptr;
    mSplitBlending = false;
    Camera* cameras[2] = {game_play_camera_view(mPlayCameras[0]), game_play_camera_view(mPlayCameras[1])};
    if (cameras[0] && cameras[1]) mSplitBlendCamera = new BlendCamera(2, cameras);
    if (mLightMgr) game_light_set_camera(*mLightMgr, cameras[0]);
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
    madeManagers::note("CameraMgr");
    addGenNode(cameraMgr);
}

// The viewports live in the stage's heap: the graphics object forgets them
// before it goes. The movie player outlives the stage: a request that
// named one of its cameras (a captain's fall) must not reach the next.
void BaseGameSection::releaseCameras() {
    if (graphics && mSplitter) graphics->clearViewports();
    mSplitter = nullptr;
    if (moviePlayer) {
        for (PlayCamera* camera : mPlayCameras)
            if (camera) moviePlayer->forgetCamera(game_play_camera_view(camera));
        moviePlayer->forgetCamera(mZoomCamera);
    }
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
    ZSGame::SceneInfo::forgetCamInfo();
    for (PlayCamera*& camera : mPlayCameras) {
        if (camera) delete game_play_camera_view(camera);
        camera = nullptr;
    }
}

void BaseGameSection::clearHeap() {
    TexCaster::Mgr::deleteInstance();
    endSoundScene();
    ItemMgr::clearGlobalPointers();
    cellPyramid = nullptr;
    platCellMgr = nullptr;
    forgetStageEntries();
    if (shadowMgr) shadowMgr->removeFromParent();
    if (mLightMgr) game_light_detach(*mLightMgr);
    mLightMgr = nullptr;
    killStageObjects();
    releaseLockableItems();
    game_stage_enemy_mgrs_release();
    releaseItemManagers();
    if (gameSystem && mapMgr) gameSystem->detachObjectMgr(mapMgr);
    mapMgr = nullptr;
    if (sectionGenerators) {
        for (GeneratorMgr* mgr : sectionGenerators->roots()) mgr->removeFromParent();
        sectionGenerators = nullptr;
    }
    GenObjectFactory::clear();
    // The radar outlives the stage, its points' objects do not: the map
    // screen would walk points of objects the stage's heap took.
    if (Radar::mgr) Radar::mgr->reset();
    if (particleMgr) {
        particleMgr->killAll();
        particleMgr->resetScene();
    }
    releaseCachedGenerators();
    onClearHeap();
    platMgr = nullptr;
    shadowMgr = nullptr;
    pathfinder = nullptr;
    Pathfinder::routeMgr = nullptr;
    mapRoomCellMgr = nullptr;
    if (firstNaviCallback == mFirstNaviCallback) firstNaviCallback = nullptr;
    delete mSplitBlendCamera;
    mSplitBlendCamera = nullptr;
    delete mControllers[0];
    delete mControllers[1];
    mControllers[0] = mControllers[1] = nullptr;
    releaseCameras();
    deleteStageSoundManagers();
    mFloatHeap->destroy();
    mFloatHeap = nullptr;
    mHeapBeforeFloat->becomeCurrentHeap();
}

void BaseGameSection::deleteStageSoundManagers() {
    delete ZSM::objMgr;
    ZSM::objMgr = nullptr;
    delete ZSM::BossBgmFader::mgr;
    ZSM::BossBgmFader::mgr = nullptr;
}

// The buffers hold the packets of the stage's objects: emptied, and the
// next frame drawn without an update enters the world again.
void BaseGameSection::forgetStageEntries() {
    if (mOpaqueDrawBuffers) mOpaqueDrawBuffers->frameInitAll();
    if (mTranslucentDrawBuffers) mTranslucentDrawBuffers->frameInitAll();
    countDrawPass();
}

// The fixed managers outlive the stage; what they hold of it dies now, and
// the captains' and Zibbis' pools, which were the stage heap's, are
// forgotten with it.
void BaseGameSection::killStageObjects() {
    if (naviMgr && naviMgr->objects) naviMgr->killAll();
    if (zibbiMgr && zibbiMgr->objects) zibbiMgr->killAllZibbis();
    if (naviMgr) naviMgr->resetObjects();
    if (zibbiMgr) zibbiMgr->resetManager();
    // The pellets' pools and a floor's generator are the stage heap's: they
    // go now, while it still stands, or the next floor would free them
    // again inside the heap that replaced it.
    if (pelletMgr) pelletMgr->resetAll();
    // What the pellet kinds loaded for the stage (the numbers' and fruit's
    // model data and their shared model pools too) lies in its heap: the
    // kinds forget it, so that a later load finds it missing rather than
    // freed.
    if (pelletMgr && mFloatHeap) pelletMgr->forgetResourcesIn(*mFloatHeap);
    // The pool outlives the stage, but every particle it lent went to a
    // pellet of the stage.
    if (dynParticleMgr) dynParticleMgr->resetMgr();
    cave_gen_destroy();
}

// The fixed memory's particles and managers; each one a derived section or
// a test already made stays as it is.
void BaseGameSection::setupFixParticles() {
    if (!particleMgr) {
        ParticleMgr::createInstance();
        addGenNode(particleMgr);
        particleMgr->createHeap(kEffectHeapSize);
        particleMgr->createMgr("user/Quillory/effect/game.qpc", kMaxParticles, kMaxEmitters);
        if (!particle2dMgr) setupScreenParticles();
        // The Onions' spot kind with its model and animations, on the effect
        // heap under the manager's data root.
        particleMgr->setCurrentHeap();
        (new efx::OnyonSpotData)->load();
        particleMgr->resetCurrentHeap();
        particleMgr->createZbkEffectMgr();
    }
    if (!particle2dMgr) setupScreenParticles();
}

void BaseGameSection::setupScreenParticles() {
    TParticle2dMgr::createInstance();
    particle2dMgr->createHeap(kScreenEffectHeapSize);
    particle2dMgr->createMgr("user/Quillory/effect/eff2d_game2d.qpc", kMaxScreenParticles, kMaxScreenEmitters);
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
        // Its parameters and models, once for the section's life: every
        // stage's Zibbis are made from them, in both of the section's views.
        zibbiMgr->loadResources(kZibbiViews);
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
void BaseGameSection::releaseCachedGenerators() {
    if (!generatorCache) return;
    while (CNode* node = generatorCache->generatorList.child) node->removeFromParent();
}

void BaseGameSection::forgetFixManagers() {
    naviMgr = nullptr;
    zibbiMgr = nullptr;
    pelletMgr = nullptr;
    PelletMgr::forgetKindManagers();
    collisionUpdateMgr = nullptr;
}

} // namespace Game
