/*
 * Answers the speedrun question from state the test sets, while frame ticks go to the shared call
 * log and leave that state alone.
 */
#include "tests/support/fakes/pc_port/host/hooks/modes.h"

#include "pc_port/host/hooks/modes.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::host {
namespace {
Modes g_modes;
const ResetRegistration g_reset([] { g_modes = Modes{}; });
} // namespace
Modes& modes() { return g_modes; }
} // namespace zbtest::fake::host

bool speedrun_active() { return zbtest::fake::host::modes().speedrun; }
void speedrun_frame_tick() { zbtest::fake::note_call("speedrun_frame_tick"); }
