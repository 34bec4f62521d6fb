// The butterflies' swarm as the encyclopedia's creature specimens ask for it.
#include "Game/EnemyMgrBase.h"
#include "Game/ShijimiChou.h"
#include "Game/hooks/plugProjectBrasselU.h"

void game_shijimi_create_swarm(Game::EnemyMgrBase* mgr, Game::EnemyBirthArg& arg, int count) {
    Game::ShijimiChou::Mgr::createGroup(mgr, arg, count);
}
