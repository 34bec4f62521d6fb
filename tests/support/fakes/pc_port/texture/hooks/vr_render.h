// Fake of pc_port/texture/hooks/vr_render.h: the VR renderer's flags as the
// texture tests set them.
#pragma once

namespace zbtest::fake::texture {

struct VrRender {
    bool eye_targets_ready = false;
    bool in_world_pass = false;
    bool stereo_rendering = false;
};
VrRender& vr_render();

} // namespace zbtest::fake::texture
