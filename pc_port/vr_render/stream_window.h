// The shoulder view in the game's viewport loop and the desktop window: it
// borrows the section's second viewport (the one split-screen play would
// use), stretches it over the frame and gives its camera the shoulder
// camera; routes that viewport's drawing stages into the monitor target or
// skips them; letterboxes the monitor target (or the game's own picture)
// into the desktop window; and cycles the window's mode on F8. Main thread.
#pragma once

#include <cstdint>

class Splitter;

// What the section's viewport loop shows of itself; its viewports are the
// view calls' (the running section's graphics object).
struct StreamSection {
    const void* owner = nullptr;
    Splitter* splitter = nullptr;
    bool fourWaySplitter = false; // its split does nothing and is not called
    float share = 0.5f;
    int32_t viewportMode = 0;
    int32_t firstPlayerViewport = 0;
};

// Once a frame, before the viewports are drawn.
void bw_render_stream_monitor_view(const StreamSection* section);
// Gives the borrowed viewport back (the game's own layout again).
void bw_render_stream_release_viewport(const StreamSection* section);
// The viewport that stays the player's while the shoulder view holds the
// other; -1 while none is borrowed.
int32_t bw_render_stream_player_viewport();
// At the start of each drawing stage of a viewport (0 world, 1 effects, 2
// gauges and 2D; -1 and 3 after all): nonzero skips that stage.
int bw_render_stream_viewport_hook(int32_t viewport, int32_t stage);
// The desktop window fed from the shoulder view or the game's own picture;
// false leaves the window to the caller.
bool bw_render_stream_present(bool worldPassRan, const char* captureName);
// Whether the steady recording view stands in this frame.
bool bw_render_stream_wants_steady_view(int32_t mode);
// F8: 0 the headset mirror -> 1 the steady recording view -> 2 the shoulder
// view -> 0, with one line.
int32_t bw_render_cycle_window_mode(int32_t current);
// The present's key step: an F8 press (an edge) cycles the setting unless the
// test override holds the mode.
void bw_render_window_mode_keys();

// The borrowed viewport (index -1 none) and the section object holding it.
struct StreamHold {
    int32_t index = -1;
    const void* holder = nullptr;
    int32_t splitterLines = 0;
};
StreamHold& bw_render_stream_hold();

void bw_render_stream_window_reset_for_tests();
