#include "Game/MoviePlayer.h"

#include <cstdio>
#include <cstring>

#include "QSystem/QUtility/QUTException.h"

namespace Game {

MoviePlayer* moviePlayer = nullptr;

namespace {
constexpr const char* kMoviePlayerSourceFile = "plugProjectTervaneU/moviePlayer";
} // namespace

MoviePlayer::MoviePlayer() { moviePlayer = this; }

MoviePlayer::~MoviePlayer() {
    if (moviePlayer == this) moviePlayer = nullptr;
}

void MoviePlayer::play(const MoviePlayArg& arg) {
    // The caller's name may be a formatted one on its stack.
    std::snprintf(mLastName, sizeof mLastName, "%s", arg.name ? arg.name : "");
    mLastRequest = mLastName;
    mLastOrigin = arg.origin;
    mLastAngle = arg.angle;
    mLastFollow = arg.follow;
    mLastStartCallback = arg.startCallback;
    ++mRequests;
    mLastCourse = arg.course;
    std::snprintf(mLastObjectName, sizeof mLastObjectName, "%s", arg.objectName ? arg.objectName : "");
    mLastMessageId = arg.messageId;
    mLastUserValue = arg.userValue;
    mLastMusic = arg.music;
    mLastCamera = arg.camera;
    if (mLogged == kLogSize) {
        for (int i = 1; i < kLogSize; ++i) std::memcpy(mLog[i - 1], mLog[i], sizeof mLog[i]);
        --mLogged;
    }
    std::snprintf(mLog[mLogged++], sizeof mLog[0], "%s", mLastName);
    if (!isPlaying()) return;
    if (mQueued >= kQueueSize)
        QUTException::panic(kMoviePlayerSourceFile, __LINE__, "******* ★キューにはいりきらんよ～！！\n");
    Queued& q = mQueue[mQueued++];
    std::snprintf(q.name, sizeof q.name, "%s", arg.name);
    q.origin = arg.origin;
    q.angle = arg.angle;
    q.startCallback = arg.startCallback;
}

int MoviePlayer::countRequests(const char* name) const {
    int n = 0;
    for (int i = 0; i < mLogged; ++i) n += std::strcmp(mLog[i], name) == 0;
    return n;
}

} // namespace Game
