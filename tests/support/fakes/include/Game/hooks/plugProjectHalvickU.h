// Fake of include/Game/hooks/plugProjectHalvickU.h: every swarm and brood
// asked for, with its manager, place, facing and numbers; nothing is born.
#pragma once

#include <vector>

#include "Vector3.h"

namespace Game {
class EnemyBase;
class EnemyMgrBase;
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

} // namespace zbtest::fake::game
