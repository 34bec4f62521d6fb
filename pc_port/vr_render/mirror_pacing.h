// The desktop window's pacing against the headset (refresh every Nth
// headset frame, N doubling on slow swaps, fences against a busy GPU) and the
// renderer's CPU and GPU timing with its report. Main thread only.
#pragma once

#include <cstdint>

// A ring of four timer queries.
struct GpuTimerSet {
    uint32_t query[4] = {};
    uint8_t pending[4] = {};
    int32_t next = 0;
    double gpuSum = 0.0;
    int32_t gpuCount = 0;
    double gpuSmoothed = -1.0;
};

enum VrTimerSetId : int { kWorldTimers = 0, kCompositorTimers, kWindowTimers, kTimerSetCount };

bool bw_render_window_due();
// The present's decision for this frame, which the host's swap asks.
void bw_render_set_window_due(bool due);
int32_t bw_render_mirror_interval();

bool bw_render_timer_queries_ready();
bool bw_render_begin_timer(int set);
void bw_render_end_timer(int set);
void bw_render_poll_timer_set(int set);
// The present's timing around its work: its start (after the eye targets),
// the compositor's query, and its CPU time at the end (drives the report).
void bw_render_note_present_start();
void bw_render_time_present(double ms);
double bw_render_present_cpu_start();
// Whether the window showed the steady view in the last present (the report's word).
void bw_render_note_window_view(bool steady);

// The two numbers of BRIMWATER_TEST_SLOW_SWAPS ("%f,%f"); false unless both
// are read.
bool bw_render_parse_slow_swaps(const char* text, double* from, double* to);

// The pacing and timing state back to its start; tests only.
void bw_render_pacing_reset_for_tests();
