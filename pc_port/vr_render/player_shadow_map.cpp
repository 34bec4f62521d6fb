// The player's shadow map: the capture the own shadow opens around the hidden
// captain's draws, and the depth map drawn from them at the pass's end.
#include "pc_port/vr_render/player_shadow_map.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc_port/gx/gx_backend.h"
#include "pc_port/vr_render/eye_math.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_fixed.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_shaders.h"
#include "pc_port/vr/vr_vec3.h"
#include "pc_port/gx/gx_shadow.h"
#include "pc_port/gx/gx_uniforms.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/gx/hooks/vr_render.h"
#include "pc_port/present/hooks/vr_render.h"
#include "pc_port/present/post_gl.h"
#include "pc_port/present/post_shadow.h"
#include "pc_port/vr_render/world_pass.h"

namespace {

// Records the hidden captain's draws as casters and renders them from the sun into a depth map.
// The capture functions open, close and reset the recording, with flushes at both ends deciding
// which batched draws count. At the pass's end the map function builds the light's matrix, derives
// the per-eye matrices, draws the casters and fills a result that the present copies out.
// Everything meets in one static state, so order matters: reset at the pass's begin, then capture,
// then caster space at any point before the map is drawn.
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr int kDebugDraws = 40;

struct PlayerShadowState {
    // The capture of this pass.
    bool capture = false;
    pcvr::Vec3 sun{0, 1, 0};
    float sphere[4] = {};
    bool multiview = false;
    float projection[16] = {}; // column-major, as the translator keeps it
    float casterSpace[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; // column-major
    // Compared with the count at the pass's end: a count that has not grown means nothing was
    // captured in this pass, even though the sun and sphere of an earlier one are still stored.
    uint64_t capturedBefore = 0; // the translator's capture count at the pass's begin
    // The map and what draws into it, made on first use.
    PcGxPostTarget map;
    PcGxShadowDepthProgram program;
    PcGxCasterArrays arrays;
    PlayerShadowResult result;
    bool firstMapLogged = false;
    bool debugRead = false, debugOn = false;
    int debugLogged = 0;
};

PlayerShadowState& playerShadowMapState() {
    static PlayerShadowState s;
    return s;
}

// Column-major 4x4: element (row r, column c) at c * 4 + r.
void multiply(const float a[16], const float b[16], float out[16]) {
    float r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float v = 0.0f;
            for (int k = 0; k < 4; ++k) v += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = v;
        }
    std::memcpy(out, r, sizeof r);
}

// The environment is read once and the answer kept for the run. Any non-empty text turns the log
// on, "0" included.
bool debug_casters() {
    PlayerShadowState& s = playerShadowMapState();
    if (!s.debugRead) {
        s.debugRead = true;
        const char* v = std::getenv("BRIMWATER_DEBUG_CASTER");
        s.debugOn = v && *v;
    }
    return s.debugOn;
}

bool gl_ready() {
    return pc_gl.glGenFramebuffers && pc_gl.glFramebufferTexture2D && pc_gl.glGenVertexArrays &&
           pc_gl.glBindVertexArray;
}

constexpr PcGxTextureFormat kDepthFormat{GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_FLOAT, GL_LINEAR,
                                         GL_DEPTH_ATTACHMENT};

// A 24-bit depth texture clamped to its edge that compares LEQUAL, the only
// attachment of its framebuffer.
bool make_map(PlayerShadowState& s) {
    // A finished map returns here, so the compare settings below are applied once, after the
    // target is first made.
    if (s.map.complete) return true;
    if (!pc_gx_post_ensure_target(s.map, kPlayerShadowMapSize, kPlayerShadowMapSize, kDepthFormat, "player shadow map"))
        return false;
    pc_gl.glBindTexture(GL_TEXTURE_2D, s.map.texture);
    // With compare mode on, a shadow sampler's lookup returns the outcome of reference <= stored
    // depth instead of the depth itself.
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    pc_gl.glBindTexture(GL_TEXTURE_2D, 0);
    std::printf("[VR shadow] the player's shadow map: %dx%d\n", kPlayerShadowMapSize, kPlayerShadowMapSize);
    std::fflush(stdout);
    return true;
}

// Per eye: the inverse of the eye's projection, and the light (without the
// caster space) times it, so the compose goes from the eye's clip space to
// the light's.
bool eye_matrices(PlayerShadowState& s, const float light[16]) {
    float eyes[2][16];
    if (s.multiview) {
        pc_gx_eye_projections(s.projection, eyes);
    } else {
        std::memcpy(eyes[0], s.projection, sizeof eyes[0]);
        std::memcpy(eyes[1], s.projection, sizeof eyes[1]);
    }
    PlayerShadowResult& r = s.result;
    for (int eye = 0; eye < 2; ++eye) {
        if (!eyemath::invert4(eyes[eye], r.eyeInverseProjection[eye], 1e-30)) return false;
        // The caster space stays out of this product because it moves the recorded model, while
        // the world points the compose looks up stay where they are.
        multiply(light, r.eyeInverseProjection[eye], r.eyeClipToLight[eye]);
    }
    return true;
}

// Blended casters count only while nothing opaque casts: a see-through part
// should not darken the shadow of a solid body.
bool opaque_caster_exists(const PcGxShadowCasters& c) {
    for (const ShadowCasterDraw& d : c.draws)
        if (d.view == -1 && !d.translucent) return true;
    return false;
}

// Logs at most kDebugDraws lines over the whole run, not per pass; the count is not cleared by the
// capture reset.
void log_caster(const ShadowCasterDraw& d, int number) {
    PlayerShadowState& s = playerShadowMapState();
    if (!debug_casters() || s.debugLogged >= kDebugDraws) return;
    ++s.debugLogged;
    std::printf("[VR shadow] draw %d: %s, %d verts, palette %d, alpha test %d, cull %d\n", number,
                d.resident ? "resident" : "stream", d.count, d.palette ? 1 : 0, d.alpha_test ? 1 : 0, d.cull);
    std::fflush(stdout);
}

// Returns how many casters were really drawn after the skips. The caller takes 0 as no shadow, so
// a skipped draw must not be counted.
int draw_casters(PlayerShadowState& s, const float lightVp[16]) {
    const PcGxShadowCasters& c = pc_gx_shadow_casters();
    // Streamed vertices are uploaded once for all draws. The list can be empty when the recorded
    // draws are all resident ones, and then there is nothing to upload.
    if (!c.vertices.empty()) {
        pc_gl.glBindBuffer(GL_ARRAY_BUFFER, s.arrays.buffer);
        pc_gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.vertices.size() * sizeof(ShadowCasterVertex)),
                           c.vertices.data(), GL_STREAM_DRAW);
    }
    pc_gx_post_use_program(s.program.id);
    pc_gx_uniform_mat4(s.program.light_vp, lightVp);
    pc_gx_uniform1i(s.program.tex, 0);
    if (pc_gl.glActiveTexture) pc_gl.glActiveTexture(GL_TEXTURE0);
    const bool opaque = opaque_caster_exists(c);
    PcGxCasterState st;
    int drawn = 0;
    for (const ShadowCasterDraw& d : c.draws) {
        if (d.view != -1 || (opaque && d.translucent)) continue;
        // A resident draw needs the resident vertex array; without it the draw is left out and the
        // others still cast.
        if (d.resident && !s.arrays.resident) continue;
        pc_gx_shadow_draw_caster(d, s.program, s.arrays, st);
        log_caster(d, drawn);
        ++drawn;
    }
    return drawn;
}

// Hands GL back to the translator after the depth pass. The invalidation comes last, after the
// direct GL calls above it, so that the translator does not rely on remembered state that these
// calls have changed.
void restore_translator() {
    pc_gl.glDisable(GL_POLYGON_OFFSET_FILL);
    pc_gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    pc_gl.glDisable(GL_CULL_FACE);
    pc_gx_post_rebind_batch();
    pc_gl.glBindTexture(GL_TEXTURE_2D, 0);
    pc_gx_post_invalidate_translator_state();
}

void log_first_map(const PlayerShadowState& s, pcvr::Vec3 light) {
    std::printf(
        "[VR shadow] the player's shadow: %d draws of his model, %.0f units round him, the sun at (%.2f %.2f "
        "%.2f) in head space\n",
        s.result.draws, static_cast<double>(2.0f * s.sphere[3]), static_cast<double>(light.x),
        static_cast<double>(light.y), static_cast<double>(light.z));
    std::fflush(stdout);
}

} // namespace

bool bw_render_capture_mode_on() { return playerShadowMapState().capture; }

// A refusal changes nothing, so a capture already open keeps its sun and sphere. The radius test
// is written negated so that NaN is refused as well.
bool bw_render_begin_shadow_capture(const float sunDirection[3], const float sphere[4]) {
    PlayerShadowState& s = playerShadowMapState();
    if (!bw_render_in_world_pass() || s.capture || !sunDirection || !sphere || !(sphere[3] > 0.0f)) return false;
    const PcGxProjection& p = pc_gx_projection();
    if (p.m[11] == 0.0f) return false;
    // Draws batched before this point belong to the visible picture. They have to go out before
    // the capture flag is set, or they would be recorded as casters and vanish from the view.
    pc_gx_flush_batch();
    s.sun = pcvr::Vec3::of(sunDirection);
    std::memcpy(s.sphere, sphere, sizeof s.sphere);
    s.multiview = bw_render_stereo_multiview();
    // The projection the casters' view was drawn with: the eyes' depth of
    // the world drawn once for both eyes is what the compose reads back.
    pc_gx_draw_projection(p.m, s.projection);
    s.capture = true;
    return true;
}

void bw_render_end_shadow_capture() {
    PlayerShadowState& s = playerShadowMapState();
    if (!s.capture) return;
    // The flush must come before the flag is cleared: the captain's last draws may still sit in
    // the batch and would otherwise be drawn visibly instead of recorded.
    pc_gx_flush_batch();
    s.capture = false;
}

// Transposes on the way in: the x translation at m[3] (row 0, column 3) lands at out[12]. The
// matrix stays in force until the next call or the reset at the pass's begin.
void bw_render_set_caster_space(const float m[16]) {
    if (!m) return;
    float* out = playerShadowMapState().casterSpace;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[c * 4 + r] = m[r * 4 + c];
}

void bw_render_reset_shadow_capture() {
    PlayerShadowState& s = playerShadowMapState();
    pc_gx_clear_shadow_casters();
    std::memcpy(s.casterSpace, kIdentity, sizeof kIdentity);
    s.capture = false;
    s.result.valid = false;
    s.result.draws = 0;
    // Read after the casters are cleared, so the baseline already includes whatever the clearing
    // does to the count.
    s.capturedBefore = pc_gx_shadow_casters().captured_draws;
}

// Builds an orthographic view along the sun's direction. The sphere's radius must be above 0,
// since the texel size and the rows divide by it; bw_render_begin_shadow_capture refuses other
// radii.
bool bw_render_player_shadow_light(pcvr::Vec3 sun, const float sphere[4], float out[16]) {
    const pcvr::Vec3 centre = pcvr::Vec3::of(sphere);
    const float length = pcvr::length(sun);
    if (!(length > 0.0001f)) return false;
    const pcvr::Vec3 L = sun / length;
    // A sun within about 26 degrees of the vertical takes the x axis as its up vector, because the
    // cross product with the y axis would shrink towards zero length there.
    const bool steep = std::fabs(L.y) > 0.9f;
    const pcvr::Vec3 up{steep ? 1.0f : 0.0f, steep ? 0.0f : 1.0f, 0.0f};
    pcvr::Vec3 R = pcvr::cross(up, L);
    float r = pcvr::length(R);
    if (!(r > 0.00001f)) r = 1.0f;
    R = R / r;
    const pcvr::Vec3 U = pcvr::cross(L, R);
    const float m = sphere[3], texel = 2.0f * m / static_cast<float>(kPlayerShadowMapSize);
    // Rounds the centre down to a whole texel along R and U. With a radius of 102.4 a texel is 0.2
    // units, so a centre at 5.27 gives floor(26.35) = 26 and an origin of 5.2.
    const float x0 = texel * std::floor(pcvr::dot(R, centre) / texel);
    const float y0 = texel * std::floor(pcvr::dot(U, centre) / texel);
    const float d = pcvr::dot(L, centre);
    // Depth runs along -L: the near plane at L.P = d + m, the far one at
    // L.P = d - 400.
    const float range = m + kPlayerShadowDepthReach;
    const float rows[3][4] = {
        {R.x / m, R.y / m, R.z / m, -x0 / m},
        {U.x / m, U.y / m, U.z / m, -y0 / m},
        {-2.0f * L.x / range, -2.0f * L.y / range, -2.0f * L.z / range, 2.0f * (d + m) / range - 1.0f}};
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 3; ++row) out[c * 4 + row] = rows[row][c];
        // The bottom row is 0 0 0 1, so w stays 1 and the projection has no perspective.
        out[c * 4 + 3] = c == 3 ? 1.0f : 0.0f;
    }
    return true;
}

void bw_render_draw_player_shadow_map() {
    PlayerShadowState& s = playerShadowMapState();
    PlayerShadowResult& r = s.result;
    // Cleared before any test, so each early return below leaves the present without a shadow
    // rather than with the last pass's one.
    r.valid = false;
    r.draws = 0;
    const PcGxShadowCasters& c = pc_gx_shadow_casters();
    if (c.captured_draws <= s.capturedBefore || c.draws.empty() || !(s.sphere[3] > 0.0f) || !gl_ready()) return;
    if (!pc_gx_shadow_build_depth_program(s.program) || !make_map(s)) return;
    pc_gx_shadow_make_caster_arrays(s.arrays);
    float light[16];
    // Both matrix steps can fail, so they run before the depth pass is opened and its state has to
    // be restored.
    if (!bw_render_player_shadow_light(s.sun, s.sphere, light) || !eye_matrices(s, light)) return;
    float lightVp[16];
    // The caster space is applied first, then the light: recorded positions move to where they
    // cast from before they are projected.
    multiply(light, s.casterSpace, lightVp);
    pc_gx_shadow_begin_depth_pass(s.map.framebuffer, kPlayerShadowMapSize, 1.5f, 3.0f);
    r.draws = draw_casters(s, lightVp);
    restore_translator();
    r.valid = r.draws > 0;
    r.texture = s.map.texture;
    // Turns 0.3 game units into map depth, which runs from 0 to 1 over radius + 400 units. A
    // radius of 100 gives 0.3 / 500 = 0.0006.
    r.bias = 0.3f / (s.sphere[3] + kPlayerShadowDepthReach);
    if (!r.valid || s.firstMapLogged) return;
    s.firstMapLogged = true;
    log_first_map(s, s.sun / pcvr::length(s.sun));
}

const PlayerShadowResult& bw_render_player_shadow_result() { return playerShadowMapState().result; }

// Fills a copy for the present. The output is reset first, so without a valid map it holds its
// defaults; a null pointer is ignored.
void bw_render_player_shadow(PcVrPlayerShadow* out) {
    if (!out) return;
    *out = PcVrPlayerShadow{};
    const PlayerShadowResult& r = playerShadowMapState().result;
    if (!r.valid) return;
    out->drawn = true;
    out->texture = r.texture;
    out->value = r.bias;
    // The matrices are copied as raw bytes, so a change of either side's array size has to stop
    // the build.
    static_assert(sizeof out->data1 == sizeof r.eyeClipToLight && sizeof out->data2 == sizeof r.eyeInverseProjection);
    std::memcpy(out->data1, r.eyeClipToLight, sizeof out->data1);
    std::memcpy(out->data2, r.eyeInverseProjection, sizeof out->data2);
    const VrWorldPass& p = bw_render_stored_world_pass();
    out->near_fade_start = p.nearFadeStart;
    out->near_fade_end = p.nearFadeEnd;
}

void bw_render_player_shadow_map_reset_for_tests() { playerShadowMapState() = PlayerShadowState{}; }
