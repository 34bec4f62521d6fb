/*
 * Keeps the latest play request in the mLast fields and, while a movie is playing, queues it too.
 * The constructor takes the global moviePlayer, and the destructor clears it only if it still
 * names this player.
 */
#include "Game/MoviePlayer.h"

#include <cstdio>

namespace Game {

MoviePlayer* moviePlayer = nullptr;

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
    // With the queue full, a request leaves its trace only in the fields above.
    if (!isPlaying() || mQueued >= kQueueSize) return;
    Queued& q = mQueue[mQueued++];
    std::snprintf(q.name, sizeof q.name, "%s", arg.name);
    q.origin = arg.origin;
    q.angle = arg.angle;
    q.startCallback = arg.startCallback;
}

} // namespace Game
