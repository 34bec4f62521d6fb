// Fake of pc_port/gx/hooks/vr_render.h: the VR renderer's passes as the
// translator's tests set them.
#pragma once

#include "pc_port/gx/gx_shaders.h"

namespace zbtest::fake::gx {

struct VrRender {
    bool hud_canvas = false;
    bool capture_mode = false;
    bool stereo_world_pass = false;
    bool multiview2 = false;
    PcGxEyeParams eye_params;
};
VrRender& vr_render();

} // namespace zbtest::fake::gx
