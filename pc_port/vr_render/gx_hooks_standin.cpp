// What the graphics translator asks of the VR renderer until the headset
// passes exist: never a HUD canvas, capture mode or stereo world pass, no
// multiview (so no stereo ubershader, vertex shader or stereo program), no
// profiling section, and the eye parameters' and stereo values' defaults.
#include "pc_port/gx/hooks/vr_render.h"

#include "pc_port/gx/gx_uniforms.h"

namespace {
// Every location absent: nothing is written to a program that does not exist.
UniformLocations no_locations() {
    UniformLocations l;
    for (int32_t& v : l.loc) v = -1;
    return l;
}
const UniformLocations g_no_locations = no_locations();
} // namespace

bool bw_render_hud_canvas_drawing() { return false; }
bool bw_render_capture_mode_on() { return false; }
bool bw_render_stereo_world_pass_on() { return false; }
bool bw_render_has_multiview2() { return false; }
void bw_render_eye_params(PcGxEyeParams* out) { *out = PcGxEyeParams{}; }
void bw_render_stereo_values(PcGxStereoValues* out) { *out = PcGxStereoValues{}; }
int32_t bw_render_profile_section() { return -1; }
// bw_render_eye_targets_ready, asked by the texture side too, is defined
// once, in texture_hooks_standin.cpp.
uint32_t bw_render_multiview_ubershader_program() { return 0; }
const UniformLocations& bw_render_multiview_ubershader_locations() { return g_no_locations; }
uint32_t bw_render_multiview_vertex_shader() { return 0; }
std::string bw_render_wrap_fragment(const std::string& fragment_text) { return fragment_text; }
uint32_t bw_render_link_program(uint32_t, const std::string&, const char*) { return 0; }
