/*
 * Keeps the timing totals, the per-section draw counts and the lengths of runs of equal
 * submissions, behind a clock that can be swapped. Timed code adds to the totals through the
 * returned reference, while sections and runs are updated by functions here.
 */
#include "pc_port/gx/gx_draw_timing.h"

#include "pc_port/gx/hooks/present.h"
#include "pc_port/platform/clock.h"
#include "pc_port/gx/gx_fnv.h"

namespace {

struct TimingState {
    PcGxTimingStats stats;
    PcGxSectionTotals sections[kPcGxProfileSections];
    bool has_previous = false;
    uint64_t previous_hash = 0;
    uint64_t previous_gl_state_changes = 0;
    double (*clock)() = pcplat::steady_ms;
};

TimingState g_timing;

} // namespace

bool pc_gx_timing_on() { return pc_tick_stats_enabled(); }
double pc_gx_timing_now_ms() { return g_timing.clock(); }
void pc_gx_set_timing_clock(double (*now_ms)()) { g_timing.clock = now_ms ? now_ms : pcplat::steady_ms; }

PcGxTimingStats& pc_gx_timing_stats() { return g_timing.stats; }
const PcGxSectionTotals* pc_gx_section_totals() { return g_timing.sections; }

void pc_gx_add_section_draw(int32_t section, uint64_t vertices) {
    if (section < 0 || section >= kPcGxProfileSections) return;
    ++g_timing.sections[section].draws;
    g_timing.sections[section].vertices += vertices;
}

void pc_gx_note_submission_run(uint64_t key, uint64_t gl_state_changes) {
    TimingState& t = g_timing;
    PcGxTimingStats& s = t.stats;
    uint64_t hash = (key ^ gl_state_changes) * kGxFnvPrime;
    hash ^= hash >> 29;
    if (t.has_previous && hash == t.previous_hash) {
        ++s.current_run;
    } else {
        // A run enters longest_run only when it ends. Submissions A, A, B leave runs at 2,
        // longest_run at 2 and current_run at 1.
        if (s.current_run > s.longest_run) s.longest_run = s.current_run;
        ++s.runs;
        if (t.has_previous && gl_state_changes != t.previous_gl_state_changes) ++s.runs_after_gl_state_change;
        s.current_run = 1;
    }
    t.has_previous = true;
    t.previous_hash = hash;
    t.previous_gl_state_changes = gl_state_changes;
}

void pc_gx_clear_timing_stats() {
    // The previous hash survives a clear, so the open run's length must too: an equal submission
    // afterwards adds to it without counting a new run.
    const uint64_t open_run = g_timing.stats.current_run;
    g_timing.stats = PcGxTimingStats{};
    g_timing.stats.current_run = open_run;
    for (PcGxSectionTotals& s : g_timing.sections) s = PcGxSectionTotals{};
}

void pc_gx_reset_timing_stats() { g_timing = TimingState{}; }
