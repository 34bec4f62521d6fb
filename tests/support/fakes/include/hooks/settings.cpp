/*
 * Counts calls of overlay_start_prompt_shown in one shared StartPrompt, which the lambda
 * registered through ResetRegistration sets back to zero.
 */
#include "tests/support/fakes/include/hooks/settings.h"

#include "hooks/settings.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::sysVTU {
namespace {
StartPrompt g_startPrompt;
const ResetRegistration g_reset([] { g_startPrompt = StartPrompt{}; });
} // namespace
StartPrompt& startPrompt() { return g_startPrompt; }
} // namespace zbtest::fake::sysVTU

void overlay_start_prompt_shown() { ++zbtest::fake::sysVTU::startPrompt().frames; }
