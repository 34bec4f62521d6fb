// What the texture side asks of the VR renderer (pc_port/vr_render), which
// defines these. Main thread only.
#pragma once

// VR is active and the headset renderer made its eye targets: background pack
// loading, trilinear filtering of plain linear textures.
bool bw_render_eye_targets_ready();
// The game's world is being drawn for the headset (the first-sight mark of a
// pending pack swap).
bool bw_render_in_world_pass();
// The frame is drawn for both eyes (the round-shadow mask stands in for the
// game's shadow copy).
bool bw_render_stereo_rendering();
