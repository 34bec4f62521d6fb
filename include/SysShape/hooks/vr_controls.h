// What the cameras, models and captains ask of the VR controls (pc_port/vr_controls),
// which define it.
#pragma once

// True while the headset player is in play (a play mode with VR active).
bool bw_play_in_play();
// The yaw the throwing hand points along, while the headset player is in
// play off the tabletop view with a valid aim pose pointing not nearly
// straight up or down; false otherwise.
bool bw_play_throwing_yaw(float* yaw);
