/*
 * Spawns nothing itself: the three create calls each append one FlockBirth to a single list that
 * births() builds on first use, noting manager, place, facing and count, plus kind, host and exact
 * placement where they apply.
 */
#include "Game/ShijimiChou.h"

#include "Game/EnemyMgrBase.h"

namespace Game::ShijimiChou {

std::vector<FlockBirth>& Mgr::births() {
    static std::vector<FlockBirth> log;
    return log;
}

void Mgr::createGroup(EnemyMgrBase* mgr, EnemyBirthArg& arg, int count) {
    births().push_back({mgr, arg.position, arg.faceDir, count});
}

void Mgr::createPlantFlock(EnemyMgrBase* mgr, EnemyBirthArg& arg, int count) {
    births().push_back({mgr, arg.position, arg.faceDir, count, FlockKind::Plant});
}

void Mgr::createRestingFlock(EnemyMgrBase* mgr, EnemyBirthArg& arg, EnemyBase* host, int count, bool exactPlace) {
    births().push_back({mgr, arg.position, arg.faceDir, count, FlockKind::Resting, host, exactPlace});
}

} // namespace Game::ShijimiChou
