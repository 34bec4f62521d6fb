// What the two 3D Sound self-tests share: their variable, when a frame may
// drive them, and where a test sound goes round the head.
#pragma once

#include "pc_port/bramlow_stubs/pc_mtx.h"

// ZIBBET_VR_AUDIO_TEST's text, or null when unset.
const char* bw_audio_self_test_text();
// A sound layer, play, a tracked head and a world mapped round it.
bool bw_audio_self_test_eligible();
// The world point `distance` metres from the head at `angle` (radians from
// ahead towards the right), `height` above it.
pc_vec3 bw_audio_self_test_place(float angle, float distance, float height);
// The head's place in the game's world.
pc_vec3 bw_audio_self_test_head();
void bw_audio_distance_test_reset_for_tests();
