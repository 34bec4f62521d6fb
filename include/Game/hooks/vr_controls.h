// What the captains ask of the VR controls (pc_port/vr_controls).
#pragma once

// The head's horizontal heading as a unit vector (x, z): false outside VR
// play, or while the head looks nearly straight up or down.
bool bw_play_head_facing(float* x, float* z);

// A channel's rumble strength of this frame, for both hands of the headset's
// controllers (channel 0, the headset player's, while VR runs).
void bw_play_rumble_both_hands(int channel, float strength);
