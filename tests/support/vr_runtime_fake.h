// A scripted VR runtime for the renderer's tests: the frame state, settings,
// world mapping, mode and back end are plain records the test writes; the
// clock is a number the test moves; each eye submission and haptic pulse is
// recorded, and the mode word is stored as the play frame sets it. Linked
// in place of pc_port/vr, whose entry points it defines.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pc_port/vr/pcvr.h"

namespace zbtest::vrfake {

// One haptic pulse a hand was given.
struct Pulse {
    int hand;
    float seconds, hertz, amplitude;
};

struct Runtime {
    pcvr::FrameState frame;
    pcvr::VrSettings settings;
    pcvr::WorldMapping mapping;
    int32_t mode = 2;
    pcvr::Backend backend = pcvr::Backend::Emulated;
    bool noWindow = false;
    int32_t periods = 1; // display periods the last frame covered
    double nowMs = 0.0;
    std::vector<std::pair<int32_t, uint32_t>> submits; // (eye, texture)
    std::vector<std::pair<int, float>> perf;           // (slot, ms)
    std::string models[2];                             // each hand's render-model name
    std::vector<Pulse> pulses;
};

Runtime& runtime();
// Back to a fresh runtime: frame 1 at time 0, the default headset.
void reset();
// One headset frame further: the frame number up by one, the time by dt.
void advance(double dt);

} // namespace zbtest::vrfake
