// What the software DSP, the audio pump and the audio output ask of the VR
// audio layer (pc_port/vr_audio): the queue target it raises after underruns,
// taking voices out of the stereo mix to place them in 3D, and the tap on the
// finished output.
#pragma once

#include <cstdint>

// The larger of `minimum` and the queue target (in 560-frame blocks) the VR
// layer raises after underruns.
int bw_audio_queue_target(int minimum);
// A mix pass begins / ends.
void bw_audio_mix_begin(uint32_t frames);
void bw_audio_mix_end();
// 1 when the voice is placed in 3D for this pass: *left and *right then point
// at the layer's own zeroed buffers of `frames` values. 0 changes nothing.
int bw_audio_voice_begin(uint32_t voice, int started, uint32_t frames, int32_t** left, int32_t** right);
// Folds a spatialised voice's ramp end points to mono.
void bw_audio_center_pan(int32_t* left_start, int32_t* left_end, int32_t* right_start, int32_t* right_end);
// Adds the voice's 3D buffers into the main accumulators.
void bw_audio_voice_spatialize(uint32_t voice, uint32_t frames, int32_t* main_left, int32_t* main_right);
// The output buffer about to be queued on the device, and what was queued
// before it; the layer may still add to it (the parrot's squeak).
void bw_audio_after_output_push(int16_t* buffer, uint32_t frames, int rate, uint32_t queued_before);
// True while 3D Sound placed a voice less than one second ago: the audio
// library then reads a stored mono output mode as stereo.
bool bw_audio_3d_live();
