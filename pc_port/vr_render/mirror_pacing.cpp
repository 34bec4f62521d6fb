// Mirror pacing and GPU timing. The window swap never waits on the monitor
// (interval 0); the window is refreshed only every `interval` headset frames
// so that a slow swap costs the headset as little as possible. Times are the
// VR frame state's (seconds), so a test's clock drives them.
#include "pc_port/vr_render/mirror_pacing.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "QSystem/Q3D/hooks/vr_render.h"
#include "QSystem/QParticle/hooks/vr_render.h"
#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/host/hooks/vr_render.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_frame.h"
#include "pc_port/vr_render/driver_time.h"
#include "pc_port/vr_render/eye_targets.h"
#include "pc_port/vr_render/neighbours.h"
#include "pc_port/vr_render/vr_gl.h"
#include "pc_port/vr_render/world_switches.h"

namespace {

// Decides on which headset frames the desktop window is refreshed, and gathers CPU and GPU times
// over report periods of about two seconds. bw_render_window_due answers from the current interval
// and an older swap's fence; bw_render_mirror_after_swap feeds the measured swap time back, which
// widens or narrows that interval. On the timing side, the world pass's begin opens a measurement,
// the present's start closes its CPU part, and bw_render_time_present adds the rest and triggers
// the report. Both sides share one PacingState, so the order of these calls decides which frame
// and A/B index a time is booked to.
constexpr PcEnvSwitch kNoFence("BRIMWATER_TEST_MIRROR_NOFENCE", PcEnvRule::Present);
constexpr PcEnvValue kSlowSwaps("BRIMWATER_TEST_SLOW_SWAPS");
constexpr PcEnvSwitch kPerfAlternate("BRIMWATER_TEST_PERF_ALTERNATE", PcEnvRule::Present);
// The frame reports are a developer's measure, not a player's reading (the
// A/B comparison comes with its reports).
constexpr PcEnvSwitch kPerfLog("BRIMWATER_LOG_VR_PERF", PcEnvRule::Present);

// Sums of one A/B index over a report period.
struct AbSums {
    double worldCpu = 0.0, compositorCpu = 0.0, particlesCpu = 0.0;
    int32_t frames = 0;
};

// One instance serves the process. The sums cover the current report period, while the interval,
// fences, query rings and smoothed GPU times live on across periods.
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
    bool worldQueryRunning = false;
    int worldQuerySet = kWorldTimers;
    double worldCpuStart = 0.0; // performance counter in ms, 0 = none
    double worldCpuSum = 0, worldCpuMax = 0;
    double compositorCpuSum = 0, compositorCpuMax = 0;
    // The driver clock at the world pass's and the present's start, and the
    // driver's share of both CPU sums.
    double worldDriverStart = 0.0, presentDriverStart = 0.0;
    double worldDriverSum = 0, compositorDriverSum = 0;
    double gpuWaitSum = 0, gpuWaitMax = 0;
    // abOn stays false until ab_on has run once, so code that reads the field directly sees the
    // switch only after that call.
    bool abRead = false, abOn = false;
    int32_t abIndex = 0;
    AbSums ab[2];
    double skySum = 0.0;
    int32_t skyCount = 0;
    int32_t presentCount = 0;
    double reportStart = -1.0;
    bool steadyShown = false;
    bool windowDue = false;
};

PacingState& mirrorPacingState() {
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
    // The end is exclusive: with the text 10,12 a swap at 10.0 s is slowed and one at 12.0 s is
    // not.
    return s.slowValid && s.slowFrom <= t && t < s.slowTo;
}

void replace_fence(PacingState& s) {
    if (!fences_usable()) return;
    VrGlEntryPoints& gl = bw_render_gl();
    // The slot's old fence is deleted before its name is overwritten. The flip then leaves the
    // slot on the other, older fence: after swaps A, B and C the next check looks at B.
    if (s.fence[s.fenceSlot]) gl.glDeleteSync(s.fence[s.fenceSlot]);
    s.fence[s.fenceSlot] = gl.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    s.fenceSlot ^= 1;
}

double average(double sum, int32_t count) { return count > 0 ? sum / count : -1.0; }

bool ab_on(PacingState& s) {
    if (!s.abRead) {
        s.abRead = true;
        s.abOn = kPerfAlternate.on();
    }
    return s.abOn;
}

void report_ab(PacingState& s) {
    // Collects results that have finished since the last poll, so the averages include them. Both
    // loops here rely on the four A/B ids being consecutive in VrTimerSetId.
    for (int i = kWorldTimersNew; i <= kCompositorTimersOld; ++i) bw_render_poll_timer_set(i);
    const auto gpu = [&s](int set) { return average(s.sets[set].gpuSum, s.sets[set].gpuCount); };
    const auto per = [](double sum, int32_t frames) { return sum / std::max(frames, 1); };
    const AbSums& a = s.ab[0];
    const AbSums& b = s.ab[1];
    std::printf(
        "[VR perf A/B] new: world cpu %.3f gpu %.3f ms, compositor cpu %.3f gpu %.3f ms (%d frames) | old: world "
        "cpu %.3f gpu %.3f ms, compositor cpu %.3f gpu %.3f ms (%d frames) | the sky's insert cpu %.4f ms (%d) | "
        "particles' draw cpu new %.4f old %.4f ms\n",
        per(a.worldCpu, a.frames), gpu(kWorldTimersNew), per(a.compositorCpu, a.frames), gpu(kCompositorTimersNew),
        a.frames, per(b.worldCpu, b.frames), gpu(kWorldTimersOld), per(b.compositorCpu, b.frames),
        gpu(kCompositorTimersOld), b.frames, average(s.skySum, s.skyCount), s.skyCount, per(a.particlesCpu, a.frames),
        per(b.particlesCpu, b.frames));
    std::fflush(stdout);
    for (AbSums& sums : s.ab) sums = AbSums{};
    for (int i = kWorldTimersNew; i <= kCompositorTimersOld; ++i) {
        s.sets[i].gpuSum = 0.0;
        s.sets[i].gpuCount = 0;
    }
    s.skySum = 0.0;
    s.skyCount = 0;
}

// The pass's CPU time runs from its begin to the present's start.
void close_world_cpu(PacingState& s) {
    // Zero means that no world pass is open, so a present without one adds nothing; clearing the
    // start below keeps a pass from being counted twice.
    if (s.worldCpuStart == 0.0) return;
    const double ms = bw_vr_now_ms() - s.worldCpuStart;
    s.worldDriverSum += bw_render_driver_ms() - s.worldDriverStart;
    s.worldCpuSum += ms;
    s.worldCpuMax = std::max(s.worldCpuMax, ms);
    if (s.abOn) s.ab[s.abIndex].worldCpu += ms;
    s.worldCpuStart = 0.0;
}

// The same period's CPU time of a headset frame split into the project's own
// work and the time inside the GL driver, against the display's frame.
void report_own_time(const PacingState& s) {
    // presentCount must be above zero, which bw_render_time_present checks before it calls report.
    const double n = s.presentCount;
    const double world = s.worldCpuSum / n, compositor = s.compositorCpuSum / n;
    const double worldDriver = s.worldDriverSum / n, compositorDriver = s.compositorDriverSum / n;
    const float hz = bw_vr_frame()->refreshHz;
    // A rate of 30 Hz or less, such as 0, is replaced by 90, which gives a frame of 1000 / 90 =
    // 11.11 ms and keeps the division from meeting zero.
    const double rate = hz > 30.0f ? hz : 90.0;
    std::printf(
        "[VR render] a headset frame's cpu %.2f ms: the project's own %.2f (world + 2D pass %.2f, compositor %.2f), "
        "inside the GL driver %.2f (world + 2D pass %.2f, compositor %.2f) | a frame at %.0f Hz is %.2f ms\n",
        world + compositor, world - worldDriver + compositor - compositorDriver, world - worldDriver,
        compositor - compositorDriver, worldDriver + compositorDriver, worldDriver, compositorDriver, rate,
        1000.0 / rate);
}

// The period's two report lines (and the A/B comparison's when it runs).
void print_report(PacingState& s, double n) {
    const GpuTimerSet& w = s.sets[kWorldTimers];
    const GpuTimerSet& c = s.sets[kCompositorTimers];
    const GpuTimerSet& win = s.sets[kWindowTimers];
    const EyeTargets& t = bw_render_targets();
    std::printf(
        "[VR render] world + 2D pass cpu %.2f (max %.2f) gpu %.2f ms | compositor cpu %.2f (max %.2f) gpu "
        "%.2f ms | desktop window gpu %.2f ms (%s; %lld swaps, every %d frame%s, skipped %lld for a busy gpu, "
        "%lld waiting) | cpu waiting on the gpu %.2f (max %.2f) ms | eyes %dx%d\n",
        s.worldCpuSum / n, s.worldCpuMax, average(w.gpuSum, w.gpuCount), s.compositorCpuSum / n, s.compositorCpuMax,
        average(c.gpuSum, c.gpuCount), average(win.gpuSum, win.gpuCount), s.steadyShown ? "steady view" : "mirror",
        static_cast<long long>(s.swaps), s.interval, s.interval == 1 ? "" : "s",
        static_cast<long long>(s.busySkipCount), static_cast<long long>(s.slowSwaps), s.gpuWaitSum / n, s.gpuWaitMax,
        t.width, t.height);
    report_own_time(s);
    std::fflush(stdout);
    if (s.abOn) report_ab(s);
}

void report(PacingState& s) {
    // The sums are cleared below whether or not anything is printed. gpuSmoothed is left alone,
    // because the quality readout carries on across periods.
    if (kPerfLog.on() || ab_on(s)) print_report(s, s.presentCount);
    for (int i = kWorldTimers; i <= kWindowTimers; ++i) {
        s.sets[i].gpuSum = 0.0;
        s.sets[i].gpuCount = 0;
    }
    s.worldCpuSum = s.worldCpuMax = 0.0;
    s.compositorCpuSum = s.compositorCpuMax = 0.0;
    s.worldDriverSum = s.compositorDriverSum = 0.0;
    s.gpuWaitSum = s.gpuWaitMax = 0.0;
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
    PacingState& s = mirrorPacingState();
    if (bw_vr_test_no_window()) return false;
    // An interval of 4 sets skipLeft to 3, so one refresh is followed by three refusals before the
    // fence is looked at again.
    if (s.skipLeft > 0) {
        --s.skipLeft;
        return false;
    }
    GLsync f = s.fence[s.fenceSlot];
    if (f && fences_usable()) {
        const GLenum r = bw_render_gl().glClientWaitSync(f, 0, 0);
        // The zero timeout only asks for the fence's state. A busy GPU can put off the refresh for
        // two calls in a row; the third goes ahead even if the fence is still unsignalled, so
        // constant load can't freeze the window. skipLeft stays 0 meanwhile, so the next call asks
        // again.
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

int32_t bw_render_mirror_interval() { return mirrorPacingState().interval; }

bool bw_render_mirror_swap_due() {
    if (!bw_vr_active()) return false;
    PacingState& s = mirrorPacingState();
    const int was = SDL_GL_GetSwapInterval();
    // With another interval the swap could wait on the monitor and hold up the headset, so this is
    // checked each time rather than set once. The log stops after five lines, the correction does
    // not.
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

void bw_render_set_window_due(bool due) { mirrorPacingState().windowDue = due; }

void bw_render_mirror_after_swap(double ms) {
    PacingState& s = mirrorPacingState();
    bw_vr_perf_add(1, static_cast<float>(ms));
    ++s.swaps;
    // The test window lifts a swap to 6 ms, above the 4 ms limit, after the measured time has gone
    // to bw_vr_perf_add.
    if (in_slow_window(s) && ms < 6.0) ms = 6.0;
    replace_fence(s);
    if (ms > 4.0) {
        ++s.slowSwaps;
        s.lastSlowSwap = now();
        // Doubling from 1 gives 2, 4, 8 and 16, and 16 fails this test, so it is the widest
        // interval.
        if (s.interval <= 15) {
            s.interval *= 2;
            char why[64];
            std::snprintf(why, sizeof why, "a swap waited %.1f ms", ms);
            log_interval(s, why);
        }
        return;
    }
    // Narrows one step at a time: lastSlowSwap moves to now, so the next halving needs more than
    // another second without a slow swap. Going from 16 back to 1 takes four such steps.
    if (s.interval > 1 && now() - s.lastSlowSwap > 1.0) {
        s.lastSlowSwap = now();
        s.interval /= 2;
        log_interval(s, "swaps quick again");
    }
}

bool bw_render_timer_queries_ready() {
    PacingState& s = mirrorPacingState();
    // The first call settles the answer, so the GL entry points must be loaded by then; pointers
    // filled in later go unnoticed.
    if (s.queriesTried) return s.queriesAvailable;
    s.queriesTried = true;
    VrGlEntryPoints& gl = bw_render_gl();
    s.queriesAvailable =
        gl.glGenQueries && gl.glBeginQuery && gl.glEndQuery && gl.glGetQueryObjectiv && gl.glGetQueryObjectui64v;
    if (!s.queriesAvailable) return false;
    // The main sets have ids 0 to 2, hence three rings normally and all seven in a comparison. A
    // set left out keeps query names of 0, which bw_render_begin_timer refuses.
    const int sets = ab_on(s) ? kTimerSetCount : kWindowTimers + 1;
    for (int i = 0; i < sets; ++i) gl.glGenQueries(4, s.sets[i].query);
    return true;
}

void bw_render_poll_timer_set(int which) {
    if (!bw_render_timer_queries_ready()) return;
    VrGlEntryPoints& gl = bw_render_gl();
    GpuTimerSet& set = mirrorPacingState().sets[which];
    for (int i = 0; i < 4; ++i) {
        if (!set.pending[i]) continue;
        GLint available = 0;
        gl.glGetQueryObjectiv(set.query[i], GL_QUERY_RESULT_AVAILABLE, &available);
        // Reading the result of an unfinished query would block until the GPU is done, so it stays
        // pending for a later poll.
        if (!available) continue;
        GLuint64 ns = 0;
        gl.glGetQueryObjectui64v(set.query[i], GL_QUERY_RESULT, &ns);
        set.pending[i] = 0;
        const double ms = static_cast<double>(ns) / 1e6;
        set.gpuSum += ms;
        ++set.gpuCount;
        // The first sample is taken whole, since a negative value stands for none. After that a
        // new sample weighs 15 percent: 10 ms followed by 20 ms gives 3 + 8.5 = 11.5 ms.
        set.gpuSmoothed = set.gpuSmoothed < 0 ? ms : 0.15 * ms + 0.85 * set.gpuSmoothed;
    }
}

bool bw_render_begin_timer(int which) {
    if (!bw_render_timer_queries_ready()) return false;
    bw_render_poll_timer_set(which);
    GpuTimerSet& set = mirrorPacingState().sets[which];
    // When the ring has come round to a query whose result is still unread, this frame goes
    // unmeasured instead of waiting. After a false, bw_render_end_timer must not be called: it
    // would end a query that was never begun and mark it pending.
    if (set.pending[set.next] || !set.query[set.next]) return false;
    bw_render_gl().glBeginQuery(GL_TIME_ELAPSED, set.query[set.next]);
    return true;
}

void bw_render_end_timer(int which) {
    if (!bw_render_timer_queries_ready()) return;
    GpuTimerSet& set = mirrorPacingState().sets[which];
    bw_render_gl().glEndQuery(GL_TIME_ELAPSED);
    set.pending[set.next] = 1;
    set.next = (set.next + 1) % 4;
}

void bw_render_time_world_pass_begin() {
    PacingState& s = mirrorPacingState();
    bw_render_time_driver_calls();
    s.worldDriverStart = bw_render_driver_ms();
    s.worldCpuStart = bw_vr_now_ms();
    // The old query must end before worldQuerySet changes, and GL allows just one active
    // GL_TIME_ELAPSED query at a time.
    bw_render_end_world_timer();
    // The flip comes before the set is chosen, so the first frame has index 1 and uses
    // kWorldTimersNew + 1 = kWorldTimersOld. The index then holds until the next world pass, which
    // books the compositor's and particles' times to the same side.
    if (ab_on(s)) s.abIndex ^= 1;
    s.worldQuerySet = s.abOn ? kWorldTimersNew + s.abIndex : kWorldTimers;
    s.worldQueryRunning = bw_render_begin_timer(s.worldQuerySet);
}

void bw_render_end_world_timer() {
    PacingState& s = mirrorPacingState();
    if (!s.worldQueryRunning) return;
    s.worldQueryRunning = false;
    bw_render_end_timer(s.worldQuerySet);
}

void bw_render_note_present_start() {
    PacingState& s = mirrorPacingState();
    s.presentStart = bw_vr_now_ms();
    close_world_cpu(s);
    bw_render_time_driver_calls();
    s.presentDriverStart = bw_render_driver_ms();
}

int bw_render_compositor_timer_set() {
    PacingState& s = mirrorPacingState();
    return ab_on(s) ? kCompositorTimersNew + s.abIndex : kCompositorTimers;
}

bool bw_render_perf_alternate() { return ab_on(mirrorPacingState()); }

bool bw_render_perf_b_frame() {
    PacingState& s = mirrorPacingState();
    return ab_on(s) && s.abIndex == 1;
}

void bw_render_add_sky_ms(double ms) {
    PacingState& s = mirrorPacingState();
    s.skySum += ms;
    ++s.skyCount;
}

void bw_render_add_particle_draw_ms(double ms) {
    PacingState& s = mirrorPacingState();
    if (ab_on(s)) s.ab[s.abIndex].particlesCpu += ms;
}

double bw_render_timer_smoothed(int set) { return mirrorPacingState().sets[set].gpuSmoothed; }

float bw_render_gpu_frame_ms() {
    const float runtime = bw_render_neighbours().runtimeGpuFrameMs();
    if (runtime > 0.0f) return runtime;
    const PacingState& s = mirrorPacingState();
    const double world = s.sets[kWorldTimers].gpuSmoothed;
    if (world < 0.0) return -1.0f;
    // A compositor without a sample counts as 0, so a world time of 6 ms alone reads as 6 ms.
    return static_cast<float>(world + std::max(s.sets[kCompositorTimers].gpuSmoothed, 0.0));
}

void bw_render_reset_gpu_frame_ms() {
    PacingState& s = mirrorPacingState();
    s.sets[kWorldTimers].gpuSmoothed = -1.0;
    s.sets[kCompositorTimers].gpuSmoothed = -1.0;
}
double bw_render_present_cpu_start() { return mirrorPacingState().presentStart; }
void bw_render_note_window_view(bool steady) { mirrorPacingState().steadyShown = steady; }

void bw_render_time_present(double ms) {
    PacingState& s = mirrorPacingState();
    if (s.abOn) {
        s.ab[s.abIndex].compositorCpu += ms;
        ++s.ab[s.abIndex].frames;
    }
    s.compositorCpuSum += ms;
    s.compositorCpuMax = std::max(s.compositorCpuMax, ms);
    s.compositorDriverSum += bw_render_driver_ms() - s.presentDriverStart;
    const double waited = bw_render_take_fence_wait_ms();
    s.gpuWaitSum += waited;
    s.gpuWaitMax = std::max(s.gpuWaitMax, waited);
    bw_vr_perf_add(0, static_cast<float>(ms));
    ++s.presentCount;
    // The period's clock starts at the first present. The report comes with the first present at
    // least 2 seconds later, after that present's own times have been added.
    if (s.reportStart < 0) s.reportStart = now();
    if (now() - s.reportStart >= 2.0 && s.presentCount > 0) report(s);
}

void bw_render_pacing_reset_for_tests() { mirrorPacingState() = PacingState{}; }
