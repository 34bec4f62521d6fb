// Fake of include/Game/hooks/plugProjectHalvickU.h: every swarm and brood
// asked for, with its manager, place, facing and numbers; nothing is born.
#pragma once

#include <map>
#include <vector>

#include "Vector3.h"

namespace Game {
class EnemyBase;
class EnemyMgrBase;
class Creature;
} // namespace Game

namespace zbtest::fake::game {

struct SwarmRequest {
    enum Kind { Released, Resting, Scattered } kind;
    Game::EnemyMgrBase* mgr;
    Vector3f position;
    float faceDir;
    int count;
    Game::EnemyBase* host;
    bool exact;
    Vector3f velocity;
    float spread;
};
std::vector<SwarmRequest>& swarmRequests();

// The floor's timed enemy: the timers set per creature, its tyre, and
// whether this is the boss floor.
struct TimedEnemies {
    std::map<const Game::Creature*, float> timers;
    std::map<const Game::Creature*, Game::EnemyBase*> companions;
    bool finalFloor = false;
};
TimedEnemies& timedEnemies();

} // namespace zbtest::fake::game
