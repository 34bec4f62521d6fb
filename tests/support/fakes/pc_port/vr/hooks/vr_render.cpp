// Fake of pc_port/vr/hooks/vr_render.h: each call is noted in the call log;
// the count of world frames is the test's.
// `bw_render_request_capture`, declared for the game too, has its one fake
// in tests/support/fakes/include/Game/hooks/vr_render.cpp.
#include "pc_port/vr/hooks/vr_render.h"
#include "tests/support/fakes/fakes.h"

#include <string>

#include "tests/support/fakes/pc_port/vr/hooks/vr_render.h"

namespace zbtest::fake::vr {
namespace {
VrRender g_vr;
const ResetRegistration g_reset([] { g_vr = VrRender{}; });
} // namespace
VrRender& vr_render() { return g_vr; }
} // namespace zbtest::fake::vr

void bw_render_release_targets() { zbtest::fake::note_call("bw_render_release_targets"); }
void bw_render_reset_window_state() { zbtest::fake::note_call("bw_render_reset_window_state"); }
void bw_render_idle_hook() { zbtest::fake::note_call("bw_render_idle_hook"); }
void bw_render_begin_frame() { zbtest::fake::note_call("bw_render_begin_frame"); }
void bw_render_fog_visor(float amount) {
    zbtest::fake::note_call(("bw_render_fog_visor " + std::to_string(amount)).c_str());
}
void bw_render_frame_raster(HeadsetFrameRaster raster) {
    zbtest::fake::note_call(raster == HeadsetFrameRaster::Drawn ? "bw_render_frame_raster drawn"
                                                                : "bw_render_frame_raster discarded");
}
std::uint64_t bw_render_world_frames_shown() { return zbtest::fake::vr::vr_render().world_frames_shown; }
