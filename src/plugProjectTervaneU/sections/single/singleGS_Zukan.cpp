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

namespace Game::SingleGame {

namespace {

constexpr const char* kSingleGS_ZukanSource = "singleGS_Zukan";
constexpr uint8_t kSystemFlagZukan = 0x20;
constexpr float kDaySpeed = 3.0f;
constexpr float kNightSpeed = 9.0f;
constexpr int kFrameWidth = 640;
constexpr uint32_t kRgb565 = 4;
constexpr int kZibbiPool = 500;
constexpr int kViews = 2;
constexpr float kCellSize = 64.0f;
constexpr float kSoundBox = 1000.0f;
constexpr uint8_t kNumberPellets = 0;

TimeMgr* dayClock() { return gameSystem ? gameSystem->mTimeMgr : nullptr; }

void stopClock(bool stopped) {
    TimeMgr* clock = dayClock();
    if (!clock) return;
    if (stopped) {
        clock->mFlags |= TimeMgr::kFlagStopped;
    } else {
        clock->mFlags &= uint8_t(~TimeMgr::kFlagStopped);
    }
}

// A heap over every byte its parent has free, made current.
QKRHeap* heapOverFreeSpace(QKRHeap* parent) {
    if (!parent) return nullptr;
    QKRHeap* heap = QKRExpHeap::create(parent->getFreeSize(), parent, false);
    if (heap) heap->becomeCurrentHeap();
    return heap;
}

// A carrot Zibbi from the pool at `at`, or null when the pool is full.
Zibbi* newCarrot(const Vector3f& at, float face) {
    if (!zibbiMgr) return nullptr;
    Zibbi* zibbi = zibbiMgr->birth();
    if (!zibbi) return nullptr;
    ZibbiInitArg arg(Zibbi::kStateCarrot);
    zibbi->init(&arg);
    zibbi->changeShape(Zibbi::Carrot);
    zibbi->setPosition(at, false);
    zibbi->movieSetFaceDir(face);
    return zibbi;
}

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

// The pellets, then the dynamic particles they were carried by. The pools
// stay for the next specimen.
void killSpecimenPellets() {
    if (pelletMgr) {
        killLivePellets();
        pelletMgr->emptyLists();
    }
    if (dynParticleMgr) dynParticleMgr->resetMgr();
}

int defeatedOf(int kind) {
    TekiStat::Info* info = playData().mTekiStatMgr.getTekiInfo(kind);
    return info ? info->defeated : 0;
}

// A manager of the world leaves the section's tree and goes.
template <typename T>
void dropNode(T*& node) {
    if (node) {
        node->removeFromParent();
        delete node;
    }
    node = nullptr;
}

bool loaderBusy() { return sys && sys->dvdThread && sys->getPendingLoadCount() != 0; }

} // namespace

} // namespace Game::SingleGame

void Game::IllustratedBook::DebugParms::setDefaults() {
    flags = 0;
    glowBlend = 0.05f;
    carrotSide = 40.0f;
    carrotDrop = -100.0f;
    throwScale = 1.0f;
    throwLift = 300.0f;
    throwLiftRandom = 100.0f;
}

namespace Game::SingleGame {

ZukanState::ZukanState()
    : State(SGS_Zukan),
      controller(0),
      worldJob(this, &ZukanState::loadWorld),
      creatureJob(this, &ZukanState::loadCreature),
      treasureJob(this, &ZukanState::loadTreasure) {}

ZukanState::~ZukanState() = default;

const char* ZukanState::areaFolder(int index) {
    static const char* const kFolders[4] = {"tutorial", "forest", "yakushima", "last"};
    return index >= 0 && index < 4 ? kFolders[index] : kFolders[0];
}

uint32_t ZukanState::pressed() const { return controller.getTrigger() | scriptedPresses; }

// ---- the loader jobs' slot ----

// Without a loader thread (tools, tests) the job runs at once, so that the
// state still comes up.
void ZukanState::queueJob(Delegate<ZukanState>& job) {
    ready = false;
    if (sys && sys->dvdThread) {
        sys->queueDvdThreadCommand(&loaderCommand, &job);
        return;
    }
    job.invoke();
    loaderCommand.state.store(DvdThreadCommand::Done, std::memory_order_release);
}

bool ZukanState::jobDone() const { return loaderCommand.getState() == DvdThreadCommand::Done; }

// ---- entering and leaving ----

void ZukanState::init(SingleGameSection* section_, StateArg* arg) {
    savedHeap = QKRHeap::getCurrentHeap();
    pc_gx_set_post_allowed(0); // the picture is captured as drawn
    if (gameSystem) {
        gameSystem->mFlags |= kSystemFlagZukan;
        gameSystem->setPause(false, "zukan", 3);
        gameSystem->setMenuPause(false, "zukan");
    }
    savedFreeSize = savedHeap ? savedHeap->getFreeSize() : 0;
    viewerHeap = heapOverFreeSpace(savedHeap);
    if (!arg) QUTException::panic(kSingleGS_ZukanSource, __LINE__, "P2Assert");
    heap2D = viewerHeap ? QKRExpHeap::create(k2DHeapSize, viewerHeap, false) : nullptr;
    if (viewerHeap && !heap2D) QUTException::panic(kSingleGS_ZukanSource, __LINE__, "ExtraHeapFor2D null\n");
    if (viewerHeap) viewerHeap->becomeCurrentHeap();
    debugParms.setDefaults();
    debugParms.removeFromParent(); // a visit left without its teardown
    if (section_) section_->addGenNode(&debugParms);
    if (section_ && section_->mBlackFader) { // the world comes up out of black
        section_->wipe = section_->mBlackFader;
        section_->mBlackFader->start(1.0f);
    }
    section = section_;
    ready = false;
    creatureId = -1;
    creatureSpecimen = nullptr;
    treasureIndex = -1;
    treasureSpecimen = nullptr;
    if (gameSystem) gameSystem->mMode = GAME_MODE_ENCYCLOPEDIA;
    if (Screen::game2DMgr) Screen::game2DMgr->setGamePad(&controller);
    auto* zukan = static_cast<ZukanArg*>(arg);
    mode = zukan->list ? 0 : 1;
    areaIndex = zukan->course;
    stopClock(false);
    IllustratedBook::captureSize(kFrameWidth, captureWidth, captureHeight);
    loaderCommand.state.store(DvdThreadCommand::Queued, std::memory_order_release);
    queueJob(worldJob);
}

void ZukanState::cleanup(SingleGameSection*) {
    pc_gx_set_post_allowed(1);
    if (gameSystem) {
        gameSystem->mFlags &= ~kSystemFlagZukan;
        gameSystem->mMode = GAME_MODE_STORY;
    }
    if (TimeMgr* clock = dayClock()) clock->mSpeed = 1.0f;
    if (savedHeap) savedHeap->becomeCurrentHeap();
    if (savedHeap && savedHeap->getFreeSize() != savedFreeSize)
        QUTException::panic(kSingleGS_ZukanSource, __LINE__, "damek\n");
}

void ZukanState::teardown() {
    if (zibbiMgr) zibbiMgr->resetManager(); // its pool lies in the specimen heap
    clearSpecimen();
    ZSGame::ZibSceneMgr::deleteScene();
    delete ZSM::objMgr;
    ZSM::objMgr = nullptr;
    if (worldHeap) releaseWorld();
    debugParms.removeFromParent();
    if (viewerHeap) {
        if (heap2D) heap2D->destroy();
        viewerHeap->destroy();
    }
    heap2D = nullptr;
    viewerHeap = nullptr;
    worldHeap = nullptr;
    specimenHeap = nullptr;
}

// What the world job made leaves its lists and globals before its heap goes.
void ZukanState::releaseWorld() {
    if (section) section->restoreFBTexture();
    if (mapMgr) {
        if (gameSystem) gameSystem->detachObjectMgr(mapMgr);
        mapMgr = nullptr;
    }
    game_farm_mgr_forget();
    // The section made its lights in the world heap.
    if (section && section->mLightMgr) {
        game_light_detach(*section->mLightMgr);
        if (particleMgr && section->mLightMgr && particleMgr->lightSource == game_light_base(*section->mLightMgr))
            particleMgr->setLightSource(nullptr);
        section->mLightMgr = nullptr;
    }
    if (camera) camera->removeFromParent();
    delete camera;
    camera = nullptr;
    dropNode(cameraMgr);
    dropNode(shadowMgr);
    dropNode(rumble);
    if (Graphics* g = sys ? sys->currentGraphics : nullptr) g->clearViewports();
    cellPyramid = nullptr;
    if (naviMgr) naviMgr->resetObjects(); // its two captains lie in the world heap
    delete course;
    course = nullptr;
    treasureIcons = nullptr; // the world heap takes them
    creatureIcons = nullptr;
    delete captureTexture;
    delete halfTexture;
    captureTexture = halfTexture = nullptr;
    if (parms) {
        parms->removeFromParent();
        game_zukan_parms_delete(parms);
    }
    parms = nullptr;
    if (archive) archive->unmount();
    archive = nullptr;
    // The pools and what the kinds loaded for them go with the world heap.
    if (pelletMgr) {
        pelletMgr->resetAll();
        pelletMgr->forgetResourcesIn(*worldHeap);
    }
    worldHeap->destroy();
}

void ZukanState::leave(SingleGameSection* section_) {
    teardown();
    transit(section_, SGS_Select, nullptr);
}

// ---- the frame ----

void ZukanState::exec(SingleGameSection* section_) {
    if (TimeMgr* clock = dayClock()) clock->mSpeed = clock->isDaytime() ? kDaySpeed : kNightSpeed;
    syncScreen();
    switchLists();
    if (!ready) {
        stopClock(true);
        if (Screen::game2DMgr) Screen::game2DMgr->update();
        if (!jobDone()) return;
        if (mode == 0 || mode == 1) {
            if (mode == 0) {
                mode = 2;
                openCreatureList();
            } else {
                mode = 5;
                openTreasureList();
            }
            step = 0;
            timer = delay = 0.0f;
            return;
        }
        ready = true;
        stopClock(false);
        return;
    }
    switch (mode) {
    case 2: updateOpening(section_, 3); break;
    case 3: {
        int entry = -1;
        const int report = Screen::game2DMgr ? Screen::game2DMgr->getZukanEnemySelection(entry) : 0;
        if (loaderBusy() || report != Screen::Game2DZukan::kClosed) {
            updateCreatureView(section_);
        } else {
            leave(section_);
            return;
        }
    } break;
    case 4: updateCreatureLoad(section_); break;
    case 5: updateOpening(section_, 6); break;
    case 6: updateTreasureView(section_); break;
    case 7: updateTreasureLoad(section_); break;
    default: QUTException::panic(kSingleGS_ZukanSource, __LINE__, "Unknown mode : %d \n", mode);
    }
    if (parms) game_zukan_parms_update_colours(parms, sky);
}

void ZukanState::syncScreen() {
    Screen::Game2DMgr* screens = Screen::game2DMgr;
    if (!screens) return;
    const bool creatureInStep = mode == 3 && creatureId < IllustratedBook::kCreatureKindCount && ready &&
                                creatureId == screens->getZukanEnemyCursorEntry();
    const bool treasureInStep = mode == 6 && treasureIndex >= 0 &&
                                treasureIndex < IllustratedBook::getTreasureEntryCount() && ready &&
                                treasureIndex == screens->getZukanItemCursorEntry();
    // The book uncovers the model once it is on screen; it asks again by
    // itself when its cursor moves on.
    if ((debugParms.flags & kHoldSpecimen) || creatureInStep || treasureInStep) screens->setZukanFlag();
}

void ZukanState::switchLists() {
    Screen::Game2DMgr* screens = Screen::game2DMgr;
    if (!screens || screens->isZukanSubActive() || screens->isZukanPanning() || screens->isZukanDetailOpen()) return;
    if (!(pressed() & (kButtonR | kButtonL))) return;
    if ((mode == 3 || mode == 4) && screens->isZukanEnemy()) {
        mode = 5;
        openTreasureList();
    } else if ((mode == 6 || mode == 7) && screens->isZukanItem()) {
        mode = 2;
        openCreatureList();
    } else {
        ZSM::playSystemSe(kSoundRefused);
        return;
    }
    step = 0;
    timer = delay = 0.0f;
    ZSM::playSystemSe(kSoundSwitch);
}

void ZukanState::openCreatureList() {
    Halvick::DispMemberZukanEnemy member;
    member.heap2D = heap2D;
    member.captureTexture = captureTexture;
    member.lastEntry = &lastCreatureEntry;
    member.treasureIcons = treasureIcons;
    member.creatureIcons = creatureIcons;
    if (Screen::game2DMgr) Screen::game2DMgr->openZukanEnemy(member);
}

void ZukanState::openTreasureList() {
    Halvick::DispMemberZukanItem member;
    member.heap2D = heap2D;
    member.captureTexture = captureTexture;
    member.lastEntry = &lastTreasureEntry;
    member.treasureIcons = treasureIcons;
    member.creatureIcons = creatureIcons;
    if (Screen::game2DMgr) Screen::game2DMgr->openZukanItem(member);
}

void ZukanState::runWorld(SingleGameSection* section_) {
    if (section_ && gameSystem) section_->BaseGameSection::doUpdate();
}

void ZukanState::updateOpening(SingleGameSection* section_, int target) {
    if (step == 0 && delay <= timer && !loaderBusy()) {
        step = 1;
    } else if (step == 1) {
        if (target == 3) {
            creatureId = -1;
            queueJob(creatureJob);
        } else if (target == 6) {
            queueJob(treasureJob);
            treasureIndex = -1;
        } else {
            QUTException::panic(kSingleGS_ZukanSource, __LINE__, "Illegal next mode. %d \n", target);
        }
        ready = false;
        timer = 0.0f;
        step = 2;
        return;
    } else if (step == 2 && delay <= timer) {
        timer = delay;
        if (!loaderBusy() && mode != target) mode = target;
    }
    if (ready && step != 1) {
        timer += systemFrameTime();
        runWorld(section_);
    }
}

void ZukanState::throwCarrot() {
    if (!camera) return;
    const Vector3f target = camera->getLookAtTarget();
    const Vector3f eye = camera->mPosition;
    const float a = IllustratedBook::random() * kTwoPi;
    const float d = IllustratedBook::random() * 100.0f;
    const Vector3f aim = target + Vector3f(tableSin(a) * d, 0.0f, tableCos(a) * d);
    Vector3f velocity = (aim - eye) * debugParms.throwScale;
    velocity.y += IllustratedBook::random() * debugParms.throwLiftRandom + debugParms.throwLift;
    const float length = velocity.length();
    const Vector3f dir = length > 0.0f ? velocity * (1.0f / length) : velocity;
    Vector3f start =
        eye + Vector3f(-dir.z * debugParms.carrotSide, debugParms.carrotDrop, dir.x * debugParms.carrotSide);
    if (mapMgr) start.y = std::fmax(start.y, mapMgr->getMinY(start) + 10.0f);
    Zibbi* carrot = newCarrot(start, 0.0f);
    if (!carrot) return;
    carrot->setVelocity(velocity);
    carrot->movieSetFaceDir(IllustratedBook::random() * kTwoPi);
    ZSM::playSystemSe(kSoundThrow);
}

void ZukanState::updateCreatureView(SingleGameSection* section_) {
    Screen::Game2DMgr* screens = Screen::game2DMgr;
    const bool quit = screens && screens->isZukanSubActive();
    const uint32_t presses = pressed();
    if ((presses & kButtonA) && screens && screens->getZukanEnemyCursorEntry() != -1 && !quit) throwCarrot();
    if ((presses & kButtonZ) && !quit) game_zukan_spray_creatures();
    int entry = -1;
    const int report = screens ? screens->getZukanEnemySelection(entry) : 0;
    if (report == Screen::Game2DZukan::kPicked && entry != creatureId && !(debugParms.flags & kHoldSpecimen) &&
        mode == 3) {
        creatureId = entry;
        // A new specimen loads: the book covers its frame until it shows.
        if (screens) screens->resetZukanFlags();
        mode = 4;
        step = 0;
        timer = delay = 0.0f;
    }
    runWorld(section_);
}

void ZukanState::updateTreasureView(SingleGameSection* section_) {
    Screen::Game2DMgr* screens = Screen::game2DMgr;
    int entry = -1;
    const int report = screens ? screens->getZukanItemSelection(entry) : 0;
    if (!loaderBusy() && report == Screen::Game2DZukan::kClosed) {
        leave(section_);
        return;
    }
    if (report == Screen::Game2DZukan::kPicked && entry != treasureIndex && !(debugParms.flags & kHoldSpecimen) &&
        mode == 6) {
        treasureIndex = entry;
        if (screens) screens->resetZukanFlags();
        mode = 7;
        step = 0;
        timer = delay = 0.0f;
    }
    runWorld(section_);
}

void ZukanState::updateCreatureLoad(SingleGameSection* section_) {
    if (step == 0) {
        timer = 0.0f;
        step = 1;
    } else if (step == 1) {
        queueJob(creatureJob);
        timer = 0.0f;
        step = 2;
        return;
    } else if (step == 2 && delay < timer) {
        if (mode == 4) mode = 3;
        timer = delay;
    }
    if (ready) {
        timer += systemFrameTime();
        runWorld(section_);
    }
}

void ZukanState::updateTreasureLoad(SingleGameSection* section_) {
    if (step == 0 && delay < timer) {
        step = 1;
        timer = delay;
    } else if (step == 1) {
        queueJob(treasureJob);
        timer = 0.0f;
        step = 2;
        return;
    } else if (step == 2 && delay < timer) {
        if (mode == 7) mode = 6;
        timer = delay;
    }
    if (ready) {
        timer += systemFrameTime();
        runWorld(section_);
    }
}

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
