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

struct PcGxDrawStats {
    uint64_t draws_by_stages[17] = {};
    PcGxTevCount single[kPcGxTevTableSlots];
    PcGxTevCount multi[kPcGxTevTableSlots];
};

// The 64-bit signature of a stage: inputs, map, coordinate, channel,
// operations, biases, scales, clamps and output registers.
uint64_t pc_gx_tev_signature(const GXTevStage& stage);
// Adds `count` draws of `key` (with `stages` in the multi-stage table) into
// an open-addressed table; false when every slot holds another key.
bool pc_gx_tev_table_add(PcGxTevCount* table, bool multi, uint64_t key, uint32_t stages, uint64_t count);
// The current draw, counted under its stage count and its signature.
void pc_gx_count_draw_stats();
PcGxDrawStats& pc_gx_draw_stats();
void pc_gx_clear_draw_stats();
