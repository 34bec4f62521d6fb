/*
 * Scripts the VR answers from shared state and counts starts and handoffs. Handoffs also go to the
 * call log, which shows their order among other noted calls.
 */
#include "tests/support/fakes/pc_port/host/hooks/vr.h"

#include "pc_port/host/hooks/vr.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::host {
namespace {
Vr g_vr;
const ResetRegistration g_reset([] { g_vr = Vr{}; });
} // namespace
Vr& vr() { return g_vr; }
} // namespace zbtest::fake::host

using zbtest::fake::host::vr;

// The attempt is counted whatever the scripted result, so failed starts count too.
bool bw_vr_start() {
    ++vr().vr_starts;
    return vr().vr_start_result;
}
void bw_vr_present_handoff() {
    ++vr().vr_handoffs;
    zbtest::fake::note_call("bw_vr_present_handoff");
}
bool bw_vr_quit_requested() { return vr().vr_quit; }
double bw_vr_now_ms() { return vr().vr_now_ms; }
