#include "tests/support/fakes/include/QSystem/Q3D/hooks/vr_render.h"

#include "QSystem/Q3D/hooks/vr_render.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::q3d {
namespace {
VrRender g_vr_render;
const ResetRegistration g_reset([] { g_vr_render = VrRender{}; });
} // namespace
VrRender& vr_render() { return g_vr_render; }
} // namespace zbtest::fake::q3d

using zbtest::fake::q3d::vr_render;

// bw_render_in_world_pass is asked by the texture side too: its one fake, in
// tests/support/fakes/pc_port/texture/hooks/vr_render.cpp, answers this
// fake's world_pass as well.

bool bw_render_perf_b_frame() { return vr_render().perf_b_frame; }
bool bw_render_is_player_model(const Q3DModel* m) { return m && m == vr_render().player_model; }
bool bw_render_begin_player_shadow(const Q3DModel*) {
    vr_render().shadow_begins++;
    return vr_render().begin_shadow;
}
void bw_render_end_player_shadow() { vr_render().shadow_ends++; }
bool bw_render_is_column_model(const Q3DModel* m) { return m && m == vr_render().light_column_model; }
void bw_render_set_column_fade(bool on) { (on ? vr_render().fade_on : vr_render().fade_off)++; }
