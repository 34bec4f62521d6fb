#include "tests/support/fakes/pc_port/texture/hooks/vr_render.h"

#include "pc_port/texture/hooks/vr_render.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/QSystem/Q3D/hooks/vr_render.h"
#include "tests/support/fakes/pc_port/present/hooks/vr_render.h"

namespace zbtest::fake::texture {
namespace {
VrRender g_vr_render;
const ResetRegistration g_reset([] { g_vr_render = VrRender{}; });
} // namespace
VrRender& vr_render() { return g_vr_render; }
} // namespace zbtest::fake::texture

using zbtest::fake::texture::vr_render;

bool bw_render_eye_targets_ready() { return vr_render().eye_targets_ready; }
// Also the 3D library's and the presentation's question: any side's fake
// state turns it on.
bool bw_render_in_world_pass() {
    return vr_render().in_world_pass || zbtest::fake::q3d::vr_render().world_pass ||
           zbtest::fake::present::vr_render().eye_pass_active;
}
bool bw_render_stereo_rendering() { return vr_render().stereo_rendering; }
