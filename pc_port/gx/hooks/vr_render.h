// What the translator asks of the VR renderer (pc_port/vr_render), which
// defines these.
#pragma once

#include "pc_port/gx/gx_shaders.h"

// True while the renderer draws into its HUD canvas: colour writes then carry
// alpha with them, and destination-alpha blends read the canvas blend constant.
bool bw_render_hud_canvas_drawing();
// True while capture mode is on: flushed batches are recorded, never drawn.
bool bw_render_capture_mode_on();
// True while the world is drawn in the stereo world pass (one multiview pass,
// world mode 1).
bool bw_render_stereo_world_pass_on();
// The driver offers GL_OVR_multiview2 (the renderer's multiview start-up
// found it).
bool bw_render_has_multiview2();
// The VR view's near limit, eye frustum tangents and eye matrices.
void bw_render_eye_params(PcGxEyeParams* out);
