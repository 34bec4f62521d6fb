// What the 2D library asks of the presentation, until the wide-screen mapping
// and the post passes exist: a 4:3 target, holds that only count, a widening
// that is kept, and no post passes to start.
#include <algorithm>

#include "pc_port/present/present_2d.h"

namespace {
struct Q2DPresentState {
    int fullScissorHolds = 0;
    int unmappedOrthoHolds = 0;
    float persp2dFactor = 1.0f;
};
Q2DPresentState g_q2d;

void step_hold(int& counter, bool enter) { counter = enter ? counter + 1 : std::max(0, counter - 1); }
} // namespace

float pc_gx_get_aspect() { return 640.0f / 480.0f; }
void pc_gx_hold_full_scissor(bool enter) { step_hold(g_q2d.fullScissorHolds, enter); }
void pc_gx_hold_unmapped_ortho(bool enter) { step_hold(g_q2d.unmappedOrthoHolds, enter); }
void pc_gx_post_on_2d_begin() {}
void pc_gx_set_persp2d_factor(float factor) { g_q2d.persp2dFactor = factor; }
