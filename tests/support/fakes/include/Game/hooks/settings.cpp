/*
 * Answers the game's settings queries from file-local records that a test fills through the
 * accessor functions. The getters read the record at the time of the call, so a change made in
 * mid-test shows at the next query. Calls going the other way, such as the graphics toggle and the
 * overlay tick, are counted in the developer-key record, while the VR save is noted in the shared
 * call log. A few queries have no record behind them and give a fixed answer.
 */
#include "tests/support/fakes/include/Game/hooks/settings.h"

#include "Game/hooks/settings.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::game {
namespace {
DaySettings g_settings;
ZibbiSettings g_zibbi;
DevKeySettings g_devKeys;
CaptainHealthSetting g_health;
NaviSettings g_navi;
PlaySettings g_play;
// Whole records are assigned, so a field added to one of these structs goes back to its header
// default without a change here. A new record needs its own line, or its values would carry over
// from one test to the next.
const ResetRegistration g_reset([] {
    g_settings = DaySettings{};
    g_zibbi = ZibbiSettings{};
    g_devKeys = DevKeySettings{};
    g_health = CaptainHealthSetting{};
    g_navi = NaviSettings{};
    g_play = PlaySettings{};
});
} // namespace
DaySettings& daySettings() { return g_settings; }
ZibbiSettings& zibbiSettings() { return g_zibbi; }
DevKeySettings& devKeySettings() { return g_devKeys; }
CaptainHealthSetting& captainHealthSetting() { return g_health; }
NaviSettings& naviSettings() { return g_navi; }
PlaySettings& playSettings() { return g_play; }
} // namespace zbtest::fake::game

int settings_get_eternalNight() { return zbtest::fake::game::daySettings().eternalNight; }
int settings_get_infiniteDay() { return zbtest::fake::game::daySettings().infiniteDay; }
int settings_get_dayLength() { return zbtest::fake::game::daySettings().dayLength; }
int settings_get_fireflies() { return zbtest::fake::game::daySettings().fireflies; }
bool settings_get_zibbiInvincible() { return zbtest::fake::game::zibbiSettings().zibbiInvincible; }
bool settings_get_bluesOnlyWater() { return zbtest::fake::game::zibbiSettings().bluesOnlyWater; }
bool settings_get_noTrip() { return zbtest::fake::game::zibbiSettings().noTrip; }
bool settings_get_allFlowers() { return zbtest::fake::game::zibbiSettings().allFlowers; }
bool settings_get_instantWhistle() { return zbtest::fake::game::zibbiSettings().instantWhistle; }
bool settings_get_whistlePluck() { return zbtest::fake::game::zibbiSettings().whistlePluck; }
int settings_get_zibbiLimit() { return zbtest::fake::game::zibbiSettings().zibbiLimit; }
int settings_get_noDayAdvance() { return zbtest::fake::game::zibbiSettings().noDayAdvance; }
bool settings_get_betterPathfinding() { return zbtest::fake::game::zibbiSettings().betterPathfinding; }
// The record holds the finished factor, not a percentage: a test wanting one and a half times the
// speed stores 1.5, not 150.
float settings_factor_carrySpeedPct() { return zbtest::fake::game::zibbiSettings().carrySpeedFactor; }
bool settings_get_debugKeys() { return zbtest::fake::game::devKeySettings().debugKeys; }
void settings_set_original_graphics(bool on) {
    auto& keys = zbtest::fake::game::devKeySettings();
    // The count tells a recorded false from no call at all, since lastGraphics starts out false;
    // only the latest value is kept.
    ++keys.graphicsRecords;
    keys.lastGraphics = on;
}
void overlay_play_tick() { ++zbtest::fake::game::devKeySettings().playTicks; }
int settings_get_naviHealthPct() { return zbtest::fake::game::captainHealthSetting().naviHealthPct; }
int settings_get_whistleRadiusPct() { return zbtest::fake::game::naviSettings().whistleRadiusPct; }
// Converted to float before the division, so 150 gives 1.5 where integer division would give 1.
// The value is not clamped.
float settings_factor_naviSpeedPct() { return float(zbtest::fake::game::naviSettings().naviSpeedPct) / 100.0f; }
// Damage passes through unscaled, 10 in and 10 out, whatever the records hold.
float settings_scale_enemy_damage(float damage) { return damage; }
bool settings_get_skipAllCutscenes() { return false; }
int settings_get_hideKestorText() { return 0; }
int settings_get_lockOn() { return zbtest::fake::game::naviSettings().lockOn; }
int settings_get_charge() { return zbtest::fake::game::naviSettings().charge; }
int settings_get_quickGrab() { return zbtest::fake::game::playSettings().quickGrab; }
float settings_factor_throwSpeedPct() { return zbtest::fake::game::playSettings().throwSpeedFactor; }
int settings_get_mouseWheelAction() { return zbtest::fake::game::playSettings().mouseWheelAction; }
int settings_get_throwCancelB() { return zbtest::fake::game::playSettings().throwCancelB; }
int settings_get_holdToPluck() { return zbtest::fake::game::playSettings().holdToPluck; }
int settings_get_carryCounterOrder() { return zbtest::fake::game::playSettings().carryCounterOrder; }
int settings_get_shadows() { return zbtest::fake::game::playSettings().shadows; }
int settings_get_onionStep10() { return zbtest::fake::game::playSettings().onionStep10; }

void settings_save_vr_changes() { zbtest::fake::note_call("settings_save_vr_changes"); }
