// What the texture side asks of the VR renderer until the headset renderer
// exists: VR is never ready, no world pass, no stereo frame.
#include "pc_port/texture/hooks/vr_render.h"

bool bw_render_eye_targets_ready() { return false; }
bool bw_render_in_world_pass() { return false; }
bool bw_render_stereo_rendering() { return false; }
