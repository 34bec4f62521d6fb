// The draw path's statistics for the performance report: draws by TEV stage
// count and the most used stage set-ups, counted only while the report is
// on. The report folds them into its own counters at each frame begin and
// clears them here.
#pragma once

#include <cstdint>

#include "pc_port/gx/gx_state.h"

constexpr int kPcGxTevTableSlots = 128;

// A stage signature with its draws (and, in the multi-stage table, the
// stage count it was seen with); count 0 marks a free slot.
struct PcGxTevCount {
    uint64_t key = 0, count = 0;
    uint32_t stages = 0;
};

// The order of the report's primitive kinds.
enum PcGxPrimKind {
    kPcGxPrimTriangles,
    kPcGxPrimStrips,
    kPcGxPrimFans,
    kPcGxPrimLines,
    kPcGxPrimLineStrips,
    kPcGxPrimPoints,
    kPcGxPrimQuads,
    kPcGxPrimKinds
};

struct PcGxDrawStats {
    uint64_t draws_by_stages[17] = {};
    PcGxTevCount single[kPcGxTevTableSlots];
    PcGxTevCount multi[kPcGxTevTableSlots];
    // Fast paths 1..3 (index 0..2): draws and their vertices.
    uint64_t fast_path_draws[3] = {}, fast_path_vertices[3] = {};
    // Submissions that opened a batch, by primitive kind.
    uint64_t prims[kPcGxPrimKinds] = {};
};

// The 64-bit signature of a stage: inputs, map, coordinate, channel,
// operations, biases, scales, clamps and output registers.
uint64_t pc_gx_tev_signature(const GXTevStage& stage);
// Adds `count` draws of `key` (with `stages` in the multi-stage table) into
// an open-addressed table; false when every slot holds another key.
bool pc_gx_tev_table_add(PcGxTevCount* table, bool multi, uint64_t key, uint32_t stages, uint64_t count);
// The current draw, counted under its stage count and its signature; for
// the report's TEV pipe target, the first draws of 5 and 7 stages are logged.
void pc_gx_count_draw_stats();
// A draw on fast path `code` (1..3) with `vertices`.
void pc_gx_count_fast_path(int code, uint64_t vertices);
// A submission that opened a batch, under its primitive code (0x88 and
// unknown codes count nowhere).
void pc_gx_count_primitive(uint32_t primitive);
// The draw the report follows stage by stage (-1 none, at start) and its
// name; the first four draws of 5 and of 7 stages per target are logged.
void pc_gx_set_perf_tev_target(int32_t target, const char* name);
PcGxDrawStats& pc_gx_draw_stats();
void pc_gx_clear_draw_stats();
// Back to program start (tests): the counts, no target, nothing logged.
void pc_gx_reset_draw_stats();
