// The shader texts every program of the translator is built from: the one
// vertex shader (transform, per-vertex lighting of both colour channels,
// texture-coordinate generation), the lighting block the fragment shaders
// include for per-pixel lighting, the ubershader fragment text that evaluates
// any texture-environment set-up from uniforms, the headset's stereo variant
// of the vertex text, and the two eye projections the stereo pass draws with.
#pragma once

#include <string>

// Built once and kept for the process.
const std::string& pc_gx_ubershader_vertex_source();
const std::string& pc_gx_lighting_block();
// The fragment side's per-pixel lighting inputs and helpers (tevU8 among
// them), shared by the ubershader and the specialised programs.
const std::string& pc_gx_per_pixel_block();
const std::string& pc_gx_ubershader_fragment_source();

// The stereo variant of `base`: empty when an anchor it edits is missing.
// `multiview2`: the driver offers GL_OVR_multiview2 (the screen-coordinate
// block needs it).
std::string pc_gx_build_multiview_vertex_text(const std::string& base, bool multiview2);
// The stereo text of the ubershader's vertex shader; built once, built again
// on the next call while it is empty.
const std::string& pc_gx_multiview_vertex_source();

// What the VR view gives for the eye projections.
struct PcGxEyeParams {
    float near_limit = 0.1f;
    float tangents[2][4] = {}; // per eye: left, right, bottom, top at unit distance
    float eye_matrix[2][16] = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                               {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; // row by row
};
// The near and far distances of the eyes' projections for the game's
// projection `m` (column order): near the smaller of `near_limit` and the
// game's own near, at least 0.01; far 12800 when the game's cannot be read.
struct PcGxDepthRange {
    float near_z, far_z;
};
PcGxDepthRange pc_gx_eye_depth_range(const float m[16], float near_limit);
// The game's perspective projection `m` (column order) with the eyes' depth:
// the world drawn once for both eyes (no multiview) writes the depth that
// the eyes' overlays are tested against.
void pc_gx_mono_eye_projection_from(const float m[16], float near_limit, float out[16]);
// The projection a draw is made with for the game's projection `m`: the
// game's, or the one above for a perspective draw of a headset world pass
// without multiview (the multiview pass builds the eyes' own).
void pc_gx_draw_projection(const float m[16], float out[16]);
// Both eyes' projections (column order) for the game's projection `m`
// (column order).
void pc_gx_eye_projections_from(const float m[16], const PcGxEyeParams& params, float out[2][16]);
// The same with the VR view's parameters.
void pc_gx_eye_projections(const float m[16], float out[2][16]);
