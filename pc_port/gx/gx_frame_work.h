// The translator's GL work of a frame for the tick statistics: the time its
// steps took. Nothing is measured unless the tick statistics are on; the
// frame-end feed reads and clears it. Program choice, texture binding and the
// runs of equal submissions are the timing statistics' (gx_draw_timing.h).
#pragma once

#include <cstdint>

enum class PcGxStep : int { Uniforms, Vbo, Draw, DisplayList, StateKey, Count };
constexpr int kPcGxSteps = static_cast<int>(PcGxStep::Count);

struct PcGxFrameWork {
    double ms[kPcGxSteps] = {};
};
PcGxFrameWork& pc_gx_frame_work();
// Starts the next frame's figures.
void pc_gx_clear_frame_work();
// Back to program start (tests).
void pc_gx_reset_frame_work();

// Adds the time of its scope to a step while the tick statistics are on; a
// scope inside one of the same step (a display list calling another) adds
// nothing of its own.
class PcGxStepTimer {
public:
    explicit PcGxStepTimer(PcGxStep step);
    ~PcGxStepTimer();
    PcGxStepTimer(const PcGxStepTimer&) = delete;
    PcGxStepTimer& operator=(const PcGxStepTimer&) = delete;

private:
    int step_;
    double start_ms_ = -1.0;
};
