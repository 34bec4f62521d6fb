// Developer probes of the translator, each switched on by an environment
// variable read once and otherwise inert: flat frame statistics, the GL error
// check (the translator's hook), the 3D trace frame, the frame-end statistics
// feed, the performance report's actor slots, projections of 3D points into
// the window, the title and file-select probes and the font glyph trace, and
// the translator's small switches. Main thread only.
#pragma once

#include <cstddef>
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

// Draws the open batch; the specialised TEV programs on or off.
void pc_gx_set_tev_specialisation(bool on);
// Specialisation on, and no failed program sent the translator back to the
// ubershader for the rest of the run.
bool pc_gx_tev_specialisation_active();
// Programs in the translator's program cache (flat and stereo lists).
size_t pc_gx_program_cache_count();

// ZIBBET_TITLE_DEBUG: the title crop probe, a 1 Hz heartbeat of the mapping
// state and a scan across the scene target, every frame while its sides are
// black.
void pc_gx_title_probe(const char* label);

// ZIBBET_FILESEL_DEBUG: the file-select stain probe. "before_slots" arms it
// once a second; while armed it scans the scene target and reports the post
// record of the frame.
void pc_gx_filesel_checkpoint(const char* label);
// The scan lines of `framebuffer` (0: the scene target).
void pc_gx_filesel_scan(const char* label, uint32_t framebuffer);
void pc_gx_filesel_trace_draws(bool on);
// The probe's switch (read once; its first reading announces the probe).
bool pc_gx_filesel_on();
// pc_gx_filesel_trace_draw (every draw) is the translator's hook
// (pc_port/gx/hooks/present.h).
bool pc_gx_filesel_armed();
bool pc_gx_filesel_tracing_draws();
// Around the present's late post step while armed: the scan before it, the
// scan after it ("present_after_post", or "present_no_late_post" when post
// had already run), the occlusion check line (the red of the post passes'
// occlusion texture at the probe's points when they built it); then the
// probe disarms.
void pc_gx_filesel_before_post();
void pc_gx_filesel_after_post(uint32_t produced, bool late_post);
void pc_gx_filesel_fx_camera(float aspect, int32_t screen_width, int32_t screen_height);
void pc_gx_filesel_trace_pcr(uint8_t blend_factor, uint8_t z_mode, uint32_t tev_mode, float scale);
// What the post hook records of its orthographic pass for the probe: the
// frame it ran in, its draws, depth range, inverse projection scales,
// viewport, the left and centre pixels and the scan row.
struct PcGxFileselPostRecord {
    uint64_t frame = UINT64_MAX;
    int32_t draws = 0;
    float near_z = 0.0f, far_z = 0.0f, inv_p[2] = {0.0f, 0.0f};
    int32_t viewport[4] = {0, 0, 0, 0};
    int32_t left[3] = {0, 0, 0}, centre[3] = {0, 0, 0};
    int32_t scan[7][3] = {};
};
void pc_gx_filesel_note_post(const PcGxFileselPostRecord& record);

// The VR section profile: this frame's sections added up, and every 2000 ms
// (by `now_ms`, the present's clock) one "[VR section]" line of means per
// frame, after which the sums start again.
void pc_gx_vr_section_report(double now_ms);

// Back to program start (tests): the flat statistics' state is forgotten
// (its file closed), the probes' counters and tables cleared.
void pc_gx_reset_probes();
void pc_gx_reset_scan_probes();
void pc_gx_reset_vr_section_report();
