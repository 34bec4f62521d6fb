#include "Game/MoviePlayer.h"

#include <cstdio>

namespace Game {

MoviePlayer* moviePlayer = nullptr;

MoviePlayer::MoviePlayer() { moviePlayer = this; }

MoviePlayer::~MoviePlayer() {
    if (moviePlayer == this) moviePlayer = nullptr;
}

void MoviePlayer::play(const MoviePlayArg& arg) {
    mLastRequest = arg.name;
    mLastOrigin = arg.origin;
    mLastAngle = arg.angle;
    ++mRequests;
    if (!isPlaying() || mQueued >= kQueueSize) return;
    Queued& q = mQueue[mQueued++];
    std::snprintf(q.name, sizeof q.name, "%s", arg.name);
    q.origin = arg.origin;
    q.angle = arg.angle;
}

} // namespace Game
