// The translator's drawing state: everything the console's state calls set
// (texture environment, indirect texturing, texture-coordinate generators,
// colour channels and lights, alpha test, fog, matrices, fixed-function pixel
// state), kept with the console's own codes and translated only where GL or a
// uniform needs them.
//
// Flush on change: a setter that changes drawing state first ends an open
// immediate primitive that holds a vertex (pc_gx_state_touched), so collected
// vertices are drawn under the state they were issued under.
//
// Main thread only; no locks.
#pragma once

#include <cstdint>

struct GXTevStage {
    int32_t color_in[4] = {15, 15, 15, 10}; // a, b, c, d: zero, zero, zero, rasterised colour
    int32_t alpha_in[4] = {7, 7, 7, 5};     // zero, zero, zero, rasterised alpha
    int32_t color_op = 0;
    int32_t color_bias = 0;
    int32_t color_scale = 0;
    uint8_t color_clamp = 1;
    int32_t color_out = 0;
    int32_t alpha_op = 0;
    int32_t alpha_bias = 0;
    int32_t alpha_scale = 0;
    uint8_t alpha_clamp = 1;
    int32_t alpha_out = 0;
    int32_t tex_map = 255; // stored unchanged; 255 = none
    int32_t tex_coord = 255;
    uint8_t tex_enabled = 0; // tex_map < 8
    int32_t ras_chan = 0;    // 0 channel 0, 1 channel 1, -1 none
};

struct GXTexGen {
    uint8_t enabled = 0;
    int32_t func = 1; // 2x4 matrix
    int32_t src = 4;  // vertex texture coordinate 0
    uint32_t mtx = 0;
    uint32_t post_mtx = 125; // the post-transform identity
    uint8_t normalize = 0;
};

struct GXChannel {
    uint8_t color_enable = 0;
    int32_t color_mat_src = 1;
    int32_t color_amb_src = 0;
    int32_t color_light_mask = 0;
    int32_t color_diff_fn = 0;
    int32_t color_attn_fn = 2;
    uint8_t alpha_enable = 0;
    int32_t alpha_mat_src = 1;
    int32_t alpha_amb_src = 0;
    int32_t alpha_light_mask = 0;
    int32_t alpha_diff_fn = 0;
    int32_t alpha_attn_fn = 2;
    float mat_color[4] = {1, 1, 1, 1};
    float amb_color[4] = {0, 0, 0, 0};
};

struct GXLightSlot {
    float pos[3] = {};
    float dir[3] = {};
    float a0 = 0, a1 = 0, a2 = 0;
    float color[4] = {};
    float k0 = 0, k1 = 0, k2 = 0;
    bool loaded = false;
    uint32_t changes = 0;
};

// Per TEV stage: indirect stage, format, bias, matrix, wrap s, wrap t, add previous.
struct GXTevIndirect {
    uint8_t ind_stage = 0;
    uint8_t format = 0;
    uint8_t bias = 0;
    uint8_t matrix = 0;
    uint8_t wrap_s = 0;
    uint8_t wrap_t = 0;
    uint8_t add_prev = 0;
};

struct GXIndOrder {
    uint8_t coord = 0;
    uint8_t map = 0;
    uint8_t scale_s = 0;
    uint8_t scale_t = 0;
};

struct GXIndMatrix {
    float m[2][3] = {};
    int32_t scale_exp = 0;
};

// A 4x4 column-major matrix (GL order).
struct GXMatrix44 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// A 3x3 column-major matrix.
struct GXMatrix33 {
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

struct GXPostRows {
    float rows[64][4];
};

// Post-transform memory at start: the matrices 64, 67, .., 121 and 125 are the
// identity.
constexpr GXPostRows gx_default_post_rows() {
    GXPostRows p{};
    for (int r = 0; r < 60; ++r)
        for (int c = 0; c < 4; ++c) p.rows[r][c] = (c == r % 3) ? 1.0f : 0.0f;
    for (int r = 61; r < 64; ++r)
        for (int c = 0; c < 4; ++c) p.rows[r][c] = (c == r - 61) ? 1.0f : 0.0f;
    return p;
}

// What the fixed-function setters last sent to GL; valid while `epoch` equals
// the state's gl_epoch.
struct GXDepthCache {
    uint32_t epoch = 0;
    bool valid = false;
    uint8_t enable = 0;
    int32_t func = 0;
    uint8_t write = 0;
};

struct GXBlendCache {
    uint32_t epoch = 0;
    bool valid = false;
    int32_t type = 0, src = 0, dst = 0, logic_op = 0;
    bool has_dst_alpha = false;
    bool dst_alpha_enabled = false;
};

struct GXCullCache {
    uint32_t epoch = 0;
    bool valid = false;
    int32_t mode = 0;
};

struct GXState {
    // Texture environment.
    GXTevStage tev_stages[16];
    uint8_t tev_stage_count = 1;
    float tev_regs[4][4] = {}; // PREV, REG0, REG1, REG2
    float konst_colors[4][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
    int32_t konst_color_sel[16] = {};
    int32_t konst_alpha_sel[16] = {};
    int32_t swap_tables[4][4] = {{0, 1, 2, 3}, {0, 0, 0, 3}, {1, 1, 1, 3}, {2, 2, 2, 3}};
    int32_t swap_ras_sel[16] = {};
    int32_t swap_tex_sel[16] = {};

    // Indirect texturing.
    uint8_t ind_stage_count = 0;
    GXIndOrder ind_orders[4];
    GXIndMatrix ind_matrices[3];
    GXTevIndirect tev_ind[16];

    // Texture-coordinate generators, colour channels, lights.
    GXTexGen texgens[8];
    GXChannel chans[2];
    bool per_pixel_lighting = false;
    GXLightSlot lights[8];

    // Alpha test.
    int32_t alpha_comp0 = 7;
    int32_t alpha_comp1 = 7;
    int32_t alpha_op = 0;
    float alpha_ref0 = 0.0f;
    float alpha_ref1 = 0.0f;

    // Fog.
    bool fog_requested = false;
    float fog_start = 0.0f, fog_end = 0.0f, fog_near = 0.0f, fog_far = 0.0f;
    float fog_color[3] = {};
    bool fog_allowed = false;
    bool fog_logged = false;

    // Output.
    float out_tint[3] = {1, 1, 1};

    // Matrices, indexed by the console's matrix id.
    GXMatrix44 pos_mtx[64];
    uint32_t pos_mtx_changes[64] = {};
    GXMatrix33 nrm_mtx[64];
    uint32_t nrm_mtx_changes[64] = {};
    GXMatrix44 tex_mtx[64];
    bool tex_mtx_loaded[64] = {};
    uint32_t tex_mtx_changes[64] = {};
    uint32_t tex_palette_changes = 0;
    GXPostRows post_mtx = gx_default_post_rows();
    uint32_t post_mtx_changes = 0;
    uint32_t cur_mtx = 0;

    // Fixed-function pixel state: the last requests and what reached GL.
    int32_t z_enable = 1, z_func = 3, z_update = 1;
    int32_t blend_type = 0, blend_src = 1, blend_dst = 0, logic_op = 3;
    int32_t cull_mode = 2;
    bool color_update = true;
    bool alpha_update = true;
    bool dst_alpha_enabled = false;
    float dst_alpha_value = 0.0f;
    bool has_dst_alpha = false;
    GXDepthCache depth_cache;
    GXBlendCache blend_cache;
    GXCullCache cull_cache;
    // The blend constant the submission sets for alpha-only draws into the VR
    // HUD canvas (the VR renderer clears it when the canvas pass ends).
    bool canvas_blend_constant_set = false;
    float canvas_blend_alpha = 0.0f;

    // Generations and statistics.
    uint32_t state_gen = 1;
    uint32_t uniform_gen = 1; // never 0
    uint32_t gl_epoch = 1;
    uint64_t gl_state_changes = 0;

    bool flushing = false;      // a setter's flush is running GXEnd
    uint32_t bound_program = 0; // GL program last made current by the draw
};

extern GXState g_gx;

// The command processor's two matrix-index registers, written by the
// command-register loads; pc_gx_sync_texgen_mtx_indices reads them.
struct GXMatrixIndexRegs {
    uint32_t a = 0;
    uint32_t b = 0;
};
extern GXMatrixIndexRegs g_gx_matindex;

// Back to program start: the state record, the vertex tables and the open
// primitive (tests; the game never resets the state as a whole).
void pc_gx_reset_state();

// +1 to state_gen, then ends an open primitive that holds a vertex (guarded
// by `flushing`).
void pc_gx_state_touched();
// Ends an open primitive once all its announced vertices arrived, without
// touching state_gen.
void pc_gx_end_if_complete();
// Adds 1 to uniform_gen, skipping 0.
void pc_gx_bump_uniform_gen();

// Setters behind API entry points that take other arguments.
void pc_gx_set_tev_indirect(uint32_t stage, uint32_t ind_stage, uint32_t format, uint32_t bias, uint32_t matrix,
                            uint32_t wrap_s, uint32_t wrap_t, uint32_t add_prev);
// Texture matrices (ids below 64) from `rows` rows of a 3x4 matrix; rows the
// call does not give keep their values.
void pc_gx_load_tex_mtx(const float matrix[3][4], uint32_t id, int rows = 3);
// Post-transform matrices (ids 64..125) into rows id-64 .. id-64+rows-1.
void pc_gx_load_post_mtx(const float matrix[3][4], uint32_t id, int rows = 3);
// Copies the texture-matrix indices of the matrix-index registers into the
// generators' `mtx` fields, flushing before each field that changes.
void pc_gx_sync_texgen_mtx_indices();
// Fills every light slot whose bit is set in `mask` from a light object.
void pc_gx_load_light_slots(const void* light_object, uint32_t mask);
void pc_gx_set_per_pixel_lighting(bool on);
// The graphics settings allow fog or not.
void pc_gx_set_fog_allowed(bool allowed);
