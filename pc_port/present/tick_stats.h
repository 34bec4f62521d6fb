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

// pc_tick_stats_enabled is the translator's hook (pc_port/gx/hooks/present.h).
bool pc_tick_stats_hud_enabled();
// Negative or NaN values and series above 26 are not recorded.
void pc_tick_stats_add(uint32_t series, double value);
void pc_tick_stats_clear();
PcTickSummary pc_tick_stats_summary(uint32_t series, double budget_ms);
// Over the newest n samples (all when n is 0 or not below the count).
PcTickSummary pc_tick_stats_summary_recent(uint32_t series, double budget_ms, uint32_t n);
const char* pc_tick_stats_series_name(uint32_t series);
std::string pc_tick_stats_report(double budget_ms);
