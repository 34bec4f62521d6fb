#include "tests/support/fakes/include/Game/hooks/settings.h"

#include "Game/hooks/settings.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::game {
namespace {
DaySettings g_settings;
ZibbiSettings g_zibbi;
const ResetRegistration g_reset([] {
    g_settings = DaySettings{};
    g_zibbi = ZibbiSettings{};
});
} // namespace
DaySettings& daySettings() { return g_settings; }
ZibbiSettings& zibbiSettings() { return g_zibbi; }
} // namespace zbtest::fake::game

int settings_get_eternalNight() { return zbtest::fake::game::daySettings().eternalNight; }
int settings_get_infiniteDay() { return zbtest::fake::game::daySettings().infiniteDay; }
int settings_get_dayLength() { return zbtest::fake::game::daySettings().dayLength; }
bool settings_get_zibbiInvincible() { return zbtest::fake::game::zibbiSettings().zibbiInvincible; }
bool settings_get_bluesOnlyWater() { return zbtest::fake::game::zibbiSettings().bluesOnlyWater; }
bool settings_get_noTrip() { return zbtest::fake::game::zibbiSettings().noTrip; }
bool settings_get_allFlowers() { return zbtest::fake::game::zibbiSettings().allFlowers; }
