// The Drench Phantom (enemy type 99), which hangs over a cave floor and drops
// onto it when its timer runs out. The species is not built yet: this is
// what the test boot sets of it, its drop timer and the companion enemy that
// moves with it.
#pragma once

#include "Game/EnemyBase.h"

namespace Game {
namespace BlackMan {

class Obj : public EnemyBase {
public:
    static constexpr int kTypeID = 99;

    // Seconds until it drops onto the floor.
    float getFallTimer() const { return mFallTimer; }
    void setFallTimer(float seconds) { mFallTimer = seconds; }

    float mFallTimer = 0.0f;
    // The companion enemy it links to; none when none.
    EnemyBase* mCompanion = nullptr;
};

// True when the current cave is "y_04" and the current floor is its last.
bool isFinalFloor();

} // namespace BlackMan
} // namespace Game
