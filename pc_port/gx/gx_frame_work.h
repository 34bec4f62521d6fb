// The translator's GL work of a frame for the tick statistics: the time its
// steps took and the runs of equal submissions. Nothing is measured unless
// the tick statistics are on; the frame-end feed reads and clears it.
#pragma once

#include <cstdint>

enum class PcGxStep : int { Uniforms, Vbo, Draw, DisplayList, StateKey, Program, TexBind, Count };
constexpr int kPcGxSteps = static_cast<int>(PcGxStep::Count);

struct PcGxFrameWork {
    double ms[kPcGxSteps] = {};
    // Runs of submissions with the same state key and GL state: how many
    // started this frame, how many of those a GL state change started, and
    // the longest one that ended this frame.
    uint64_t runs = 0;
    uint64_t glstate_runs = 0;
    uint64_t longest_run = 0;
    // The open run, which goes on into the next frame.
    uint64_t run = 0;
    uint64_t hash = 0;
    uint64_t gl_state_changes = 0;
    bool any_submission = false;
};
PcGxFrameWork& pc_gx_frame_work();
// Starts the next frame's figures (the open run goes on).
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

// A submission with `key` while the tick statistics are on: extends the open
// run when its key and GL state match the previous one, else ends it.
void pc_gx_note_submission_run(uint64_t key);
