// Defined in src/plugProjectTervaneU/movie.
// The cutscene player: a request to play a cutscene by name at a place and
// facing, looked up in the movie list, faded out, its "demo.szs" loaded on
// the loader thread into a heap of its own, played on the game's ticks,
// skippable once every button was let go, and ended by calling back and
// handing camera, sound and the world back. Requests while one plays wait in
// a queue of eight. Every request is also kept as the last one and in a
// short log by name, which the debug views and tests read.
#pragma once

#include "Delegate.h"

#include <cstdint>
#include <cstring>

#include "DvdThread.h"
#include "Game/Movie/MovieList.h"
#include "QSystem/QKernel/QKRDisposer.h"
#include "Vector3.h"

class Camera;
class Viewport;
class Controller;
class Graphics;
class QKRArchive;
class QKRHeap;
class QKRSolidHeap;
class QPAResourceManager;
namespace QStudio {
class TControl;
class TFactory;
} // namespace QStudio
namespace QStudio_QStage {
class TCreateObject;
}
namespace QStudio_QMessage {
class TCreateObject;
}
namespace QStudio_QParticle {
class TCreateObject;
class TEmitterManager_library;
} // namespace QStudio_QParticle
namespace QStudio_QAudio {
class TAudio;
class TAudio_basic;
} // namespace QStudio_QAudio
class Zibbet_TCreateObject_QAudio;
namespace Z2QME::Movie {
class TControl;
}
namespace LoadResource {
class Node;
}

namespace Game {

class Creature;
class Navi;
namespace Z2QST {
class ObjectSystem;
}

class MovieHeapEnd;

struct MoviePlayArg {
    MoviePlayArg() : name(nullptr), angle(0.0f) {}
    // The end callback is the running game section's, as every caller of
    // the game hands it; a caller that wants none clears it.
    MoviePlayArg(const char* name_, const Vector3f& origin_, float angle_);

    const char* name;
    // When set, the movie's map name must begin with it.
    const char* courseName = nullptr;
    // Handed to the cutscene sound with the movie's folder name.
    uint64_t soundValue = 0;
    // Called with (movie, 0, callbackValue) once the movie has ended.
    IDelegate3<MovieConfig*, uint32_t, uint32_t>* endCallback = nullptr;
    Vector3f origin;
    float angle;
    // A position the cutscene follows while it plays; none for a fixed one.
    const Vector3f* followTarget = nullptr;
    // Called as the cutscene starts; none for most requests.
    IDelegate* startCallback = nullptr;
    // Kept with a queued request; the player does not read it.
    uint32_t carried = 0;
    // The third value of the end callback.
    uint32_t callbackValue = 0;
    uint32_t soundValue2 = 0;
    // The course it plays on (-1 none), the object it shows (a pellet's
    // config name) and its message.
    int course = -1;
    const char* objectName = nullptr;
    uint32_t messageId = 0;
    // The music the cutscene plays (0: its own).
    uint32_t music = 0;
    // The camera it plays through; none for the player's own.
    Camera* camera = nullptr;
};

class MoviePlayer {
public:
    MoviePlayer();
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    // 1 when the list has no such movie (it still starts, and ends at once,
    // so that its caller hears its end), 2 when it waits behind the playing
    // one, 0 when it started. A request while a cutscene plays waits in the
    // queue, in order: one frame of discoveries may ask for three at once,
    // and none is lost. The queue holds eight; a ninth request is a program
    // error.
    enum PlayResult { kStarted = 0, kNotInList = 1, kQueued = 2 };
    int play(const MoviePlayArg& arg);
    int start(MovieConfig* movie, const MoviePlayArg& arg, bool fromQueue);
    struct Queued {
        char name[32];
        Vector3f origin;
        float angle;
        IDelegate* startCallback;
        MovieConfig* config;
        MoviePlayArg arg;
        Navi* focusNavi;
        Creature* focusCreature;
        Camera* focusCamera;
    };
    static constexpr int kQueueSize = 8;
    Queued mQueue[kQueueSize] = {};
    int mQueued = 0;
    // A cutscene is active (from its start to its end, queued ones
    // waiting): the active flag of mFlags.
    bool isPlaying() const { return (mFlags & kCutscene) != 0; }
    // The section's frame hands the player its pads (the second in
    // two-player play and co-op, else none). Whether a movie is active.
    bool update(Controller* first, Controller* second);
    int mUpdates = 0;
    Controller* mLastPads[2] = {};

    Navi* focusNavi = nullptr;
    Creature* focusCreature = nullptr;
    const char* mLastRequest = nullptr;
    char mLastName[32] = {};
    Vector3f mLastOrigin;
    float mLastAngle = 0.0f;
    const Vector3f* mLastFollow = nullptr;
    IDelegate* mLastStartCallback = nullptr;
    int mRequests = 0;
    // The last requests by name, oldest first, so a test sees a cutscene
    // asked for once and not again.
    static constexpr int kLogSize = 16;
    char mLog[kLogSize][32] = {};
    int mLogged = 0;
    int countRequests(const char* name) const;
    int mLastCourse = -1;
    uint32_t mLastMusic = 0;
    Camera* mLastCamera = nullptr;
    // A stop ends the active movie at once (the state and the queue stay);
    // a reset also forgets the focus captain, creature and camera when none
    // was active; a queue clear only empties the queue. Stops and clears are
    // counted.
    void stop();
    void reset();
    // The stage's end: `camera` is about to go with its heap.
    void forgetCamera(const Camera* camera);
    void clearQueue() {
        ++mQueueClears;
        mQueued = 0;
    }
    void skip();
    int mStops = 0;
    int mQueueClears = 0;
    // A text that held the script is done: the suspend count goes down by
    // `count`, and with `advance` the world runs on (or pauses fully once
    // the movie's suspend limit is used up). Counted with its last values.
    void resume(int count, bool advance);
    int mResumes = 0;
    int mLastResumeCount = 0;
    bool mLastResumeAdvance = false;
    char mLastObjectName[32] = {};
    uint32_t mLastMessageId = 0;
    uint32_t mLastUserValue = 0;
    // The state word: 0 idle, 1 fade-out before loading, 2 loading, 3 and 4
    // warm-up frames, 5 playing, 6 ending.
    static constexpr int kStateIdle = 0;
    static constexpr int kStateFadeOut = 1;
    static constexpr int kStateLoading = 2;
    static constexpr int kStateWarmUp1 = 3;
    static constexpr int kStateWarmUp2 = 4;
    static constexpr int kStatePlaying = 5;
    static constexpr int kStateEnding = 6;
    int mState = kStateIdle;
    bool isIdle() const { return mState == kStateIdle && !isPlaying(); }
    bool isInPlayingState() const { return mState == kStatePlaying || (mState == kStateIdle && isPlaying()); }
    // Flag of mPlayFlags: the cutscene is being skipped.
    static constexpr uint32_t kSkipping = 0x2;
    uint32_t mPlayFlags = 0;
    bool isSkipping() const { return (mPlayFlags & kSkipping) != 0; }
    // The playing cutscene's own flags; bit 1: the squad's Zibbis that go
    // into the Onions are counted in at once.
    uint32_t mCutsceneFlags = 0;
    // The player's own flags; kDrivesActors: the cutscene moves its actors'
    // models itself.
    static constexpr uint8_t kDrivesActors = 0x1;
    uint8_t mPlayerFlags = 0;
    // The player's state flags: kCutscene while a movie is active (its
    // particle groups are drawn), kNoZibbiJoin when its Zibbis keep out of
    // it, kArmed once no pad held a skip button after the start.
    static constexpr uint32_t kCutscene = 0x1;
    static constexpr uint32_t kNoZibbiJoin = 0x2;
    static constexpr uint32_t kArmed = 0x80000000u;
    uint32_t mFlags = 0;
    // The loaded cutscene's objects; none while no cutscene is loaded.
    Z2QST::ObjectSystem* mObjectSystem = nullptr;

    // The black cover between the world and the 2D layer while a movie
    // that asks for it (fade flag 4) loads and warms up.
    void draw(Graphics& g);
    // The message window over the picture, while a movie is active.
    void drawMessageWindow(Graphics& g);

    // Whether the current movie's folder begins with `text`.
    bool isPlaying(const char* text) const;
    // The end has been processed (state 6 only).
    bool getPlayingFlag() const { return mState == kStateEnding && endDone; }
    // For the headset's hold-to-skip: -1 never (the day's results), 1 a skip
    // would be taken now, else 0.
    int getMovieSkipState() const;
    Navi* getActiveNavi() const { return activeNavi ? activeNavi : focusNavi; }
    Camera* getActiveCamera() const { return activeCamera ? activeCamera : focusCamera; }
    // The game camera the script's camera drives: the player camera of the
    // captain co-op shows alone (unless the request named a camera of
    // another kind), else the focus camera, else the active captain's.
    Camera* cutsceneCamera() const;

    // Set by the caller before `play`: the captain, camera and creature the
    // movie is about; cleared only by `stop` and `reset` (and the camera
    // also when its stage ends).
    Camera* focusCamera = nullptr;
    // The viewport of the captain in view, set by the section with him: the
    // plain actors place their models in it. Kept across movies.
    Viewport* viewport = nullptr;
    Navi* activeNavi = nullptr;
    Camera* activeCamera = nullptr;

    MovieConfig* config = nullptr;
    float timer = 0.0f;
    bool endDone = false;
    bool pauseWasSet = false;
    Vector3f origin;
    float originAngle = 0.0f; // degrees
    const Vector3f* followTarget = nullptr;
    IDelegate3<MovieConfig*, uint32_t, uint32_t>* endCallback = nullptr;
    IDelegate* startCallback = nullptr;
    uint32_t callbackValue = 0;
    uint64_t soundValue = 0;
    uint32_t soundValue2 = 0;
    int unsuspendCount = 0;
    uint32_t frameCount = 0;

    // The movie heap of 0x181000 bytes, and its free size right after it
    // was made: the end compares them to catch a leak.
    static constexpr uint32_t kHeapSize = 0x181000;
    QKRSolidHeap* heap = nullptr;
    uint32_t heapFreeAtCreate = 0;
    // The movie's end inside its heap's own end (see MovieHeapEnd); null
    // while no movie has filled the heap.
    MovieHeapEnd* mHeapEnd = nullptr;
    // The ended movie's objects, deleted with the heap's end.
    Z2QST::ObjectSystem* mEndingObjects = nullptr;
    // The ended movie's script, whose objects the heap's end deletes (a
    // particle's emitter and a sound end with their object), and the sound
    // system's adapter, which lets go of the sounds after them.
    QStudio::TControl* mEndingControl = nullptr;
    QStudio::TFactory* mEndingFactory = nullptr;
    QStudio_QAudio::TAudio_basic* mEndingSoundSystem = nullptr;
    DvdThreadCommand loadCommand;
    Delegate<MoviePlayer> loadDelegate{this, &MoviePlayer::loadResource};
    // What the load job built in the movie heap; the main thread reads it
    // only once the job's status says done.
    QStudio::TControl* control = nullptr;
    QStudio::TFactory* factory = nullptr;
    QStudio_QStage::TCreateObject* stageCreator = nullptr;
    // The cutscene's message window and the creator that hands it the
    // script's messages; none in a run without the message manager.
    Z2QME::Movie::TControl* messageControl = nullptr;
    QStudio_QMessage::TCreateObject* messageCreator = nullptr;
    // The script's particles run on the particle manager's emitters and its
    // sounds on the sound system, each through its creator; neither is made
    // without its manager (a silent run, a bare test of the player).
    QStudio_QParticle::TEmitterManager_library* particleEmitters = nullptr;
    QStudio_QParticle::TCreateObject* particleCreator = nullptr;
    QStudio_QAudio::TAudio_basic* soundSystem = nullptr;
    Zibbet_TCreateObject_QAudio* soundCreator = nullptr;
    // Where the script's sounds play when set before the load (a test's
    // recording audio); null: the game's sound system.
    QStudio_QAudio::TAudio* scriptAudio = nullptr;
    const void* scriptData = nullptr;
    uint32_t scriptSize = 0;
    // The movie's "demo.szs", whose resources the actors load by index, and
    // the particle resources of its "efx.jpc" (none without one).
    QKRArchive* movieArchive = nullptr;
    LoadResource::Node* movieNode = nullptr;
    QPAResourceManager* particleResources = nullptr;
    // The scene cannot play (the list lacks it, the disc lacks its
    // "demo.szs" or its script, or the script does not parse): it starts and
    // ends at once, with its end callback and the fade-in.
    bool cannotPlay = false;

    // The loader thread's job.
    void loadResource();
    // Deletes what the ended movie made in its heap (the heap's end calls
    // it, or the player itself for a movie that never filled the heap).
    void endHeapObjects();

private:
    void queueLoad();
    Navi* coopCutsceneCaptain() const;
    void takeCoopView();
    void giveBackCoopView();
    void refuseScene(const char* why);
    MovieConfig* unlistedScene(const char* name);
    bool loadEngine();
    void addEffectCreators();
    void destroyEndingScript();
    void followHideTextsSetting();
    bool loadDone();
    void setupCamera();
    void beginMovie();
    void updateLoading();
    void playStep(Controller* pad1, Controller* pad2);
    void tickScript(Controller* pad1, Controller* pad2);
    void trySkips(Controller* pad1, Controller* pad2);
    void updatePendingFadeIn();
    void updateEnding(Controller* pad1, Controller* pad2);
    void runOutScript(Controller* pad1, Controller* pad2);
    void finishEnding();
    void startNextQueued();
    void endActiveMovie();
    // Every Zibbi, enemy, Onion and pellet leaves cutscene mode.
    void endCutsceneForAllCreatures();
    void armHeapEnd();
    void emptyHeap();
    void forgetFocus();
    void enterEnding(float seconds);
    bool suspendedAtLastStep() const;
    bool skipDeferred() const;
};

// What a movie made in its heap (its objects, cameras, the cutscene's sound
// scene) is deleted inside the heap's own end, as its first disposer: a
// solid heap takes no block back before then, and each delete before it
// would be refused.
class MovieHeapEnd : public QKRDisposer {
public:
    explicit MovieHeapEnd(MoviePlayer* owner) : player(owner) {}
    ~MovieHeapEnd() override;
    // The player emptying the heap; null otherwise.
    MoviePlayer* player;
};

// The current heap for a scope: through the system, which serialises heap
// changes between the threads, when there is one. None: nothing changes.
struct MovieHeapScope {
    explicit MovieHeapScope(QKRHeap* heap);
    ~MovieHeapScope();
    MovieHeapScope(const MovieHeapScope&) = delete;
    MovieHeapScope& operator=(const MovieHeapScope&) = delete;
    bool active;
    QKRHeap* previous = nullptr;
};

// The section's player; null outside one.
extern MoviePlayer* moviePlayer;

// Whether a cutscene plays now.
inline bool moviePlays() { return moviePlayer && moviePlayer->isPlaying(); }
// Whether a playing cutscene moves its actors itself.
inline bool movieDrivesActors() { return moviePlays() && (moviePlayer->mPlayerFlags & MoviePlayer::kDrivesActors); }

} // namespace Game
