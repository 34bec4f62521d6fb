// The player's own shadow. The captain the player embodies is hidden from the
// headset, so his model is drawn into a shadow map of its own lit from the
// sun of the hour; this decides whether there is a shadow at all, the light
// and the sphere the map covers, turns the hidden body to face where the
// player's body faces, and keeps the strength and tint the compose darkens
// the world with. Main thread, inside the world pass.
#pragma once

#include <cstdint>

#include "pc_port/vr/vr_vec3.h"

struct OwnShadow;

// Before the player's captain model is drawn: true when the capture opened,
// so the caller draws the model's packets now (they become casters).
bool bw_render_own_shadow(const void* captain, float x, float y, float z);

// The light of the own shadow for a sun direction (need not be unit): the
// strength (a smoothstep from 0.5 to 7.5 degrees of sun elevation) and the
// light, the sun's azimuth raised to at least 26 degrees. False for a sun of
// no length.
struct OwnShadowLight {
    float strength = 0.0f;
    pcvr::Vec3 direction{0.0f, 1.0f, 0.0f};
    float elevationDegrees = 0.0f; // of the light, so never below 26
};
bool bw_render_own_shadow_light(pcvr::Vec3 sun, OwnShadowLight* out);

// The strength, tint and headset frame the compose reads (the eye pass's
// neighbour).
void bw_render_own_shadow_values(OwnShadow* out);
// The headset frame in which the own shadow last opened its capture.
uint64_t bw_render_own_shadow_begun_frame();
// The body's yaw offset from the game's facing that the last call used.
float bw_render_own_shadow_body_offset();

void bw_render_own_shadow_reset_for_tests();
