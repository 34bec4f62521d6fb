// What the presentation and post-processing offer the 2D library: the
// target's aspect, the wide-screen holds around one draw, the perspective
// widening and the start of the post passes before the first 2D layer of a
// frame.
#pragma once

// The effective aspect ratio of the render target: the override when one is
// set, else the display's.
float pc_gx_get_aspect();
// Nesting counters (true adds one, false removes one, never below 0); each
// answers the new count. While the full-scissor hold is above 0 a scissor
// spanning the logical width is not narrowed to the middle of a widened
// target; while the unmapped hold is above 0 orthographic projections do not
// switch the 4:3 mapping on.
int pc_gx_hold_full_scissor(bool enter);
int pc_gx_hold_unmapped_ortho(bool enter);
// The first call in a frame runs the frame's post passes (unless they ran
// already or run at the frame's end); later calls in the frame do nothing.
void pc_gx_post_on_2d_begin();
// The perspective widening of 2D ports; scissors are narrowed through it while
// it is above 1 (every projection ends it).
void pc_gx_set_persp2d_factor(float factor);
