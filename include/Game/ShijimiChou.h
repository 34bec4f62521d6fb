// The butterflies' flock birth as the bosses ask for it, recorded until the
// species comes: each request with its manager, the birth argument's place
// and facing and the flock's size.
#pragma once

#include <vector>

#include "Vector3.h"

namespace Game {

class EnemyMgrBase;
struct EnemyBirthArg;

namespace ShijimiChou {

struct FlockBirth {
    EnemyMgrBase* mgr;
    Vector3f position;
    float faceDir;
    int count;
};

struct Mgr {
    static void createGroup(EnemyMgrBase* mgr, EnemyBirthArg& arg, int count);
    static std::vector<FlockBirth>& births();
};

} // namespace ShijimiChou

} // namespace Game
