// What the system layer's frame timing asks of the VR controls
// (pc_port/vr_controls): the headset's display rate, which paces the game's
// ticks and the audio pump while VR runs, and the frames the pacing repeats.
#pragma once

// The headset display's rate in Hz while a VR back end runs, else 0.
float bw_play_headset_hz();
// VR pacing: true when this display frame repeats the last one rather than
// update the game for a step of `period` seconds (the frames' times are
// summed until they reach it); false while VR is off.
bool bw_play_skip_update(double period);
