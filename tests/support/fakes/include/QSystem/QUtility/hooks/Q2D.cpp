/*
 * Appends each ortho port and box to a list in call order instead of drawing. The lists allocate,
 * so the hooks open a PcHostHeapScope before they push.
 */
#include "tests/support/fakes/include/QSystem/QUtility/hooks/Q2D.h"

#include "QSystem/QUtility/hooks/Q2D.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::QUtility {
namespace {
TwoD g_twoD;
const ResetRegistration g_reset([] {
    // Replacing the record frees the old lists' storage, so it runs under the same heap scope as
    // the pushes that allocated it.
    PcHostHeapScope host;
    g_twoD = TwoD{};
});
} // namespace
TwoD& twoD() { return g_twoD; }
} // namespace zbtest::fake::QUtility

void Q2DSetOrthoPort(float x, float y, float width, float height, float nearZ, float farZ) {
    PcHostHeapScope host; // the record outlives any game heap of the test
    zbtest::fake::QUtility::twoD().ortho.push_back({x, y, width, height, nearZ, farZ});
}

void Q2DFillBox(float x, float y, float width, float height, GXColor color) {
    PcHostHeapScope host;
    zbtest::fake::QUtility::twoD().boxes.push_back({x, y, width, height, color});
}
