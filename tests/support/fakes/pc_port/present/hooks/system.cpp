/*
 * Answers whether a cutscene plays from a flag the test sets, read afresh on each call.
 */
#include "tests/support/fakes/pc_port/present/hooks/system.h"

#include "pc_port/present/hooks/system.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::present {
namespace {
System g_system;
const ResetRegistration g_reset([] { g_system = System{}; });
} // namespace
System& system() { return g_system; }
} // namespace zbtest::fake::present

bool isCutscenePlaying() { return zbtest::fake::present::system().cutscene_playing; }
