// The frame's begin (called once per frame from GXInvalidateVertexCache),
// the performance report of ZIBBET_PERF_STATS and the asynchronous GPU timer
// ring whose results feed that report and the tick statistics.
#pragma once

#include <cstdint>

#include "pc_port/gx/gx_draw_stats.h"

// The translator's performance counters, folded and reset by the report.
struct PcGxPerfActor {
    const char* name = nullptr;
    uint64_t draws = 0, vertices = 0;
};
struct PcGxPerfCounters {
    uint64_t draws = 0, source_draws = 0, fast_draws = 0, vertices = 0;
    uint64_t display_lists = 0, display_list_bytes = 0, texture_uploads = 0;
    uint64_t resident_meshes = 0, arena_bytes = 0, arena_resets = 0;
    uint64_t ring_bytes_frame = 0, ring_bytes_peak = 0;
    uint64_t programs_compiled = 0;
    uint64_t draws_by_stages[17] = {};
    uint64_t dl_matrix_mask = 0;
    uint32_t dl_matrix_max = 0;
    PcGxPerfActor actors[8];
    uint64_t fast_path_draws[3] = {}, fast_path_vertices[3] = {};
    uint64_t prims[7] = {}; // triangles, strips, fans, lines, line strips, points, quads
    using TevKey = PcGxTevCount;
    TevKey single[kPcGxTevTableSlots], multi[kPcGxTevTableSlots];
};
PcGxPerfCounters& pc_gx_perf_counters();

struct PcGxGpuSlot {
    uint32_t scene_query = 0, present_query = 0;
    bool pending = false;
};
struct PcGxGpuTimers {
    PcGxGpuSlot slots[8];
    uint32_t current = 0;
    bool ready = false;
    bool scene_running = false;
    bool on = false;
    uint64_t scene_ns = 0, present_ns = 0, samples = 0;
};
PcGxGpuTimers& pc_gx_gpu_timers();
void pc_gx_gpu_timers_init();
void pc_gx_gpu_timers_collect();

// Whether this frame is traced for the projection log (ZIBBET_PROJ_DEBUG).
bool pc_gx_frame_traced();
// Frame begins so far (the translator's frame counter).
uint64_t pc_gx_frame_begins();
// Draws since the frame began (the probes' figure).
uint64_t pc_gx_draws_since_frame_begin();

// Prints the report now (n = frames counted) and resets the counters (tests
// call it; the frame begin calls it every 120 frames).
void pc_gx_perf_report();

// Back to program start (tests): forgets timers and counts, no GL.
void pc_gx_reset_frame_begin();
// The clock the frame time reads (ns); null puts the steady clock back.
void pc_gx_set_frame_clock(uint64_t (*now_ns)());
