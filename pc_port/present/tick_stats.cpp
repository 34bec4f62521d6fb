// The tick statistics' summaries and report. Adding (inline, in the header)
// is one store and one increment, so the per-frame feed costs nothing
// measurable; summaries copy and sort and are meant for occasional reports.
#include "pc_port/present/tick_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/gx/hooks/present.h"

namespace {

const PcEnvSwitch kTickStats("ZIBBET_TICK_STATS", PcEnvRule::FirstIsOne);
const PcEnvSwitch kPerfHud("ZIBBET_PERF_HUD", PcEnvRule::FirstIsOne);

// The order is fixed by the series numbers: entry 3 must stay "tick", because the report reads
// series 3 by number. The array length comes from kPcTickSeries, so a name left out would leave a
// null pointer at the end. The leading spaces indent the sub-rows in the report.
const char* const kNames[kPcTickSeries] = {
    "update",
    "renderall",
    "doneRender",
    "tick",
    "  world sim",
    "  gl:uniforms",
    "  gl:vbo",
    "  gl:draw",
    "  gl:dl parse+xform",
    "    gl:statekey",
    "    gl:program",
    "    gl:texbind",
    "  gl:mesh draws/frame",
    "  gl:mesh verts/frame",
    "  gl:shader build",
    "  gl:mesh builds/frame",
    "  gl:draws/frame",
    "  gl:verts/draw",
    "  gl:prims/frame",
    "  gl:prims/batch",
    "  gl:longest run",
    "  gl:%breaks=glstate",
    "  gx:dl DESYNC/frame",
    "  gx:bad mtxidx/frame",
    "  gx:wild verts/frame",
    "gpu:scene",
    "gpu:blit",
};

} // namespace

PcTickStore g_pc_ticks{};

namespace {

// A snapshot of one series' ring position. It holds no samples: at() reads the global store and
// does no masking, so the caller must pass a position already below kPcTickRing.
struct Series {
    uint32_t index;
    uint64_t count;
    uint64_t write;
    double at(uint64_t position) const { return g_pc_ticks.samples[position][index]; }
};

// The mask stands in for a modulo and holds only while the ring is a power of two. After 5000
// adds, count is 2048 and write is 5000 - 4096 = 904, which is the oldest sample and the next to
// be overwritten.
Series series_of(uint32_t i) {
    const uint64_t added = g_pc_ticks.added[i];
    return {i, std::min<uint64_t>(added, kPcTickRing), added & (kPcTickRing - 1)};
}

// Needs n to be at most s.count, or it would read places that were never filled. With n = 0 it
// returns the all-zero summary, which keeps the divisions below defined.
PcTickSummary summarise(const Series& s, double budget, uint64_t n) {
    PcTickSummary out;
    if (n == 0) return out;
    // Declared before the vector and so destroyed after it: the copy is both allocated and
    // released inside the scope.
    PcHostHeapScope host_heap;
    std::vector<double> v(n);
    double sum = 0;
    uint64_t over = 0;
    for (uint64_t i = 0; i < n; ++i) {
        // Walks back from the newest sample. Adding the ring size first keeps the unsigned
        // subtraction from going below zero: with write = 0 and i = 0 it gives 2047.
        const double x = s.at((s.write + kPcTickRing - 1 - i) & (kPcTickRing - 1));
        v[i] = x;
        sum += x;
        if (x > budget) ++over;
    }
    std::sort(v.begin(), v.end());
    const auto at = [&](double p) {
        // Nearest rank, rounded up. Adding slightly less than 1 leaves a whole rank where it is: n
        // = 100 at 0.95 gives 95, so v[94], while n = 3 at 0.5 gives 2, the middle sample.
        const uint64_t k =
            std::min<uint64_t>(n, static_cast<uint64_t>(std::floor(static_cast<double>(n) * p + 0.999999)));
        return v[k == 0 ? 0 : k - 1];
    };
    out.count = n;
    out.mean = sum / static_cast<double>(n);
    out.p50 = at(0.5);
    out.p95 = at(0.95);
    out.p99 = at(0.99);
    out.worst = v.back();
    // A fraction from 0 to 1, which the report multiplies by 100. A sample exactly on the budget
    // does not count as over.
    out.over_budget = static_cast<double>(over) / static_cast<double>(n);
    return out;
}

} // namespace

bool pc_tick_stats_enabled() { return kTickStats.on() || kPerfHud.on(); }
bool pc_tick_stats_hud_enabled() { return kPerfHud.on(); }

void pc_tick_stats_clear() { g_pc_ticks = PcTickStore{}; }

PcTickSummary pc_tick_stats_summary(uint32_t series, double budget_ms) {
    if (series >= kPcTickSeries) return PcTickSummary{};
    const Series s = series_of(series);
    return summarise(s, budget_ms, s.count);
}

PcTickSummary pc_tick_stats_summary_recent(uint32_t series, double budget_ms, uint32_t n) {
    if (series >= kPcTickSeries) return PcTickSummary{};
    const Series s = series_of(series);
    const uint64_t take = (n == 0 || n >= s.count) ? s.count : n;
    return summarise(s, budget_ms, take);
}

const char* pc_tick_stats_series_name(uint32_t series) { return series < kPcTickSeries ? kNames[series] : "?"; }

std::string pc_tick_stats_report(double budget_ms) {
    PcHostHeapScope host_heap;
    // This series alone decides whether there is a report, and supplies the tick count and the
    // closing over-budget line. The other series may hold fewer or more samples.
    const PcTickSummary tick = pc_tick_stats_summary(3, budget_ms);
    if (tick.count == 0) return "[PC tick] no samples yet\n";
    std::string text;
    char line[256];
    std::snprintf(line, sizeof line,
                  "[PC tick] last %u ticks, budget %.1f ms (ms, except the gl: rows marked as counts)\n",
                  static_cast<unsigned>(tick.count), budget_ms);
    text += line;
    for (uint32_t i = 0; i < kPcTickSeries; ++i) {
        const PcTickSummary s = pc_tick_stats_summary(i, budget_ms);
        std::snprintf(line, sizeof line, "           %-16s mean %8.2f  p50 %8.2f  p95 %8.2f  p99 %8.2f  worst %8.2f\n",
                      kNames[i], s.mean, s.p50, s.p95, s.p99, s.worst);
        text += line;
    }
    std::snprintf(line, sizeof line, "           %.1f%% of ticks exceeded %.1f ms\n", 100.0 * tick.over_budget,
                  budget_ms);
    text += line;
    return text;
}
