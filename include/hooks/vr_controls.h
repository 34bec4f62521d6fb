// What the system layer's frame timing asks of the VR controls
// (pc_port/vr_controls): the headset's display rate, which paces the game's
// ticks and the audio pump while VR runs.
#pragma once

// The headset display's rate in Hz while a VR back end runs, else 0.
float bw_play_headset_hz();
