// The light events the items below ask for (the cave entrance's fog).
#include "Game/GameLightMgr.h"
#include "Game/hooks/plugProjectCorvaleU.h"

Game::GameLightEventNode* game_light_start_event(Game::GameLightMgr& lights, const Game::GameLightEventArg& arg) {
    return lights.startEvent(arg);
}
