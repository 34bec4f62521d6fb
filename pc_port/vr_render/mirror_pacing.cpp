// Mirror pacing and GPU timing. The window swap never waits on the monitor
// (interval 0); the window is refreshed only every `interval` headset frames
// so that a slow swap costs the headset as little as possible. Times are the
// VR frame state's (seconds), so a test's clock drives them.
#include "pc_port/vr_render/mirror_pacing.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/host/hooks/vr_render.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_frame.h"
#include "pc_port/vr_render/eye_targets.h"
#include "pc_port/vr_render/vr_gl.h"

namespace {

constexpr PcEnvSwitch kNoFence("BRIMWATER_TEST_MIRROR_NOFENCE", PcEnvRule::Present);
constexpr PcEnvValue kSlowSwaps("BRIMWATER_TEST_SLOW_SWAPS");

struct PacingState {
    int32_t interval = 1;
    int32_t skipLeft = 0;
    int32_t busySkips = 0;
    GLsync fence[2] = {};
    int32_t fenceSlot = 0;
    double lastSlowSwap = -1e30;
    int32_t intervalLogCount = 0;
    int32_t vsyncLogCount = 0;
    int64_t swaps = 0, busySkipCount = 0, slowSwaps = 0;
    bool slowParsed = false, slowValid = false;
    double slowFrom = 0, slowTo = 0;
    // Timing.
    bool queriesTried = false, queriesAvailable = false;
    GpuTimerSet sets[kTimerSetCount];
    double presentStart = 0.0;
    double compositorCpuSum = 0, compositorCpuMax = 0;
    int32_t presentCount = 0;
    double reportStart = -1.0;
    bool steadyShown = false;
    bool windowDue = false;
};

PacingState& state() {
    static PacingState s;
    return s;
}

double now() { return bw_vr_frame()->time; }

bool fences_usable() {
    VrGlEntryPoints& gl = bw_render_gl();
    return gl.glFenceSync && gl.glClientWaitSync && gl.glDeleteSync && !kNoFence.on();
}

void log_interval(PacingState& s, const char* why) {
    if (s.intervalLogCount >= 40) return;
    ++s.intervalLogCount;
    std::printf("[VR] mirror: %s: the desktop window updates every %d headset frame%s\n", why, s.interval,
                s.interval == 1 ? "" : "s");
    std::fflush(stdout);
}

bool in_slow_window(PacingState& s) {
    if (!s.slowParsed) {
        s.slowParsed = true;
        s.slowValid = kSlowSwaps.set() && bw_render_parse_slow_swaps(kSlowSwaps.text(), &s.slowFrom, &s.slowTo);
    }
    const double t = now();
    return s.slowValid && s.slowFrom <= t && t < s.slowTo;
}

void replace_fence(PacingState& s) {
    if (!fences_usable()) return;
    VrGlEntryPoints& gl = bw_render_gl();
    if (s.fence[s.fenceSlot]) gl.glDeleteSync(s.fence[s.fenceSlot]);
    s.fence[s.fenceSlot] = gl.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    s.fenceSlot ^= 1;
}

double average(double sum, int32_t count) { return count > 0 ? sum / count : -1.0; }

void report(PacingState& s) {
    const GpuTimerSet& w = s.sets[kWorldTimers];
    const GpuTimerSet& c = s.sets[kCompositorTimers];
    const GpuTimerSet& win = s.sets[kWindowTimers];
    const EyeTargets& t = bw_render_targets();
    // The world pass's CPU share and the translator's fence waits are
    // measured by the world pass; until it times them they read 0.
    std::printf(
        "[VR render] world + 2D pass cpu %.2f (max %.2f) gpu %.2f ms | compositor cpu %.2f (max %.2f) gpu "
        "%.2f ms | desktop window gpu %.2f ms (%s; %lld swaps, every %d frame%s, skipped %lld for a busy gpu, "
        "%lld waiting) | cpu waiting on the gpu %.2f (max %.2f) ms | eyes %dx%d\n",
        0.0, 0.0, average(w.gpuSum, w.gpuCount), s.compositorCpuSum / s.presentCount, s.compositorCpuMax,
        average(c.gpuSum, c.gpuCount), average(win.gpuSum, win.gpuCount), s.steadyShown ? "steady view" : "mirror",
        static_cast<long long>(s.swaps), s.interval, s.interval == 1 ? "" : "s",
        static_cast<long long>(s.busySkipCount), static_cast<long long>(s.slowSwaps), 0.0, 0.0, t.width, t.height);
    std::fflush(stdout);
    for (GpuTimerSet& set : s.sets) {
        set.gpuSum = 0.0;
        set.gpuCount = 0;
    }
    s.compositorCpuSum = s.compositorCpuMax = 0.0;
    s.presentCount = 0;
    s.swaps = s.busySkipCount = s.slowSwaps = 0;
    s.reportStart = now();
}

} // namespace

bool bw_render_parse_slow_swaps(const char* text, double* from, double* to) {
    if (!text) return false;
    float a = 0, b = 0;
    if (std::sscanf(text, "%f,%f", &a, &b) != 2) return false;
    *from = a;
    *to = b;
    return true;
}

bool bw_render_window_due() {
    PacingState& s = state();
    if (bw_vr_test_no_window()) return false;
    if (s.skipLeft > 0) {
        --s.skipLeft;
        return false;
    }
    GLsync f = s.fence[s.fenceSlot];
    if (f && fences_usable()) {
        const GLenum r = bw_render_gl().glClientWaitSync(f, 0, 0);
        if (r == GL_TIMEOUT_EXPIRED && s.busySkips <= 1) {
            ++s.busySkips;
            ++s.busySkipCount;
            return false;
        }
    }
    s.busySkips = 0;
    s.skipLeft = s.interval - 1;
    return true;
}

int32_t bw_render_mirror_interval() { return state().interval; }

bool bw_render_mirror_swap_due() {
    if (!bw_vr_active()) return false;
    PacingState& s = state();
    const int was = SDL_GL_GetSwapInterval();
    if (was != 0) {
        SDL_GL_SetSwapInterval(0);
        if (s.vsyncLogCount < 5) {
            ++s.vsyncLogCount;
            std::printf("[VR] mirror: the window's swap interval was %d (vsync), set back to 0\n", was);
            std::fflush(stdout);
        }
    }
    return s.windowDue;
}

void bw_render_set_window_due(bool due) { state().windowDue = due; }

void bw_render_mirror_after_swap(double ms) {
    PacingState& s = state();
    bw_vr_perf_add(1, static_cast<float>(ms));
    ++s.swaps;
    if (in_slow_window(s) && ms < 6.0) ms = 6.0;
    replace_fence(s);
    if (ms > 4.0) {
        ++s.slowSwaps;
        s.lastSlowSwap = now();
        if (s.interval <= 15) {
            s.interval *= 2;
            char why[64];
            std::snprintf(why, sizeof why, "a swap waited %.1f ms", ms);
            log_interval(s, why);
        }
        return;
    }
    if (s.interval > 1 && now() - s.lastSlowSwap > 1.0) {
        s.lastSlowSwap = now();
        s.interval /= 2;
        log_interval(s, "swaps quick again");
    }
}

bool bw_render_timer_queries_ready() {
    PacingState& s = state();
    if (s.queriesTried) return s.queriesAvailable;
    s.queriesTried = true;
    VrGlEntryPoints& gl = bw_render_gl();
    s.queriesAvailable =
        gl.glGenQueries && gl.glBeginQuery && gl.glEndQuery && gl.glGetQueryObjectiv && gl.glGetQueryObjectui64v;
    if (s.queriesAvailable)
        for (GpuTimerSet& set : s.sets) gl.glGenQueries(4, set.query);
    return s.queriesAvailable;
}

void bw_render_poll_timer_set(int which) {
    if (!bw_render_timer_queries_ready()) return;
    VrGlEntryPoints& gl = bw_render_gl();
    GpuTimerSet& set = state().sets[which];
    for (int i = 0; i < 4; ++i) {
        if (!set.pending[i]) continue;
        GLint available = 0;
        gl.glGetQueryObjectiv(set.query[i], GL_QUERY_RESULT_AVAILABLE, &available);
        if (!available) continue;
        GLuint64 ns = 0;
        gl.glGetQueryObjectui64v(set.query[i], GL_QUERY_RESULT, &ns);
        set.pending[i] = 0;
        const double ms = static_cast<double>(ns) / 1e6;
        set.gpuSum += ms;
        ++set.gpuCount;
        set.gpuSmoothed = set.gpuSmoothed < 0 ? ms : 0.15 * ms + 0.85 * set.gpuSmoothed;
    }
}

bool bw_render_begin_timer(int which) {
    if (!bw_render_timer_queries_ready()) return false;
    bw_render_poll_timer_set(which);
    GpuTimerSet& set = state().sets[which];
    if (set.pending[set.next]) return false;
    bw_render_gl().glBeginQuery(GL_TIME_ELAPSED, set.query[set.next]);
    return true;
}

void bw_render_end_timer(int which) {
    if (!bw_render_timer_queries_ready()) return;
    GpuTimerSet& set = state().sets[which];
    bw_render_gl().glEndQuery(GL_TIME_ELAPSED);
    set.pending[set.next] = 1;
    set.next = (set.next + 1) % 4;
}

void bw_render_note_present_start() { state().presentStart = bw_vr_now_ms(); }
double bw_render_present_cpu_start() { return state().presentStart; }
void bw_render_note_window_view(bool steady) { state().steadyShown = steady; }

void bw_render_time_present(double ms) {
    PacingState& s = state();
    s.compositorCpuSum += ms;
    s.compositorCpuMax = std::max(s.compositorCpuMax, ms);
    bw_vr_perf_add(0, static_cast<float>(ms));
    ++s.presentCount;
    if (s.reportStart < 0) s.reportStart = now();
    if (now() - s.reportStart >= 2.0 && s.presentCount > 0) report(s);
}

void bw_render_pacing_reset_for_tests() { state() = PacingState{}; }
