// What the creatures ask of the VR renderer until the headset's player
// shadow, animated-model table and gauge placement exist: no captain is the
// player's, no model is noted and a life gauge stays where the enemy put it.
// The pop-in log's hooks are popin_log.cpp's.
#include "Game/hooks/vr_render.h"

bool bw_render_is_player_captain(const Game::Creature*) { return false; }

int bw_render_note_animated_model(SysShape::Model*) { return -1; }

void bw_render_place_enemy_gauge(Game::Creature*, float, bool, float*, float*) {}
