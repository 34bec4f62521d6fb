// Where the section's sun stands: the light the stage names "メインライト".
#include <cstring>

#include "Game/GameLightMgr.h"
#include "Game/hooks/plugProjectCorvaleU.h"

bool game_light_main_position(Game::GameLightMgr& lights, float* out) {
    for (const CNode* node = lights.lightList.child; node; node = node->next) {
        if (!node->name || std::strcmp(node->name, "メインライト") != 0) continue;
        const auto* light = static_cast<const LightObj*>(node);
        out[0] = light->position.x;
        out[1] = light->position.y;
        out[2] = light->position.z;
        return true;
    }
    return false;
}
