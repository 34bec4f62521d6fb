// The one fake hook that builds a light manager, in a file of its own: a
// program that never asks for the section's lights (the randomizer's map
// tests) then links without the light manager's library.
#include "Game/hooks/plugProjectCorvaleU.h"
#include "Light.h"

// One plain light manager stands for every fake section's lights.
LightMgr* game_light_base(Game::GameLightMgr&) {
    static LightMgr lights("fake lights");
    return &lights;
}
