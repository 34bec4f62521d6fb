// Multiview programs and the headset fragment wrapper: whether the driver
// draws both eyes in one pass, the stereo variant of the translator's shared
// vertex shader and its ubershader, and the wrapper every multiview program
// carries (clip cylinder, near-eye dither, close-up detail, effects fade).
// Main thread, context current.
#pragma once

#include <cstdint>
#include <string>

#include "pc_port/gx/gx_uniforms.h"

// Sets up GL_OVR_multiview and the multiview ubershader on the first call;
// answers whether stereo drawing is available (later calls answer the first
// result and do nothing).
bool bw_render_multiview_programs();
// The set-up ran and succeeded.
bool bw_render_multiview_ready();
// The stereo variant of a shared vertex text for the driver's extension;
// empty (with its log line) when the text lacks the lines it replaces.
std::string bw_render_multiview_vertex_variant(const std::string& base, bool multiview2);
// The headset wrapper of a generated fragment text (unchanged without
// "void main() {").
std::string bw_render_wrap_fragment(const std::string& fragment_text);
// Compiles `fragment_text`, links it with `vertex_shader` under the
// translator's attribute locations; 0 on failure, logged under `label`.
uint32_t bw_render_link_program(uint32_t vertex_shader, const std::string& fragment_text, const char* label);
// The 4 x 4 ordered-dither index of a pixel (the wrapper's pcvrBayer).
int bw_render_bayer_index(int x, int y);

// The multiview state back to untried (names only); tests only.
void bw_render_multiview_reset_for_tests();
