// Where the player's hand sits on the controller it holds: the glove frame,
// a transform in the controller's own space that every hand feature puts
// after the controller's pose (world = controller pose x glove frame). A
// built-in row per controller model, then the player's own fit and the four
// glove settings. Pure apart from reading the live settings; main thread.
#pragma once

#include "pc_port/vr/pcvr.h"

struct GloveFitRecord {
    const char* modelPrefix; // empty for the fallback row
    float rotation[4];       // x, y, z, w, right hand
    float offset[3];         // metres, right hand
};

const GloveFitRecord& bw_play_builtin_glove_fit(int hand);
pcvr::Mat34& bw_play_apply_glove_fit(pcvr::Mat34& out, int hand, const pcvr::Mat34& src);
pcvr::Mat34& bw_play_glove_frame(pcvr::Mat34& out, int hand);
// The glove fit raises this around its own sampling, which must see the
// frame without the fit it is measuring.
void bw_play_set_glove_sampling(bool on);
// Forgets the cached test controller name (tests only).
void bw_play_glove_reset_for_tests();
