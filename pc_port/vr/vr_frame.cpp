// The runtime frame: once per game frame, before anything of the game reads
// the headset, it numbers and times the VR frame, runs the back end's step
// (events, the wait for the display, the head), keeps the session in the
// headset while SteamVR is closed, measures the frame start that the game's
// time step follows, and every two seconds says how the frames went.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "pc_port/vr/vr_frame.h"
#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/play_clock.h"
#include "pc_port/vr/vr_emulated.h"
#include "pc_port/vr/vr_status.h"

namespace {

constexpr double kWithoutAFrameMs = 250.0;
constexpr double kReportSeconds = 2.0;
constexpr double kStatusEverySeconds = 0.5;
constexpr double kFirstLoadingFrameMs = 120.0;
constexpr int kPerfSlots = 5;
// The frame reports are a developer's measure, not a player's reading.
constexpr PcEnvSwitch kPerfLog("BRIMWATER_LOG_VR_PERF", PcEnvRule::Present);

struct SumMax {
    double sum = 0.0;
    double max = 0.0;
    void add(double ms) {
        sum += ms;
        max = std::max(max, ms);
    }
};

// Cleared after each report.
struct PerfAccount {
    int frames = 0;
    int overBudget = 0;
    SumMax tick;
    std::vector<float> tickSamples;
    double waitSum = 0.0;
    SumMax slots[kPerfSlots];
    SumMax submit;
    SumMax handoff;
    int periods[4] = {};
    int offWhole[5] = {}; // interval minus n periods: <0.25, <0.5, <1, <2, >=2 ms
    double shortest = 1e9;
    double longest = 0.0;
    double displayTime = 0.0;
    double reportStart = 0.0;
};

// Pictures resent while the game is stuck inside one frame (a long load).
struct LoadingFrames {
    bool inProgress = false;
    bool off = false;
    std::uint64_t last = 0;
    int sent = 0;
    double largestGapMs = 0.0;
};

struct RuntimeFrame {
    std::uint64_t lastFrameStart = 0;
    std::optional<std::uint64_t> displayCounter;
    pcvr::DisplayPacer failedWaitPacer;
    pcvr::DisplayPacer closedPacer;
    std::optional<double> lastStatus;
    PerfAccount perf;
    LoadingFrames loading;
};

RuntimeFrame g_rt;

const VrClock kSdlClock = {
    [] { return std::uint64_t(SDL_GetPerformanceCounter()); },
    [] { return std::uint64_t(SDL_GetPerformanceFrequency()); },
    [](std::uint32_t ms) { SDL_Delay(ms); },
};
const VrClock* g_clock = &kSdlClock;

double ticks_to_ms(std::uint64_t ticks) { return double(ticks) * 1000.0 / double(g_clock->frequency()); }
double seconds_since_start(std::uint64_t now) {
    return double(now - bw_vr_start_counter()) / double(g_clock->frequency());
}

// The headset's time of a frame starting at `counter`: the clock's, unless
// the emulated headset counts it by frames.
double headset_seconds(std::uint64_t counter) {
    const double wall = seconds_since_start(counter);
    return bw_vr_backend() == pcvr::Backend::Emulated ? bw_vr_emu_frame_time(wall) : wall;
}

float pacing_hz() { return pcvr::display_rate(bw_vr_frame()->refreshHz); }

// An unpaced run (its game time goes by frames) starts each VR frame the
// longest step after the last, as a frame of a slow machine is held to it,
// however long this machine took: the game's step then goes the same way on
// any machine, and a scripted run reaches play in as few frames as it can.
// The frame's time stays the clock's (the script's timed steps and the
// reports read it). A played session measures its frame starts.
bool frames_make_the_step() { return pc_os_play_clock_by_frames(); }
double frame_start_seconds(std::uint64_t counter) {
    if (frames_make_the_step()) return double(bw_vr_frame()->frameNumber) * pcvr::kSlowestStep;
    return seconds_since_start(counter);
}

// A frame's budget: one display period, at most 1/30 s.
double budget_ms() {
    const float hz = bw_vr_frame()->refreshHz;
    return 1000.0 / (hz > 30.0f ? double(std::min(hz, 1000.0f)) : 30.0);
}

// The stay-or-stop decision for a session with an end reason: false when VR
// was given up (the frame then ends).
bool stays_in_vr() {
    if (bw_vr_wait_for_steamvr()) return true;
    bw_vr_fall_back_to_flat();
    return false;
}

// ---------------------------------------------------------------------------
// SteamVR's step.

void reread_eyes(pcvr::ovr::SystemTable* system, pcvr::FrameState* frame) {
    for (int eye = 0; eye < 2; ++eye) frame->eyes[eye].eyeToHead = system->GetEyeToHeadTransform(eye);
}

void handle_event(const pcvr::ovr::Event& e, pcvr::ovr::SystemTable* system) {
    namespace ovr = pcvr::ovr;
    pcvr::FrameState* frame = bw_vr_frame();
    switch (e.eventType) {
    case ovr::kEventUserInteractionStarted:
        if (e.trackedDeviceIndex == ovr::kHmd) frame->onHead = true;
        break;
    case ovr::kEventUserInteractionEnded:
        if (e.trackedDeviceIndex == ovr::kHmd) frame->onHead = false;
        break;
    case ovr::kEventInputFocusCaptured:
    case ovr::kEventDashboardActivated: frame->focus = false; break;
    case ovr::kEventInputFocusReleased:
    case ovr::kEventDashboardDeactivated: frame->focus = true; break;
    case ovr::kEventIpdChanged:
    case ovr::kEventChaperoneDataChanged:
    case ovr::kEventChaperoneUniverseChanged: reread_eyes(system, frame); break;
    case ovr::kEventQuit:
        bw_vr_offer_end_reason("SteamVR closed the VR session");
        bw_vr_session_end()->quitSeen = true;
        break;
    default: break;
    }
}

void report_status(pcvr::ovr::SystemTable* system) {
    const pcvr::FrameState* frame = bw_vr_frame();
    if (g_rt.lastStatus && frame->time - *g_rt.lastStatus < kStatusEverySeconds) return;
    g_rt.lastStatus = frame->time;
    const bool worn = system->GetTrackedDeviceActivityLevel(pcvr::ovr::kHmd) == pcvr::ovr::kActivityUserInteraction;
    bw_vr_status_update(worn, frame->focus, "vr-status.txt");
}

// ---------------------------------------------------------------------------
// Frame-start timing and the report.

void count_frame_start(const pcvr::FrameStart& s) {
    PerfAccount& p = g_rt.perf;
    ++p.periods[std::min(s.n, 4) - 1];
    p.displayTime += s.n * s.period;
    const double offMs = std::abs(s.interval - s.n * s.period) * 1000.0;
    const int bucket = offMs < 0.25 ? 0 : offMs < 0.5 ? 1 : offMs < 1.0 ? 2 : offMs < 2.0 ? 3 : 4;
    ++p.offWhole[bucket];
    p.shortest = std::min(p.shortest, s.interval);
    p.longest = std::max(p.longest, s.interval);
}

void time_frame_start() {
    pcvr::FrameState* frame = bw_vr_frame();
    const std::optional<std::uint64_t> counter = frames_make_the_step() ? std::nullopt : g_rt.displayCounter;
    const pcvr::FrameStart s =
        pcvr::frame_start(bw_vr_frame_timing(), frame_start_seconds(g_rt.lastFrameStart), frame->refreshHz, counter);
    frame->dt = s.dt;
    if (s.counted) count_frame_start(s);
}

const char* step_mode_text(const pcvr::FrameTiming& t) {
    if (t.uncapped) return "measured (uncapped)";
    switch (t.mode) {
    case pcvr::StepMode::Measured: return "measured (ZIBBET_VR_DT=measured)";
    case pcvr::StepMode::Literal: return "display-locked, this frame's n (ZIBBET_VR_DT=literal)";
    case pcvr::StepMode::DisplayLocked: break;
    }
    return "display-locked";
}

void print_steamvr_part() {
    pcvr::ovr::CompositorTable* compositor = bw_vr_steamvr()->compositor;
    if (bw_vr_backend() != pcvr::Backend::SteamVr || !compositor) return;
    const PerfAccount& p = g_rt.perf;
    std::printf(" | submit avg %.2f max %.2f | handoff avg %.2f max %.2f", p.submit.sum / p.frames, p.submit.max,
                p.handoff.sum / p.frames, p.handoff.max);
    pcvr::ovr::FrameTiming timing{};
    timing.size = sizeof(timing);
    if (compositor->GetFrameTiming && compositor->GetFrameTiming(&timing, 0))
        std::printf(
            " | SteamVR gpu %.2f ms (pre-submit %.2f), compositor %.2f ms, mispresented %u, dropped %u, "
            "reprojection 0x%x",
            timing.totalRenderGpuMs, timing.preSubmitGpuMs, timing.compositorRenderGpuMs, timing.numMisPresented,
            timing.numDroppedFrames, timing.reprojectionFlags);
}

void print_perf_line(double seconds) {
    PerfAccount& p = g_rt.perf;
    const double n = p.frames;
    const double budget = budget_ms();
    std::printf(
        "[VR perf] %.1f fps | tick work avg %.2f p95 %.2f max %.2f ms (budget %.1f) | wait avg %.2f ms | "
        "over budget %d | idle avg %.2f max %.2f | port overlays avg %.2f max %.2f | compose avg %.2f max "
        "%.2f | mirror swap avg %.2f max %.2f | events avg %.2f max %.2f",
        seconds > 0.0 ? n / seconds : 0.0, p.tick.sum / n, double(pcvr::tick_work_p95(p.tickSamples)), p.tick.max,
        budget, p.waitSum / n, p.overBudget, p.slots[2].sum / n, p.slots[2].max, p.slots[3].sum / n, p.slots[3].max,
        p.slots[0].sum / n, p.slots[0].max, p.slots[1].sum / n, p.slots[1].max, p.slots[4].sum / n, p.slots[4].max);
    print_steamvr_part();
    std::printf("\n");
}

double percent(int part, int whole) { return whole > 0 ? 100.0 * part / whole : 0.0; }

void print_dt_line() {
    const PerfAccount& p = g_rt.perf;
    const int total = p.periods[0] + p.periods[1] + p.periods[2] + p.periods[3];
    if (total == 0) return;
    const pcvr::FrameTiming& t = bw_vr_frame_timing();
    std::printf(
        "[VR dt] %s | periods per frame: 1 x%d, 2 x%d, 3 x%d, 4+ x%d | frame-start interval minus n periods: "
        "<0.25 ms %.0f%%, <0.5 %.0f%%, <1 %.0f%%, <2 %.0f%%, >=2 %.0f%% (interval %.1f..%.1f ms) | game dt "
        ">0.5 ms off whole periods: %d of %d ticks (%.1f%%)",
        step_mode_text(t), p.periods[0], p.periods[1], p.periods[2], p.periods[3], percent(p.offWhole[0], total),
        percent(p.offWhole[1], total), percent(p.offWhole[2], total), percent(p.offWhole[3], total),
        percent(p.offWhole[4], total), p.shortest * 1000.0, p.longest * 1000.0, t.stats.offGrid, t.stats.ticks,
        percent(t.stats.offGrid, t.stats.ticks));
    if (p.displayTime > 0.0) {
        std::printf(" | game time %.1f%% of the display's", 100.0 * t.stats.gameTime / p.displayTime);
        if (t.mode == pcvr::StepMode::DisplayLocked && !t.uncapped)
            std::printf(" (dt: the commonest n, now %d; %d periods paid back, %d owed)", int(t.settled),
                        t.stats.paidBack, int(t.owed));
    }
    std::printf("\n");
}

void report(double now) {
    if (kPerfLog.on()) {
        print_perf_line(now - g_rt.perf.reportStart);
        print_dt_line();
        std::fflush(stdout);
    }
    g_rt.perf = PerfAccount{};
    g_rt.perf.reportStart = now;
    bw_vr_frame_timing().stats = {};
}

// The frame's own work between two frame starts, and the wait for the display.
void account(double tickMs, double waitMs) {
    PerfAccount& p = g_rt.perf;
    LoadingFrames& l = g_rt.loading;
    if (l.sent > 0) {
        const double sinceLast = ticks_to_ms(g_clock->counter() - l.last);
        if (kPerfLog.on())
            std::printf(
                "[VR perf] %.0f ms loading, the last picture resent %d times meanwhile (at most %.0f ms apart)\n",
                tickMs, l.sent, std::max(l.largestGapMs, sinceLast));
        std::fflush(stdout);
        l.sent = 0;
        l.largestGapMs = 0.0;
        return;
    }
    if (tickMs > kWithoutAFrameMs) {
        if (kPerfLog.on()) std::printf("[VR perf] %.0f ms without a frame (loading)\n", tickMs);
        std::fflush(stdout);
        return;
    }
    ++p.frames;
    p.tick.add(tickMs);
    p.tickSamples.push_back(float(tickMs));
    p.waitSum += waitMs;
    if (tickMs > budget_ms()) ++p.overBudget;

    const double now = bw_vr_frame()->time;
    if (p.reportStart == 0.0) p.reportStart = now;
    if (now - p.reportStart >= kReportSeconds && p.frames > 0) report(now);
}

// The headset keeps its last picture while SteamVR is away, and the game its
// last head pose with every button up.
void closed_step() {
    pcvr::FrameState* frame = bw_vr_frame();
    bw_vr_pace_display(g_rt.closedPacer, pacing_hz());
    frame->focus = false;
    frame->head.pose = bw_vr_closed_head();
    bw_vr_release_all_buttons();
    bw_vr_reconnect_check();
}

// The emulated headset steps first even while its SteamVR is away; then, as
// with SteamVR, the kept head and every button up until it is back.
bool emulated_step() {
    bw_vr_emu_frame();
    std::int64_t index = 0;
    if (bw_vr_emu_take_pace_index(index)) g_rt.displayCounter = std::uint64_t(index);
    bw_vr_frame_timing().uncapped = bw_vr_emu_state().pacing.uncapped;
    pcvr::FrameState* frame = bw_vr_frame();
    if (bw_vr_steamvr_closed()) {
        frame->focus = false;
        frame->head.pose = bw_vr_closed_head();
        bw_vr_release_all_buttons();
        if (bw_vr_emu_take_runs_again())
            bw_vr_emulated_back();
        else
            bw_vr_reconnect_check();
    }
    // Presence tests read the headset's wear and focus from a file of their own.
    static const bool presenceTest = [] {
        const char* v = std::getenv("ZIBBET_VR_TEST_PRESENCE");
        return v && std::strcmp(v, "1") == 0;
    }();
    if (presenceTest) bw_vr_status_update(frame->onHead, frame->focus, "vr-status-test.txt");
    if (bw_vr_steamvr_closed()) return true;
    if (bw_vr_has_end_reason()) return stays_in_vr();
    return true;
}

// False when the session was given up during the step.
bool backend_step() {
    if (bw_vr_backend() == pcvr::Backend::Emulated) return emulated_step();
    if (bw_vr_backend() != pcvr::Backend::SteamVr) return true;
    if (bw_vr_steamvr_closed()) {
        closed_step();
        return true;
    }
    bw_vr_steamvr_frame();
    if (bw_vr_has_end_reason()) return stays_in_vr();
    bw_vr_load_controller_model(0);
    bw_vr_load_controller_model(1);
    return true;
}

bool loading_frame_to_steamvr(std::uint32_t left, std::uint32_t right, const pcvr::Mat34& headPose) {
    namespace ovr = pcvr::ovr;
    ovr::CompositorTable* compositor = bw_vr_steamvr()->compositor;
    if (!compositor) return false;
    const ovr::TextureBounds whole = {0.0f, 0.0f, 1.0f, 1.0f};
    const ovr::TextureWithPose images[2] = {{{left, ovr::kTextureOpenGL, ovr::kColorSpaceGamma}, headPose},
                                            {{right, ovr::kTextureOpenGL, ovr::kColorSpaceGamma}, headPose}};
    const std::int32_t l = compositor->Submit(0, &images[0].texture, &whole, ovr::kSubmitTextureWithPose);
    const std::int32_t r = compositor->Submit(1, &images[1].texture, &whole, ovr::kSubmitTextureWithPose);
    compositor->PostPresentHandoff();
    ovr::TrackedDevicePose poses[ovr::kMaxTrackedDevices] = {};
    const std::int32_t w = compositor->WaitGetPoses(poses, ovr::kMaxTrackedDevices, nullptr, 0);
    if (l == 0 && r == 0 && w == 0) return true;
    g_rt.loading.off = true;
    std::printf("[VR] frames while loading: off for this session (SteamVR answered %d %d %d)\n", int(l), int(r),
                int(w));
    std::fflush(stdout);
    return false;
}

// The emulated display keeps its pace and the script its clock during loads.
void loading_frame_to_emulated(std::uint32_t left) {
    if (!bw_vr_emu_state().pacing.uncapped) bw_vr_emu_pace();
    bw_vr_emu_stats(1, left, bw_vr_script_time());
}

} // namespace

namespace pcvr {

float tick_work_p95(std::vector<float> samples) {
    if (samples.empty()) return 0.0f;
    std::sort(samples.begin(), samples.end());
    const std::size_t at = std::min(samples.size() - 1, std::size_t(double(samples.size()) * 0.95));
    return samples[at];
}

} // namespace pcvr

const VrClock& bw_vr_clock() { return *g_clock; }
void bw_vr_set_clock(const VrClock* clock) { g_clock = clock ? clock : &kSdlClock; }

void bw_vr_pace_display(pcvr::DisplayPacer& pacer, float hz) {
    const std::uint64_t frequency = g_clock->frequency();
    const std::uint64_t period = std::uint64_t(double(frequency) / double(pcvr::display_rate(hz)));
    const std::uint64_t now = g_clock->counter();
    if (pacer.last != 0 && now - pacer.last < period) {
        // Sleep all but the last millisecond, then spin for a precise edge.
        const std::uint64_t remainingMs = (pacer.last + period - now) * 1000 / frequency;
        if (remainingMs > 1) g_clock->delayMs(std::uint32_t(remainingMs - 1));
        while (g_clock->counter() - pacer.last < period) {}
    }
    pacer.last = g_clock->counter();
}

void bw_vr_perf_add(int slot, float ms) {
    if (slot < 0 || slot >= kPerfSlots) return;
    g_rt.perf.slots[slot].add(ms);
}
void bw_vr_perf_add_submit(double ms) { g_rt.perf.submit.add(ms); }
void bw_vr_perf_add_handoff(double ms) { g_rt.perf.handoff.add(ms); }

void bw_vr_release_all_buttons() {
    for (pcvr::HandState& hand : bw_vr_frame()->hands) {
        for (pcvr::ButtonState* b :
             {&hand.triggerButton, &hand.gripButton, &hand.padTouch, &hand.padClick, &hand.menu, &hand.secondary}) {
            b->released = b->down;
            b->down = 0;
            b->pressed = 0;
        }
        hand.trigger = 0.0f;
        hand.stick[0] = 0.0f;
        hand.stick[1] = 0.0f;
    }
}

void bw_vr_end_frame_in_progress() { g_rt.loading.inProgress = false; }
void bw_vr_allow_loading_frames() { g_rt.loading.off = false; }

void bw_vr_forget_frame_start() {
    g_rt.lastFrameStart = 0;
    pcvr::FrameTiming& t = bw_vr_frame_timing();
    t.previousStart.reset();
    t.previousCounter.reset();
}

void bw_vr_frame_reset_for_tests() {
    g_rt = RuntimeFrame{};
    bw_vr_set_clock(nullptr);
}

void bw_vr_steamvr_frame() {
    pcvr::SteamVrHandles* h = bw_vr_steamvr();
    if (!h->system || !h->compositor) return;
    pcvr::ovr::Event e{};
    while (h->system->PollNextEvent(&e, sizeof(e))) handle_event(e, h->system);
    report_status(h->system);
    if (bw_vr_has_end_reason()) return;

    pcvr::ovr::TrackedDevicePose poses[pcvr::ovr::kMaxTrackedDevices] = {};
    const std::int32_t code = h->compositor->WaitGetPoses(poses, pcvr::ovr::kMaxTrackedDevices, nullptr, 0);
    bw_vr_compositor_result(pcvr::CompositorCall::WaitGetPoses, code);
    if (code != pcvr::ovr::kCompositorNone)
        bw_vr_pace_display(g_rt.failedWaitPacer, pacing_hz());
    else
        g_rt.failedWaitPacer.last = g_clock->counter();

    float sinceVsync = 0.0f;
    std::uint64_t counter = 0;
    if (h->system->GetTimeSinceLastVsync(&sinceVsync, &counter)) g_rt.displayCounter = counter;
    // A refused wait hands out no poses: the frame goes on with the last ones.
    if (code == pcvr::ovr::kCompositorNone) bw_vr_frame()->head = bw_vr_pose_from_device(poses[pcvr::ovr::kHmd]);
    bw_vr_read_controllers(poses);
}

void bw_vr_runtime_frame() {
    if (!bw_vr_active()) return;
    if (bw_vr_has_end_reason() && !stays_in_vr()) return;

    const std::uint64_t t0 = g_clock->counter();
    std::optional<double> tickMs =
        g_rt.lastFrameStart ? std::optional<double>(ticks_to_ms(t0 - g_rt.lastFrameStart)) : std::nullopt;
    pcvr::FrameState* frame = bw_vr_frame();
    ++frame->frameNumber;
    g_rt.displayCounter.reset();
    frame->time = headset_seconds(t0);

    if (!backend_step()) return;
    if (bw_vr_has_end_reason() && !stays_in_vr()) return;
    // A reconnect in this frame forgot the last frame start: the frame that
    // waited for SteamVR to start is no measure of the game's work.
    if (!g_rt.lastFrameStart) tickMs.reset();

    g_rt.loading.inProgress = true;
    g_rt.lastFrameStart = g_clock->counter();
    const double waitMs = ticks_to_ms(g_rt.lastFrameStart - t0);
    time_frame_start();
    if (tickMs) account(*tickMs, waitMs);
}

bool bw_vr_loading_frame_due() {
    const LoadingFrames& l = g_rt.loading;
    if (!l.inProgress || l.off || !bw_vr_active() || bw_vr_has_end_reason() || bw_vr_steamvr_closed()) return false;
    if (!g_rt.lastFrameStart && !l.last) return false;
    const std::uint64_t now = g_clock->counter();
    if (l.sent == 0 && ticks_to_ms(now - g_rt.lastFrameStart) < kFirstLoadingFrameMs) return false;
    const std::uint64_t later = std::max(g_rt.lastFrameStart, l.last);
    return ticks_to_ms(now - later) >= 1000.0 / double(pacing_hz()) - 1.0;
}

bool bw_vr_loading_frame(std::uint32_t leftTexture, std::uint32_t rightTexture, const pcvr::Mat34& headPose) {
    if (!bw_vr_loading_frame_due()) return false;
    if (bw_vr_backend() == pcvr::Backend::Emulated) {
        loading_frame_to_emulated(leftTexture);
    } else if (!loading_frame_to_steamvr(leftTexture, rightTexture, headPose)) {
        return false;
    }
    LoadingFrames& l = g_rt.loading;
    const std::uint64_t now = g_clock->counter();
    ++l.sent;
    l.largestGapMs = std::max(l.largestGapMs, ticks_to_ms(now - std::max(g_rt.lastFrameStart, l.last)));
    l.last = now;
    return true;
}
