// What the in-game section asks of its light manager each frame and at a
// change of view.
#include "Game/GameLightMgr.h"
#include "Game/hooks/plugProjectCorvaleU.h"

void game_light_update(Game::GameLightMgr& lights) { lights.updateLights(); }
void game_light_set_view(Game::GameLightMgr& lights, Viewport* viewport) { lights.setViewLights(viewport); }
