// What the system layer asks of the VR runtime (pc_port/vr): the VR tick at
// the start of every section frame (flat play too), the game's frame time
// from the measured one, and whether a VR back end runs.
#pragma once

void bw_vr_tick();
float bw_vr_frame_time(float dt);
bool bw_vr_active();
