#include "tests/support/fakes/pc_port/modes/hooks/settings.h"

#include "pc_port/modes/hooks/settings.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::modes {
namespace {
SpeedrunSettings g_settings;
CheatSettings g_cheats;
const ResetRegistration g_reset([] {
    g_settings = SpeedrunSettings{};
    g_cheats = CheatSettings{};
});
} // namespace
SpeedrunSettings& speedrunSettings() { return g_settings; }
CheatSettings& cheatSettings() { return g_cheats; }
} // namespace zbtest::fake::modes

using zbtest::fake::modes::cheatSettings;
using zbtest::fake::modes::speedrunSettings;
int settings_get_speedrunCategory() { return speedrunSettings().category; }
int settings_get_speedrunLiveSplit() { return speedrunSettings().liveSplit; }
const char* settings_get_speedrunLsHost() { return speedrunSettings().host.c_str(); }
int settings_get_speedrunLsPort() { return speedrunSettings().port; }
int settings_get_unlockZones() { return cheatSettings().unlockZones; }
int settings_get_allOnions() { return cheatSettings().allOnions; }
int settings_get_tekiHealthPct() { return cheatSettings().tekiHealthPct; }
