/*
 * Answers the translator's VR render calls from one shared state object that a test fills in
 * through vr_render(). The getters read that state afresh on every call, so a change made mid-test
 * shows at the next call. Wrapping and linking run the test's own functions when they are set.
 */
#include "tests/support/fakes/pc_port/gx/hooks/vr_render.h"

#include "pc_port/gx/hooks/vr_render.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::gx {
namespace {
VrRender g_vr_render;
const ResetRegistration g_reset([] { g_vr_render = VrRender{}; });
} // namespace
VrRender& vr_render() { return g_vr_render; }
} // namespace zbtest::fake::gx

using zbtest::fake::gx::vr_render;

bool bw_render_hud_canvas_stage() { return vr_render().hud_canvas; }
bool bw_render_capture_mode_on() { return vr_render().capture_mode; }
bool bw_render_stereo_world_pass_on() { return vr_render().stereo_world_pass; }
bool bw_render_has_multiview2() { return vr_render().multiview2; }
void bw_render_eye_params(PcGxEyeParams* out) { *out = vr_render().eye_params; }
// Read from the same eye_params that bw_render_eye_params copies out, so the two answers agree.
float bw_render_eye_near_limit() { return vr_render().eye_params.near_limit; }
void bw_render_stereo_values(PcGxStereoValues* out) { *out = vr_render().stereo_values; }
void bw_render_stereo_fog(PcGxStereoFog* out) { *out = vr_render().stereo_fog; }
int32_t bw_render_profile_section() { return vr_render().profile_section; }
uint32_t bw_render_multiview_ubershader_program() { return vr_render().multiview_ubershader; }
const UniformLocations& bw_render_multiview_ubershader_locations() { return vr_render().multiview_locations; }
uint32_t bw_render_multiview_vertex_shader() { return vr_render().multiview_vertex_shader; }
std::string bw_render_wrap_fragment(const std::string& fragment_text) {
    return vr_render().wrap ? vr_render().wrap(fragment_text) : fragment_text;
}
// The label is stored before the linker runs, so failed links are listed too. It must not be null,
// since a std::string is built from it.
uint32_t bw_render_link_program(uint32_t vertex_shader, const std::string& fragment_text, const char* label) {
    vr_render().link_labels.emplace_back(label);
    return vr_render().link ? vr_render().link(vertex_shader, fragment_text, label) : 0;
}
