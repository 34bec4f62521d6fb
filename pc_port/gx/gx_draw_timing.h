// The translator's timing statistics: what the batch flush, the submission
// and the draw preparation spend, and how long the runs of equal draw state
// are. Kept only while the tick statistics are on (pc_tick_stats_enabled);
// with them off nothing reads the clock. The totals are there for the
// frame's statistics step to read and clear (the runs' state goes on across
// a clear).
#pragma once

#include <cstdint>

// The section totals kept per profiling section (the VR renderer's section
// marks name 0 "begin" .. 12 "2D and the rest").
constexpr int kPcGxProfileSections = 13;

struct PcGxSectionTotals {
    uint64_t draws = 0, vertices = 0;
};

struct PcGxTimingStats {
    // The batch flush: time, flushes that drew, their vertices, and the time
    // spent waiting for vertex-ring fences.
    double flush_ms = 0.0;
    uint64_t flushes = 0;
    uint64_t timed_vertices = 0;
    double sync_wait_ms = 0.0;
    // The submission, without the draw preparation's own time, and the
    // preparation as the submission timed it.
    double submit_ms = 0.0;
    double prepare_ms = 0.0;
    // The draw preparation: program choice (from the caller's timestamp) and
    // texture binding.
    double program_ms = 0.0;
    double texbind_ms = 0.0;
    // Runs of submissions with one state key and one GL state: runs begun,
    // those begun because the GL state changed, the longest one ended and
    // the one still open.
    uint64_t runs = 0;
    uint64_t runs_after_gl_state_change = 0;
    uint64_t longest_run = 0;
    uint64_t current_run = 0;
};

// The switch (the tick statistics), asked at each timed step.
bool pc_gx_timing_on();
// The monotonic clock the statistics read, in milliseconds.
double pc_gx_timing_now_ms();
// Tests put a clock of their own in; null puts the steady clock back.
void pc_gx_set_timing_clock(double (*now_ms)());

PcGxTimingStats& pc_gx_timing_stats();
// Per-section totals; a flush adds to the section the VR renderer's profile
// marks selected (none while it answers -1).
const PcGxSectionTotals* pc_gx_section_totals();
void pc_gx_add_section_draw(int32_t section, uint64_t vertices);
// One submission's state key and GL-state change count, folded into the
// run hash (only while timing is on).
void pc_gx_note_submission_run(uint64_t key, uint64_t gl_state_changes);
// Zeroes the totals; the run in progress and its hash are kept.
void pc_gx_clear_timing_stats();
// Back to program start (tests): totals, runs and the steady clock.
void pc_gx_reset_timing_stats();
