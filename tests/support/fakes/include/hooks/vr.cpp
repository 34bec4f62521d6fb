/*
 * Counts VR ticks and also reports each one through note_call; frame time comes back unchanged, so
 * pacing never alters dt here.
 */
#include "tests/support/fakes/include/hooks/vr.h"

#include "hooks/vr.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::sysVTU {
namespace {
Vr g_vr;
const ResetRegistration g_reset([] { g_vr = Vr{}; });
} // namespace
Vr& vr() { return g_vr; }
} // namespace zbtest::fake::sysVTU

void bw_vr_tick() {
    ++zbtest::fake::sysVTU::vr().ticks;
    zbtest::fake::note_call("bw_vr_tick");
}
float bw_vr_frame_time(float dt) { return dt; }
