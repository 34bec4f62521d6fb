/*
 * Tells when work starts, pauses and resumes from the frames of its hits. A hit stamps the frame
 * and reports a start or a resume, and update reports a pause once more than pauseLength frames
 * have passed without one.
 */
#include "Game/GameSystem.h"
#include "Game/WorkDelayRecord.h"

namespace Game {

namespace {
// Without a game system no frame passes.
int frameNow() { return gameSystem ? gameSystem->mFrameCounter : 0; }
int framesSinceHit(int stamp) { return gameSystem ? gameSystem->framesSince(stamp) : 0; }
} // namespace

int WorkDelayRecord::hit() {
    hitStamp = frameNow();
    if (!(flags & kStarted)) {
        flags |= kStarted;
        return kWorkStart;
    }
    if (flags & kPaused) {
        flags &= uint8_t(~kPaused);
        return kWorkResume;
    }
    return kNothing;
}

int WorkDelayRecord::update() {
    // The paused bit keeps a pause from being reported again until a hit clears it.
    if (!(flags & kStarted) || (flags & (kPaused | kFinished))) return kNothing;
    if (framesSinceHit(hitStamp) <= pauseLength) return kNothing;
    flags |= kPaused;
    return kWorkPause;
}

} // namespace Game
