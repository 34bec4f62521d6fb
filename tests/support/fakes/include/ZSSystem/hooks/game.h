// Fake of include/ZSSystem/hooks/game.h: the captains, the co-op view, each
// creature's view and part in a cutscene, the story's clear flag, the cutscene player's state, the
// frame time and the play cameras, as the test sets them.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "ZSSystem/hooks/game.h"

namespace zbtest::fake::sound {

struct Game {
    std::vector<ZSCaptainPlace> captains;
    int activeCaptain = -1; // index into `captains`, -1 none
    bool coopSplitView = false;
    std::map<const ::Game::Creature*, int> creatureViews; // 0 for the rest
    // The creatures that take part in the playing cutscene.
    std::set<const ::Game::Creature*> movieCreatures;
    bool storyClearFlag = false;
    int movieState = -1; // no cutscene player
    float frameSeconds = 1.0f / 60.0f;
    // Per listener: whether the camera exists, its distance and flag.
    struct Camera {
        bool present = false;
        float distance = 0.0f;
        bool special = false;
    };
    Camera cameras[2];
};
Game& game();

} // namespace zbtest::fake::sound
