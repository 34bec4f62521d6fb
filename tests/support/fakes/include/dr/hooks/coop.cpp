/*
 * Stands in for the co-op HUD drawing: nothing is drawn, and only the counters hook uses the
 * record.
 */
#include "tests/support/fakes/include/dr/hooks/coop.h"

#include "dr/hooks/coop.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::dr {
namespace {
SplitCounters g_splitCounters;
const ResetRegistration g_reset([] { g_splitCounters = SplitCounters{}; });
} // namespace
SplitCounters& splitCounters() { return g_splitCounters; }
} // namespace zbtest::fake::dr

// Declines every time and leaves no trace in the record.
bool bw_coop_draw_split_hud(Z2DScreen::Mgr_tuning*, Z2DScreen::Mgr_tuning*, Z2DScreen::Mgr_tuning*, Graphics*) {
    return false;
}

bool bw_coop_draw_split_counters(int pass, Z2DScreen::Mgr_tuning*, Z2DScreen::Mgr_tuning*, Graphics&, Q2DGrafContext&) {
    // Noted before the answer, so declined passes are listed too.
    zbtest::fake::dr::splitCounters().passes.push_back(pass);
    return zbtest::fake::dr::splitCounters().takes;
}
