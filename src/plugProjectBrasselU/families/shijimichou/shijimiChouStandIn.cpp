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

} // namespace Game::ShijimiChou
