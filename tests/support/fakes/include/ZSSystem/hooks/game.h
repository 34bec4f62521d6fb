// Fake of include/ZSSystem/hooks/game.h: the captains, the co-op view, each
// creature's view, culling, animation and part in a cutscene, the story's clear flag, the cutscene player's state, the
// frame time and the play cameras, as the test sets them.
#pragma once

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "ZSSystem/hooks/game.h"

namespace zbtest::fake::sound {

struct Game {
    std::vector<ZSCaptainPlace> captains;
    int activeCaptain = -1; // index into `captains`, -1 none
    bool coopSplitView = false;
    std::map<const ::Game::Creature*, int> creatureViews;         // 0 for the rest
    std::map<const ::Game::Creature*, pc_vec3> creaturePositions; // the origin for the rest
    // The creatures that take part in the playing cutscene.
    std::set<const ::Game::Creature*> movieCreatures;
    // The creatures out of view for their sounds.
    std::set<const ::Game::Creature*> culledCreatures;
    // Each creature's animation frame and speed (0 and 0 for the rest).
    std::map<const ::Game::Creature*, std::pair<float, float>> creatureAnims;
    // Each Zibbi's colour kind (-1 for the rest); the captains played by a
    // creature model.
    std::map<const ::Game::Creature*, int> zibbiKinds;
    std::set<int> creatureCaptains;
    // The captains' and Zibbis' sound objects the game would visit.
    std::vector<ZSM::Creature*> actorSounds;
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
    // The squad's walk the chorus reads; the walking creatures (Zibbis in
    // formation, captains); the Zibbis' formation slots (-1 for the rest);
    // whether a game tick falls on the frame.
    ZSChorusWalk chorusWalk;
    std::set<const ::Game::Creature*> walkers;
    std::map<const ::Game::Creature*, int> formationSlots;
    bool tickFrame = true;
};
Game& game();

} // namespace zbtest::fake::sound
