/*
 * Answers rnd_enabled from one shared atomic flag.
 */
#include "tests/support/fakes/pc_port/bramlow_stubs/hooks/modes.h"

#include "pc_port/bramlow_stubs/hooks/modes.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::bramlow_stubs {
namespace {
Modes g_modes;
// Resets the field itself, because a struct holding a std::atomic cannot be copy-assigned from a
// fresh one.
const ResetRegistration g_reset([] { g_modes.randomizer = false; });
} // namespace
Modes& modes() { return g_modes; }
} // namespace zbtest::fake::bramlow_stubs

bool rnd_enabled() { return zbtest::fake::bramlow_stubs::modes().randomizer; }
