// The work rhythm of an item the Zibbis work on (barrels, bridges, gates,
// rocks, geysers, treasures, down floors): the first hit starts the work
// sound, a pause of more than `pauseLength` frames without a hit pauses it,
// the next hit resumes it, and the item's end finishes it.
#pragma once

#include <cstdint>

namespace Game {

struct WorkDelayRecord {
    enum Flag : uint8_t { kStarted = 0x1, kPaused = 0x2, kFinished = 0x4 };
    // What hit and update answer.
    enum Answer : int { kNothing = 0, kWorkStart = 1, kWorkPause = 2, kWorkResume = 3 };
    static constexpr int kDefaultPause = 30;

    WorkDelayRecord() { reset(); }

    void reset() {
        flags = 0;
        pauseLength = kDefaultPause;
        hitStamp = 0;
    }
    // Stamps the frame of the hit: 1 the first time, 3 after a pause, else 0.
    int hit();
    // 2 once, on the first frame more than the pause after the last hit of
    // started work that is neither paused nor finished; else 0.
    int update();
    void finish() { flags |= kFinished; }

    uint8_t flags;
    int pauseLength;
    int hitStamp; // the game system's frame counter at the last hit
};

} // namespace Game
