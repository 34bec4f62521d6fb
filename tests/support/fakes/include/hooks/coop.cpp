/*
 * Answers whether the full-screen viewports are on from one shared record, which the registered
 * reset puts back to its defaults.
 */
#include "tests/support/fakes/include/hooks/coop.h"

#include "hooks/coop.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::sysVTU {
namespace {
Coop g_coop;
const ResetRegistration g_reset([] { g_coop = Coop{}; });
} // namespace
Coop& coop() { return g_coop; }
} // namespace zbtest::fake::sysVTU

bool bw_coop_full_screen_viewports() { return zbtest::fake::sysVTU::coop().fullScreenViewports; }
