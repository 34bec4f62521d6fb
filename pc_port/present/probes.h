// Developer probes of the translator, each switched on by an environment
// variable read once and otherwise inert: flat frame statistics, the GL error
// check (the translator's hook), the 3D trace frame, the frame-end statistics
// feed, the performance report's actor slots, and projections of 3D points
// into the window. Main thread only.
#pragma once

#include <cstdint>

// ZIBBET_FLAT_STATS names a CSV file: one row per presented frame.
void pc_gx_flat_stats(uint32_t framebuffer);
// ZIBBET_Q3D_TRACE_FRAME: true in exactly that presented frame.
bool pc_gx_q3d_trace_frame();
// Draws the open batch, counts the frame and feeds tick series 5 to 24.
void pc_gx_frame_end_stats();
void pc_gx_set_actor_slot(const char* name);
void pc_gx_clear_actor_slot();
int pc_gx_actor_slot();
// The following draws stay out of the shadow caster capture while set.
void pc_gx_set_shadow_capture_off(bool off);
bool pc_gx_shadow_capture_off();
// 1 with the window position (y from the top) of a point.
int pc_gx_project_to_window(float x, float y, float z, float* wx, float* wy);
int pc_gx_project_plane_to_window(const float matrix[3][4], float x, float y, float* wx, float* wy);

// Back to program start (tests): the flat statistics' state is forgotten
// (its file closed).
void pc_gx_reset_probes();
