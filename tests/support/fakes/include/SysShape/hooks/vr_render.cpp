/*
 * Holds the one Vr record that the controls and view fakes read too, with its reset. Pop-in calls
 * are only listed, repeats included.
 */
#include "SysShape/hooks/vr_render.h"

#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/SysShape/hooks/vr.h"

namespace zbtest::fake::sysshape {
namespace {
Vr g_vr;
const ResetRegistration g_reset([] { g_vr = Vr{}; });
} // namespace
Vr& vr() { return g_vr; }
} // namespace zbtest::fake::sysshape

void bw_render_popin_cull(Camera* camera) { zbtest::fake::sysshape::vr().popin_cameras.push_back(camera); }
