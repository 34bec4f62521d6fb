/*
 * Counts presents and also notes each in the shared call log, where its order among other noted
 * calls can be checked. A new logical size overwrites the last one.
 */
#include "tests/support/fakes/pc_port/host/hooks/present.h"

#include "pc_port/host/hooks/present.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::host {
namespace {
Present g_present;
const ResetRegistration g_reset([] { g_present = Present{}; });
} // namespace
Present& present() { return g_present; }
} // namespace zbtest::fake::host

using zbtest::fake::host::present;

void pc_gx_present() {
    ++present().presents;
    zbtest::fake::note_call("pc_gx_present");
}
void pc_gx_set_efb_size(int width, int height) {
    present().logical_width = width;
    present().logical_height = height;
}
