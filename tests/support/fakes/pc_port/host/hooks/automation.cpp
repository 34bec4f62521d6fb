#include "tests/support/fakes/pc_port/host/hooks/automation.h"

#include "pc_port/host/hooks/automation.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::host {
namespace {
Automation g_automation;
const ResetRegistration g_reset([] { g_automation = Automation{}; });
} // namespace
Automation& automation() { return g_automation; }
} // namespace zbtest::fake::host

// Tests fill the whole pad array through player 1's record, which the pad
// layer hands over as the array's first.
void storytest_pad_hook(pc_pad_status* first) {
    auto& fill = zbtest::fake::host::automation().autopilot_fill_pad;
    if (fill) fill(first);
}

bool storytest_play_runs() { return zbtest::fake::host::automation().play_runs; }
bool storytest_cutscene_plays() { return zbtest::fake::host::automation().cutscene_plays; }
