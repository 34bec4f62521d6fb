/*
 * Gives the scripted answer on whether a mirror swap is due, and appends each reported swap time
 * in call order; neither call affects the other.
 */
#include "tests/support/fakes/pc_port/host/hooks/vr_render.h"

#include "pc_port/host/hooks/vr_render.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::host {
namespace {
VrRender g_vr_render;
const ResetRegistration g_reset([] { g_vr_render = VrRender{}; });
} // namespace
VrRender& vr_render() { return g_vr_render; }
} // namespace zbtest::fake::host

bool bw_render_mirror_swap_due() { return zbtest::fake::host::vr_render().mirror_swap_due; }
void bw_render_mirror_after_swap(double ms) { zbtest::fake::host::vr_render().mirror_swap_ms.push_back(ms); }
