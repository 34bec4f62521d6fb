// What the cameras and models ask of the VR controls (pc_port/vr_controls),
// which define it.
#pragma once

// True while the headset player is in play (a play mode with VR active).
bool bw_play_in_play();
