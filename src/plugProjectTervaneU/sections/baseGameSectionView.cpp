// The section's player modes (one captain's view or the split view), the
// pads and cameras each mode binds, and the captain switch.
#include "Controller.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/hooks/vr_view.h"
#include "ZSM/ObjCalc.h"
#include "ZSM/SoundSingletons.h"
#include "Game/CameraMgr.h"
#include "Game/ShadowMgr.h"
#include "Game/ZoomCamera.h"
#include "Game/hooks/plugProjectBrasselU.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "Game/GameSystem.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Interaction.h"
#include "Game/Items/ItemBigFountain.h"
#include "Game/Items/ItemHole.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Graphics.h"
#include "QSystem/QUtility/QUTException.h"
#include "System.h"
#include "Viewport.h"
#include "Game/hooks/modes.h"
#include "hooks/coop.h"
#include "hooks/modes.h"
#include "SysShape/hooks/vr_controls.h"

namespace Game {

namespace {

constexpr const char* kBaseGameSectionViewSource = "src/plugProjectTervaneU/baseGameSection";
constexpr int kWemmetLine = 3088;
constexpr int kCameraInfoLines[2] = {3197, 3198};
constexpr int kFirstHandOverFlag = 37;
constexpr int kWemmetStartedFlag = 38;

// The first and the second captain of the pool; null for a free slot.
Navi* captain(int index) {
    if (!naviMgr || !naviMgr->objects || index >= naviMgr->capacity || naviMgr->freeFlags[index]) return nullptr;
    return &naviMgr->objects[index];
}

bool captainLives(int index) {
    Navi* navi = captain(index);
    return navi && navi->isAlive();
}

void bind(Navi* navi, Controller* pad, PlayCamera* camera) {
    if (!navi) return;
    navi->mController = pad;
    navi->mCamera = camera;
}

void release(Navi* navi) {
    if (navi) navi->clearController();
}

// In co-op, outside a cutscene, the mode follows which captains live; both
// down keeps the split view rather than showing a fallen captain alone.
int coopMode() {
    const bool first = captainLives(0);
    const bool second = captainLives(1);
    if (first && !second) return BaseGameSection::kFirstView;
    if (second && !first) return BaseGameSection::kSecondView;
    return BaseGameSection::kSplitView;
}

Camera* viewOf(PlayCamera* camera) { return camera ? game_play_camera_view(camera) : nullptr; }

// The camera taking over starts from the picture on screen.
void takeOverView(PlayCamera* to, PlayCamera* from) {
    Camera* target = viewOf(to);
    Camera* source = viewOf(from);
    if (!target || !source) return;
    *target->getViewMatrix(false) = *source->getViewMatrix(false);
    target->update();
}

// The zoom's viewport is the screen moved up by 80, so the zoomed treasure
// sits above the appraisal window.
constexpr float kZoomLift = 80.0f;

// The viewport on screen for what is placed in "the" view (the current
// viewport) and for the stage's lights.
void showViewport(Graphics* g, GameLightMgr* lights, int index) {
    if (!g || index < 0 || index >= g->viewportCount) return;
    Viewport* shown = g->getViewport(index);
    g->currentViewport = shown;
    if (lights) game_light_set_view(*lights, shown);
}

// The cutscenes' plain actors are placed in the viewport of the captain in
// view.
void lendViewportToMovies(Graphics* g, int view) {
    if (moviePlayer && g && view >= 0 && view < g->viewportCount) moviePlayer->viewport = g->getViewport(view);
}

} // namespace

void BaseGameSection::initViewports(Graphics& g) {
    mSplitter = new HorizonalSplitter(&g);
    mSplitFlag = false;
    mSplitRatio = 1.0f;
    mSplitSpeed = 0.0f;
    mSplitter->split(1.0f);
    for (int i = 0; i < 2; i++) {
        Viewport* viewport = g.getViewport(i);
        viewport->camera = viewOf(mPlayCameras[i]);
        viewport->updateCameraAspect();
        if (shadowMgr) shadowMgr->setViewport(viewport, i);
        if (cameraMgr && viewport->camera) cameraMgr->setViewport(viewport, i);
    }
    if (cameraMgr && mPlayCameras[0] && mPlayCameras[1]) cameraMgr->startCameras(CameraMgr::kFirst);
    mZoomCamera = new ZoomCamera();
    mZoomViewport = new Viewport();
    mZoomViewport->vpNo = 2;
    const pc_render_mode* mode = System::getRenderMode();
    mZoomViewport->setRect(Rectf(0.0f, -kZoomLift, float(mode->fb_width), float(mode->efb_height) - kZoomLift));
    mZoomViewport->camera = mZoomCamera;
    mZoomViewport->updateCameraAspect();
}

void BaseGameSection::setPlayerMode(int requested) {
    // A co-op cutscene shows the view of its own captain.
    const int mode = rules_coop_two_captains() && !rules_coop_cutscene() ? coopMode() : requested;
    release(captain(0));
    release(captain(1));
    switch (mode) {
    case kFirstView:
        mSplitRatio = 1.0f;
        mSplitSpeed = 0.0f;
        if (mSplitter) mSplitter->split(1.0f);
        takeOverView(mPlayCameras[0], mPlayCameras[1]);
        if (cameraMgr) cameraMgr->changePlayerMode(kFirstView, mCameraChangeCallback);
        showViewport(graphics, mLightMgr, 0);
        break;
    case kSecondView:
        mSplitRatio = 0.0f;
        mSplitSpeed = 0.0f;
        if (mSplitter) mSplitter->split(0.0f);
        takeOverView(mPlayCameras[1], mPlayCameras[0]);
        if (cameraMgr) cameraMgr->changePlayerMode(kSecondView, mCameraChangeCallback);
        showViewport(graphics, mLightMgr, 1);
        break;
    case kSplitView:
        mSplitRatio = 0.5f;
        mSplitSpeed = 0.0f;
        if (mSplitter) mSplitter->split(0.5f);
        if (cameraMgr) cameraMgr->changePlayerMode(kSplitView, mCameraChangeCallback);
        break;
    default: break;
    }
    mPlayerMode = uint32_t(mode);
    rules_coop_set_split(mode == kSplitView);
}

// Where the headset and the monitor each show one player's own full view,
// each keeps his: the headset plays the cutscene round its own player, and
// the monitor stays player 2's.
int BaseGameSection::coopViewAlone() const {
    if (!rules_coop_two_captains() || bw_coop_full_screen_viewports()) return -1;
    return mCoopViewPlayer == kFirstView || mCoopViewPlayer == kSecondView ? int(mCoopViewPlayer) : -1;
}

float BaseGameSection::shownSplitRatio() const {
    const int alone = coopViewAlone();
    if (alone < 0) return mSplitRatio;
    return alone == 0 ? 1.0f : 0.0f;
}

// One captain's view fills the screen, current, lit and lent to the
// cutscene's actors, or the section's own views come back. It binds
// nothing: both pads stay with their captains, so each player keeps his
// skip of the cutscene.
void BaseGameSection::refreshCoopView() {
    if (mSplitter) mSplitter->split(shownSplitRatio());
    int shown = coopViewAlone();
    if (shown < 0) shown = mPlayerMode == kFirstView ? 0 : mPlayerMode == kSecondView ? 1 : -1;
    showViewport(graphics, mLightMgr, shown);
    lendViewportToMovies(graphics, shown);
}

namespace {
// The listener choice lives with the sound layer's object scene: outside
// one there is nobody to tell.
void hearFromPlayer(uint8_t player) {
    if (ZSM::ObjCalcBase::getInstance()) ZSM::setSinglePlayerNo(player);
}
} // namespace

// In the two-player modes each player hears from his own captain all the
// time; otherwise the captain in view is the listener and picks the music.
void BaseGameSection::bindFirstView() {
    bind(captain(0), mControllers[0], mPlayCameras[0]);
    release(captain(1));
    lendViewportToMovies(graphics, 0);
    if (gameSystem && gameSystem->isTwoPlayer()) return;
    hearFromPlayer(0);
    ZSM::setMainBgmFirstCaptain();
}

// Outside co-op the first pad drives the second captain.
void BaseGameSection::bindSecondView() {
    release(captain(0));
    bind(captain(1), mControllers[rules_coop_two_captains() ? 1 : 0], mPlayCameras[1]);
    lendViewportToMovies(graphics, 1);
    if (gameSystem && gameSystem->isTwoPlayer()) return;
    hearFromPlayer(1);
    ZSM::setMainBgmSecondCaptain();
}

void BaseGameSection::bindSplitView() {
    bind(captain(0), mControllers[0], mPlayCameras[0]);
    bind(captain(1), mControllers[1], mPlayCameras[1]);
    if (gameSystemMode() == GAME_MODE_STORY) hearFromPlayer(0);
}

void BaseGameSection::setCamController() {
    switch (mPlayerMode) {
    case kFirstView: bindFirstView(); break;
    case kSecondView: bindSecondView(); break;
    case kSplitView: bindSplitView(); break;
    default: break;
    }
    onPlayerModeChanged(int(mPlayerMode));
}

// The first hand-over of a story game shows the second captain's arrival
// once.
void BaseGameSection::onCameraChangeDone(CameraArg*) {
    setCamController();
    if (!gameSystem || !gameSystem->isStoryMode() || !PlayData::hasGlobal()) return;
    PlayData& data = playData();
    if (data.isDemoFlag(kWemmetStartedFlag) || !data.isDemoFlag(kFirstHandOverFlag)) return;
    Navi* second = captain(1);
    if (!second) QUTException::panic(kBaseGameSectionViewSource, kWemmetLine, "wemmet null");
    if (moviePlayer) {
        moviePlayer->focusNavi = second;
        moviePlayer->play(MoviePlayArg("x05_wemmetstart", second->getPosition(), second->getFaceDir()));
    }
    data.setDemoFlag(kWemmetStartedFlag);
}

int BaseGameSection::padIndex(const Controller* pad) const {
    for (int i = 0; i < 2; i++)
        if (pad && pad == mControllers[i]) return i;
    return -1;
}

void BaseGameSection::openHoleMenu(ItemHole::Item* hole, Controller* pad) { openCaveMoreMenu(hole, padIndex(pad)); }

void BaseGameSection::openGeyserMenu(ItemBigFountain::Item* geyser, Controller* pad) {
    openKanketuMenu(geyser, padIndex(pad));
}

// The sound scene hears the stage through both play cameras; its box starts
// empty and the map widens it to the map's bounds.
void BaseGameSection::fillCameraInfo(ZSGame::SceneInfo& info) {
    for (int i = 0; i < 2; i++)
        if (!mPlayCameras[i]) QUTException::panic(kBaseGameSectionViewSource, kCameraInfoLines[i], "Z2Assert");
    info.cameraCount = 2;
    for (int i = 0; i < 2; i++) {
        LookAtCamera* view = game_play_camera_view(mPlayCameras[i]);
        if (!view) continue;
        info.cameraFirst[i] = view->getListenerPosition();
        info.cameraFirstAgain[i] = view->getListenerPosition();
        info.cameraSecond[i] = view->getListenerMatrix();
    }
    BoundBox box;
    if (mapMgr) mapMgr->getBoundBox(box);
    const float lo[3] = {box.min.x, box.min.y, box.min.z};
    const float hi[3] = {box.max.x, box.max.y, box.max.z};
    for (int axis = 0; axis < 3; axis++) {
        info.boxMin[axis] = lo[axis];
        info.boxMax[axis] = hi[axis];
    }
}

// Both play cameras become the audio library's listeners as soon as they
// exist, so the sounds of the set-up are measured from the view the player
// sees before the stage's sound scene hands the same cameras over; a
// cutscene's sound takes listener 0 for its camera and gives the scene's
// back as it ends.
void BaseGameSection::hearThroughPlayCameras() {
    if (!mPlayCameras[0] || !mPlayCameras[1]) return;
    ZSGame::SceneInfo info;
    fillCameraInfo(info);
    info.setCamInfo();
}

void BaseGameSection::changeNavi(int index) {
    setPlayerMode(index);
    setCamController();
}

// A stored health of nothing is a play data never told one (a fresh reset):
// the captain keeps his own rather than standing up with none.
void BaseGameSection::setupNavisForDay() {
    PlayData& data = playData();
    for (int i = 0; i < 2; i++) {
        Navi* navi = captain(i);
        if (!navi || (data.mKestorDown & (1 << i)) || !(data.mKestorDownPos[i] > 0.0f)) continue;
        navi->health = data.mKestorDownPos[i];
    }
    if (data.mKestorDown & 3) return;
    if (rules_coop_two_captains() || (gameSystem && gameSystem->isTwoPlayer())) return;
    Navi* first = captain(0);
    Navi* second = captain(1);
    if (!first || !second) return;
    InteractFue follow(first, false, true);
    second->stimulate(follow);
}

// The split view has no other captain to switch to; the derived section
// still hears of the request.
void BaseGameSection::togglePlayer() {
    const bool switches = mPlayerMode == kFirstView || mPlayerMode == kSecondView;
    if (mPlayerMode == kFirstView)
        setPlayerMode(kSecondView);
    else if (mPlayerMode == kSecondView)
        setPlayerMode(kFirstView);
    // The headset cuts to black and fades in on the other captain.
    if (switches) bw_view_captain_switch();
    onTogglePlayer();
    // The headset shows the other captain at once, without the hand-over.
    if (bw_play_in_play()) setCamController();
}

void BaseGameSection::updateSplitter() {
    const bool cutsceneIdle = !moviePlayer || !moviePlayer->isPlaying();
    if (mSplitSpeed == 0.0f && cutsceneIdle && gameSystem && (gameSystem->mFlags & GAMESYS_ACTIVE_PLAY)) return;
    const float ratio = mSplitRatio + mSplitSpeed * (sys ? sys->deltaTime : 0.0f);
    switch (mPlayerMode) {
    case kSplitView:
        if (ratio <= 0.5f) {
            mSplitRatio = 0.5f;
            mSplitSpeed = 0.0f;
            mSplitFlag = true;
            setCamController();
        } else {
            mSplitRatio = ratio;
        }
        break;
    case kSecondView:
        if (ratio <= 0.0f) {
            mSplitRatio = 0.0f;
            mSplitSpeed = 0.0f;
            setCamController();
        } else {
            mSplitRatio = ratio;
        }
        break;
    case kFirstView:
        if (ratio >= 1.0f) {
            mSplitRatio = 1.0f;
            mSplitSpeed = 0.0f;
            mSplitFlag = false;
            setCamController();
        } else {
            mSplitRatio = ratio;
        }
        break;
    default: break;
    }
    if (mSplitter) mSplitter->split(shownSplitRatio());
}

} // namespace Game
