// What the graphics translator asks of the VR renderer until the headset
// passes exist: never a HUD canvas, capture mode or stereo world pass.
#include "pc_port/gx/hooks/vr_render.h"

bool bw_render_hud_canvas_drawing() { return false; }
bool bw_render_capture_mode_on() { return false; }
bool bw_render_stereo_world_pass_on() { return false; }
