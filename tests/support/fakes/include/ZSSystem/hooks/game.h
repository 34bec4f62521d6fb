// Fake of include/ZSSystem/hooks/game.h: the captains, the co-op view, each
// creature's view and the story's clear flag, as the test sets them.
#pragma once

#include <map>
#include <vector>

#include "ZSSystem/hooks/game.h"

namespace zbtest::fake::sound {

struct Game {
    std::vector<ZSCaptainPlace> captains;
    int activeCaptain = -1; // index into `captains`, -1 none
    bool coopSplitView = false;
    std::map<const ::Game::Creature*, int> creatureViews; // 0 for the rest
    bool storyClearFlag = false;
};
Game& game();

} // namespace zbtest::fake::sound
