/*
 * Gives one model, chosen by the test, a tint; any other model, or a null one, is answered false
 * with the caller's rgb left untouched.
 */
#include "tests/support/fakes/include/QSystem/Q3D/hooks/modes.h"

#include "QSystem/Q3D/hooks/modes.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::q3d {
namespace {
Modes g_modes;
const ResetRegistration g_reset([] { g_modes = Modes{}; });
} // namespace
Modes& modes() { return g_modes; }
} // namespace zbtest::fake::q3d

bool captains_model_tint(const Q3DModel* m, float rgb[3]) {
    const auto& f = zbtest::fake::q3d::modes();
    if (!m || m != f.tinted) return false;
    for (int i = 0; i < 3; i++) rgb[i] = f.rgb[i];
    return true;
}
