// What the 3D library asks of the VR renderer until the headset passes
// exist: never a world pass or B frame, no player model, shadow or light
// column.
#include "QSystem/Q3D/hooks/vr_render.h"

bool bw_render_in_world_pass() { return false; }
bool bw_render_perf_b_frame() { return false; }
bool bw_render_is_player_model(const Q3DModel*) { return false; }
bool bw_render_begin_player_shadow(const Q3DModel*) { return false; }
void bw_render_end_player_shadow() {}
bool bw_render_is_light_column_model(const Q3DModel*) { return false; }
void bw_render_set_light_column_fade(bool) {}
