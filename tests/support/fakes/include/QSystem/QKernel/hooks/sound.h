// Fake of include/QSystem/QKernel/hooks/sound.h: at most one pretend live
// scene, at the address the test chooses.
#pragma once

namespace zbtest::fake::QKernel {

struct Sound {
    void* live_scene = nullptr;
    // Blocks the heaps gave back (the pretend scene leaves when it lies in one).
    int forgotten_blocks = 0;
};
Sound& sound();

} // namespace zbtest::fake::QKernel
