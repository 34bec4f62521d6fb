#include "tests/support/fakes/pc_port/modes/hooks/settings.h"

#include "pc_port/modes/hooks/settings.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::modes {
namespace {
SpeedrunSettings g_settings;
const ResetRegistration g_reset([] { g_settings = SpeedrunSettings{}; });
} // namespace
SpeedrunSettings& speedrunSettings() { return g_settings; }
} // namespace zbtest::fake::modes

using zbtest::fake::modes::speedrunSettings;
int settings_get_speedrunCategory() { return speedrunSettings().category; }
int settings_get_speedrunLiveSplit() { return speedrunSettings().liveSplit; }
const char* settings_get_speedrunLsHost() { return speedrunSettings().host.c_str(); }
int settings_get_speedrunLsPort() { return speedrunSettings().port; }
