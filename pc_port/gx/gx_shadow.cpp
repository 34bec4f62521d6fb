/*
 * Records draws that could cast a shadow into one global set of lists that lasts a frame. The two
 * record entry points drop lists left from an older frame, check that recording is allowed, and
 * have pc_gx_fill_caster_draw judge the current depth and blend state before anything is appended.
 * A draw refers to its matrices, its view and, for a batch, its vertices by position in those
 * lists, so they are emptied together. Outside capture mode each accepted draw also votes for its
 * view's projection and may supply that view's light direction.
 */
#include "pc_port/gx/gx_shadow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_draw.h"
#include "pc_port/gx/gx_immediate.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/gx/hooks/vr_render.h"

namespace {

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

PcGxShadowCasters g_shadow;

// Keeps frame and captured_draws, which outlive the lists; only pc_gx_reset_shadow_casters zeroes
// them.
void empty_lists() {
    g_shadow.vertices.clear();
    g_shadow.palette.clear();
    g_shadow.draws.clear();
    g_shadow.views.clear();
    g_shadow.light_known = false;
}

// The lists belong to one frame: whatever a frame left (its present may not
// have emptied them) goes before the next frame records.
void start_frame_if_new() {
    const uint64_t frame = pc_gx_frame_number();
    if (frame == g_shadow.frame) return;
    empty_lists();
    g_shadow.frame = frame;
}

bool same_key(const ShadowView& v, const int32_t viewport[4], const int32_t scissor[4], const float offset[2]) {
    // NaN offsets never match (a NaN compares unequal to itself).
    return std::memcmp(v.viewport, viewport, sizeof v.viewport) == 0 &&
           std::memcmp(v.scissor, scissor, sizeof v.scissor) == 0 && v.offset[0] == offset[0] &&
           v.offset[1] == offset[1];
}

// Capture mode answers before depth_values is written, so a caller must not read the array after a
// true result. Otherwise the call doubles as a test that the current projection yields depth
// values.
bool recording_allowed(float depth_values[4]) {
    if (bw_render_capture_mode_on()) return true;
    return pc_gx_post_shadows_on() && g_gx_backend.render_target_active && !pc_gx_post_ran_this_frame() &&
           !bw_render_eye_targets_ready() && pc_gx_projection_depth_values(depth_values);
}

// Step 2 of the fill: whether the blend state makes a caster, and its
// alpha-test and translucency flags.
bool blend_makes_caster(bool capture, ShadowCasterDraw* d) {
    const bool alpha_active = g_gx.alpha_comp0 != 0 && g_gx.alpha_comp0 != 7;
    // Only the first alpha comparison is looked at, and it counts only with a texture bound on
    // unit 0.
    const bool cut_out = alpha_active && g_gx_backend.bound_textures[0] != 0;
    const int32_t type = g_gx.blend_type;
    if (type == 2 || type == 3) return false;
    // Factors 1 and 0 give source times one plus destination times zero, which equals no blending,
    // so the draw is treated as opaque.
    if (type != 1 || (g_gx.blend_src == 1 && g_gx.blend_dst == 0)) {
        d->alpha_test = cut_out ? 1 : 0;
        return true;
    }
    if (g_gx.blend_dst == 1) return false; // additive light never casts
    // Tested after the additive case, so an additive draw with an active alpha test still casts
    // nothing.
    if (cut_out) {
        d->alpha_test = 1;
        return true;
    }
    if (!capture) return false;
    d->alpha_test = 0;
    d->translucent = 1;
    return true;
}

void append_palette_rows(uint32_t slot) {
    // Reads the column-major matrix by rows: row 1, column 3 comes from m[13], the y translation.
    // A slot of 64 or more falls back to matrix 0.
    const GXMatrix44& m = g_gx.pos_mtx[slot < 64 ? slot : 0];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) g_shadow.palette.push_back(m.m[c * 4 + r]);
}

void fill_matrix(ShadowCasterDraw* d) {
    const ImmediatePrimitive& p = g_gx_imm.prim;
    d->palette = 0;
    // Positions that are already transformed must not be transformed again, hence the identity.
    if (p.pretransformed) {
        std::memcpy(d->matrix, kIdentity, sizeof kIdentity);
        return;
    }
    if (!p.palette) {
        std::memcpy(d->matrix, g_gx.pos_mtx[g_gx.cur_mtx < 64 ? g_gx.cur_mtx : 0].m, sizeof d->matrix);
        return;
    }
    d->palette = 1;
    // Matrices sit three slots apart, so 21 is the largest count that stays inside the 64 slots:
    // the last one reads slot 60.
    d->palette_count = std::clamp(pc_gx_palette_size(), 1, 21);
    // An offset in floats, not in matrices: after an earlier two-matrix palette the next one
    // starts at 24.
    d->palette_first = static_cast<int32_t>(g_shadow.palette.size());
    for (int i = 0; i < d->palette_count; ++i) append_palette_rows(static_cast<uint32_t>(3 * i));
}

// The projection drawn with most often in a row wins the view.
void note_projection(ShadowView& v) {
    float q[4];
    if (!pc_gx_projection_depth_values(q)) return;
    if (std::memcmp(q, v.projection, sizeof q) == 0) {
        ++v.run;
    } else {
        std::memcpy(v.projection, q, sizeof q);
        v.run = 1;
    }
    // A tie keeps the earlier winner. With the draws A A B B the best stays A with a run of 2; a
    // third B in a row replaces it.
    if (v.run <= v.best_run) return;
    std::memcpy(v.best_projection, v.projection, sizeof q);
    v.best_run = v.run;
}

void record(ShadowCasterDraw& d, bool from_batch) {
    if (!pc_gx_fill_caster_draw(&d)) return;
    if (from_batch) {
        const BatchVertexList& in = pc_gx_batch().vertices;
        // Taken before the copy: with 300 vertices already stored, a batch of 36 gets first 300
        // and count 36.
        d.first = static_cast<int32_t>(g_shadow.vertices.size());
        d.count = static_cast<int32_t>(in.size());
        for (const BatchVertex& v : in)
            g_shadow.vertices.push_back({{v.pos[0], v.pos[1], v.pos[2]}, {v.tex[0][0], v.tex[0][1]}, v.mtx_slot});
    }
    g_shadow.draws.push_back(d);
    if (bw_render_capture_mode_on()) ++g_shadow.captured_draws;
}

} // namespace

const PcGxShadowCasters& pc_gx_shadow_casters() { return g_shadow; }

void pc_gx_clear_shadow_casters() { empty_lists(); }

int pc_gx_shadow_view_index() {
    start_frame_if_new();
    int32_t viewport[4], scissor[4];
    float offset[2];
    pc_gx_viewport_pixels(viewport);
    pc_gx_scissor_pixels(scissor);
    pc_gx_projection_offset(offset);
    // The search comes before the limit check, so a known view is still found when all 8 places
    // are taken. An index stays valid until the lists are emptied.
    for (size_t i = 0; i < g_shadow.views.size(); ++i)
        if (same_key(g_shadow.views[i], viewport, scissor, offset)) return static_cast<int>(i);
    if (g_shadow.views.size() >= kPcGxMaxShadowViews) return -1;
    ShadowView v;
    std::memcpy(v.viewport, viewport, sizeof viewport);
    std::memcpy(v.scissor, scissor, sizeof scissor);
    std::memcpy(v.offset, offset, sizeof offset);
    g_shadow.views.push_back(v);
    return static_cast<int>(g_shadow.views.size() - 1);
}

bool pc_gx_fill_caster_draw(ShadowCasterDraw* d) {
    const bool capture = bw_render_capture_mode_on();
    int view = -1;
    if (capture) {
        if (!g_gx.z_update) return false;
    } else {
        // The lookup may append a view even if the depth or blend test then rejects the draw.
        // Capture mode skips it, leaves the view at -1 and does not ask for z_enable.
        view = pc_gx_shadow_view_index();
        if (view < 0 || !g_gx.z_enable || !g_gx.z_update) return false;
    }
    if (!blend_makes_caster(capture, d)) return false;
    d->texture = g_gx_backend.bound_textures[0];
    d->alpha_ref = g_gx.alpha_ref0;
    d->cull = g_gx.cull_mode;
    // Runs after the last test that can fail, so a rejected draw leaves no unused rows in the
    // palette list.
    fill_matrix(d);
    d->view = view;
    if (capture) return true;
    note_projection(g_shadow.views[static_cast<size_t>(view)]);
    if (g_gx.chans[0].color_enable) pc_gx_note_shadow_light();
    return true;
}

void pc_gx_record_batch_caster(int gl_mode) {
    // Comes before the early return, so old lists go even when this batch is not recorded.
    start_frame_if_new();
    float depth[4];
    if (pc_gx_batch().vertices.empty() || !recording_allowed(depth)) return;
    ShadowCasterDraw d;
    d.resident = 0;
    d.gl_mode = gl_mode;
    record(d, true);
}

void pc_gx_record_resident_caster(int32_t first, int32_t count) {
    start_frame_if_new();
    float depth[4];
    if (count <= 0 || !recording_allowed(depth)) return;
    ShadowCasterDraw d;
    d.resident = 1;
    d.gl_mode = 4;
    d.first = first;
    d.count = count;
    record(d, false);
}

float pc_gx_note_shadow_light() {
    const int view = pc_gx_shadow_view_index();
    if (view < 0) return 0.0f;
    ShadowView& v = g_shadow.views[static_cast<size_t>(view)];
    if (v.light_known) return 0.0f;
    const int32_t mask = g_gx.chans[0].color_light_mask & 0xFF;
    if (mask == 0) return 0.0f;
    // The lowest set bit wins: mask 0x0C picks light 2. The zero test above guarantees that the
    // loop ends.
    int light = 0;
    while (!(mask & (1 << light))) ++light;
    const float* p = g_gx.lights[light].pos;
    const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    // Too short a vector, or a NaN, leaves the direction unset, so a later draw in the same view
    // may still supply it. A position of (3, 4, 0) has length 5 and is stored as (0.6, 0.8, 0).
    if (!(length > 1.0f)) return length;
    for (int k = 0; k < 3; ++k) v.light_dir[k] = p[k] / length;
    v.light_known = 1;
    g_shadow.light_known = true;
    return length;
}

void pc_gx_reset_shadow_casters() {
    empty_lists();
    g_shadow.captured_draws = 0;
    g_shadow.frame = 0;
}
