// The encyclopedia viewer's loader jobs: the world, the creature and the
// treasure each loads on the loader thread.
#include "Game/IllustratedBook/ZukanState.h"

#include <cmath>
#include <cstdio>

#include "Camera.h"
#include "Game/CameraMgr.h"
#include "Game/CellPyramid.h"
#include "Game/DynParticle.h"
#include "Game/GameSystem.h"
#include "Game/IllustratedBook/ZukanCamera.h"
#include "Game/IllustratedBook/ZukanParms.h"
#include "Game/IllustratedBook/ZukanView.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletConfig.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/Pellets/PelletList.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/RumbleMgr.h"
#include "Game/ShadowMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/TimeMgr.h"
#include "Game/PlayData/gameStages.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Graphics.h"
#include "ParticleMgr.h"
#include "Screen/Game2DMgr.h"
#include "Stream.h"
#include "System.h"
#include "Viewport.h"
#include "Wipe.h"
#include "ZSGame/ZibSceneMgr.h"
#include "ZSM/ObjMgr.h"
#include "ZSM/SoundSingletons.h"
#include "ZSM/WorkItem.h"
#include "pc_port/bramlow_stubs/os/os_report.h"
#include "pc_port/present/post.h"
#include "sysMath.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"
#include "singleGS_ZukanLocal.h"

namespace Game::SingleGame {

namespace {

// Every live pellet of the specimen is killed; more than the list holds
// stops the game.
void killLivePellets() {
    Pellet* live[IllustratedBook::kMaxSpecimenPellets];
    int count = 0;
    for (uint8_t kind = 0; kind < 5; kind++) {
        BasePelletMgr* mgr = pelletMgr->getMgrByKind(kind);
        if (!mgr) continue;
        for (int i = mgr->getNextAlive(0); i >= 0 && i < mgr->getPoolEnd(); i = mgr->getNextAlive(i + 1)) {
            IllustratedBook::checkSpecimenPellets(count + 1);
            live[count++] = mgr->getPelletAt(i);
        }
    }
    for (int i = 0; i < count; i++)
        if (live[i]) live[i]->kill(nullptr);
}

} // namespace

namespace {

int defeatedOf(int kind) {
    TekiStat::Info* info = playData().mTekiStatMgr.getTekiInfo(kind);
    return info ? info->defeated : 0;
}

// The pellets, then the dynamic particles they were carried by. The pools
// stay for the next specimen.
void killSpecimenPellets() {
    if (pelletMgr) {
        killLivePellets();
        pelletMgr->emptyLists();
    }
    if (dynParticleMgr) dynParticleMgr->resetMgr();
}

} // namespace

// ---- the jobs ----

void ZukanState::loadWorld() {
    worldHeap = heapOverFreeSpace(viewerHeap);
    mountArea();
    parms = game_zukan_parms_read(archive);
    if (section) section->addGenNode(parms);
    if (ZSM::objMgr) QUTException::panic(kSingleGS_ZukanSource, __LINE__, "P2Assert");
    ZSM::objMgr = new ZSM::ObjMgr();
    captureTexture = new QUTTexture(captureWidth, captureHeight, kRgb565);
    halfTexture = new QUTTexture(captureWidth / 2, captureHeight / 2, kRgb565);
    if (section) {
        section->useSpecificFBTexture(halfTexture);
        section->mFbCaptureX = section->mFbCaptureY = 0;
    }
    camera = new IllustratedBook::Camera(&controller);
    debugParms.add(camera);
    makeCameraManager();
    splitViewports();
    makeShadowsLightsAndRumble();
    startSoundScene();
    loadCourse();
    if (naviMgr) {
        naviMgr->alloc(NaviMgr::kCaptainCount);
        naviMgr->onAlloc();
    }
    // The specimens' pellets come from pools of the viewer's own: the last
    // stage took its pools with its heap.
    if (pelletMgr) pelletMgr->allocAll();
    loadIcons();
    archive->unmount();
    archive = nullptr;
}

void ZukanState::loadIcons() {
    treasureIcons = new ResultTexMgr::Mgr();
    ResultTexMgr::CreateArg arg;
    if (PelletList::mgr) {
        arg.treasureList = PelletList::mgr->getConfigList(PelletList::kTreasure);
        arg.itemList = PelletList::mgr->getConfigList(PelletList::kItem);
    }
    arg.heap = QKRHeap::getCurrentHeap();
    treasureIcons->create(arg);
    creatureIcons = game_zukan_load_creature_icons();
}

void ZukanState::mountArea() {
    char path[128];
    std::snprintf(path, sizeof(path), "user/Corvale/zukan/%s/%s/arc.szs", "us", areaFolder(areaIndex));
    archive = QKRArchive::mount(path, 1, worldHeap, QKRArchive::kMountTail);
    if (!archive) QUTException::panic(kSingleGS_ZukanSource, __LINE__, "P2Assert");
}

// The viewer's camera is the camera manager's encyclopedia camera, so that
// the game's camera shakes reach it.
void ZukanState::makeCameraManager() {
    cameraMgr = new CameraMgr();
    cameraMgr->init();
    if (gameSystemMode() == GAME_MODE_ENCYCLOPEDIA) cameraMgr->setZukanCamera(camera);
    if (section) section->addGenNode(cameraMgr);
}

// Both viewports film through the viewer's camera; the first one draws into
// the picture rectangle at the frame's corner, where it is captured.
void ZukanState::splitViewports() {
    Graphics* g = sys ? sys->currentGraphics : nullptr;
    if (!g) return;
    auto* splitter = new HorizonalSplitter(g);
    splitter->split(1.0f);
    for (int i = 0; i < kViews; i++) {
        Viewport* viewport = g->getViewport(i);
        viewport->camera = camera;
        viewport->updateCameraAspect();
    }
    Viewport* picture = g->getViewport(0);
    picture->offset = Vector2<float>(0.0f, 0.0f);
    picture->scale = Vector2<float>(1.0f, 1.0f);
    picture->setRect(Rectf(0.0f, 0.0f, float(captureWidth), float(captureHeight)));
    // The specimens' effects are culled against, and drawn for, these two;
    // the creatures' shared effects start over them.
    if (particleMgr) {
        particleMgr->setViewports(*g);
        particleMgr->startZbkEffects();
    }
}

void ZukanState::makeShadowsLightsAndRumble() {
    Graphics* g = sys ? sys->currentGraphics : nullptr;
    shadowMgr = new ShadowMgr(kViews);
    for (int i = 0; g && i < kViews && i < g->viewportCount; i++) shadowMgr->setViewport(g->getViewport(i), i);
    if (section) {
        section->addGenNode(shadowMgr);
        section->createLightMgr();
    }
    if (RumbleMgr::current()) return;
    rumble = new RumbleMgr();
    rumble->create();
    rumble->init();
    rumble->reset();
    if (gameSystemMode() == GAME_MODE_ENCYCLOPEDIA) rumble->setZukanTarget(&controller, &camera->mPosition);
    if (section) section->addGenNode(rumble);
}

// The encyclopedia's scene hears everything within a box round the
// specimens, through the viewer's camera.
ZSGame::SceneInfo ZukanState::soundSceneInfo() const {
    ZSGame::SceneInfo info;
    info.kind = ZSGame::SceneInfo::kEncyclopedia;
    info.setFlag(0, ZSGame::SceneInfo::kFlagTwoPlayers);
    info.cameraCount = 1;
    info.cameraFirst[0] = camera->getListenerPosition();
    info.cameraFirstAgain[0] = camera->getListenerPosition();
    info.cameraSecond[0] = camera->getListenerMatrix();
    for (int i = 0; i < 3; i++) {
        info.boxMin[i] = -kSoundBox;
        info.boxMax[i] = kSoundBox;
    }
    return info;
}

void ZukanState::startSoundScene() { ZSGame::ZibSceneMgr::createScene(soundSceneInfo()).startMainSeq(); }

// The area's course names the map the specimens stand on; the creatures'
// cells cover its ground.
void ZukanState::loadCourse() {
    void* file = archive->getResource("course.txt");
    if (!file) QUTException::panic(kSingleGS_ZukanSource, __LINE__, "P2Assert");
    RamStream stream(file, archive->getResSize(file));
    stream.mode = STREAM_MODE_TEXT;
    course = new CourseInfo();
    course->read(stream);
    course->createMapMgr();
    BoundBox box;
    mapMgr->getBoundBox(box);
    cellPyramid = new CellPyramid();
    cellPyramid->create(Rectf(box.min.x, box.min.z, box.max.x, box.max.z), kCellSize);
    if (gameSystem) gameSystem->addObjectMgr(mapMgr);
}

// Nothing that outlives the specimen may keep a pointer into its heap: the
// farms' plants, the pellets' lists and the model data loaded for the
// specimen, the cells' filings, the shadows and the rumbles go first.
void ZukanState::releaseSpecimen() {
    if (!specimenHeap) return;
    game_farm_mgr_clean_up();
    if (pelletMgr) {
        pelletMgr->emptyLists();
        pelletMgr->forgetResourcesIn(*specimenHeap);
    }
    if (cellPyramid) cellPyramid->clear();
    // The specimen's effects were on its objects, which its heap takes: the
    // creatures' shared effects end first, then every other emitter.
    if (particleMgr) {
        particleMgr->resetScene();
        particleMgr->killAll();
    }
    if (shadowMgr) shadowMgr->clearLists();
    if (RumbleMgr* current = RumbleMgr::current()) {
        current->stopAll(0);
        current->stopAll(1);
    }
    specimenHeap->freeAll();
    specimenHeap->destroy();
    specimenHeap = nullptr;
}

// Every Zibbi (the carrots) goes, then the creatures and their manager.
void ZukanState::clearCreatureSpecimen() {
    if (!specimenHeap) return;
    killSpecimenPellets();
    if (zibbiMgr) {
        zibbiMgr->killAllZibbis();
        zibbiMgr->resetManager();
    }
    game_zukan_clear_creatures();
    creatureSpecimen = nullptr;
    releaseSpecimen();
    if (worldHeap) worldHeap->becomeCurrentHeap();
}

void ZukanState::clearTreasureSpecimen() {
    if (!specimenHeap) return;
    if (treasureSpecimen) killSpecimenPellets();
    treasureSpecimen = nullptr;
    releaseSpecimen();
    if (worldHeap) worldHeap->becomeCurrentHeap();
}

// Whichever specimen stands goes, and the world heap is current again.
void ZukanState::clearSpecimen() {
    if (game_zukan_has_creatures()) {
        clearCreatureSpecimen();
    } else if (treasureSpecimen) {
        clearTreasureSpecimen();
    } else {
        releaseSpecimen();
        if (worldHeap) worldHeap->becomeCurrentHeap();
    }
}

void ZukanState::prepareSpecimen() {
    if (specimenHeap) clearSpecimen();
    worldFreeSize = worldHeap ? int(worldHeap->getFreeSize()) : 0;
    pc_os_report("\n");
    pc_os_report("FreeSizeA :%d \n", worldFreeSize);
    specimenHeap = heapOverFreeSpace(worldHeap);
    // The carrots' pool lives with the specimen.
    if (zibbiMgr && specimenHeap) {
        zibbiMgr->resetManager();
        zibbiMgr->allocPool(kZibbiPool);
    }
    // The section's lights light the new specimen's particles, and the
    // creatures' shared effects start again.
    if (particleMgr) {
        if (section && section->mLightMgr) particleMgr->setLightSource(game_light_base(*section->mLightMgr));
        particleMgr->startZbkEffects();
    }
}

void ZukanState::loadCreature() {
    prepareSpecimen();
    const int kind = creatureId;
    IllustratedBook::EntrySetting e;
    if (kind == IllustratedBook::kKindPelplant && pelletMgr) {
        pc_os_report("free:%d \n", int(QKRHeap::getCurrentHeap()->getFreeSize()));
        if (BasePelletMgr* numbers = pelletMgr->getMgrByKind(kNumberPellets)) numbers->loadResources();
        pc_os_report("free:%d \n", int(QKRHeap::getCurrentHeap()->getFreeSize()));
    }
    // The enemy manager stands even before anything is chosen, so that the
    // next specimen finds a creature specimen to clear.
    game_zukan_open_creatures();
    if (kind < 0) {
        // Nothing chosen yet: the camera looks at the first position.
        if (!game_zukan_creature_entry(parms, 0, e) || !camera) return;
        camera->setTargetPoint(e.firstPosition);
        camera->applyParms(e.camera);
        return;
    }
    if (kind > 101) QUTException::panic(kSingleGS_ZukanSource, __LINE__, "P2Assert");
    if (!game_zukan_creature_entry(parms, kind, e)) return;
    GameZukanBirth birth;
    birth.kind = kind;
    birth.count = e.count;
    birth.at[0] = e.position.x;
    birth.at[1] = e.position.y;
    birth.at[2] = e.position.z;
    birth.range = e.range;
    birth.spacing = e.spacing;
    birth.swarm = IllustratedBook::bringsButterflies(kind, defeatedOf(kind));
    pc_os_report("敵をアロック %d匹　free:%d \n", int(uint8_t(e.count)), int(QKRHeap::getCurrentHeap()->getFreeSize()));
    creatureSpecimen = game_zukan_birth_creatures(birth);
    if (!camera) return;
    if (creatureSpecimen) {
        camera->setTargetCreature(creatureSpecimen);
    } else {
        camera->setTargetPoint(e.position);
    }
    camera->applyParms(e.camera);
    if (IllustratedBook::dropsCarrots(kind)) dropCarrots();
}

// Ten carrots round the look point for the kinds that eat them; a full pool
// gives fewer.
void ZukanState::dropCarrots() {
    const Vector3f centre = camera->getLookAtTarget();
    for (int i = 0; i < IllustratedBook::kCarrotDrops; i++) {
        if (!zibbiMgr) return;
        const float a = IllustratedBook::random() * kTwoPi;
        const float d = IllustratedBook::random() * 100.0f;
        const float face = IllustratedBook::random() * kTwoPi;
        newCarrot(centre + Vector3f(tableSin(a) * d, 200.0f, tableCos(a) * d), face);
    }
}

// The pellet of an entry placed on its position, half its height above the
// ground plus the entry's offset; null when it could not be born.
Creature* ZukanState::bornTreasure(const IllustratedBook::EntrySetting& e, int entry) {
    int kind = 0;
    int index = 0;
    PelletConfig* config = IllustratedBook::getTreasureConfig(entry);
    if (!pelletMgr || !config || !IllustratedBook::splitTreasureIndex(entry, kind, index)) return nullptr;
    PelletInitArg arg;
    arg.name = config->name.c_str();
    arg.kind = uint8_t(kind);
    arg.configIndex = index;
    arg.flag = 1;
    arg.stateSelector = 3;
    pelletMgr->setUse(&arg);
    if (BasePelletMgr* mgr = pelletMgr->getMgrByKind(uint8_t(kind))) mgr->loadResources();
    Pellet* pellet = pelletMgr->birth(&arg);
    if (!pellet) return nullptr;
    Vector3f at(e.position.x + e.offset.x, 0.0f, e.position.z + e.offset.z);
    at.y = (mapMgr ? mapMgr->getMinY(at) : 0.0f) + pellet->getHeight() * 0.5f + e.offset.y;
    pellet->setPosition(at, false);
    return pellet;
}

void ZukanState::loadTreasure() {
    prepareSpecimen();
    treasureSpecimen = nullptr;
    IllustratedBook::EntrySetting e;
    const int t = treasureIndex;
    if (t < 0) {
        if (!game_zukan_treasure_entry(parms, 0, e) || !camera) return;
        camera->setTargetPoint(e.firstPosition + e.offset);
        camera->applyParms(e.camera);
        return;
    }
    if (!game_zukan_treasure_entry(parms, t, e)) return;
    treasureSpecimen = bornTreasure(e, t);
    if (!camera) return;
    if (treasureSpecimen) camera->setTargetCreature(treasureSpecimen);
    camera->applyParms(e.camera);
}

} // namespace Game::SingleGame
