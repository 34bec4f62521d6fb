// The monitor target: an off-screen target of the translator that the game's
// own viewport loop draws player 2's view or the shoulder view into while the
// headset frame is made, letterboxed into the desktop window at present time.
// One instance; main thread, context current.
#pragma once

#include <cstdint>
#include <vector>

// The game's view size for the desktop window (the aspect choice, an internal
// render resolution, the render scale, at least 320 x 180 and at most 2560 x
// 1600); false while the window has no size.
bool bw_render_window_view_size(int32_t* width, int32_t* height);
// Makes or resizes the target; false while it is bound, without the GL it
// needs, for a side of 15 or less, or when the framebuffer is incomplete.
bool bw_render_coop_make_target(int32_t width, int32_t height);
// Binds it so that the following draws land in it (the world pass's stereo
// state set aside); cleared at the first bind of a translator frame.
bool bw_render_coop_bind();
bool bw_render_coop_target_bound();
void bw_render_coop_unbind();
void bw_render_coop_unbind_if_bound();
// The translator's frame end: a target still bound is unbound with a line
// (the first three of the run).
void bw_render_coop_unbind_at_frame_end();
void bw_render_coop_release_target();
// The target's size (0 x 0 while absent or incomplete).
void bw_render_coop_target_size(int32_t* width, int32_t* height);

// Sources of the letterbox and the read-back.
constexpr int kWindowSourceDefault = 0; // the desktop window (read-back only)
constexpr int kWindowSourceMonitor = 1; // the monitor target
constexpr int kWindowSourceFrame = 2;   // the translator's frame target
// The source drawn into the desktop window's default framebuffer with black
// bars round it.
bool bw_render_blit_to_window(int source, int32_t windowWidth, int32_t windowHeight);
// RGBA8 rows from top to bottom, alpha 255.
bool bw_render_read_window(int source, std::vector<uint8_t>* pixels, int32_t* width, int32_t* height);
// BRIMWATER_COOP_DEBUG's line of a bind or unbind.
void bw_render_coop_debug_bind(const char* label);

// The target's state forgotten (its GL objects deleted while GL is loaded);
// tests only.
void bw_render_coop_reset_for_tests();
