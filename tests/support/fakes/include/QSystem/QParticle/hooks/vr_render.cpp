/*
 * Answers the A/B switch from the record and turns the particle drawing's reports into counts and
 * a list, without drawing or blending.
 */
#include "tests/support/fakes/include/QSystem/QParticle/hooks/vr_render.h"

#include "QSystem/QParticle/hooks/vr_render.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::qparticle {
namespace {
VrRender g_vr_render;
const ResetRegistration g_reset([] { g_vr_render = VrRender{}; });
} // namespace
VrRender& vrRender() { return g_vr_render; }
} // namespace zbtest::fake::qparticle

using zbtest::fake::qparticle::vrRender;

bool bw_render_perf_alternate() { return vrRender().perf_alternate; }
void bw_render_set_particle_kind(uint32_t resourceId) { vrRender().kinds.push_back(resourceId); }
// The milliseconds are dropped; only the number of reports is kept.
void bw_render_add_particle_draw_ms(double) { ++vrRender().timed_draws; }
// A call with true and then one with false leaves both counters at 1.
void bw_render_particle_tick_lerp(QPAEmitterManager*, int32_t, bool interpolate) {
    ++(interpolate ? vrRender().lerp_applies : vrRender().lerp_restores);
}
