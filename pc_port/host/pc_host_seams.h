// The few outside services that decide how frames are paced and what input
// reads, gathered behind one table so that tests can stand in for them: the
// monotonic clock and its sleep, SDL's millisecond ticks, the refresh rate of
// the window's display, the driver's swap interval and swap, and the keyboard
// and mouse state. The defaults call the operating system and SDL.
#pragma once

#include <cstdint>

struct pc_host_seams {
    int64_t (*now_ns)();                    // monotonic clock, nanoseconds
    void (*sleep_until_ns)(int64_t when);   // returns once now_ns() >= when
    uint32_t (*ticks_ms)();                 // SDL milliseconds
    bool (*gl_window_current)();            // a GL window is current on this thread
    int (*display_refresh_hz)();            // the window's display; 0 when unknown
    int (*set_swap_interval)(int interval); // 0 accepted, negative refused
    void (*swap_window)();
    // Keyboard state (entries written to *count) and mouse button mask.
    const uint8_t* (*keyboard_state)(int* count);
    uint32_t (*mouse_buttons)();
    void (*relative_mouse_motion)(int* dx, int* dy); // motion since the last read
    bool (*window_has_input_focus)();
};

// The table in use. Never null.
const pc_host_seams& pc_host_get_seams();
// Replaces the whole table; null restores the defaults. Entries left null in
// the given table keep their defaults.
void pc_host_set_seams(const pc_host_seams* seams);
// The defaults, for a test that replaces only a few entries.
pc_host_seams pc_host_default_seams();
// Milliseconds of the clock screens and pop-ups time themselves by: the
// frames' game time (the play clock) in an unpaced run, so that they come at
// the same frames on any machine, else the table's ticks.
uint64_t pc_host_screen_clock_ms();
