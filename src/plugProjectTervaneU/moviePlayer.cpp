#include "Game/MoviePlayer.h"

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
}

} // namespace Game
