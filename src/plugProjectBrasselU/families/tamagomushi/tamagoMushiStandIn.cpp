/*
 * Answers a group birth by noting its arguments in one static list that can be read back, without
 * creating anything.
 */
#include "Game/TamagoMushi.h"

#include "Game/EnemyMgrBase.h"

namespace Game::TamagoMushi {

std::vector<GroupBirth>& Mgr::births() {
    static std::vector<GroupBirth> log;
    return log;
}

void Mgr::birthGroup(EnemyMgrBase* mgr, EnemyBirthArg& arg, int count, const Vector3f& velocity, float spread) {
    births().push_back({mgr, arg.position, arg.faceDir, count, velocity, spread});
}

} // namespace Game::TamagoMushi
