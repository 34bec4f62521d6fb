/*
 * Answers slot flags from the shared Modes and records run requests there.
 */
#include "tests/support/fakes/include/qil/hooks/modes.h"

#include "qil/hooks/modes.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::qil {
namespace {
Modes g_modes;
const ResetRegistration g_reset([] { g_modes = Modes{}; });
} // namespace
Modes& modes() { return g_modes; }
} // namespace zbtest::fake::qil

// Slots outside 0 to 2, such as -1 or 3, answer 0 instead of indexing past the array.
unsigned rules_slot_flags(int slot) { return slot >= 0 && slot <= 2 ? zbtest::fake::qil::modes().slotFlags[slot] : 0u; }

void rules_request_next_run(bool permadeath, bool hard) {
    auto& m = zbtest::fake::qil::modes();
    // Counts requests, while the two flags below keep the latest one's values.
    ++m.requests;
    m.permadeath = permadeath;
    m.hard = hard;
}
