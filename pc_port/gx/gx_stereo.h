// The stereo pass's uniforms: while the world is drawn in one multiview pass
// each draw sends both eye projections and the values the VR renderer keeps
// (near fade, effect fade, screen texture generators, the play-area clip,
// the close-up detail and the headset's fog).
#pragma once

#include <cstdint>

// Fog in the headset: start and end become x * scale + offset; the fog
// colour replaces the game's when its first component is 0 or more (-1:
// none). Every draw of a world pass asks it, mono or stereo.
struct PcGxStereoFog {
    float scale = 1.0f, offset = 0.0f;
    float color[3] = {-1.0f, 0.0f, 0.0f};
};

// What the renderer keeps for the stereo uniforms.
struct PcGxStereoValues {
    float near_fade[2] = {0.0f, 0.0f};
    // The effect fade: its switch, distance d and start value, two further
    // pairs and three mode flags.
    bool effect_fade_on = false;
    float fade_distance = 0.0f, fade_start = 0.0f;
    float pair2[2] = {0.0f, 0.0f}, pair3[2] = {0.0f, 0.0f};
    bool flag_a = false, flag_b = false, flag_c = false;
    // The play-area clip circle (centre x, z, squared radius, spare) and the
    // clip's top.
    bool clip_circle = false;
    float clip[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float clip_top = 0.0f;
    // The close-up detail.
    bool detail_on = false, detail_texture = false;
    float detail[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float view_to_world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// The effect fade's three values (x, y, on) from the renderer's state;
// `no_fade` is the test switch that keeps the distance fade off.
void pc_gx_effect_fade(const PcGxStereoValues& v, bool no_fade, float out[3]);
// The fog the stereo pass sends: `range` (start, end) mapped by the fog
// scale and offset, `colour` replaced by the renderer's when it has one.
void pc_gx_stereo_fog(const PcGxStereoFog& fog, float range[2], float colour[3]);
// Sends the fog uniforms of a stereo-pass draw (in place of the flat ones).
void pc_gx_upload_stereo_fog();
// Sends the stereo uniforms of the current draw (projection perspective when
// its column 2, row 3 element is not 0). Only the stereo pass calls it.
void pc_gx_upload_stereo_uniforms(const float projection[16]);
// The texture unit of the close-up detail texture.
constexpr int32_t kPcGxDetailTextureUnit = 15;
