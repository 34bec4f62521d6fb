/*
 * Turns one call of pc_vi_wait_retrace into a whole host frame. On the main thread the call takes
 * the next retrace number, feeds the clocks and logs, runs the two callbacks, pumps audio, draws,
 * presents and then waits in vr_pacing or flat_pacing; events and the last quit checks follow the
 * wait. The flat path is held back by the driver's swap or by a sleep to a deadline, and drops
 * from the first to the second when swaps return too fast. g_frame and g_rate are plain
 * main-thread data, while the retrace count and frame period are atomic for other threads.
 */
#include "pc_port/host/pc_vi.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <SDL.h>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/bramlow_stubs/os/os_report.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/bramlow_stubs/os/play_clock.h"
#include "pc_port/bramlow_stubs/os/run_clock.h"
#include "pc_port/bramlow_stubs/audio/pc_ai.h"
#include "pc_port/host/hooks/automation.h"
#include "pc_port/host/hooks/modes.h"
#include "pc_port/host/hooks/present.h"
#include "pc_port/host/hooks/settings.h"
#include "pc_port/host/hooks/system.h"
#include "pc_port/host/hooks/vr.h"
#include "pc_port/host/hooks/vr_controls.h"
#include "pc_port/host/hooks/vr_render.h"
#include "pc_port/host/pc_host_seams.h"
#include "pc_port/host/pc_input.h"
#include "pc_port/host/pc_video.h"

namespace {

// One nanosecond short of 5 s, so that the "not above" test in rate_log lets a report through at
// exactly 5 s.
constexpr int64_t kRateWindowNs = 4999999999;
constexpr int64_t kVsyncWindowNs = 500000000;
// Lateness at which flat_pacing drops its schedule instead of catching up: 100 ms, about six
// frames at 60 Hz.
constexpr int64_t kResyncNs = 100000000;
constexpr uint32_t kFpsTitleMs = 1000;
constexpr uint32_t kProbeEvery = 240;
constexpr uint32_t kForceVsyncEvery = 200;
constexpr int64_t kDefaultPeriodNs = 16666666;

std::atomic<uint32_t> g_retrace{0};
std::thread::id g_main_thread = std::this_thread::get_id();

pc_vi_retrace_callback g_pre_callback = nullptr;
pc_vi_retrace_callback g_post_callback = nullptr;
uint64_t g_frame_buffer = 0;

// Figures of the current rate-log window. have_tick and last_tick outlive a window, so the ticks
// between the last frame of one and the first of the next are still counted.
struct RateWindow {
    bool started = false;
    int64_t start_ns = 0;
    uint32_t start_count = 0;
    uint32_t start_tick = 0;
    bool have_tick = false;
    uint32_t last_tick = 0;
    double game_time = 0.0;
} g_rate;

// Pacing state carried between frames. display_hz is a cached probe, 0 while unknown; a
// deadline_ns of 0 means no schedule has begun.
struct FrameState {
    uint32_t flat_frames = 0;
    int display_hz = 0;
    bool vsync_window = false;
    int64_t vsync_start_ns = 0;
    uint32_t vsync_frames = 0;
    bool title_started = false;
    uint32_t title_start_ms = 0;
    uint32_t screen_frames = 0;
    uint32_t title_start_tick = 0;
    int64_t deadline_ns = 0;
    uint32_t vr_frames = 0;
} g_frame;

// The frame period last used on the main thread; other threads sleep it.
std::atomic<int64_t> g_period_ns{kDefaultPeriodNs};

struct Switches {
    long heap_debug;
    long f1_at;
    bool show_fps;
    bool fps_set;
    double fps;
    long force_vsync;
    long quit_after; // ZIBBET_TEST_FRAMES: retraces shown before a clean quit; 0 for no limit
};

// The switches are read at the first call and kept for the process; a variable changed later has
// no effect here. A negative frame limit becomes 0, which means no limit.
const Switches& switches() {
    static const Switches s = [] {
        static constinit PcEnvValue heap("ZIBBET_HEAP_DEBUG"), f1("ZIBBET_F1_AT"), fps("ZIBBET_FPS"),
            force("BRIMWATER_TEST_FORCE_VSYNC"), frames("ZIBBET_TEST_FRAMES");
        static constinit PcEnvSwitch show("ZIBBET_SHOW_FPS", PcEnvRule::Present);
        Switches r{};
        r.heap_debug = heap.integer(0);
        r.f1_at = f1.integer(-1);
        r.show_fps = show.on();
        r.fps_set = fps.set();
        r.fps = fps.number(0.0);
        r.force_vsync = force.integer(0);
        r.quit_after = std::max(0L, frames.integer(0));
        return r;
    }();
    return s;
}

// exists must not be null, step may be. Without a system clock the tick is 0, so callers look at
// exists before they trust a difference.
uint32_t current_tick(bool* exists, float* step) {
    uint32_t tick = 0;
    float frame_time = 0.0f;
    *exists = pc_vi_system_clock(&tick, &frame_time);
    if (step) *step = frame_time;
    return *exists ? tick : 0;
}

void heap_log(uint32_t n) {
    long every = switches().heap_debug;
    // The sign test comes first because it also keeps a zero out of the modulo. With 600 the heap
    // is logged at retraces 600, 1200 and so on.
    if (every <= 0 || n % uint32_t(every) != 0) return;
    pc_vi_heap_figures f{};
    if (!pc_vi_system_heap_figures(&f)) return;
    std::printf("[HEAP] retrace %u  system free=%d max=%d  current=%p free=%d\n", n, f.system_total_free, f.system_free,
                f.current_heap, f.current_total_free);
}

void rate_log(uint32_t n, int64_t now) {
    bool exists = false;
    float step = 0.0f;
    uint32_t tick = current_tick(&exists, &step);
    if (!g_rate.started) {
        g_rate = RateWindow{};
        g_rate.started = true;
        g_rate.start_ns = now;
        g_rate.start_count = n;
        g_rate.start_tick = tick;
    }
    if (exists) {
        // Ticks are weighted with the step of the present frame, so a changing step is still
        // summed as game seconds. The unsigned difference stays right when the tick counter wraps.
        if (g_rate.have_tick) g_rate.game_time += double(tick - g_rate.last_tick) * step;
        g_rate.have_tick = true;
        g_rate.last_tick = tick;
    }
    int64_t elapsed = now - g_rate.start_ns;
    if (elapsed <= kRateWindowNs) return;
    if (pc_env_switch_now("ZIBBET_FPS_LOG", PcEnvRule::Present)) {
        double s = double(elapsed) / 1e9;
        // Sim speed is game seconds over real seconds: 300 ticks of 1/60 s within 5 s give 1.00,
        // 150 give 0.50.
        std::printf("[PC Port] retrace rate: %.1f Hz, section ticks: %.1f Hz, sim speed: %.2f\n",
                    double(n - g_rate.start_count) / s, double(tick - g_rate.start_tick) / s, g_rate.game_time / s);
    }
    // The window starts again even when nothing was printed, so a log switched on later covers
    // about five seconds and not the whole run.
    g_rate.start_ns = now;
    g_rate.start_count = n;
    g_rate.start_tick = tick;
    g_rate.game_time = 0.0;
}

void run_frame_hooks() {
    speedrun_frame_tick();
    overlay_set_view_size();
    overlay_idle_counter_draw();
    speedrun_draw_overlay();
    overlay_share_code_draw();
    overlay_rnd_debug_draw();
    overlay_crash_copy_frame();
    overlay_notice_frame();
    overlay_newgame_draw();
    overlay_controllers_draw();
    overlay_captains_draw();
    overlay_speedrun_draw();
    overlay_expedition_lost_draw();
    f1menu_frame();
    overlay_achievement_draw();
    glass_flush();
    overlay_captains_draw_models();
}

// There is no sleep here: the desktop window is a mirror, swapped when the renderer says it is
// due, and the time spent in that swap is handed back to the renderer.
void vr_pacing(const pc_host_seams& seams) {
    bw_vr_present_handoff();
    if (seams.gl_window_current()) {
        long force = switches().force_vsync;
        if (force == 1 && g_frame.vr_frames % kForceVsyncEvery == 0) seams.set_swap_interval(1);
        ++g_frame.vr_frames;
        if (bw_render_mirror_swap_due()) {
            if (force == 2) seams.set_swap_interval(1);
            double before = bw_vr_now_ms();
            seams.swap_window();
            bw_render_mirror_after_swap(bw_vr_now_ms() - before);
        }
    }
    if (bw_vr_quit_requested()) pc_os_quit_now();
}

// The software frame period in ns, 0 when nothing is paced.
int64_t software_period_ns(int rate) {
    const Switches& s = switches();
    double fps = s.fps_set ? s.fps : double(rate);
    // The negated test also catches a NaN. A set ZIBBET_FPS replaces the monitor rate entirely, so
    // zero or less there means unpaced.
    if (s.fps_set ? !(fps > 0.0) : rate < 1) return 0;
    // The period is cut to whole microseconds: 60 gives 16666 us, returned as 16666000 ns.
    int64_t period_us = int64_t(1000000.0 / fps);
    return period_us * 1000;
}

void flat_pacing(const pc_host_seams& seams, uint32_t n) {
    if (bw_vr_quit_requested()) pc_os_quit_now();
    const int rate = pc_video_refresh_rate();
    const bool window = seams.gl_window_current();
    uint32_t g = 1;

    if (window) {
        if (g_frame.flat_frames % kProbeEvery == 0) g_frame.display_hz = seams.display_refresh_hz();
        ++g_frame.flat_frames;
        const int d = g_frame.display_hz;
        // One swap serves g retraces when the display is slower than the target, rounded up: 144
        // on a 60 Hz display gives (144 + 59) / 60 = 3, so every third retrace is swapped. An
        // unknown display rate leaves g at 1.
        if (d > 0 && d < rate) g = uint32_t((rate + d - 1) / d);
        if (n % g == 0) seams.swap_window();
    }

    // Taken after the swap, so a swap that blocked on vsync shows up in the measured time.
    const int64_t now_after_swap = seams.now_ns();
    if (window && pc_video_driver_vsync_active()) {
        if (!g_frame.vsync_window) {
            g_frame.vsync_window = true;
            g_frame.vsync_start_ns = now_after_swap;
            g_frame.vsync_frames = 0;
        }
        ++g_frame.vsync_frames;
        int64_t len = now_after_swap - g_frame.vsync_start_ns;
        if (len >= kVsyncWindowNs) {
            double seconds = double(len) / 1e9;
            // A working vsync cannot run far ahead of the target. At 60 Hz over 0.5 s the bound is
            // 37.5 frames, so 38 count as proof that swaps do not block.
            if (double(g_frame.vsync_frames) > double(rate) * 1.25 * seconds) {
                std::printf(
                    "[PC Port] VSync is not pacing swap (%u frames in %.2fs); using "
                    "software monitor pacing\n",
                    g_frame.vsync_frames, seconds);
                // This turns pc_video_driver_vsync_active false at once, so the software deadline
                // below already paces this same frame.
                pc_video_mark_vsync_failed();
            }
            g_frame.vsync_start_ns = now_after_swap;
            g_frame.vsync_frames = 0;
        }
    } else {
        // A gap in driver pacing ends the measurement; otherwise the idle time would stretch the
        // next window and hide swaps that are too fast.
        g_frame.vsync_window = false;
    }

    if (window && switches().show_fps) {
        bool exists = false;
        uint32_t tick = current_tick(&exists, nullptr);
        uint32_t ms = seams.ticks_ms();
        if (!g_frame.title_started) {
            g_frame.title_started = true;
            g_frame.title_start_ms = ms;
            g_frame.title_start_tick = tick;
            g_frame.screen_frames = 0;
        }
        if (n % g == 0) ++g_frame.screen_frames;
        // Both figures are plain counts since the last update, not divided by the elapsed time;
        // they read as frames per second because the window is about one second.
        if (ms - g_frame.title_start_ms >= kFpsTitleMs) {
            unsigned game = tick - g_frame.title_start_tick;
            char title[96];
            std::snprintf(title, sizeof title, "Open Sapphel 2 - juego %u fps / pantalla %u fps", game,
                          g_frame.screen_frames);
            if (SDL_Window* w = SDL_GL_GetCurrentWindow()) SDL_SetWindowTitle(w, title);
            std::printf("[FPS] juego %u / pantalla %u\n", game, g_frame.screen_frames);
            std::fflush(stdout);
            g_frame.title_start_ms = ms;
            g_frame.title_start_tick = tick;
            g_frame.screen_frames = 0;
        }
    }

    if (!pc_video_driver_vsync_active()) {
        int64_t period = software_period_ns(rate);
        if (period > 0) {
            // Threads other than the main one sleep this long in pc_vi_wait_retrace. Under driver
            // vsync or without pacing the last stored period stays in force.
            g_period_ns.store(period, std::memory_order_relaxed);
            int64_t now = seams.now_ns();
            if (g_frame.deadline_ns == 0) g_frame.deadline_ns = now;
            // The deadline moves by whole periods from the previous deadline, not from now, so a
            // late wake-up does not add up into drift.
            g_frame.deadline_ns += period;
            if (now < g_frame.deadline_ns) {
                seams.sleep_until_ns(g_frame.deadline_ns);
            } else if (now - g_frame.deadline_ns > kResyncNs) {
                // Up to 100 ms late the old deadline stands, and the next frames skip their sleep
                // until they have caught up. Beyond that, as after a long load or a spell of
                // driver vsync, the schedule restarts from now and no burst of frames follows.
                g_frame.deadline_ns = now;
            }
        }
    }
}

// The play clock of an unpaced run goes on by the game time of each frame
// shown (a nominal retrace before the system exists).
void advance_play_clock() {
    bool exists = false;
    float step = 0.0f;
    current_tick(&exists, &step);
    pc_os_advance_play_clock(exists ? step : 1.0f / 60.0f);
}

// A scripted test run ends by itself once it has shown its frames, as a
// player's quit would (exit status 0).
void quit_at_frame_limit(uint32_t n) {
    const long limit = switches().quit_after;
    // Called last in the frame, so with a limit of 300 the frame counted 300 is still presented
    // before the quit.
    if (limit <= 0 || pc_run_clock_waiting() || long(pc_run_clock_frame(n)) < limit) return;
    std::printf("[PC Port] ZIBBET_TEST_FRAMES: %ld frames shown; quitting\n", limit);
    pc_os_quit_now();
}

} // namespace

void pc_vi_wait_retrace() {
    const pc_host_seams& seams = pc_host_get_seams();
    // Another thread leaves the retrace count, callbacks and pacing state alone, since these have
    // no lock.
    if (!pc_vi_on_main_thread()) {
        seams.sleep_until_ns(seams.now_ns() + g_period_ns.load(std::memory_order_relaxed));
        return;
    }

    const uint32_t n = g_retrace.fetch_add(1, std::memory_order_relaxed) + 1;
    // The run clock hears of the retrace before the F1 test and the frame limit ask it for this
    // frame's number.
    if (pc_run_clock_asks()) pc_run_clock_retrace(n, storytest_play_runs(), storytest_cutscene_plays());
    advance_play_clock();
    heap_log(n);
    rate_log(n, seams.now_ns());
    // The callbacks run ahead of the host heap scope below, so game code does not allocate under
    // it. The post callback is read after the pre callback returns, so one installed there runs in
    // this same retrace.
    if (g_pre_callback) g_pre_callback(n);
    if (g_post_callback) g_post_callback(n);
    pc_ai_pump(pc_video_refresh_rate());
    // From here on the work is the host's own: what it allocates (event
    // queues, overlay and present state) must outlive every game heap.
    PcHostHeapScope host_heap;
    // At the run's frame, as the pad script and the frame limit count (the
    // retrace itself when the run's clock has no rule).
    if (!pc_run_clock_waiting() && switches().f1_at == long(pc_run_clock_frame(n))) f1menu_request_open();
    run_frame_hooks();
    pc_gx_present();

    if (bw_play_vr_on())
        vr_pacing(seams);
    else
        flat_pacing(seams, n);

    // Pumped after the wait, so the game's next frame sees the newest input, and a window closed
    // during the wait is noticed by the check that follows.
    pc_input_pump(nullptr);
    if (pc_video_quit_requested()) pc_os_quit_now();
    quit_at_frame_limit(n);
}

uint32_t pc_vi_get_retrace_count() { return g_retrace.load(std::memory_order_relaxed); }

// Returns the callback it replaces so that a caller can put it back; null turns the call off.
pc_vi_retrace_callback pc_vi_set_pre_retrace_callback(pc_vi_retrace_callback fn) {
    pc_vi_retrace_callback old = g_pre_callback;
    g_pre_callback = fn;
    return old;
}

pc_vi_retrace_callback pc_vi_set_post_retrace_callback(pc_vi_retrace_callback fn) {
    pc_vi_retrace_callback old = g_post_callback;
    g_post_callback = fn;
    return old;
}

void pc_vi_set_next_frame_buffer(uint64_t address) { g_frame_buffer = address; }
uint64_t pc_vi_get_current_frame_buffer() { return g_frame_buffer; }
void pc_vi_set_black(bool) {}
uint32_t pc_vi_get_progressive_cable() { return 0; }

void pc_vi_configure(const pc_render_mode* mode) {
    if (mode) pc_gx_set_efb_size(mode->fb_width, mode->efb_height);
}

// g_main_thread has no lock, so call this before other threads start to ask pc_vi_on_main_thread.
void pc_vi_set_main_thread_here() { g_main_thread = std::this_thread::get_id(); }
bool pc_vi_on_main_thread() { return std::this_thread::get_id() == g_main_thread; }

// The main thread's id and the switches already read from the environment are kept.
void pc_vi_reset_state() {
    g_retrace.store(0);
    g_pre_callback = g_post_callback = nullptr;
    g_frame_buffer = 0;
    g_rate = RateWindow{};
    g_frame = FrameState{};
    g_period_ns.store(kDefaultPeriodNs);
}
