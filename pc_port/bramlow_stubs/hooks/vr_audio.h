// What the audio pump and the audio output ask of the VR audio layer
// (pc_port/vr_audio): the queue target it raises after underruns and the tap
// on the finished output; and whether 3D Sound is live. The 3D mix itself
// lives beside the software DSP (pc_dsp_spatial.h).
#pragma once

#include <cstdint>

// The larger of `minimum` and the queue target (in 560-frame blocks) the VR
// layer raises after underruns.
int bw_audio_queue_target(int minimum);
// The output buffer about to be queued on the device, and what was queued
// before it; the layer may still add to it (the parrot's squeak).
void bw_audio_after_output_push(int16_t* buffer, uint32_t frames, int rate, uint32_t queued_before);
// True while 3D Sound placed a voice less than one second ago: the audio
// library then reads a stored mono output mode as stereo.
bool bw_audio_3d_live();
