// A rumble manager that only notes the game's requests: the last one (type
// and player selector) and how many came. While it lives it is the manager
// the game's requests go to.
#pragma once

#include "Game/RumbleMgr.h"

namespace zbtest {

class RumbleRecorder final : public Game::RumbleMgr {
public:
    struct Start {
        int type = -1;
        int player = -1; // 0, 1, or 2 for both
    };

    void start(int type, int player) override {
        last = Start{type, player};
        ++count;
    }
    void startAt(int type, const Vector3f&, int player) override { start(type, player); }
    void clear() {
        last = Start{};
        count = 0;
    }

    Start last;
    int count = 0;
};

} // namespace zbtest
