// The player's shadow map. In the headset the captain the player embodies is
// hidden from the view, yet he casts a shadow: while his model is drawn the
// translator records its draws as casters instead of drawing them, and at the
// end of the world pass they are drawn from the sun into a depth map round
// him. The eye pass's shadow compose darkens the world where that map says he
// blocks the sun. Main thread, context current.
#pragma once

#include <cstdint>

#include "pc_port/vr/vr_vec3.h"

inline constexpr int kPlayerShadowMapSize = 1024;
// Depth beyond the caster sphere that the map still covers (game units).
inline constexpr float kPlayerShadowDepthReach = 400.0f;

// Opens the capture (the translator records from now on) with the sun
// direction and the caster sphere (centre, radius), both in the world pass's
// head space. Refused outside a world pass, while one is open, without both
// pointers, with a radius of 0 or less, or under an orthographic projection.
bool bw_render_begin_shadow_capture(const float sunDirection[3], const float sphere[4]);
// Records what is batched and closes the capture, when it is open.
void bw_render_end_shadow_capture();
// The matrix (4x4, row-major) that carries the casters' recorded head-space
// positions to where they cast from; null changes nothing.
void bw_render_set_caster_space(const float matrix[16]);
// The capture of the previous pass forgotten (the world pass's begin).
void bw_render_reset_shadow_capture();
// Draws the recorded casters into the map (the world pass's end).
void bw_render_draw_player_shadow_map();

// The light of the map for a sun direction and a caster sphere: its
// orthographic projection times its view (4x4, column-major as GL takes it),
// the map's extent snapped to whole texels so the shadow does not crawl as the
// player moves. False for a sun direction of no length.
bool bw_render_player_shadow_light(pcvr::Vec3 sunDirection, const float sphere[4], float out[16]);

// What the last pass left for the present.
struct PlayerShadowResult {
    bool valid = false;
    uint32_t texture = 0;
    float bias = 0.0f;
    float eyeClipToLight[2][16] = {};       // column-major
    float eyeInverseProjection[2][16] = {}; // column-major
    int32_t draws = 0;
};
const PlayerShadowResult& bw_render_player_shadow_result();

// Back to program start; the GL objects are forgotten, not deleted (tests).
void bw_render_player_shadow_map_reset_for_tests();
