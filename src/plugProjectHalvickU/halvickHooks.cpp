// The swarms and broods as the species below this module ask for them.
#include "Game/hooks/plugProjectHalvickU.h"

#include "Game/ShijimiChou.h"
#include "Game/TamagoMushi.h"

void game_shijimi_release_flock(Game::EnemyMgrBase* mgr, Game::EnemyBirthArg& arg, int count) {
    if (auto* butterflies = dynamic_cast<Game::ShijimiChou::Mgr*>(mgr)) butterflies->createReleasedFlock(arg, count);
}

void game_shijimi_rest_flock(Game::EnemyMgrBase* mgr, Game::EnemyBirthArg& arg, Game::EnemyBase* host, int count,
                             bool exact) {
    using Game::ShijimiChou::Placement;
    if (auto* butterflies = dynamic_cast<Game::ShijimiChou::Mgr*>(mgr))
        butterflies->createRestingFlock(arg, host, count, exact ? Placement::Exact : Placement::BehindHost);
}

Game::EnemyBase* game_tamago_scatter_brood(Game::EnemyMgrBase* mgr, Game::EnemyBirthArg& arg, int count,
                                           const Vector3f& velocity, float spread) {
    auto* insects = dynamic_cast<Game::TamagoMushi::Mgr*>(mgr);
    return insects ? insects->birthScatteredBrood(arg, count, velocity, spread) : nullptr;
}
