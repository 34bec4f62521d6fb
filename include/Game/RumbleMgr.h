// Pad rumble as the game's objects ask for it. No pad rumbles yet: each start
// is kept as the last one and counted, for the callers' tests.
#pragma once

#include "Vector3.h"

namespace Game {

class RumbleMgr {
public:
    struct Start {
        int type = -1;
        int player = -1; // 0, 1, or 2 for both
    };

    static void startRumble(int type, int player) {
        sLast = Start{type, player};
        ++sCount;
    }
    // Rumble scaled by the distance from `position`; kept as a start.
    static void startRumbleAt(int type, const Vector3f&, int player) { startRumble(type, player); }
    // No start kept. Tests only.
    static void resetForTest() {
        sLast = Start();
        sCount = 0;
    }

    inline static Start sLast{-1, -1};
    inline static int sCount = 0;
};

} // namespace Game
