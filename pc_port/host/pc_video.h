// The game's one desktop window and its OpenGL context, and the state that
// decides how frames are paced: the target monitor refresh, the user's VSync
// option, the system's wish for driver vsync and whether the driver honoured
// it. Main thread only.
#pragma once

// Creates SDL (video, game controllers, events), the window and the context.
// True when both exist. On failure SDL is shut down again.
bool pc_video_init(const char* title, int width, int height);

constexpr int PC_DISPLAY_WINDOWED = 0;
constexpr int PC_DISPLAY_FULLSCREEN = 1;
constexpr int PC_DISPLAY_DESKTOP_FULLSCREEN = 2;
void pc_video_set_display_mode(int mode);
void pc_video_set_window_size(int width, int height);
int pc_video_get_window_width();
int pc_video_get_window_height();
int pc_video_get_display_index();
void pc_video_set_refresh_rate(double hz); // accepted only within 20..1000
double pc_video_get_refresh_rate();
void pc_video_set_vsync(bool on);
bool pc_video_get_vsync();
void pc_video_set_driver_vsync_wanted(bool on);
void pc_video_reapply_vsync();
bool pc_video_driver_vsync_active();
void pc_video_mark_vsync_failed();
// True once the window was closed or SIGINT or SIGTERM arrived (after
// pc_video_catch_stop_signals); the frame loop then quits the game.
bool pc_video_quit_requested();
// SIGINT and SIGTERM from here on end the game through its quit path at the
// next frame; a second one before that ends the process at once.
void pc_video_catch_stop_signals();
const char* pc_video_get_status_text();

// The swap interval the state asks for now (0 or 1), and the one last applied
// (-1 when the next apply is forced).
int pc_video_desired_swap_interval();
int pc_video_applied_swap_interval();

// Back to the state at load, forgetting any window; for tests.
void pc_video_reset_state();

// Told by the event pump.
void pc_video_note_quit();
void pc_video_note_resized(int width, int height);
