// What the creatures ask of the VR renderer until the headset's pop-in log,
// player shadow and animated-model table exist: the log stays off, no captain
// is the player's and no model is noted.
#include "Game/hooks/vr_render.h"

bool bw_render_popin_log_enabled() { return false; }

void bw_render_log_popin(const char*, const Sys::Sphere&, bool) {}

bool bw_render_is_player_captain(const Game::Creature*) { return false; }

int bw_render_note_animated_model(SysShape::Model*) { return -1; }
