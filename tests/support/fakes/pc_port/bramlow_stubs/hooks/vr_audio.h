// Fake of pc_port/bramlow_stubs/hooks/vr_audio.h: the queue target the test
// sets, the pushes it counts and whether 3D Sound counts as live.
#pragma once

#include <atomic>
#include <cstdint>

namespace zbtest::fake::bramlow_stubs {

struct VrAudio {
    std::atomic<int> queue_target{0}; // 0: answer the minimum
    std::atomic<uint32_t> pushes{0};
    // What the 3D-sound-live question answers.
    std::atomic<bool> spatial_live{false};
};
VrAudio& vr_audio();

} // namespace zbtest::fake::bramlow_stubs
