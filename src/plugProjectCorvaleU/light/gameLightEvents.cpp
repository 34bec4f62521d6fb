// The light events the items below ask for (the cave entrance's fog).
#include "Game/GameLightMgr.h"
#include "Game/hooks/plugProjectCorvaleU.h"

// Packs loose values into one event argument and starts the event. The release function takes the
// node that came back, accepts null, and only sets a flag on it; it does not end the event itself.
Game::GameLightEventNode* game_light_start_event(Game::GameLightMgr& lights, uint8_t flags, uint8_t targets,
                                                 const float (&values)[7], Vector3f* position, float radius) {
    Game::GameLightEventArg arg;
    arg.mFlags = flags;
    arg.mTargets = targets;
    for (int i = 0; i < 7; ++i) arg.mValues[i] = values[i];
    arg.mPosition = position;
    arg.mRadius = radius;
    return lights.startEvent(arg);
}

void game_light_release_event(Game::GameLightEventNode* event) {
    if (event) event->mFlags |= Game::GameLightEventNode::kEndAfterFadeIn;
}
