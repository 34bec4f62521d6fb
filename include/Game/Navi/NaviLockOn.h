// Defined in src/plugProjectTervaneU/navi.
// What the captain's lock-on, the throw's aim and the Quick Throw laser look
// for: the lockable objects in their fixed visiting order, the part of one
// that a throw aims at, the per-captain lock records and the charge.
#pragma once

#include <cstdint>

#include "Vector3.h"

namespace Game {

class Creature;
class EnemyBase;
class Navi;

// The point a throw aims at on a target.
struct NaviAimPart {
    Vector3f position;
    float radius = 0.0f;
    float ground = 0.0f; // ground height under the point
    uint8_t upInAir = 0; // more than 12 above that ground
    const char* description = nullptr;
};

// One captain's lock (record 0 the first captain, 1 the second).
struct NaviLockOn {
    Creature* target = nullptr;
    // In Automatic mode: not locked again while the cursor stays over it.
    Creature* released = nullptr;
    Vector3f savedCursor;
    Vector3f savedCursor2;
    float chargeTimer = 0.0f; // seconds; 0 or less when no charge runs
};

namespace lockables {

// The enemy kinds the lock-on treats apart.
constexpr int kPelletBlossom = 0;
constexpr int kBombRock = 36;

// Returns false to stop the walk.
using Visit = bool (*)(Creature& object, void* context);
// Every lockable object: enemies of every species manager, pickable
// pellets, gates, electric gates, bridges, rocks, barrels, buried
// treasures, and down floors not pressed down. Missing managers are skipped.
void forEach(Visit visit, void* context);
// Found among the live lockables by address: a freed object is never read.
bool isLockable(const Creature* object);

} // namespace lockables

namespace lock_on {

// Where the Lock-On and Swarm to cursor presses come from; tests answer
// them themselves.
struct Inputs {
    bool (*takeLockPress)(int player);
    bool (*takeSwarmPress)(int player);
    // Milliseconds of the monotonic clock, never 0: the charge trail's
    // stamps and its arrowheads' phase.
    uint32_t (*nowMillis)();
};
Inputs& inputs();

struct State {
    NaviLockOn records[2];
    Navi* lastNavi = nullptr;
    float ringSpin = 0.0f;
    // The squad's swarm towards a locked target, per captain index.
    Vector3f trailAnchor[2];
    uint32_t trailStamp[2] = {0, 0};
};
State& state();
// The record of the captain's index (the second captain's is record 1).
NaviLockOn& recordOf(const Navi& navi);
// The formation's swarm towards a locked target this frame: the point the
// captain's trail of arrowheads runs to, stamped now.
void markTrail(int captainIndex, const Vector3f& point);
// Both records and the last captain cleared, as a captain's birth does.
void clearRecords();
// Test-only: everything as at start-up, the presses from the host.
void resetForTest();

} // namespace lock_on
} // namespace Game
