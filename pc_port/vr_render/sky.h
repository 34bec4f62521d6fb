// The sky at the game's hour and the open horizon: the colours, sun and
// clouds that the sky programs, the world pass's fog and the player's shadow
// share, and the uniforms a sky program takes from them. Main thread.
#pragma once

#include <SDL_opengl.h>

#include "pc_port/vr/vr_vec3.h"

struct SkyState {
    float horizon[3] = {};
    float zenith[3] = {};
    pcvr::Vec3 sunDir;
    float sunColour[3] = {};
    float clouds = 0.0f;
};

// uHorizon, uZenith, uSunDir, uSunCol, uTime, uClouds, uLand, uLandMid,
// uLandDark, uLandSun, uLandAmb, uNoise of one sky program (-1 absent).
struct SkyUniforms {
    GLint loc[12] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

SkyState bw_render_sky_at_hour();
// Loads the sky state and the open horizon's land into the program in use;
// true when it bound the land noise texture to unit 0 (the caller unbinds it
// after drawing).
bool bw_render_set_sky_uniforms(const SkyUniforms& u);

// The sky cube inside a multiview world pass: each eye's matrix (row-major)
// from the eye views the pass recorded (40 floats: both eyes' tangents, then
// their view matrices) and the head's rotation in the world.
void bw_render_sky_cube_matrices(const float eyeViews[40], float out[2][16]);
// Builds the multiview sky program once (logged); false when it did not link.
bool bw_render_build_multiview_sky();
// Draws the cube into the bound multiview eye target; true when drawn.
bool bw_render_draw_sky_cube();

// The switches unread and the horizon log at its start; tests only.
void bw_render_sky_reset_for_tests();
