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

void story_autopilot_fill_pad(pc_pad_status* status) {
    auto& fill = zbtest::fake::host::automation().autopilot_fill_pad;
    if (fill) fill(status);
}
