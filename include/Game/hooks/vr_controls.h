// What the captains ask of the VR controls (pc_port/vr_controls).
#pragma once

// The head's horizontal heading as a unit vector (x, z): false outside VR
// play, or while the head looks nearly straight up or down.
bool bw_play_head_facing(float* x, float* z);

// The world point just ahead of the throwing hand's grip, 6 units below the
// palm: false when VR is off or that hand is not tracked.
bool bw_play_grab_hand_point(float* x, float* y, float* z);
