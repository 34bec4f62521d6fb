#include "pc_port/gx/gx_frame_work.h"

#include "pc_port/gx/hooks/present.h"
#include "pc_port/platform/clock.h"

namespace {

// The steps read the steady clock of their own: a test that steps the timing
// statistics' clock counts its reads exactly.
struct FrameWorkState {
    PcGxFrameWork work;
    bool timing[kPcGxSteps] = {};
};

FrameWorkState g_work;

} // namespace

PcGxFrameWork& pc_gx_frame_work() { return g_work.work; }

void pc_gx_clear_frame_work() {
    for (double& ms : g_work.work.ms) ms = 0.0;
}

void pc_gx_reset_frame_work() { g_work = FrameWorkState{}; }

PcGxStepTimer::PcGxStepTimer(PcGxStep step) : step_(static_cast<int>(step)) {
    if (g_work.timing[step_] || !pc_tick_stats_enabled()) return;
    g_work.timing[step_] = true;
    start_ms_ = pcplat::steady_ms();
}

PcGxStepTimer::~PcGxStepTimer() {
    if (start_ms_ < 0.0) return;
    g_work.work.ms[step_] += pcplat::steady_ms() - start_ms_;
    g_work.timing[step_] = false;
}
