// The logical screen: the console's 640 x 480 space (origin top left, y down)
// mapped onto the target the frame is drawn into (the scene target at the
// render size, else the window's drawable), with the 4:3, HUD-wide and
// stretched mappings, and the viewport, scissor and projection calls the
// translator hands over. Main thread only.
#pragma once

#include <cstdint>

#include "pc_port/gx/hooks/present.h"

struct PcGxMapping {
    float sx = 1.0f, sy = 1.0f, ox = 0.0f, oy = 0.0f;
};

// A GL pixel rectangle (left, bottom, width, height).
struct PcGxPixelRect {
    int32_t x = 0, y = 0, w = 0, h = 0;
};

struct PcGxAppliedRect {
    uint32_t generation = UINT32_MAX;
    int32_t v[4] = {-1, -1, -1, -1};
};

// What a viewport or scissor request was last mapped from: the request's
// bits, the mapping generation and the few inputs that change without
// advancing it (the frame begin's sizes and flags, the efb size). A request
// equal to the last one in all of these maps to the same rectangle, so it
// stops before any arithmetic.
struct PcGxRequestKey {
    uint32_t generation = UINT32_MAX;
    int32_t render_w = 0, render_h = 0, drawable_w = 0, drawable_h = 0;
    float display_aspect = 0.0f, efb_w = 0.0f, efb_h = 0.0f, persp2d = 0.0f;
    int32_t full_scissor_hold = 0;
    uint8_t mapping_43 = 0, hud_wide = 0, scene = 0, eye = 0;
    uint32_t request[4] = {0, 0, 0, 0};
};

// The frame projection post-processing reads: the most used perspective of
// the frame.
struct PcGxFrameProjection {
    float near_z = 1.0f, far_z = 10000.0f; // latest perspective (second copy)
    bool usable = false;
    float cand_near = 1.0f, cand_far = 10000.0f, cand_inv_m00 = 1.0f, cand_inv_m11 = 1.0f;
    float best_near = 1.0f, best_far = 10000.0f, best_inv_m00 = 1.0f, best_inv_m11 = 1.0f;
    int64_t best_run = -1;
    uint64_t draws_at_frame_begin = 0;
    uint64_t draws_at_last_change = 0;
    int32_t number = 0;             // projections since the frame began
    uint64_t draws_at_last_log = 0; // draw count at the last logged projection
    bool log = false;               // this frame is traced (ZIBBET_PROJ_DEBUG)
};

// Closes the open run of draws under the current perspective: when it is the
// longest of the frame so far, its projection becomes the frame's main one.
// The run after it starts at the current draw count.
void pc_gx_note_projection_run();

struct PcGxScreenState {
    float efb_w = 640.0f, efb_h = 480.0f;
    int32_t drawable_w = 640, drawable_h = 480;
    int32_t render_w = 640, render_h = 480;
    float display_aspect = 4.0f / 3.0f;
    float aspect_override = 0.0f;
    bool mapping_43 = false;
    bool hud_wide = false;
    int32_t hud_w = 0, hud_h = 0;
    bool subrect_on = false;
    float subrect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    float persp2d = 0.0f;
    int32_t full_scissor_hold = 0;
    int32_t unmapped_ortho_hold = 0;
    bool last_ortho = false;
    float viewport_req[4] = {0.0f, 0.0f, 640.0f, 480.0f};
    int32_t scissor_req[4] = {0, 0, 640, 480};
    PcGxPixelRect gl_viewport, gl_scissor;
    PcGxAppliedRect applied_viewport, applied_scissor;
    PcGxRequestKey viewport_key, scissor_key;
    float proj_offset[2] = {0.0f, 0.0f};
    float render_scale = 2.0f / 3.0f;
    int32_t requested_w = 0, requested_h = 0;
    int32_t aspect_mode = 0;
    bool menu_scissor = false;
    int32_t menu_pillarbox = -1;
    PcGxFrameProjection frame_proj;
    PcGxProjection projection;
    uint32_t projection_uploads = 0;
    // The pointer mapping's cache.
    bool pointer_valid = false;
    PcGxMapping pointer_map;
    float pointer_target_w = 0.0f, pointer_target_h = 0.0f;
    float pointer_logical_w = 640.0f, pointer_logical_h = 480.0f;
};

PcGxScreenState& pc_gx_screen();
// Back to program start (tests).
void pc_gx_reset_screen();

// The display aspect of an aspect mode (1..4), or 0 for the drawable's own.
float pc_gx_aspect_of_mode(int32_t mode);
// The scene target exists (and selects the target size).
bool pc_gx_scene_ready();
// The target the frame is drawn into: the render size with the scene target,
// else the drawable.
void pc_gx_target_size(float* width, float* height);
PcGxMapping pc_gx_mapping_for(float width, float height);
PcGxMapping pc_gx_current_mapping();
PcGxPixelRect pc_gx_map_rect(float x, float y, float w, float h);

// Draws pending immediate vertices (once, guarded) and the open batch: what
// runs before every GL state change made here.
void pc_gx_draw_pending();
// Adds one to the mapping generation.
void pc_gx_bump_mapping_generation();

// Setters and queries of the mapping.
void pc_gx_set_efb_size(int width, int height);
void pc_gx_set_hud_space_size(int32_t width, int32_t height);
int32_t pc_gx_get_hud_space_width();
int32_t pc_gx_get_hud_space_height();
void pc_gx_set_hud_wide(bool on);
bool pc_gx_get_hud_wide();
void pc_gx_set_mapping_43_and_clear(bool on);
void pc_gx_set_aspect_override(float aspect);
float pc_gx_get_display_aspect();
void pc_gx_set_screen_subrect(float x0, float y0, float x1, float y1);
void pc_gx_clear_screen_subrect();
void pc_gx_set_projection_offset(float x, float y);
void pc_gx_get_projection_offset(float* x, float* y);
void pc_gx_request_render_resolution(int32_t width, int32_t height);
void pc_gx_set_aspect_mode(int32_t mode);
int32_t pc_gx_get_aspect_mode();
void pc_gx_get_drawable_size(int32_t* width, int32_t* height);
void pc_gx_clear_bars();
void pc_gx_request_menu_scissor(bool on);
int pc_gx_menu_is_wide();
int32_t pc_gx_get_menu_width();
int32_t pc_gx_get_menu_offset();
int32_t pc_gx_get_menu_extra_width();
int32_t pc_gx_get_menu_side_offset(int32_t anchor);
void pc_gx_apply_menu_mapping();
void pc_gx_scissor_menu_area();
bool pc_gx_update_pointer_mapping(int32_t logical_width, int32_t logical_height);
int pc_gx_window_to_logical(float u, float v, float* x, float* y);
void pc_gx_clear_persp2d_sides();
