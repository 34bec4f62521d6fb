/*
 * Serves the speedrun settings and the run rules from two separate state objects that tests fill
 * in. The getters return the stored values without checking or clamping them, and requests for the
 * expedition-lost notice are counted beside the rules.
 */
#include "tests/support/fakes/pc_port/modes/hooks/settings.h"

#include "pc_port/modes/hooks/settings.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::modes {
namespace {
SpeedrunSettings g_settings;
RulesSettings g_rules;
// One registration resets both objects, so neither keeps values the other has lost.
const ResetRegistration g_reset([] {
    g_settings = SpeedrunSettings{};
    g_rules = RulesSettings{};
});
} // namespace
SpeedrunSettings& speedrunSettings() { return g_settings; }
RulesSettings& rulesSettings() { return g_rules; }
} // namespace zbtest::fake::modes

using zbtest::fake::modes::rulesSettings;
using zbtest::fake::modes::speedrunSettings;
int settings_get_speedrunCategory() { return speedrunSettings().category; }
int settings_get_speedrunLiveSplit() { return speedrunSettings().liveSplit; }
// The pointer belongs to the stored string, so it holds only until the host is changed or reset.
const char* settings_get_speedrunLsHost() { return speedrunSettings().host.c_str(); }
int settings_get_speedrunLsPort() { return speedrunSettings().port; }
int settings_get_coopSplit() { return rulesSettings().coopSplit; }
int settings_get_coopMergeCamera() { return rulesSettings().coopMergeCamera; }
int settings_get_unlockZones() { return rulesSettings().unlockZones; }
int settings_get_allOnions() { return rulesSettings().allOnions; }
int settings_get_idleCounter() { return rulesSettings().idleCounter; }
void overlay_expedition_lost_request() { ++rulesSettings().expeditionLostRequests; }
int settings_get_tekiHealthPct() { return rulesSettings().tekiHealthPct; }
