#include "Game/Movie/MoviePlayer.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Camera.h"
#include "Controller.h"
#include "FrameTiming.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/CameraMgr.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemGate.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MovieObjects.h"
#include "Game/Movie/MovieSoundCreator.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletState.h"
#include "Game/Z2QST/ObjectCamera.h"
#include "Graphics.h"
#include "Game/hooks/modes.h"
#include "Game/hooks/plugProjectBrasselU.h"
#include "Game/hooks/vr_view.h"
#include "LoadResource.h"
#include "ParticleMgr.h"
#include "QSystem/QParticle/QPAResource.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRSolidHeap.h"
#include "QSystem/QStudio/QSTAudioBasic.h"
#include "QSystem/QStudio/QSTControl.h"
#include "QSystem/QStudio/QSTMessage.h"
#include "QSystem/QStudio/QSTParticle.h"
#include "QSystem/QStudio/QSTStage.h"
#include "QSystem/QUtility/QUTException.h"
#include "Screen/Game2DMgr.h"
#include "DvdThread.h"
#include "System.h"
#include "Z2QME/Mgr.h"
#include "Z2QME/messageSequence.h"
#include "Z2QME/movieMessage.h"
#include "ZSSystem/SysIF.h"
#include "Game/hooks/settings.h"
#include "hooks/modes.h"
#include "hooks/vr_view.h"
#include "hooks/sound.h"

namespace Game {

MoviePlayer* moviePlayer = nullptr;

namespace {
constexpr const char* kMoviePlayerSourceFile = "plugProjectTervaneU/moviePlayer";

// A, B, X, Y, Z, R and L: one of them held keeps a skip from arming.
constexpr uint32_t kSkipButtons = 0xF70;
constexpr uint32_t kStartButton = 0x1000;
constexpr float kFadeOutSeconds = 0.5f;
constexpr float kEndingSeconds = 2.0f;
// The ending waits this long before it hands everything back; a skip over
// a black screen starts there.
constexpr float kEndingHandBack = 1.1f;
constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kFollowDistance = 10.0f;
// A script that never ends must not hang the skip's run to its end.
constexpr int kRunOutFrameCap = 30 * 3600;
constexpr int kStopFadeFrames = 30;
constexpr const char* kDayResults = "s02_dayend_result";
constexpr const char* kCoopSkipped = "x05_wemmetstart";
constexpr const char* kGateMovie = "g18_find_gate";
// The story log's events (the headset's skip rules keep the record).
enum class CutsceneEvent { Start = 0, Skipped = 1, Ended = 2, Queued = 3 };
void logCutscene(CutsceneEvent event, const char* folder, uint32_t frame) {
    bw_view_log_cutscene(int(event), folder, frame);
}

// The movie's globals: cleared by stop and reset.
struct MoviePlayerGlobals {
    bool deferredSkip = false;
    bool pendingFadeIn = false;
    float fadeInTimer = 0.0f;
    // Co-op story play leaves out the second captain's arrival: it is
    // skipped at its first tick.
    bool coopSkip = false;
    bool cameraLinkLogged = false;
    // The records of requested scenes the list lacks, taken in turn: the
    // end callback of one may ask for the next before it is done with the
    // one it was handed.
    MovieConfig unlisted[2];
    int lastUnlisted = 0;
};
MoviePlayerGlobals gMovie;

float frameTime() { return sys ? sys->deltaTime : System::getNominalFrameTime(); }

// Player camera `index`'s view, or none.
Camera* playerCamera(int index) {
    PlayCamera* camera = cameraMgr ? cameraMgr->mCameraObjList[index] : nullptr;
    return camera ? game_play_camera_view(camera) : nullptr;
}

bool holdsSkipButton(const Controller* pad) { return pad && (pad->getButton() & kSkipButtons); }

void setPause(bool on, const char* reason, int countdown) {
    if (gameSystem) gameSystem->setPause(on, reason, countdown);
}

// The movie's fade-in: slow from black, else from white.
void startMovieFadeIn(const MovieConfig& movie) {
    if (!gameSystem) return;
    if ((movie.fadeFlags & MovieConfig::kFadeInMask) == MovieConfig::kFadeInSlow) {
        gameSystem->startFadein(kFadeOutSeconds);
    } else {
        gameSystem->startFadewhite();
    }
}

} // namespace

MoviePlayArg::MoviePlayArg(const char* name_, const Vector3f& origin_, float angle_)
    : name(name_), origin(origin_), angle(angle_) {
    if (gameSystem && gameSystem->mSection) endCallback = gameSystem->mSection->mMovieDoneCallback;
}

// The heap's end deletes the movie's objects as it empties it; without its
// disposer (no heap, or none made) they go first, the old way.
void MoviePlayer::emptyHeap() {
    if (!mHeapEnd) endHeapObjects();
    if (!heap) return;
    if (mHeapEnd) mHeapEnd->player = this;
    heap->freeAll();
    mHeapEnd = nullptr;
    const uint32_t now = heap->getTotalFreeSize();
    if (now != heapFreeAtCreate)
        QUTException::panic(kMoviePlayerSourceFile, 1339, "curr=%d init=%d free invalid\n", int(now),
                            int(heapFreeAtCreate));
}

int MoviePlayer::play(const MoviePlayArg& arg) {
    // The caller's name may be a formatted one on its stack.
    std::snprintf(mLastName, sizeof mLastName, "%s", arg.name ? arg.name : "");
    mLastRequest = mLastName;
    mLastOrigin = arg.origin;
    mLastAngle = arg.angle;
    mLastFollow = arg.followTarget;
    mLastStartCallback = arg.startCallback;
    ++mRequests;
    mLastCourse = arg.course;
    std::snprintf(mLastObjectName, sizeof mLastObjectName, "%s", arg.objectName ? arg.objectName : "");
    mLastMessageId = arg.messageId;
    mLastUserValue = arg.callbackValue;
    // The camera a request names is the one the movie drives.
    if (arg.camera) focusCamera = arg.camera;
    mLastMusic = arg.music;
    mLastCamera = arg.camera;
    if (mLogged == kLogSize) {
        for (int i = 1; i < kLogSize; ++i) std::memcpy(mLog[i - 1], mLog[i], sizeof mLog[i]);
        --mLogged;
    }
    std::snprintf(mLog[mLogged++], sizeof mLog[0], "%s", mLastName);
    MovieConfig* movie = movieList && arg.name ? movieList->findConfig(arg.name, arg.courseName) : nullptr;
    if (movie) return start(movie, arg, false);
    // A request behind a playing movie waits even when the list lacks it;
    // it ends at once on its turn.
    if (isPlaying()) return start(nullptr, arg, false);
    // A scene the list lacks still ends as a played one does: its caller
    // waits on its end callback, and the screen on its fade-in.
    start(unlistedScene(mLastName), arg, false);
    return kNotInList;
}

MovieConfig* MoviePlayer::unlistedScene(const char* name) {
    gMovie.lastUnlisted ^= 1;
    MovieConfig& scene = gMovie.unlisted[gMovie.lastUnlisted];
    scene.setFolder(name);
    // Nothing to show: no fade-out before it, no black while it loads.
    scene.fadeFlags = 0;
    return &scene;
}

namespace {
bool isUnlisted(const MovieConfig* movie) { return movie == &gMovie.unlisted[0] || movie == &gMovie.unlisted[1]; }
} // namespace

// Whatever keeps a scene from playing, it starts and ends at once, as a
// skipped one: the player is never left waiting on it.
void MoviePlayer::refuseScene(const char* why) {
    std::fprintf(stderr, "[MoviePlayer] %s: %s, the cutscene ends at once\n", config->folder, why);
    cannotPlay = true;
}

namespace {
bool aliveNavi(Creature* creature) { return creature && creature->isNavi() && creature->isAlive(); }
} // namespace

// With co-op's two captains in play the cutscene is about one of them: the
// creature it shows when that is a living captain, else the captain it is
// about, else any living one.
Navi* MoviePlayer::coopCutsceneCaptain() const {
    if (aliveNavi(focusCreature)) return static_cast<Navi*>(focusCreature);
    if (aliveNavi(focusNavi)) return focusNavi;
    return naviMgr ? naviMgr->getAliveNavi() : nullptr;
}

namespace {
// The section's co-op view shows `player` (a captain alone, or both): only
// which camera the screen shows changes, never whose pad is whose.
void showCoopView(uint32_t player) {
    BaseGameSection* section = gameSystem ? gameSystem->mSection : nullptr;
    if (!section || section->coopViewPlayer() == player) return;
    section->setCoopViewPlayer(player);
    section->refreshCoopView();
}
} // namespace

// Co-op's views wait for the cutscene of one of its captains, and the screen
// shows that captain's view alone while it plays.
void MoviePlayer::takeCoopView() {
    if (!rules_coop_two_captains()) return;
    Navi* captain = coopCutsceneCaptain();
    if (!captain || (captain->mIndex != 0 && captain->mIndex != 1)) return;
    rules_coop_set_cutscene(true);
    showCoopView(uint32_t(captain->mIndex));
}

// Both views come back after co-op's cutscene.
void MoviePlayer::giveBackCoopView() {
    if (rules_coop_two_captains()) showCoopView(BaseGameSection::kSplitView);
}

int MoviePlayer::start(MovieConfig* movie, const MoviePlayArg& arg, bool fromQueue) {
    if (isPlaying()) {
        if (mQueued >= kQueueSize)
            QUTException::panic(kMoviePlayerSourceFile, 560, "******* ★キューにはいりきらんよ～！！\n");
        Queued& q = mQueue[mQueued++];
        std::snprintf(q.name, sizeof q.name, "%s", arg.name ? arg.name : "");
        q.origin = arg.origin;
        q.angle = arg.angle;
        q.startCallback = arg.startCallback;
        q.config = movie;
        q.arg = arg;
        q.arg.name = q.name;
        q.focusNavi = focusNavi;
        q.focusCreature = focusCreature;
        q.focusCamera = focusCamera;
        logCutscene(CutsceneEvent::Queued, movie ? movie->folder : q.name, 0);
        return kQueued;
    }
    if (Screen::game2DMgr) Screen::game2DMgr->startFinalFloorMovie();
    takeCoopView();
    activeNavi = focusNavi;
    activeCamera = focusCamera;
    if (cameraMgr) cameraMgr->controlOff(CameraMgr::kBoth);
    config = movie;
    // Each movie counts its own frames: one the disc lacks ends without a
    // tick, and its end must not report the frames of the movie before it.
    frameCount = 0;
    gMovie.deferredSkip = false;
    gMovie.pendingFadeIn = false;
    logCutscene(CutsceneEvent::Start, movie->folder, 0);
    callbackValue = arg.callbackValue;
    pauseWasSet = gameSystem && gameSystem->setPause(true, "moviePl:play", 3);
    followTarget = nullptr;
    if (movie->originMode & MovieConfig::kOriginKeepPrevious) {
        // The origin of the movie before.
    } else if (movie->originMode & (MovieConfig::kOriginFromRequest | MovieConfig::kOriginFromRequestOpenFacing)) {
        origin = arg.origin;
        originAngle = arg.angle * kRadiansToDegrees;
        if (movie->originMode & MovieConfig::kOriginFromRequestOpenFacing) {
            if (!mapMgr) QUTException::panic(kMoviePlayerSourceFile, 609, "The Bikkuri\n");
            originAngle = mapMgr->findOpenDirection(origin, 250.0f, 0.436332f) * kRadiansToDegrees;
        }
    } else if (movie->originMode & MovieConfig::kOriginFollowRequest) {
        origin = arg.origin;
        originAngle = arg.angle * kRadiansToDegrees;
        followTarget = arg.followTarget;
    } else {
        origin = movie->position;
        originAngle = movie->angle;
    }
    mFlags = (mFlags & ~kArmed) | kCutscene;
    mPlayFlags &= ~kSkipping;
    endCallback = arg.endCallback;
    startCallback = arg.startCallback;
    soundValue = arg.soundValue;
    soundValue2 = arg.soundValue2;
    if (fromQueue || !(movie->fadeFlags & MovieConfig::kFadeOutBeforeLoad)) {
        // A scene Skip All takes is never seen: black at once.
        if (bw_view_skip_all_applies(movie->folder) && gameSystem) gameSystem->startFadeblack();
        queueLoad();
        mState = kStateLoading;
        timer = 0.0f;
        return kStarted;
    }
    // The base wipe never reports itself finished: always a fade-out.
    if (gameSystem) gameSystem->startFadeout(kFadeOutSeconds);
    timer = kFadeOutSeconds;
    mState = kStateFadeOut;
    return kStarted;
}

void MoviePlayer::loadResource() {
    if (isUnlisted(config)) {
        refuseScene("not in the movie list");
        return;
    }
    MovieHeapScope scope(heap);
    char path[128];
    std::snprintf(path, sizeof path, "/user/Dorrit/movie/%s/demo.szs", config->folder);
    LoadResource::Node* node = nullptr;
    if (LoadResource::mgr) {
        LoadResource::Arg arg(path);
        node = LoadResource::mgr->mountArchive(arg);
    }
    QKRArchive* archive = node ? node->archive : nullptr;
    movieArchive = archive;
    movieNode = node;
    // A disc without the movie still runs the game's course: the cutscene
    // starts and ends at once, as after a skip.
    char why[160];
    if (!archive) {
        std::snprintf(why, sizeof why, "no %s", path);
        refuseScene(why);
        return;
    }
    scriptData = archive->getResource("demo.stb");
    if (!scriptData) {
        std::snprintf(why, sizeof why, "no demo.stb in %s", path);
        refuseScene(why);
        return;
    }
    scriptSize = uint32_t(archive->getResSize(scriptData));
    // The movie's own effects, as the particle manager's movie group.
    if (void* effects = archive->getResource("efx.jpc")) {
        particleResources = new QPAResourceManager(effects, uint32_t(archive->getResSize(effects)), heap);
        if (particleMgr) particleMgr->setCutsceneResource(particleResources);
    }
    if (!loadEngine()) {
        std::snprintf(why, sizeof why, "the demo.stb of %s does not parse", path);
        refuseScene(why);
    }
}

bool MoviePlayer::update(Controller* pad1, Controller* pad2) {
    ++mUpdates;
    mLastPads[0] = pad1;
    mLastPads[1] = pad2;
    switch (mState) {
    case kStateFadeOut:
        if (timer <= 0.0f) {
            queueLoad();
            mState = kStateLoading;
            if (gameSystem) gameSystem->startFadeblack();
            return true;
        }
        timer -= frameTime();
        if (timer <= 0.0f && gameSystem) gameSystem->startFadeblack();
        return true;
    case kStateLoading: updateLoading(); return true;
    case kStateWarmUp1:
    case kStateWarmUp2:
    case kStatePlaying:
        if (mState != kStatePlaying) ++mState;
        playStep(pad1, pad2);
        return (mFlags & kCutscene) != 0;
    case kStateEnding: updateEnding(pad1, pad2); return true;
    default: return false;
    }
}

void MoviePlayer::updateLoading() {
    if (timer > 0.0f) timer -= frameTime();
    if (!loadDone() || timer > 0.0f) return;
    if (mObjectSystem && !cannotPlay) {
        MovieHeapScope scope(heap);
        setupCamera();
    }
    beginMovie();
}

// The script's camera drives the focus camera. While co-op shows one
// captain's view alone it drives that captain's player camera instead of
// none or of the other captain's (a fallen captain's scene names his own):
// the script's picture is the same through either, and only the one on
// screen shows it. Otherwise, with none named, the active captain's.
Camera* MoviePlayer::cutsceneCamera() const {
    if (!cameraMgr) return focusCamera;
    const BaseGameSection* section = gameSystem ? gameSystem->mSection : nullptr;
    const int alone = section ? section->coopViewAlone() : -1;
    const bool namedPlayerCamera = focusCamera && (focusCamera == playerCamera(0) || focusCamera == playerCamera(1));
    if (alone >= 0 && alone < CameraMgr::kCameras && (!focusCamera || namedPlayerCamera)) return playerCamera(alone);
    if (focusCamera) return focusCamera;
    Navi* navi = naviMgr ? naviMgr->getActiveNavi() : nullptr;
    const int index = navi ? navi->mIndex : -1;
    return index >= 0 && index < CameraMgr::kCameras ? playerCamera(index) : nullptr;
}

void MoviePlayer::setupCamera() {
    Z2QST::ObjectCamera* object = mObjectSystem->findCameraByName("MyCamera");
    if (!object) object = mObjectSystem->findCameraByName("camera");
    Camera* camera = cutsceneCamera();
    ZSDemoListener heard;
    if (object && camera) {
        object->bind(camera);
        object->calcViewMatrix();
        heard.position = camera->getListenerPosition();
        heard.matrix = camera->getListenerMatrix();
    }
    zs_demo_start(config->folder, soundValue, soundValue2, heard.position ? &heard : nullptr);
}

void MoviePlayer::beginMovie() {
    setPause(false, "moviePl:loaddone", 3);
    if (startCallback) startCallback->invoke();
    if (cannotPlay) {
        enterEnding(0.0f);
        return;
    }
    if (control && !(config->originMode & MovieConfig::kOriginKeepPrevious)) {
        control->transformOnSet_enable(true);
        control->transformOnGet_enable(true);
        control->setOutputTransform(origin.x, origin.y, origin.z, originAngle);
        control->setInputTransform(origin.x, origin.y, origin.z, originAngle);
    }
    unsuspendCount = 0;
    if (control) {
        control->referObject_control().setSuspend(0);
        mObjectSystem->beginObjects();
    }
    zs_demo_on_begin();
    gMovie.coopSkip = rules_coop_story_stage() && config->is(kCoopSkipped);
    followHideTextsSetting();
    // A scene about to be skipped stays black until its skip (or a few
    // frames, should nothing skip it).
    if (gMovie.coopSkip || bw_view_skip_all_applies(config->folder)) {
        gMovie.pendingFadeIn = true;
        gMovie.fadeInTimer = 0.0f;
    } else {
        startMovieFadeIn(*config);
    }
    mState = kStateWarmUp1;
}

// With the captain's texts hidden, story scenes show their texts without a
// press: each advances by itself.
void MoviePlayer::followHideTextsSetting() {
    const bool hidden = settings_get_hideKestorText() != 0;
    movieAutoText = hidden && gameSystemMode() == GAME_MODE_STORY;
    if (hidden)
        std::fprintf(stderr, "[Moskel] demo %s autoText=%d skip=%d\n", config->folder, int(movieAutoText),
                     int(gMovie.coopSkip));
}

bool MoviePlayer::suspendedAtLastStep() const { return control && control->getSuspendEffective() > 0; }

void MoviePlayer::playStep(Controller* pad1, Controller* pad2) {
    if (!(mFlags & kCutscene)) return;
    if (!holdsSkipButton(pad1) && !holdsSkipButton(pad2)) mFlags |= kArmed;
    if (!frame_timing::tickDue()) {
        if (mObjectSystem) {
            mObjectSystem->updateObjects();
            mObjectSystem->entryObjects();
        }
        return;
    }
    tickScript(pad1, pad2);
    if (mState == kStateEnding) return;
    trySkips(pad1, pad2);
    updatePendingFadeIn();
}

void MoviePlayer::tickScript(Controller* pad1, Controller* pad2) {
    if (!suspendedAtLastStep()) ++frameCount;
    if (followTarget && (config->originMode & MovieConfig::kOriginFollowRequest)) {
        Vector3f toOrigin = origin - *followTarget;
        const float distance = toOrigin.length();
        if (distance > kFollowDistance) origin = *followTarget + toOrigin * (kFollowDistance / distance);
        if (control) {
            control->setOutputTransform(origin.x, origin.y, origin.z, originAngle);
            control->setInputTransform(origin.x, origin.y, origin.z, originAngle);
        }
    }
    const bool running = control && control->advance(1);
    if (running) {
        mObjectSystem->updateObjects();
        mObjectSystem->entryObjects();
        if (messageControl) messageControl->updateWithPads(pad1, pad2);
        return;
    }
    if (mState == kStateEnding) return;
    enterEnding(kEndingSeconds);
    setPause(true, nullptr, 3);
    if (gameSystem) gameSystem->startFadeout(1.0f);
    zs_demo_stop(kStopFadeFrames);
    if (mObjectSystem) mObjectSystem->entryObjects();
}

void MoviePlayer::enterEnding(float seconds) {
    mState = kStateEnding;
    timer = seconds;
    endDone = false;
}

void MoviePlayer::trySkips(Controller* pad1, Controller* pad2) {
    if (mState != kStatePlaying || !control) return;
    if (gMovie.coopSkip) {
        gMovie.coopSkip = false;
        skip();
    }
    if (mState == kStatePlaying && (mFlags & kArmed) && !suspendedAtLastStep() &&
        bw_view_skip_all_at_start(config->folder, frameCount))
        skip();
    if (mState != kStatePlaying) return;
    if ((mFlags & kArmed) && !suspendedAtLastStep()) {
        const bool anyPressed = (pad1 && (pad1->getTrigger() & kSkipButtons)) || holdsSkipButton(pad2);
        const bool startPressed =
            (pad1 && (pad1->getTrigger() & kStartButton)) || (pad2 && (pad2->getTrigger() & kStartButton));
        if (anyPressed && config->isSkipByAnyButton()) {
            skip();
            return;
        }
        if (startPressed && !(speedrun_active() && config->isUnskippableInSpeedrun())) {
            skip();
            return;
        }
    }
    if (gMovie.deferredSkip && !skipDeferred()) skip();
}

void MoviePlayer::updatePendingFadeIn() {
    if (!gMovie.pendingFadeIn || mState != kStatePlaying) return;
    gMovie.fadeInTimer += frameTime();
    if (frameCount > 3 || gMovie.fadeInTimer >= 0.5f || gMovie.deferredSkip) {
        gMovie.pendingFadeIn = false;
        startMovieFadeIn(*config);
    }
}

// A skip waits while the section's cutscene pellet is being taken into its
// Onion or the ship, and while the found gate's last segment still falls:
// the skip's run-out would cut the intake or the fall short.
bool MoviePlayer::skipDeferred() const {
    BaseGameSection* section = gameSystem ? gameSystem->mSection : nullptr;
    Creature* pellet = section ? section->mZoomTarget : nullptr;
    if (pellet && pellet->isPellet() && static_cast<Pellet*>(pellet)->getStateID() == PelletStateID::Goal) return true;
    if (!config || !config->is(kGateMovie) || !focusCreature || focusCreature->typeID != Creature::kTypeGate)
        return false;
    auto* gate = static_cast<ItemGate*>(focusCreature);
    return gate->getStateID() == GateFSM::kDown && gate->segmentsDown < gate->segmentCount;
}

void MoviePlayer::skip() {
    if (!config || bw_view_refuse_skip(config->folder) || config->is(kDayResults)) return;
    if (skipDeferred()) {
        gMovie.deferredSkip = true;
        return;
    }
    gMovie.deferredSkip = false;
    logCutscene(CutsceneEvent::Skipped, config->folder, frameCount);
    mPlayFlags |= kSkipping;
    enterEnding(kEndingSeconds);
    if (gMovie.pendingFadeIn) {
        gMovie.pendingFadeIn = false;
        if (gameSystem) gameSystem->startFadeblack();
        timer = kEndingHandBack;
    } else if (gameSystem) {
        gameSystem->startFadeout(1.0f);
    }
    zs_demo_stop(kStopFadeFrames);
    setPause(true, "moviePl:skip", 0);
    // The sound objects ('#') stop at once. They stay in the script until
    // the movie's end takes them with its heap, which refuses a free before.
    if (control) {
        for (QStudio::stb::TObject* object = control->getFirstObject(); object;
             object = QStudio::stb::TControl::getNextObject(object)) {
            const char* id = static_cast<const char*>(object->getID());
            if (!id || object->getIDSize() == 0 || id[0] != '#') continue;
            QStudio::TAdaptor* adaptor = static_cast<QStudio::TObject*>(object)->getAdaptor();
            if (auto* sound = dynamic_cast<QStudio_QAudio::TAdaptor_sound*>(adaptor)) sound->stopNow();
        }
    }
}

void MoviePlayer::updateEnding(Controller* pad1, Controller* pad2) {
    // A refused scene's objects never began: none of them is placed.
    if (mObjectSystem && !cannotPlay) mObjectSystem->entryObjects();
    timer -= frameTime();
    if (timer >= kEndingHandBack) return;
    if (endDone) {
        if (timer <= 0.0f) mState = kStateIdle;
        return;
    }
    if ((mPlayFlags & kSkipping) && control && mObjectSystem && !cannotPlay) runOutScript(pad1, pad2);
    finishEnding();
}

// Everything the skipped part would have set, applied in one go.
void MoviePlayer::runOutScript(Controller* pad1, Controller* pad2) {
    control->referObject_control().setSuspend(0);
    QStudio::TParse parse(control);
    // The script parsed once to start: one that does not again leaves the
    // skipped rest unapplied, and the scene still ends.
    if (!parse.parse(const_cast<void*>(scriptData), scriptSize,
                     QStudio::stb::kParseRestartExisting | QStudio::stb::kParseCreateNone)) {
        std::fprintf(stderr, "[MoviePlayer] %s: the demo.stb no longer parses, the skipped rest is not run\n",
                     config->folder);
        return;
    }
    mObjectSystem->resetObjects();
    frameCount = 0;
    for (int frame = 0; frame < kRunOutFrameCap; ++frame) {
        const bool running = control->advance(1);
        mObjectSystem->updateObjects();
        if (messageControl) messageControl->updateWithPads(pad1, pad2);
        QStudio::stb::TObject_control& sequence = control->referObject_control();
        sequence.setSuspend(sequence.getSuspend() - 1);
        if (!running) break;
    }
}

void MoviePlayer::finishEnding() {
    endDone = true;
    MovieConfig* ended = config;
    const uint32_t value = callbackValue;
    IDelegate3<MovieConfig*, uint32_t, uint32_t>* callback = endCallback;
    const uint32_t frames = frameCount;
    // The co-op mark stays through a queued cutscene: the view waits for
    // the last one's end.
    const bool coopCutscene = rules_coop_cutscene();
    reset();
    if (coopCutscene && mQueued > 0) rules_coop_set_cutscene(true);
    if (cameraMgr) cameraMgr->controlOn(CameraMgr::kBoth);
    setPause(false, "moviePl:donecall", 3);
    if (Screen::game2DMgr) Screen::game2DMgr->endFinalFloorMovie();
    std::fprintf(stderr, "[MoviePlayer] %s ended after %u frames\n", ended ? ended->folder : "", unsigned(frames));
    logCutscene(CutsceneEvent::Ended, ended ? ended->folder : nullptr, frames);
    if (callback) callback->invoke(ended, 0, value);
    // After the last of co-op's cutscenes, unless its end started another.
    if (coopCutscene && mQueued == 0 && !isPlaying()) giveBackCoopView();
    if (gameSystem) gameSystem->startFadein(1.0f);
    if (mQueued > 0) {
        zs_reset_scene_seq_state();
        startNextQueued();
    } else if (mState == kStateFadeOut || mState == kStateLoading) {
        zs_reset_scene_seq_state();
    }
}

void MoviePlayer::startNextQueued() {
    Queued next = mQueue[0];
    for (int i = 1; i < mQueued; ++i) mQueue[i - 1] = mQueue[i];
    --mQueued;
    next.arg.name = next.name;
    focusNavi = next.focusNavi;
    focusCamera = next.focusCamera;
    focusCreature = next.focusCreature;
    MovieConfig* movie = next.config;
    if (!movie && movieList) movie = movieList->findConfig(next.name, next.arg.courseName);
    start(movie ? movie : unlistedScene(next.name), next.arg, true);
}

void MoviePlayer::resume(int count, bool advance) {
    ++mResumes;
    mLastResumeCount = count;
    mLastResumeAdvance = advance;
    if (!control) return;
    QStudio::stb::TObject_control& sequence = control->referObject_control();
    sequence.setSuspend(sequence.getSuspend() - count);
    if (!advance) return;
    if (config && config->suspendLimit != 0 && config->suspendLimit > unsuspendCount) {
        setPause(false, "moviePl:g33/susp", 3);
    } else {
        setPause(true, "moviePl:unsuspend", 0);
    }
    zs_demo_on_unsuspend(unsuspendCount);
    ++unsuspendCount;
}

// A co-op cutscene cut short gives both views back as well: nothing queued
// starts after a stop, and the screen would keep one captain's view alone.
void MoviePlayer::stop() {
    ++mStops;
    if (!(mFlags & kCutscene)) return;
    const bool coopCutscene = rules_coop_cutscene();
    endActiveMovie();
    if (coopCutscene) giveBackCoopView();
}

void MoviePlayer::reset() {
    movieAutoText = false;
    gMovie.deferredSkip = false;
    gMovie.pendingFadeIn = false;
    gMovie.coopSkip = false;
    if (mFlags & kCutscene) endActiveMovie();
    forgetFocus();
}

// The focus is the request's: the next request names its own captain,
// creature and camera, or the player takes the active captain's camera.
void MoviePlayer::forgetFocus() {
    focusNavi = nullptr;
    focusCreature = nullptr;
    focusCamera = nullptr;
    activeNavi = nullptr;
    activeCamera = nullptr;
}

// A stage's end deletes its cameras: neither the focus nor a queued request
// may name one of them afterwards.
void MoviePlayer::forgetCamera(const Camera* camera) {
    if (!camera) return;
    if (focusCamera == camera) focusCamera = nullptr;
    if (activeCamera == camera) activeCamera = nullptr;
    for (int i = 0; i < mQueued; ++i)
        if (mQueue[i].focusCamera == camera) mQueue[i].focusCamera = nullptr;
}

// The movie's objects, engine and sound go, the game cameras lose any link
// to them, and the movie heap is emptied in one step.
void MoviePlayer::endActiveMovie() {
    // A stop while the loader thread still builds the movie (a skip at its
    // first frame) waits for that job: it mounts archives and makes the
    // engine in the heap about to be emptied, and links them into the
    // loader's lists.
    if (mState == kStateLoading && sys && sys->dvdThread) sys->dvdThread->sync(&loadCommand, false);
    // A movie ended before it began (in its fade-out or its load) leaves
    // nothing to begin: the player goes idle, or its next update would
    // load or begin a movie whose record is gone.
    if (mState == kStateFadeOut || mState == kStateLoading) mState = kStateIdle;
    movieAutoText = false;
    endCutsceneForAllCreatures();
    gMovie.deferredSkip = false;
    gMovie.pendingFadeIn = false;
    gMovie.coopSkip = false;
    mFlags &= ~(kCutscene | kArmed);
    rules_coop_set_cutscene(false);
    if (mObjectSystem) mObjectSystem->endObjects();
    mEndingObjects = mObjectSystem;
    mObjectSystem = nullptr;
    if (particleResources) {
        if (particleMgr) particleMgr->clearCutsceneResource();
        particleResources = nullptr;
    }
    // The archives mounted in the movie heap leave the loader's lists
    // before the heap is emptied under them.
    if (messageControl) messageControl->forgetMounts();
    if (movieNode) movieNode->removeFromParent();
    messageControl = nullptr;
    messageCreator = nullptr;
    movieNode = nullptr;
    mEndingControl = control;
    mEndingFactory = factory;
    mEndingSoundSystem = soundSystem;
    control = nullptr;
    factory = nullptr;
    stageCreator = nullptr;
    particleEmitters = nullptr;
    particleCreator = nullptr;
    soundSystem = nullptr;
    soundCreator = nullptr;
    scriptData = nullptr;
    movieArchive = nullptr;
    for (int i = 0; cameraMgr && i < CameraMgr::kCameras; ++i) {
        Camera* camera = playerCamera(i);
        Z2QST::ObjectCamera* link = camera ? camera->getCutsceneCamera() : nullptr;
        if (!link) continue;
        camera->linkCutsceneCamera(nullptr);
        if (gMovie.cameraLinkLogged) continue;
        gMovie.cameraLinkLogged = true;
        std::fprintf(stderr, "[MoviePlayer] camera %d still had mQstObject=%p after ObjectSystem::stop() - cleared\n",
                     i, static_cast<void*>(link));
    }
    emptyHeap();
    config = nullptr;
    forgetFocus();
}

bool MoviePlayer::isPlaying(const char* text) const { return config && text && config->is(text); }

int MoviePlayer::getMovieSkipState() const {
    if (!config || mState == kStateIdle) return 0;
    if (config->is(kDayResults)) return -1;
    if (mState != kStatePlaying || !control || !(mFlags & kArmed) || suspendedAtLastStep()) return 0;
    return (!speedrun_active() || !config->isUnskippableInSpeedrun()) ? 1 : 0;
}

int MoviePlayer::countRequests(const char* name) const {
    int n = 0;
    for (int i = 0; i < mLogged; ++i) n += std::strcmp(mLog[i], name) == 0;
    return n;
}

} // namespace Game
