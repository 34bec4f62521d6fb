// The gloves in each eye: both hands posed and skinned (glove_pose.h),
// streamed into one vertex buffer and drawn with the vertex-colour program,
// their index lists uploaded once per hand. Once per headset frame and hand
// the glove's back height under the colour mark is measured, so that the
// mark sits on the glove. Main thread, inside the eye pass.
#pragma once

#include <cstdint>

struct GloveMesh;

// Draws both gloves into the bound eye framebuffer; false (nothing drawn)
// while no glove model is loaded, so that the controllers show. The
// view-projection is row-major; with `world` it maps game units, else room metres.
bool bw_render_draw_gloves(const float viewProjection[16], bool world);
// The back height measured in the current headset frame, metres.
bool bw_render_glove_back_height(int hand, float* metres);
// The glove colour word of the active captain.
uint32_t bw_render_glove_colour();
// The back height of a posed mesh over its palm frame: the highest vertex
// in the 0.033 m square under the mark, or 0.046 when none stands above it.
float bw_render_measure_glove_back(const GloveMesh& mesh, const float frame[3][4], float unitsPerMetre);
void bw_render_glove_draw_reset_for_tests();
