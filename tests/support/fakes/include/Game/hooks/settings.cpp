#include "tests/support/fakes/include/Game/hooks/settings.h"

#include "Game/hooks/settings.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::game {
namespace {
DaySettings g_settings;
const ResetRegistration g_reset([] { g_settings = DaySettings{}; });
} // namespace
DaySettings& daySettings() { return g_settings; }
} // namespace zbtest::fake::game

int settings_get_eternalNight() { return zbtest::fake::game::daySettings().eternalNight; }
int settings_get_infiniteDay() { return zbtest::fake::game::daySettings().infiniteDay; }
int settings_get_dayLength() { return zbtest::fake::game::daySettings().dayLength; }
