/*
 * Ignores the position asked about, so every point has the same height.
 */
#include "tests/support/fakes/include/efx/hooks/plugProjectTervaneU.h"

#include "efx/hooks/plugProjectTervaneU.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::efx {
namespace {
Ground g_ground;
const ResetRegistration g_reset([] { g_ground = Ground{}; });
} // namespace
Ground& ground() { return g_ground; }
} // namespace zbtest::fake::efx

bool efx_ground_height(float, float, float* y) {
    const auto& g = zbtest::fake::efx::ground();
    // With no map loaded *y is not written, and only the return value tells the caller.
    if (!g.loaded) return false;
    *y = g.height;
    return true;
}
