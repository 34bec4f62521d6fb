// The fixed-function part of the pixel pipeline (blending and logic
// operations, destination alpha, depth, culling, write masks, clears): applied
// to GL when the game sets it, after whatever is pending was drawn, with
// caches that skip repeated requests within one GL epoch.
#pragma once

#include <cstdint>

// The last requested depth, blend and cull modes.
struct PcGxFixedState {
    int32_t z_enable, z_func, z_update;
    int32_t blend_type, blend_src, blend_dst, logic_op;
    int32_t cull_mode;
};

void pc_gx_set_z_mode(int32_t enable, int32_t func, int32_t update);
void pc_gx_set_blend_mode(int32_t type, int32_t src, int32_t dst, int32_t logic_op);
void pc_gx_set_cull_mode(int32_t mode);
void pc_gx_set_color_update(uint8_t flag);
void pc_gx_set_alpha_update(uint8_t flag);
// Clears the depth buffer with the copy-clear depth.
void pc_gx_clear_depth();

// Runs other GL drawing inside the stereo world pass and restores the
// translator's GL state afterwards; the callback's result, 0 when not run.
using PcGxForeignGl = int (*)(void* user);
int pc_gx_run_foreign_gl(PcGxForeignGl callback, void* user);
// Forgets every GL binding the translator assumed (after other code bound
// framebuffers, programs or textures of its own).
void pc_gx_invalidate_gl_state();

void pc_gx_get_fixed_state(PcGxFixedState* out);
void pc_gx_restore_fixed_state(const PcGxFixedState* state);

// The texture cache's counters: entries, bytes, peak bytes and two upload
// counters; a null output is skipped.
void pc_gx_get_texture_stats(uint64_t* entries, uint64_t* bytes, uint64_t* peak_bytes, uint64_t* uploads_a,
                             uint64_t* uploads_b);
