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

// The three main sets, then the A/B comparison's world and compositor sets
// (new, then old), which get their queries only while the comparison runs.
enum VrTimerSetId : int {
    kWorldTimers = 0,
    kCompositorTimers,
    kWindowTimers,
    kWorldTimersNew,
    kWorldTimersOld,
    kCompositorTimersNew,
    kCompositorTimersOld,
    kTimerSetCount
};

bool bw_render_window_due();
// The present's decision for this frame, which the host's swap asks.
void bw_render_set_window_due(bool due);
int32_t bw_render_mirror_interval();

bool bw_render_timer_queries_ready();
bool bw_render_begin_timer(int set);
void bw_render_end_timer(int set);
void bw_render_poll_timer_set(int set);
// The world pass's timing at its begin: its CPU start, the last pass's
// query ended, the A/B index flipped, a query begun in this frame's set.
void bw_render_time_world_pass_begin();
// Ends the world pass's query while one runs (the present's first GPU step).
void bw_render_end_world_timer();
// The present's timing around its work: its start (after the eye targets,
// closing the world pass's CPU time), the compositor's set of this frame,
// and its CPU time at the end (drives the report).
void bw_render_note_present_start();
int bw_render_compositor_timer_set();
void bw_render_time_present(double ms);
double bw_render_present_cpu_start();
// Whether the window showed the steady view in the last present (the report's word).
void bw_render_note_window_view(bool steady);

// The A/B comparison of new and old drawing paths on alternating frames
// (BRIMWATER_TEST_PERF_ALTERNATE); B frames take the old path.
bool bw_render_perf_alternate();
bool bw_render_perf_b_frame();
// CPU time of the in-pass sky step and of the particles' draw (by the A/B
// index of this frame), for the comparison's line.
void bw_render_add_sky_ms(double ms);
void bw_render_add_particle_draw_ms(double ms);

// The settings page's quality readout: the runtime's own GPU frame time when
// it has one, else the world pass's smoothed GPU time plus the compositor's;
// -1 while neither is known. The reset forgets both smoothed values.
float bw_render_gpu_frame_ms();
void bw_render_reset_gpu_frame_ms();
// The smoothed GPU time of a set (-1 none yet); tests and the readout.
double bw_render_timer_smoothed(int set);

// The two numbers of BRIMWATER_TEST_SLOW_SWAPS ("%f,%f"); false unless both
// are read.
bool bw_render_parse_slow_swaps(const char* text, double* from, double* to);

// The pacing and timing state back to its start; tests only.
void bw_render_pacing_reset_for_tests();
