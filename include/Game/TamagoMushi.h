// The egg bugs' group birth as the bosses ask for it, recorded until the
// species comes: each request with its birth argument's place and facing,
// the count, the initial velocity and the vertical speed spread.
#pragma once

#include <vector>

#include "Vector3.h"

namespace Game {

class EnemyMgrBase;
struct EnemyBirthArg;

namespace TamagoMushi {

struct GroupBirth {
    EnemyMgrBase* mgr;
    Vector3f position;
    float faceDir;
    int count;
    Vector3f velocity;
    float spread;
};

struct Mgr {
    static void birthGroup(EnemyMgrBase* mgr, EnemyBirthArg& arg, int count, const Vector3f& velocity, float spread);
    static std::vector<GroupBirth>& births();
};

} // namespace TamagoMushi

} // namespace Game
