// API entry points that hand their arguments on, and the small arithmetic the
// surface computes itself: TEV presets, the indirect warp, the light
// attenuation coefficients and fog activation.
#include <cmath>
#include <cstdio>

#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_regs.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/hooks/present.h"

namespace {

// One preset's colour and alpha inputs, each row in the order its input setter takes them.
struct PresetInputs {
    uint32_t color[4];
    uint32_t alpha[4];
};

// Only modulate, decal and blend depend on whether this is stage 0. A mode outside the four named
// ones takes the default row.
PresetInputs preset_inputs(uint32_t stage, uint32_t mode) {
    const bool first = stage == 0;
    switch (mode) {
    case GX_PRESET_MODULATE:
        return first ? PresetInputs{{15, 8, 10, 15}, {7, 4, 5, 7}} : PresetInputs{{0, 8, 10, 15}, {0, 4, 5, 7}};
    case GX_PRESET_DECAL:
        return first ? PresetInputs{{9, 8, 10, 9}, {7, 7, 7, 4}} : PresetInputs{{9, 8, 10, 0}, {7, 7, 7, 0}};
    case GX_PRESET_BLEND:
        return first ? PresetInputs{{15, 8, 14, 15}, {7, 4, 6, 7}} : PresetInputs{{0, 8, 14, 15}, {0, 4, 6, 7}};
    case GX_PRESET_REPLACE: return PresetInputs{{15, 15, 15, 8}, {7, 7, 7, 4}};
    default: return PresetInputs{{15, 15, 15, 10}, {7, 7, 7, 5}}; // pass the rasterised colour
    }
}

// Coefficients of c0 + c1*x + c2*x*x, where x is the cosine of the angle for a spot and the
// distance for distance attenuation.
struct Coefficients {
    float c0, c1, c2;
};

Coefficients spot_coefficients(float cutoff, uint32_t fn) {
    // The range test is negated so that NaN also gives the constant 1. Zero must stay out: its
    // cosine is 1 and d would divide by zero.
    if (!(cutoff > 0.0f && cutoff <= 90.0f)) return {1, 0, 0};
    const float r = std::cos(cutoff * 3.14159265358979f / 180.0f);
    const float d = 1.0f / (1.0f - r), d2 = d * d;
    switch (fn) {
    case GX_SP_FLAT: return {-1000.0f * r, 1000.0f, 0.0f};
    // Rises from 0 at the cone's edge to 1 on its axis. A cutoff of 60 degrees gives r = 0.5 and d
    // = 2, so c0 = -1 and c1 = 2: x = 0.5 yields 0 and x = 1 yields 1.
    case GX_SP_COS: return {-r * d, d, 0.0f};
    case GX_SP_COS2: return {0.0f, -r * d, d};
    case GX_SP_SHARP: return {r * (r - 2.0f) * d2, 2.0f * d2, -d2};
    case GX_SP_RING1: return {-4.0f * r * d2, 4.0f * (1.0f + r) * d2, -4.0f * d2};
    case GX_SP_RING2: return {1.0f - 2.0f * r * r * d2, 4.0f * r * d2, -2.0f * d2};
    default: return {1, 0, 0};
    }
}

Coefficients distance_coefficients(float dist, float bright, uint32_t fn) {
    if (dist < 0.0f || !(bright > 0.0f) || bright >= 1.0f) return {1, 0, 0};
    // The light is divided by the polynomial, so k is what the distance terms must add up to at
    // the reference distance. Brightness 0.5 gives k = 1; gentle at distance 100 then has c1 =
    // 0.01, and 1 / (1 + 0.01 * 100) = 0.5.
    const float k = (1.0f - bright) / bright;
    switch (fn) {
    case GX_DA_GENTLE: return {1.0f, k / dist, 0.0f};
    // Half of k goes to each term, so the two still sum to k at the reference distance.
    case GX_DA_MEDIUM: return {1.0f, 0.5f * k / dist, 0.5f * k / (dist * dist)};
    case GX_DA_STEEP: return {1.0f, 0.0f, k / (dist * dist)};
    default: return {1, 0, 0};
    }
}

} // namespace

void GXSetViewport(float x, float y, float width, float height, float /*near_z*/, float /*far_z*/) {
    pc_gx_set_viewport(x, y, width, height);
}

void GXSetScissor(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
    pc_gx_set_scissor(static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(width),
                      static_cast<int32_t>(height));
}

void GXSetProjection(const float matrix[4][4], uint32_t type) {
    pc_gx_note_projection(matrix, type);
    pc_gx_set_projection(matrix, type);
}

// The game starts a pass at the frame's start and again at many drawing
// set-ups (each primitive set-up, each 3D draw state); the frame begin, with
// its statistics, render size and fresh vertex store, belongs to the frame
// and runs at its first.
void GXInvalidateVertexCache() {
    if (pc_gx_count_pass_start()) pc_gx_frame_begin();
}

void GXSetTevPresetOp(uint32_t stage, uint32_t mode) {
    const PresetInputs in = preset_inputs(stage, mode);
    GXSetTevColorInputs(stage, in.color[0], in.color[1], in.color[2], in.color[3]);
    GXSetTevAlphaInputs(stage, in.alpha[0], in.alpha[1], in.alpha[2], in.alpha[3]);
    // Both results go to the previous-stage register, where a following stage can pick them up.
    GXSetTevColorOp(stage, GX_TEV_ADD, GX_TEV_BIAS_ZERO, GX_TEV_SCALE_1, 1, GX_TEVREG_PREV);
    GXSetTevAlphaOp(stage, GX_TEV_ADD, GX_TEV_BIAS_ZERO, GX_TEV_SCALE_1, 1, GX_TEVREG_PREV);
}

void GXSetTevIndirectWarp(uint32_t stage, uint32_t ind_stage, uint8_t signed_offsets, uint8_t replace,
                          uint32_t matrix) {
    // One value serves both wrap arguments below.
    const uint32_t wrap = replace ? 6 : 0;
    pc_gx_set_tev_indirect(stage, ind_stage, 0, signed_offsets ? 7 : 0, matrix, wrap, wrap, 0);
}

void GXInitLightSpot(GXLightObj* light, float cutoff_deg, uint32_t spot_fn) {
    const Coefficients c = spot_coefficients(cutoff_deg, spot_fn);
    GXInitLightAttnA(light, c.c0, c.c1, c.c2);
}

void GXInitLightDistAttn(GXLightObj* light, float ref_distance, float ref_brightness, uint32_t dist_fn) {
    const Coefficients c = distance_coefficients(ref_distance, ref_brightness, dist_fn);
    GXInitLightAttnK(light, c.c0, c.c1, c.c2);
}

void GXSetFog(uint32_t type, float start, float end, float near_z, float far_z, GXColor color) {
    // Fog is drawing state: vertices already collected keep the fog they were
    // issued under.
    pc_gx_state_touched();
    // An empty fog range or an inverted or empty view range counts as no fog. Start and end both
    // 100, for example, switch it off whatever the type.
    g_gx.fog_requested = type != GX_FOG_NONE && !(start == end) && far_z > near_z;
    // The values are stored even when fog is off, so fog_requested alone tells whether they apply.
    g_gx.fog_start = start;
    g_gx.fog_end = end;
    g_gx.fog_near = near_z;
    g_gx.fog_far = far_z;
    // Bytes become 0 to 1, with 255 giving 1.0; the colour's alpha is not kept.
    g_gx.fog_color[0] = color.r / 255.0f;
    g_gx.fog_color[1] = color.g / 255.0f;
    g_gx.fog_color[2] = color.b / 255.0f;
    // The report appears once, at the first active fog, not at each change.
    if (!g_gx.fog_requested || g_gx.fog_logged) return;
    g_gx.fog_logged = true;
    std::printf("[PC Port] Fog active: %.0f..%.0f (view %.0f..%.0f) colour %d,%d,%d\n", start, end, near_z, far_z,
                color.r, color.g, color.b);
    std::fflush(stdout);
}
