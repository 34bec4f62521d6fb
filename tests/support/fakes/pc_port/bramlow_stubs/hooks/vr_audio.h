// Fake of pc_port/bramlow_stubs/hooks/vr_audio.h: the queue target the test
// sets, the pushes it counts, an optional 3D voice and whether 3D Sound
// counts as live.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace zbtest::fake::bramlow_stubs {

struct VrAudio {
    std::atomic<int> queue_target{0}; // 0: answer the minimum
    std::atomic<uint32_t> pushes{0};
    std::atomic<uint32_t> mix_passes{0};
    // Voice index placed in 3D (-1: none); its buffers are kept here.
    int spatial_voice = -1;
    std::vector<int32_t> left, right;
    uint32_t spatialized = 0;
    // What the 3D-sound-live question answers.
    std::atomic<bool> spatial_live{false};
};
VrAudio& vr_audio();

} // namespace zbtest::fake::bramlow_stubs
