// The frame timing's process-wide state, shared by the timing itself and the
// small file of the host's hooks (which must not pull the display in).
#pragma once

#include <cstdint>

#include "pc_port/bramlow_stubs/os/os_time.h"

struct TimingState {
    std::int32_t retracesPerFrame = 1;
    bool useDeltaTime = false;
    float targetDt = 1.0f / 60.0f;
    float smoothedDt = 0.0f;
    std::uint64_t lastTime = 0;
    float timeScale = 1.0f;
    float tickAccum = 0.0f;
    std::uint32_t tickDue = 1;
    int origTickAlways = -1; // -1: the switch not read yet
    int fpsMode = 0;         // the settings' frame-rate choice, set at start
    std::uint64_t (*timeBase)() = pc_os_get_time;
};

extern TimingState gFrameTiming;

// The monitor's refresh rate, rounded and held to 30..360 Hz.
int frameTimingMonitorRate();
