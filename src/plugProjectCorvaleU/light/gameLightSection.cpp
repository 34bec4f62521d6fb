// What the in-game section asks of its light manager: made with the stage,
// stepped each frame and placed at a change of view.
#include "Game/GameLightMgr.h"
#include "Game/hooks/plugProjectCorvaleU.h"

void game_light_update(Game::GameLightMgr& lights) { lights.updateLights(); }
void game_light_set_view(Game::GameLightMgr& lights, Viewport* viewport) { lights.setViewLights(viewport); }

LightMgr* game_light_base(Game::GameLightMgr& lights) { return &lights; }

Game::GameLightMgr* game_light_create(const char* name, Game::TimeMgr* clock, CNode* parent) {
    auto* lights = new Game::GameLightMgr(name);
    lights->mTimeMgr = clock;
    if (parent) parent->add(lights);
    return lights;
}

void game_light_set_camera(Game::GameLightMgr& lights, Camera* camera) { lights.mCamera = camera; }
void game_light_detach(Game::GameLightMgr& lights) { lights.removeFromParent(); }
