#include "tests/support/fakes/include/Game/hooks/modes.h"

#include "Game/hooks/modes.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::game {
namespace {
RecordKeys g_keys;
const ResetRegistration g_reset([] { g_keys = RecordKeys{}; });
} // namespace
RecordKeys& recordKeys() { return g_keys; }
} // namespace zbtest::fake::game

bool record_ctrl_digit(int n) { return n >= 0 && n < 10 && zbtest::fake::game::recordKeys().ctrlDigit[n]; }
bool record_f6_down() { return zbtest::fake::game::recordKeys().f6; }
void record_toggle_hud() { ++zbtest::fake::game::recordKeys().hudToggles; }
void rules_coop_set_acting_player(int captain) { zbtest::fake::game::recordKeys().actingPlayer = captain; }
