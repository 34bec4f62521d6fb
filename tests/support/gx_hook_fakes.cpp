/*
 * Answers what the translator asks of the present, texture and VR modules from one shared set of
 * plain values, which a test changes through hooks() and reset() puts back to their defaults.
 * Setters store a request for the matching getter to return; the apply and frame-start calls draw
 * nothing and are only counted.
 */
#include "tests/support/gx_hook_fakes.h"

#include "pc_port/gx/hooks/texture.h"
#include "pc_port/gx/hooks/vr_render.h"

namespace gxfake {

Hooks& hooks() {
    static Hooks h;
    return h;
}

// Assigns over the same object, so references already handed out by the getters stay valid and
// show the defaults.
void reset() { hooks() = Hooks{}; }

} // namespace gxfake

using gxfake::hooks;

void pc_gx_set_viewport(float x, float y, float width, float height) {
    float* v = hooks().viewport;
    v[0] = x;
    v[1] = y;
    v[2] = width;
    v[3] = height;
}

void pc_gx_set_scissor(int32_t x, int32_t y, int32_t width, int32_t height) {
    int32_t* s = hooks().scissor;
    s[0] = x;
    s[1] = y;
    s[2] = width;
    s[3] = height;
}

void pc_gx_set_projection(const float matrix[4][4], uint32_t type) {
    hooks().projection.perspective = type == 0;
    // A null matrix still changes the perspective flag but keeps the earlier sixteen values.
    if (!matrix) return;
    // Rows become columns: matrix[0][3] lands in m[12], matrix[3][0] in m[3].
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) hooks().projection.m[c * 4 + r] = matrix[r][c];
}

const PcGxProjection& pc_gx_projection() { return hooks().projection; }

void pc_gx_get_viewport_request(float out[4]) {
    for (int k = 0; k < 4; ++k) out[k] = hooks().viewport[k];
}

void pc_gx_get_scissor_request(int32_t out[4]) {
    for (int k = 0; k < 4; ++k) out[k] = hooks().scissor[k];
}

void pc_gx_apply_viewport(float, float, float, float, float, float) {
    ++hooks().apply_viewport_calls;
    hooks().pillarbox_at_last_apply = hooks().pillarbox;
}

void pc_gx_apply_scissor(int32_t, int32_t, int32_t, int32_t) { ++hooks().apply_scissor_calls; }

bool pc_gx_pillarbox_in_force() { return hooks().pillarbox; }

void pc_gx_set_pillarbox(bool on) {
    // Only a real change counts; setting the value already in force does not.
    if (on != hooks().pillarbox) ++hooks().pillarbox_changes;
    hooks().pillarbox = on;
}

void pc_gx_frame_start() { ++hooks().frame_starts; }
uint64_t pc_gx_frame_number() { return hooks().frame_number; }
const PcGxCopyTextures& pc_gx_copy_textures() { return hooks().copies; }
const PcGxCopyClear& pc_gx_copy_clear() { return hooks().copy_clear; }
void pc_gx_forget_side_strips() { hooks().side_strips_saved = false; }

// Maps from 8 up are past the arrays, so they answer false here and 0 below.
bool pc_gx_texture_map_loaded(uint32_t map) { return map < 8 && hooks().map_loaded[map]; }
uint32_t pc_gx_texture_map_gl_name(uint32_t map) { return map < 8 ? hooks().map_gl_name[map] : 0; }

void pc_gx_texture_cache_counters(uint64_t out[5]) {
    for (int k = 0; k < 5; ++k) out[k] = hooks().texture_counters[k];
}

bool bw_render_hud_canvas_drawing() { return hooks().hud_canvas; }
bool bw_render_capture_mode_on() { return hooks().capture_mode; }
bool bw_render_stereo_world_pass_on() { return hooks().stereo_world_pass; }
