// What the creatures ask of the VR renderer until the headset's player
// shadow exists: no captain is the player's. The pop-in log's hooks are
// popin_log.cpp's, the gauge's place and the light column's model
// world_hooks.cpp's.
#include "Game/hooks/vr_render.h"

bool bw_render_is_player_captain(const Game::Creature*) { return false; }
