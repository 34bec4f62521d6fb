// What the translator asks of the VR renderer (pc_port/vr_render), which
// defines these.
#pragma once

#include <cstdint>
#include <string>

#include "pc_port/gx/gx_shaders.h"
#include "pc_port/gx/gx_stereo.h"

struct UniformLocations;

// True while a world pass of the headset is open, mono or stereo: its fog
// applies to every draw. (The texture side asks the same; one definition
// serves both.)
bool bw_render_in_world_pass();
// True while the renderer draws into its HUD canvas: colour writes then carry
// alpha with them, and destination-alpha blends read the canvas blend constant.
bool bw_render_hud_canvas_stage();
// True while capture mode is on: flushed batches are recorded, never drawn.
bool bw_render_capture_mode_on();
// True while the world is drawn in the stereo world pass (one multiview pass,
// world mode 1).
bool bw_render_stereo_world_pass_on();
// The driver offers GL_OVR_multiview2 (the renderer's multiview start-up
// found it).
bool bw_render_has_multiview2();
// The VR view's near limit, eye frustum tangents and eye matrices.
void bw_render_eye_params(PcGxEyeParams* out);
// The near limit alone (what a mono pass's draws ask, every draw).
float bw_render_eye_near_limit();
// The values the stereo pass's uniforms take from the renderer.
void bw_render_stereo_values(PcGxStereoValues* out);
// The headset's fog for the draws of a world pass (none outside one).
void bw_render_stereo_fog(PcGxStereoFog* out);
// The profiling section the renderer's section profile marks selected (-1
// none): the batch flush adds its draws and vertices to that section.
int32_t bw_render_profile_section();
// VR is active and the renderer made its eye targets: batches and resident
// draws are then not recorded as shadow casters outside capture mode. (The
// texture side asks the same; one definition serves both.)
bool bw_render_eye_targets_ready();

// What the stereo pass's program choice uses of the renderer's multiview
// start-up: its ubershader and that program's locations, and the compiled
// stereo vertex shader every stereo program links against.
uint32_t bw_render_multiview_ubershader_program();
const UniformLocations& bw_render_multiview_ubershader_locations();
uint32_t bw_render_multiview_vertex_shader();
// The headset version of a generated fragment text: its "void main() {"
// renamed and a new main around it (clip, near-eye fade, close-up detail).
std::string bw_render_wrap_fragment(const std::string& fragment_text);
// Compiles `fragment_text` and links it with `vertex_shader` under the
// translator's attribute locations; 0 on failure (the renderer logs it under
// `label`).
uint32_t bw_render_link_program(uint32_t vertex_shader, const std::string& fragment_text, const char* label);
