/*
 * Holds one table of function pointers for time, display and input, which starts as the system and
 * SDL defaults. Replacing it fills null entries from those defaults before storing, so users can
 * call an entry without checking it. The default window functions act on the window whose GL
 * context is current on the calling thread, and without one they report 0 or false, or do nothing.
 */
#include "pc_port/host/pc_host_seams.h"

#include "pc_port/bramlow_stubs/os/play_clock.h"

#include <cerrno>
#include <ctime>

#include <SDL.h>

namespace {

int64_t default_now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Seconds are widened before the multiplication so the product is formed in 64 bits: 3 s and 5
    // ns give 3000000005.
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void default_sleep_until_ns(int64_t when) {
    timespec ts{};
    ts.tv_sec = time_t(when / 1000000000);
    ts.tv_nsec = long(when % 1000000000);
    // The deadline is absolute, so resuming after a signal with the same ts does not lengthen the
    // wait. clock_nanosleep returns the error number itself and does not set errno.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {}
}

uint32_t default_ticks_ms() { return SDL_GetTicks(); }

bool default_gl_window_current() { return SDL_GL_GetCurrentWindow() != nullptr; }

int default_display_refresh_hz() {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window) return 0;
    int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0) return 0;
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    // SDL gives a rate of 0 for an unspecified one, which joins the failures above as "unknown".
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

int default_set_swap_interval(int interval) { return SDL_GL_SetSwapInterval(interval); }

void default_swap_window() {
    if (SDL_Window* window = SDL_GL_GetCurrentWindow()) SDL_GL_SwapWindow(window);
}

const uint8_t* default_keyboard_state(int* count) { return SDL_GetKeyboardState(count); }

uint32_t default_mouse_buttons() { return SDL_GetMouseState(nullptr, nullptr); }

void default_relative_mouse_motion(int* dx, int* dy) { SDL_GetRelativeMouseState(dx, dy); }

bool default_window_has_input_focus() {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

// Entries are matched by position and must keep the struct's field order. Swapping two of the same
// signature, such as default_ticks_ms and default_mouse_buttons, would still compile.
constexpr pc_host_seams kDefaults{default_now_ns,
                                  default_sleep_until_ns,
                                  default_ticks_ms,
                                  default_gl_window_current,
                                  default_display_refresh_hz,
                                  default_set_swap_interval,
                                  default_swap_window,
                                  default_keyboard_state,
                                  default_mouse_buttons,
                                  default_relative_mouse_motion,
                                  default_window_has_input_focus};

// Constant-initialised, so static initialisers elsewhere already see it.
constinit pc_host_seams g_seams = kDefaults;

} // namespace

pc_host_seams pc_host_default_seams() { return kDefaults; }

// The reference is to the live table, so a held one shows later replacements too.
const pc_host_seams& pc_host_get_seams() { return g_seams; }

uint64_t pc_host_screen_clock_ms() {
    // Asked on each call, so a change of clock mode shows at the next reading.
    if (pc_os_play_clock_by_frames()) return pc_os_play_millis64();
    return g_seams.ticks_ms();
}

void pc_host_set_seams(const pc_host_seams* seams) {
    const pc_host_seams& d = kDefaults;
    if (!seams) {
        g_seams = d;
        return;
    }
    // Filling a local copy leaves the caller's table untouched, and g_seams never holds a null
    // entry. The caller's table need not outlive the call.
    pc_host_seams s = *seams;
    if (!s.now_ns) s.now_ns = d.now_ns;
    if (!s.sleep_until_ns) s.sleep_until_ns = d.sleep_until_ns;
    if (!s.ticks_ms) s.ticks_ms = d.ticks_ms;
    if (!s.gl_window_current) s.gl_window_current = d.gl_window_current;
    if (!s.display_refresh_hz) s.display_refresh_hz = d.display_refresh_hz;
    if (!s.set_swap_interval) s.set_swap_interval = d.set_swap_interval;
    if (!s.swap_window) s.swap_window = d.swap_window;
    if (!s.keyboard_state) s.keyboard_state = d.keyboard_state;
    if (!s.mouse_buttons) s.mouse_buttons = d.mouse_buttons;
    if (!s.relative_mouse_motion) s.relative_mouse_motion = d.relative_mouse_motion;
    if (!s.window_has_input_focus) s.window_has_input_focus = d.window_has_input_focus;
    g_seams = s;
}
