/*
 * Hands back the record's frame step unchanged, so a test can set 0 or a larger step; the value is
 * neither checked nor clamped.
 */
#include "tests/support/fakes/include/QSystem/QUtility/hooks/sysVTU.h"

#include "QSystem/QUtility/hooks/sysVTU.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::QUtility {
namespace {
System g_system;
const ResetRegistration g_reset([] { g_system = System{}; });
} // namespace
System& system() { return g_system; }
} // namespace zbtest::fake::QUtility

std::uint32_t sysGetFrameStep() { return zbtest::fake::QUtility::system().frame_step; }
