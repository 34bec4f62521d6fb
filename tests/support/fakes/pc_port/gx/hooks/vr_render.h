// Fake of pc_port/gx/hooks/vr_render.h: the VR renderer's passes as the
// translator's tests set them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pc_port/gx/gx_shaders.h"
#include "pc_port/gx/gx_stereo.h"
#include "pc_port/gx/gx_uniforms.h"

namespace zbtest::fake::gx {

struct VrRender {
    bool hud_canvas = false;
    bool capture_mode = false;
    bool stereo_world_pass = false;
    bool multiview2 = false;
    PcGxEyeParams eye_params;
    PcGxStereoValues stereo_values;
    PcGxStereoFog stereo_fog;
    int32_t profile_section = -1;
    // The multiview start-up's results (0 and no locations: none). The eye
    // targets' flag is the texture fake's (one definition serves both).
    uint32_t multiview_ubershader = 0;
    UniformLocations multiview_locations = no_locations();
    uint32_t multiview_vertex_shader = 0;
    // The wrapper returns the text unchanged unless a test sets one; the
    // linker answers 0 (a failure) unless a test sets one.
    std::function<std::string(const std::string&)> wrap;
    std::function<uint32_t(uint32_t vertex_shader, const std::string& text, const char* label)> link;
    std::vector<std::string> link_labels; // in call order

    static UniformLocations no_locations() {
        UniformLocations l;
        for (int32_t& v : l.loc) v = -1;
        return l;
    }
};
VrRender& vr_render();

} // namespace zbtest::fake::gx
