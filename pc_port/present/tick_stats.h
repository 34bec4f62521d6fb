// Tick statistics: 27 named series of per-frame samples (ms, or counts for
// the gl: rows marked so), each a ring of the newest 2048, with summaries and
// a text report. Main thread only; no lock.
#pragma once

#include <cstdint>
#include <string>

constexpr uint32_t kPcTickSeries = 27;
constexpr uint32_t kPcTickRing = 2048;

struct PcTickSummary {
    uint64_t count = 0;
    double mean = 0, p50 = 0, p95 = 0, p99 = 0, worst = 0, over_budget = 0;
};

// The store. A frame feeds the series in turn, each at the same ring
// position, so the rings are interleaved: a frame's samples lie side by side
// (a few cache lines) instead of 16 KiB apart in as many cache sets. A row
// holds 32 places, so a sample's place is a shift and an add.
constexpr uint32_t kPcTickRow = 32;
static_assert(kPcTickSeries <= kPcTickRow);
struct PcTickStore {
    // Samples ever added per series: the ring's write position is the total
    // modulo the ring, its count the total capped at the ring.
    uint64_t added[kPcTickSeries];
    double samples[kPcTickRing][kPcTickRow];
};
extern PcTickStore g_pc_ticks;

// pc_tick_stats_enabled is the translator's hook (pc_port/gx/hooks/present.h).
bool pc_tick_stats_hud_enabled();
// Negative or NaN values and series above 26 are not recorded. Inline: the
// frame's feed adds dozens of samples, each a store and an increment.
inline void pc_tick_stats_add(uint32_t series, double value) {
    if (series >= kPcTickSeries || !(value >= 0.0)) return;
    uint64_t& added = g_pc_ticks.added[series];
    g_pc_ticks.samples[added & (kPcTickRing - 1)][series] = value;
    ++added;
}
void pc_tick_stats_clear();
PcTickSummary pc_tick_stats_summary(uint32_t series, double budget_ms);
// Over the newest n samples (all when n is 0 or not below the count).
PcTickSummary pc_tick_stats_summary_recent(uint32_t series, double budget_ms, uint32_t n);
const char* pc_tick_stats_series_name(uint32_t series);
std::string pc_tick_stats_report(double budget_ms);
