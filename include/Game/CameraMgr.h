// The players' cameras as the game's objects ask for them. Nothing shakes
// yet: each shake is kept as the last one and counted, for the callers'
// tests.
#pragma once

namespace Game {

class CameraMgr {
public:
    struct Shake {
        int type = -1;
        int player = -1; // 0, 1, or 2 for both
    };

    // A camera already shaking with a stronger type keeps it.
    static void startVibration(int type, int player) {
        sLast = Shake{type, player};
        ++sCount;
    }
    // No shake kept. Tests only.
    static void resetForTest() {
        sLast = Shake();
        sCount = 0;
    }

    // A change between the players' cameras is under way.
    static bool isCameraChanging() { return sChanging; }
    inline static bool sChanging = false;

    inline static Shake sLast{-1, -1};
    inline static int sCount = 0;
};

} // namespace Game
