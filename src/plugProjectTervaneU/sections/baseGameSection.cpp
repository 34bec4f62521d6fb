#include "Game/Zibbi/AIConstants.h"
#include "Game/DynParticle.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/Navi/NaviMgr.h"

#include <cstdio>
#include <cstdlib>

#include "Controller.h"
#include "Game/GameMessage.h"
#include "Game/hooks/coop.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "Game/hooks/vr_render.h"
#include "Game/GameSystem.h"
#include "Game/Generator.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Movie/movieInterp.h"
#include "Game/Items/ItemTreasure.h"
#include "Game/Items/LockableItems.h"
#include "Game/Map/PlatMgr.h"
#include "Game/CameraMgr.h"
#include "Game/RumbleMgr.h"
#include "Game/ShadowMgr.h"
#include "Game/Items/itemMgr.h"
#include "Graphics.h"
#include "ParticleMgr.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/QFramework/QFWDisplay.h"
#include "QSystem/QKernel/QKRDvdRipper.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTFader.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Screen/Game2DMgr.h"
#include "SysShape/Model.h"
#include "System.h"
#include "Viewport.h"
#include "Wipe.h"
#include "hooks/game2d.h"
#include "pc_port/gx/gx.h"
#include "pc_port/host/pc_vi.h"
#include "pc_port/present/efb_copy.h"

namespace Game {

IDelegate1<CameraArg*>* cameraChangeCallback = nullptr;
IDelegate1<Vector3f&>* firstNaviCallback = nullptr;

namespace {

constexpr const char* kWaterPicture = "user/Tervane/mizu.bti";
constexpr uint32_t kFbTextureFormat = 4; // 16-bit RGB 5-6-5
constexpr int kInGameFrameRate = 2;      // two retraces a frame
constexpr int kFlatFrameRate = 1;
constexpr int kLoadWaitRetraces = 480;

// The still water picture, its image inside the file it came in; none when
// the file is missing or its image does not fit it, so that the water keeps
// the picture its model was loaded with.
QUTTexture* loadWaterPicture() {
    uint32_t size = 0;
    void* file = QKRDvdRipper::loadToMainRAM(kWaterPicture, nullptr, 1, 0, nullptr, 1, 0, nullptr, &size);
    if (!file) return nullptr;
    auto* texture = new QUTTexture();
    if (!texture->storeImage(static_cast<const QUTImageHeader*>(file), size, 0)) {
        std::printf("[Section] %s refused: its image does not fit the file; the water keeps its own picture\n",
                    kWaterPicture);
        delete texture;
        return nullptr;
    }
    // The image is the file's, which lives with the section's heap.
    texture->keepOwnershipFlags(QUTTexture::kOwnsPalette);
    return texture;
}

[[noreturn]] void unusedReached(const char* signature) {
    std::fprintf(stderr, "[PC Port] unimplemented (unused in original) function reached: %s\n", signature);
    std::fflush(stderr);
    std::abort();
}

// The start callback the cutscene requests carry: the derived section's
// start hook without a configuration.
struct MovieStartHook final : IDelegate {
    explicit MovieStartHook(BaseGameSection* section_) : section(section_) {}
    void invoke() override { section->onMovieStart(nullptr, 0, 0); }
    BaseGameSection* section;
};

} // namespace

BaseGameSection::BaseGameSection() { ItemMgr::clearGlobalPointers(); }

BaseGameSection::BaseGameSection(QKRHeap* heap_) : BaseHIOSection(heap_) {
    mFbCaptureFlags = 0;
    setDisplay(QFWDisplay::createManager(nullptr, heap, 2, false), kFlatFrameRate);
    mMapMode = 2;
    mZoomTarget = nullptr;
    mZoomCamera = nullptr;
    mCameraChangeCallback = new Delegate1<BaseGameSection, CameraArg*>(this, &BaseGameSection::onCameraChangeDone);
    cameraChangeCallback = mCameraChangeCallback;
    clearWorldPointers();
    mBlackFader = new BlackFader();
    mWipeInFader = new WipeInFader();
    mWipeOutFader = new WipeOutFader();
    mWipeOutInFader = new WipeOutInFader();
}

void BaseGameSection::clearWorldPointers() {
    mSplitBlendCamera = nullptr;
    mSplitBlending = false;
    mLightMgr = nullptr;
    mSplitter = nullptr;
    mExtraCaptureTexture = nullptr;
    mFbCaptureX = mFbCaptureY = 0;
    mFloatHeap = nullptr;
    mHeapBeforeFloat = nullptr;
    mFbTexture = nullptr;
    mSavedFbTexture = nullptr;
    shadowMgr = nullptr;
}

BaseGameSection::~BaseGameSection() {
    if (mServicesBefore && &sectionFrameLoopServices() == &mFrameServices) sectionSetFrameLoopServices(mServicesBefore);
    if (cameraChangeCallback == mCameraChangeCallback) cameraChangeCallback = nullptr;
    ItemMgr::clearGlobalPointers();
    closeZoomScreens();
    // A stage never cleared leaves its lists to its heap: only the pointer goes.
    if (mLockableItems && lockableItems == mLockableItems) lockableItems = nullptr;
    if (!heap) return;
    endSoundScene();
    TParticle2dMgr::deleteInstance();
    if (particleMgr) particleMgr->removeFromParent();
    if (particleMgr) particleMgr->deleteZbkEffectMgr();
    ParticleMgr::deleteInstance();
    forgetFixManagers();
    // A section left in the middle of a stage (a speedrun's reset) never
    // cleared it: the cache must not keep the stage's generators, nor the
    // generators' kind registry point into the stage's heap (the new-game
    // screen's catalog reads before any stage makes another).
    releaseCachedGenerators();
    GenObjectFactory::clear();
    // Nor its sound managers: the next section's stage starts by making its
    // own and stops if one still stands (a reset held in play did that).
    if (mFloatHeap) deleteStageSoundManagers();
    // The rest lived in the section's heap, which the game flow destroys;
    // the game system's particle manager and constants went with it, so the
    // next section's start must not free them again.
    if (gameSystem && gameSystem->mSection == this) {
        dynParticleMgr = nullptr;
        aiConstants = nullptr;
        gameSystem = nullptr;
    }
    moviePlayer = nullptr;
    Screen::game2DMgr = nullptr;
}

// ---- start ----

void BaseGameSection::emptyFrame() {
    sys->beginFrame();
    sys->beginRender();
    Q3DSys::initDrawState();
    GXSetViewport(0.0f, 0.0f, 608.0f, 480.0f, 0.0f, 1.0f);
    GXSetScissor(0, 16, 608, 448);
    graphics->orthoGraph.setPort();
    if (fader) fader->draw();
    sys->endRender();
}

void BaseGameSection::createGameSystem() {
    auto* made = new GameSystem(this);
    gameSystem = made;
    made->startup();
}

// A frame may take up to eight seconds of retraces while the game starts
// loading; the watchdog halts one that takes longer.
void BaseGameSection::init() {
    mFbCaptureFlags = 0;
    mZoomTarget = nullptr;
    sys->setCpuLockCount(kLoadWaitRetraces);
    emptyFrame();
    Delegate<BaseGameSection> job(this, &BaseGameSection::createGameSystem);
    sys->queueDvdThreadCommand(&mLoadCommand, &job);
    sys->endFrame();
    // The job's objects are read only once it reports done.
    for (;;) {
        emptyFrame();
        if (sys->isLoadJobDone(&mLoadCommand)) break;
        sys->endFrame();
    }
    initHIO(nullptr);
    new MoviePlayer();
    mMovieDoneCallback =
        new Delegate3<BaseGameSection, MovieConfig*, uint32_t, uint32_t>(this, &BaseGameSection::onMovieDoneCallback);
    mMovieStartCallback = new MovieStartHook(this);
    mTreasureLightMgr = new TreasureLight::Mgr();
    System::setFrameRate(kInGameFrameRate);
    initDrawBuffers();
    mapMgr = nullptr;
    Screen::game2DMgr = new Screen::Game2DMgr();
    game2d_create();
    mFbCaptureX = mFbCaptureY = 0;
    onInit();
    mZoomState = 0;
    installFrameServices();
}

namespace {
int movieStateNow() { return moviePlayer ? moviePlayer->mState : -1; }
} // namespace

// A frame drawn without an update enters the world again once per new 3D
// pass, so the next one never draws empty buffers. While a movie runs the
// loop holds the frames between ticks: they show the kept frame or, blended
// by the cutscene interpolation, the way between the last two ticks.
void BaseGameSection::installFrameServices() {
    mServicesBefore = &sectionFrameLoopServices();
    mFrameServices = *mServicesBefore;
    mFrameServices.heldFrame = &BaseGameSection::entryCurrentIfNewFrame;
    mFrameServices.movieState = movieStateNow;
    mFrameServices.keepFrame = pc_gx_keep_frame;
    mFrameServices.showKeptFrame = pc_gx_show_kept_frame;
    mFrameServices.interpolate = interpolateMovieFrame;
    mFrameServices.interpolationHeldDraw = restoreMovieFrameAll;
    mFrameServices.interpolationTickDraw = finishMovieFrame;
    mFrameServices.recordBegin = beginMovieRecording;
    mFrameServices.recordEnd = captureMovieTick;
    mFrameServices.plainFrame = resetMovieInterpolation;
    sectionSetFrameLoopServices(&mFrameServices);
}

void BaseGameSection::startSyncLoad(IDelegate* job, bool quiet) {
    sys->queueDvdThreadCommand(&mLoadCommand, job);
    waitSyncLoad(quiet);
}

// Without a loader thread (a tool, a test) the job is the caller's own
// step and runs at once.
int BaseGameSection::getCurrentNaviIndex() {
    Navi* active = naviMgr ? naviMgr->getActiveNavi() : nullptr;
    return active ? active->mIndex : 0;
}

bool BaseGameSection::queueLoadJob(IDelegate* job) {
    if (sys && sys->dvdThread) {
        sys->queueDvdThreadCommand(&mLoadCommand, job);
        return true;
    }
    job->invoke();
    return false;
}

void BaseGameSection::waitSyncLoad(bool quiet) {
    sys->endFrame();
    if (!quiet && gameSystem) gameSystem->setPause(true, "waitSyncLoad", 3);
    for (;;) {
        emptyFrame();
        if (sys->isLoadJobDone(&mLoadCommand)) break;
        sys->endFrame();
    }
    if (!quiet && gameSystem) gameSystem->setPause(false, "waitSyncLoad", 3);
}

// ---- the frame ----

void BaseGameSection::drawInit(Graphics&, int mode) {
    if (mode == 2) onHalt();
}

bool BaseGameSection::requestExitAndWait() {
    exitAndWait = 1;
    return true;
}

bool BaseGameSection::doUpdate() {
    refillLockables();
    if (gameSystem) gameSystem->update();
    checkCoopSplit();
    if (Screen::game2DMgr) Screen::game2DMgr->update();
    // The map's own frame: its water boxes step and its textures animate.
    if (mapMgr) mapMgr->frameReset();
    // Each frame's floor contacts on the moving platforms count from zero.
    if (platMgr) platMgr->resetContacts();
    doAnimation();
    doEntry();
    updateWorldPhases();
    simulate();
    updateParticles();
    onUpdate();
    updateMoviePlayer();
    return running != 0;
}

// Before the captains' update looks for lock-on targets: what was born or
// died since the last frame is in the lists.
void BaseGameSection::refillLockables() {
    if (mLockableItems && lockableItems == mLockableItems) refillLockableItems(*mLockableItems);
}

// The managers that follow the world's entries, then each shown view: the
// update's view calculation is the buffered pass (each viewport's draw makes
// the immediate one).
void BaseGameSection::updateWorldPhases() {
    if (RumbleMgr* rumble = RumbleMgr::current()) rumble->update();
    if (shadowMgr) shadowMgr->update();
    game_stage_overlays_update();
    if (mLightMgr) game_light_update(*mLightMgr);
    SysShape::Model::setViewCalcPassBuffered();
    if (graphics) {
        for (int i = 0; i < graphics->viewportCount; i++) {
            Viewport* viewport = graphics->getViewport(i);
            if (!viewport || !viewport->isVisible()) continue;
            viewport->setViewMatrix(false);
            doSetView(viewport->vpNo);
            doViewCalc();
        }
    }
}

void BaseGameSection::simulate() {
    if (!gameSystem || gameSystem->isFullyPaused()) return;
    gameSystem->resolveCreatureCollisions();
    gameSystem->doSimulation(sys->deltaTime);
}

// The world's particles stand still while the game is paused or its effects
// are; the screen's own keep moving.
void BaseGameSection::updateParticles() {
    const bool stopped = gameSystem && (gameSystem->mEffectPause || gameSystem->isFullyPaused());
    if (particleMgr && !stopped) particleMgr->update();
    if (particle2dMgr) particle2dMgr->update();
}

void BaseGameSection::updateMoviePlayer() {
    if (!moviePlayer || (gameSystem && gameSystem->mMenuPause)) return;
    moviePlayer->update(mControllers[0], twoPlayers() ? mControllers[1] : nullptr);
}

// The cameras move in the draw half, so what is drawn is this frame's view;
// fully paused, the pads may not turn them. A frame the cutscene
// interpolation set up between two ticks keeps its blended camera: the
// interpolation's own finish moves the cameras on.
void BaseGameSection::updateCameras() {
    if (!cameraMgr || movieFrameApplied()) return;
    const bool paused = gameSystem && gameSystem->isFullyPaused();
    if (paused) cameraMgr->controlOff(CameraMgr::kBoth);
    cameraMgr->update();
    if (paused) cameraMgr->controlOn(CameraMgr::kBoth);
}

void BaseGameSection::doDraw(Graphics& g) {
    updateCameras();
    updateCoopMergedCamera();
    draw3D(g);
    bw_render_section_3d_done();
    onDraw3DDone(g);
    if (moviePlayer) moviePlayer->draw(g);
    draw2D(g);
    if (mZoomTarget) drawZoom(g);
    if (Screen::game2DMgr) Screen::game2DMgr->drawKantei(g);
    bw_coop_draw_view_hud(this, &g);
}

// ---- never called ----

int BaseGameSection::getNumWindows() { unusedReached("int Game::BaseGameSection::getNumWindows()"); }
int BaseGameSection::getActivePlayerID() { unusedReached("int Game::BaseGameSection::getActivePlayerID()"); }
bool BaseGameSection::isAllocHalt() { unusedReached("bool Game::BaseGameSection::isAllocHalt()"); }

// ---- the stage's items and the fixed graphics ----

void BaseGameSection::setupItemManagers() {
    if (sys) sys->heapStatusStart("itemMgr", nullptr);
    itemMgr = new ItemMgr;
    const int kinds = useAllItemManagers() ? ItemMgr::kAllKinds
                      : gameSystemInCave() ? ItemMgr::kCaveKinds
                                           : ItemMgr::kSurfaceKinds;
    itemMgr->createManagers(kinds);
    if (sys) sys->heapStatusEnd("itemMgr");
    if (gameSystem) gameSystem->addObjectMgr(itemMgr);
    itemMgr->setupDependencies();
}

void BaseGameSection::completeItemManagers() {
    if (itemMgr) itemMgr->onCreateComplete();
}

void BaseGameSection::releaseItemManagers() {
    ItemMgr::clearGlobalPointers();
    if (itemMgr && gameSystem) gameSystem->detachObjectMgr(itemMgr);
    itemMgr = nullptr;
}

void BaseGameSection::setupFixMemory() {
    mWaterTexture = loadWaterPicture();
    const pc_render_mode* mode = System::getRenderMode();
    mFbTexture = new QUTTexture(mode->fb_width / 2, mode->efb_height / 2, kFbTextureFormat);
    if (gameSystem) gameSystem->mFrameBufferTexture = mFbTexture;
    setupFixParticles();
    setupFixManagers();
}

void sendToCurrentSection(GameMessage& message) {
    if (gameSystem && gameSystem->mSection) gameSystem->mSection->sendMessage(message);
}

} // namespace Game
