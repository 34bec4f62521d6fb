// The cutscene player, as far as the creatures ask of it so far: a request
// to play a cutscene by name at a place and facing, the captain it refers to,
// the count of cutscenes playing, which keeps Zibbis from drowning and
// finding work, its state word and skip flag. Nothing plays: a request is
// kept as the last one and in a short log by name.
#pragma once

#include "Delegate.h"

#include <cstdint>
#include <cstring>

#include "Game/MovieList.h"
#include "Vector3.h"

class Camera;
class Controller;

namespace Game {

class Creature;
class Navi;
namespace Z2QST {
class ObjectSystem;
}

struct MoviePlayArg {
    MoviePlayArg(const char* name_, const Vector3f& origin_, float angle_)
        : name(name_), origin(origin_), angle(angle_) {}

    const char* name;
    Vector3f origin;
    float angle;
    // A position the cutscene follows while it plays; none for a fixed one.
    const Vector3f* follow = nullptr;
    // Called as the cutscene starts; none for most requests.
    IDelegate* startCallback = nullptr;
    // The course it plays on (-1 none), the object it shows (a pellet's
    // config name) and its message.
    int course = -1;
    const char* objectName = nullptr;
    uint32_t messageId = 0;
    // Comes back as the last value of the section's start hook.
    uint32_t userValue = 0;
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

    // A request while a cutscene plays waits in the queue, in order: one
    // frame of discoveries may ask for three at once, and none is lost. The
    // queue holds eight; a ninth request is a program error.
    void play(const MoviePlayArg& arg);
    struct Queued {
        char name[32];
        Vector3f origin;
        float angle;
        IDelegate* startCallback;
    };
    static constexpr int kQueueSize = 8;
    Queued mQueue[kQueueSize] = {};
    int mQueued = 0;
    bool isPlaying() const { return mPlayingCount != 0; }
    // The section's frame hands the player its pads (the second in
    // two-player play and co-op, else none); nothing plays yet, so the
    // frames and the last pads are only counted and kept.
    void update(Controller* first, Controller* second) {
        ++mUpdates;
        mLastPads[0] = first;
        mLastPads[1] = second;
    }
    int mUpdates = 0;
    Controller* mLastPads[2] = {};

    int mPlayingCount = 0;
    Navi* mTargetNavi = nullptr;
    Creature* mTargetObject = nullptr;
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
    // A stop ends what plays and empties the queue; a queue clear only
    // empties the queue. Both are counted.
    void stop() {
        ++mStops;
        mPlayingCount = 0;
        mQueued = 0;
    }
    void clearQueue() {
        ++mQueueClears;
        mQueued = 0;
    }
    int mStops = 0;
    int mQueueClears = 0;
    // The suspended cutscene goes on that many steps (advancing at once with
    // the flag); nothing plays, so the resumes are only counted.
    void resume(int count, bool advance) {
        ++mResumes;
        mLastResumeCount = count;
        mLastResumeAdvance = advance;
    }
    int mResumes = 0;
    int mLastResumeCount = 0;
    bool mLastResumeAdvance = false;
    char mLastObjectName[32] = {};
    uint32_t mLastMessageId = 0;
    uint32_t mLastUserValue = 0;
    // The state word: 0 idle, 5 playing, any other value busy.
    static constexpr int kStateIdle = 0;
    static constexpr int kStatePlaying = 5;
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
    // The player's state flags: kCutscene while a cutscene is loaded (its
    // particle groups are drawn), kNoZibbiJoin when its Zibbis keep out of it.
    static constexpr uint32_t kCutscene = 0x1;
    static constexpr uint32_t kNoZibbiJoin = 0x2;
    uint32_t mFlags = 0;
    // The loaded cutscene's objects; none while no cutscene is loaded. The
    // player makes none yet (a test hands one over and keeps it).
    Z2QST::ObjectSystem* mObjectSystem = nullptr;
};

// The section's player; null outside one.
extern MoviePlayer* moviePlayer;

// Whether a cutscene plays now.
inline bool moviePlays() { return moviePlayer && moviePlayer->isPlaying(); }
// Whether a playing cutscene moves its actors itself.
inline bool movieDrivesActors() { return moviePlays() && (moviePlayer->mPlayerFlags & MoviePlayer::kDrivesActors); }

} // namespace Game
