// What the translator asks of the VR renderer (pc_port/vr_render), which
// defines these.
#pragma once

// True while the renderer draws into its HUD canvas: colour writes then carry
// alpha with them, and destination-alpha blends read the canvas blend constant.
bool bw_render_hud_canvas_drawing();
// True while capture mode is on: flushed batches are recorded, never drawn.
bool bw_render_capture_mode_on();
// True while the world is drawn in the stereo world pass (one multiview pass,
// world mode 1).
bool bw_render_stereo_world_pass_on();
