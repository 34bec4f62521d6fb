// The butterflies' flock birth as the bosses, the decorative plants and the
// Miulin ask for it, recorded until the species comes: each request with its
// manager, the birth argument's place and facing, the flock's size and kind,
// and the host a resting flock sits on.
#pragma once

#include <vector>

#include "Vector3.h"

namespace Game {

class EnemyBase;
class EnemyMgrBase;
struct EnemyBirthArg;

namespace ShijimiChou {

// The swarm kinds: a boss's group, a plant's, one resting on a host.
enum class FlockKind : int { Group = 1, Plant = 2, Resting = 3 };

struct FlockBirth {
    EnemyMgrBase* mgr;
    Vector3f position;
    float faceDir;
    int count;
    FlockKind kind = FlockKind::Group;
    EnemyBase* host = nullptr;
    bool exactPlace = false;
};

struct Mgr {
    static void createGroup(EnemyMgrBase* mgr, EnemyBirthArg& arg, int count);
    // The swarm a decorative plant hides, at its first shake.
    static void createPlantFlock(EnemyMgrBase* mgr, EnemyBirthArg& arg, int count);
    // A swarm resting on the host (none: on nothing), at the argument's
    // point when placed exactly.
    static void createRestingFlock(EnemyMgrBase* mgr, EnemyBirthArg& arg, EnemyBase* host, int count, bool exactPlace);
    static std::vector<FlockBirth>& births();
};

} // namespace ShijimiChou

} // namespace Game
