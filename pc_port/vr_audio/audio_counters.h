// The VR audio unit's shared inner calls: the resets of its files' states
// for tests. The mix's counters, which the tick takes, live beside the mix
// (pc_port/bramlow_stubs/audio/pc_dsp_spatial.h).
#pragma once

#include "pc_port/bramlow_stubs/audio/pc_dsp_spatial.h"
#include "pc_port/vr_audio/vr_audio.h"

void bw_audio_self_tests_reset_for_tests();
void bw_audio_placement_reset_for_tests();
void bw_audio_queue_reset_for_tests();
void bw_audio_device_choice_reset_for_tests();
