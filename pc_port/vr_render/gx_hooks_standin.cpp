// What the graphics translator asks of the VR renderer until the headset
// passes exist: never a HUD canvas, capture mode or stereo world pass, no
// multiview, and the eye parameters' defaults.
#include "pc_port/gx/hooks/vr_render.h"

bool bw_render_hud_canvas_drawing() { return false; }
bool bw_render_capture_mode_on() { return false; }
bool bw_render_stereo_world_pass_on() { return false; }
bool bw_render_has_multiview2() { return false; }
void bw_render_eye_params(PcGxEyeParams* out) { *out = PcGxEyeParams{}; }
