// The counters the audio thread adds and the tick takes: the 3D Sound mix's
// statistics and the output queue's. Each is one atomic word, so no count is
// lost between the two threads.
#pragma once

#include <atomic>
#include <cstdint>

#include "pc_port/vr_audio/vr_audio.h"

struct BwAudioCounters {
    std::atomic<uint64_t> passes3d{0};
    std::atomic<uint64_t> voices3d{0};
    std::atomic<uint64_t> nanos3d{0};
    std::atomic<int32_t> maxVoices{0};
    std::atomic<uint64_t> dspNanosSincePush{0};
    std::atomic<uint64_t> spatialNanosSincePush{0};
    std::atomic<int32_t> maxVoicesSincePush{0};
};

BwAudioCounters& bw_audio_counters();
// The mixer's copy of the published placement table (256 entries), taken
// under the placement lock.
void bw_audio_placement_copy(pcvr::audio::Placement* out);
// Raises `word` to `value` (two threads may raise it).
void bw_audio_raise_to(std::atomic<int32_t>& word, int32_t value);
// The self-tests' measurement in the mix: whether a slot is followed, one
// spatialised chunk of it (its direction, the mono input and what each ear
// got), and the pass start that prints a requested orbit result.
bool bw_audio_self_test_watches(int32_t slot);
void bw_audio_self_test_measure(int32_t slot, const pcvr::audio::Placement& where, const int32_t* mono,
                                const int32_t* left, const int32_t* right, int n);
void bw_audio_self_test_pass_begin();
void bw_audio_self_test_measure_reset_for_tests();
void bw_audio_self_tests_reset_for_tests();
void bw_audio_spatial_reset_for_tests();
void bw_audio_placement_reset_for_tests();
void bw_audio_queue_reset_for_tests();
void bw_audio_device_choice_reset_for_tests();
