#include "pc_port/gx/gx_frame_work.h"

#include <algorithm>
#include <chrono>

#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/hooks/present.h"

namespace {

struct FrameWorkState {
    PcGxFrameWork work;
    bool timing[kPcGxSteps] = {};
};

FrameWorkState g_work;

double now_ms() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

uint64_t run_hash(uint64_t key, uint64_t gl_state_changes) {
    const uint64_t h = (key ^ gl_state_changes) * 0x100000001B3ull;
    return h ^ (h >> 29);
}

} // namespace

PcGxFrameWork& pc_gx_frame_work() { return g_work.work; }

void pc_gx_clear_frame_work() {
    PcGxFrameWork& w = g_work.work;
    for (double& ms : w.ms) ms = 0.0;
    w.runs = w.glstate_runs = w.longest_run = 0;
}

void pc_gx_reset_frame_work() { g_work = FrameWorkState{}; }

PcGxStepTimer::PcGxStepTimer(PcGxStep step) : step_(static_cast<int>(step)) {
    if (g_work.timing[step_] || !pc_tick_stats_enabled()) return;
    g_work.timing[step_] = true;
    start_ms_ = now_ms();
}

PcGxStepTimer::~PcGxStepTimer() {
    if (start_ms_ < 0.0) return;
    g_work.work.ms[step_] += now_ms() - start_ms_;
    g_work.timing[step_] = false;
}

void pc_gx_note_submission_run(uint64_t key) {
    if (!pc_tick_stats_enabled()) return;
    PcGxFrameWork& w = g_work.work;
    const uint64_t changes = g_gx.gl_state_changes;
    const uint64_t hash = run_hash(key, changes);
    if (w.any_submission && hash == w.hash) {
        ++w.run;
    } else {
        if (w.any_submission) {
            w.longest_run = std::max(w.longest_run, w.run);
            if (changes != w.gl_state_changes) ++w.glstate_runs;
        }
        ++w.runs;
        w.run = 1;
        w.hash = hash;
        w.any_submission = true;
    }
    w.gl_state_changes = changes;
}
