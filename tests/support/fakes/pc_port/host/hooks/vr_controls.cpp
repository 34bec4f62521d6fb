/*
 * Answers the VR control hooks from shared state, running the test's pad fill when one is set.
 */
#include "tests/support/fakes/pc_port/host/hooks/vr_controls.h"

#include <cstdio>

#include "pc_port/host/hooks/vr_controls.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::host {
namespace {
VrControls g_vr_controls;
const ResetRegistration g_reset([] { g_vr_controls = VrControls{}; });
} // namespace
VrControls& vr_controls() { return g_vr_controls; }
} // namespace zbtest::fake::host

using zbtest::fake::host::vr_controls;

bool bw_play_vr_on() { return vr_controls().vr_on; }
void bw_play_fill_pad(pc_pad_status* status) {
    if (vr_controls().vr_fill_pad) vr_controls().vr_fill_pad(status);
}
// Text that does not fit is cut but still returns true: "Grip" with size 4 gives "Gri" and the
// terminator. On false the buffer is untouched.
bool bw_play_glyph_text(char, char* buffer, size_t size) {
    if (!vr_controls().vr_glyph || !buffer || size == 0) return false;
    std::snprintf(buffer, size, "%s", vr_controls().vr_glyph_text.c_str());
    return true;
}
