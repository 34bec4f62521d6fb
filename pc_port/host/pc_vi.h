// The retrace wait: where the PC side of every frame happens. Whoever ends a
// frame (the video utility, the framework display, the loading and movie
// loops) calls pc_vi_wait_retrace and gets one whole PC frame: per-retrace
// callbacks, the audio pump, the PC overlays and hooks, the present, the
// pacing (driver vsync, a software deadline, or the VR runtime), the SDL
// event pump and a pending quit.
#pragma once

#include <cstdint>

// The console's render-mode record (its layout is what the game's tables
// hold; only the frame-buffer width and embedded-frame-buffer height matter
// on the host).
struct pc_render_mode {
    uint32_t tv_mode;
    uint16_t fb_width;
    uint16_t efb_height;
    uint16_t xfb_height;
    uint16_t vi_x_origin;
    uint16_t vi_y_origin;
    uint16_t vi_width;
    uint16_t vi_height;
    uint32_t xfb_mode;
    uint8_t field_rendering;
    uint8_t aa;
    uint8_t sample_pattern[12][2];
    uint8_t vfilter[7];
};

// One PC frame. On the main thread: the whole frame, and it may end the
// process through the quit path. On any other thread (loader and auxiliary
// RAM threads retrying a read) it only sleeps one frame period.
void pc_vi_wait_retrace();
// Retraces so far; other threads read it without a lock.
uint32_t pc_vi_get_retrace_count();

using pc_vi_retrace_callback = void (*)(uint32_t retrace_count);
pc_vi_retrace_callback pc_vi_set_pre_retrace_callback(pc_vi_retrace_callback fn);
pc_vi_retrace_callback pc_vi_set_post_retrace_callback(pc_vi_retrace_callback fn);
void pc_vi_set_next_frame_buffer(uint64_t address); // kept, nothing is shown from it
uint64_t pc_vi_get_current_frame_buffer();
void pc_vi_set_black(bool black);
uint32_t pc_vi_get_progressive_cable(); // 0: no progressive-scan cable
// Hands the render mode's frame size to the renderer's logical size.
void pc_vi_configure(const pc_render_mode* mode);

// The thread that ran the static initialisers is the main thread; a test can
// make the calling thread the main thread instead.
void pc_vi_set_main_thread_here();
bool pc_vi_on_main_thread();
// Frame state back to the state at load (counters, windows, deadline,
// callbacks); for tests.
void pc_vi_reset_state();
