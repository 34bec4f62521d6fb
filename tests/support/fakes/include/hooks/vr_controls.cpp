/*
 * Answers the headset rate and the skip question from one shared Headset.
 */
#include "tests/support/fakes/include/hooks/vr_controls.h"

#include "hooks/vr_controls.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::sysVTU {
namespace {
Headset g_headset;
const ResetRegistration g_reset([] { g_headset = Headset{}; });
} // namespace
Headset& headset() { return g_headset; }
} // namespace zbtest::fake::sysVTU

float bw_play_headset_hz() { return zbtest::fake::sysVTU::headset().hz; }
bool bw_play_skip_update(double period) {
    zbtest::fake::sysVTU::Headset& h = zbtest::fake::sysVTU::headset();
    // Recorded whatever the answer, so the list's length equals the number of questions since the
    // last reset.
    h.skipPeriods.push_back(period);
    return h.repeats;
}
