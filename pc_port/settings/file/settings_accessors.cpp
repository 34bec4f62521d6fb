// One accessor per option, all reading the live record. The fairness rules
// live here: while a speedrun runs the accessors give the game's own values,
// and while a Hard save holds the game so do those of the cheats and the
// difficulty; what is stored never changes by it.
#include <cstring>

#include "Game/hooks/settings.h"
#include "pc_port/coop/net/hooks/settings.h"
#include "pc_port/host/hooks/modes.h"
#include "pc_port/host/hooks/settings.h"
#include "pc_port/modes/hooks/settings.h"
#include "pc_port/modes/rules.h"
#include "pc_port/settings/file/settings_accessors.h"
#include "pc_port/settings/file/settings_store.h"

namespace {

// Reading goes through this const reference to the live record, so an accessor sees a changed
// option at its next call; code here that writes has to name settings_store itself.
const SettingsRecord& s() { return settings_store; }
bool speedrun() { return speedrun_active(); }
bool hard() { return rules_hard_active(); }
// The stored value, or the game's own while a speedrun runs.
int play(std::int32_t stored, int own = 0) { return speedrun() ? own : stored; }
// The stored value, or the game's own while a speedrun runs or Hard holds.
int cheat(std::int32_t stored, int own = 0) { return speedrun() || hard() ? own : stored; }
// Percent to factor: 150 becomes 1.5, and the game's own 100 becomes exactly 1.0.
float pct(int value) { return float(value) / 100.0f; }

// Each player's current view, apart from the stored firstPerson option, which merely permits it.
// settings_first_person_active clears both slots once the view is not allowed.
struct FirstPersonState {
    int active[2] = {0, 0}; // per player; not saved
};
FirstPersonState g_first_person;

bool first_person_allowed() { return !speedrun() && s().firstPerson != 0; }

} // namespace

// ---- day, creatures and carrying ----
int settings_get_eternalNight() { return play(s().eternalNight); }
int settings_get_infiniteDay() { return cheat(s().infiniteDay); }
// The speedrun test comes first and so wins over Hard. Under Hard a stored 1 to 8 stands and
// anything else becomes 8: 0 gives 8, 12 gives 8, 5 stays 5.
int settings_get_dayLength() {
    if (speedrun()) return 0;
    if (hard()) return s().dayLength >= 1 && s().dayLength <= 8 ? s().dayLength : 8;
    return s().dayLength;
}
int settings_get_fireflies() { return s().fireflies; }
bool settings_get_zibbiInvincible() { return cheat(s().zibbiInvincible) != 0; }
bool settings_get_bluesOnlyWater() { return play(s().bluesOnlyWater) != 0; }
bool settings_get_noTrip() { return play(s().noTrip) != 0; }
bool settings_get_allFlowers() { return cheat(s().allFlowers) != 0; }
// Two upper bounds in turn: 500 for everybody, then 80 under Hard. A stored 600 gives 500, or 80
// under Hard; a stored 60 stays 60 in both cases. No lower bound is applied, and a speedrun gives
// 100 whatever is stored.
int settings_get_zibbiLimit() {
    if (speedrun()) return 100;
    const int limit = s().zibbiLimit < 500 ? s().zibbiLimit : 500;
    return hard() && limit > 80 ? 80 : limit;
}
bool settings_get_instantWhistle() { return play(s().instantWhistle) != 0; }
bool settings_get_whistlePluck() { return play(s().whistlePluck) != 0; }
int settings_get_noDayAdvance() { return cheat(s().noDayAdvance); }
bool settings_get_betterPathfinding() { return play(s().betterPathfinding) != 0; }
float settings_factor_carrySpeedPct() { return pct(cheat(s().carrySpeedPct, 100)); }
// Read straight from the record: neither a speedrun nor Hard changes it here.
int settings_get_shadows() { return s().shadows; }
int settings_get_unlockZones() { return cheat(s().unlockZones); }
int settings_get_allOnions() { return cheat(s().allOnions); }
int settings_get_idleCounter() { return play(s().idleCounter); }
int settings_get_onionStep10() { return play(s().onionStep10); }
int settings_get_hideKestorText() { return play(s().hideKestorText); }
bool settings_get_skipAllCutscenes() { return play(s().skipAllCutscenes) != 0; }
int settings_get_fpsMode() { return play(s().fpsMode); }

// ---- the captain ----
int settings_get_naviHealthPct() { return cheat(s().naviHealthPct, 100); }
int settings_get_tekiHealthPct() { return cheat(s().tekiHealthPct, 100); }
int settings_get_whistleRadiusPct() { return play(s().whistleRadiusPct, 100); }
float settings_factor_naviSpeedPct() { return pct(cheat(s().naviSpeedPct, 100)); }
int settings_get_lockOn() { return play(s().lockOn); }
// Charging depends on lock-on. Asking through the accessor, not the record, makes it 0 whenever
// lock-on is off or held at 0 by a speedrun.
int settings_get_charge() { return settings_get_lockOn() == 0 ? 0 : play(s().charge); }
// Enemy health is changed by scaling the damage the other way: at 200 percent a hit of 10 counts
// as 5, at 50 percent as 20. A negative setting turns any hit into 1000000, whatever came in. 0
// returns the damage unchanged, which also keeps the division away from zero. The record is read
// raw because the first line has already dealt with speedrun and Hard.
float settings_scale_enemy_damage(float damage) {
    if (speedrun() || hard()) return damage;
    const int p = s().tekiHealthPct;
    if (p < 0) return 1000000.0f;
    if (p == 100 || p == 0) return damage;
    return damage * 100.0f / float(p);
}

// ---- throwing, plucking and the pop-ups ----
int settings_get_quickGrab() { return play(s().quickGrab); }
float settings_factor_throwSpeedPct() { return pct(play(s().throwSpeedPct, 100)); }
int settings_get_mouseWheelAction() { return play(s().mouseWheelAction); }
int settings_get_throwCancelB() { return play(s().throwCancelB); }
int settings_get_holdToPluck() { return play(s().holdToPluck); }
int settings_get_carryCounterOrder() { return s().carryCounterOrder; }
bool settings_get_debugKeys() { return play(s().debugKeys) != 0; }

// ---- camera, gyro and first person ----
bool settings_get_freeCamera() { return play(s().freeCamera) != 0; }
float settings_factor_freeCamPadPct() { return pct(s().freeCamPadPct); }
bool settings_get_gyroEnabled() { return play(s().gyroEnabled) != 0; }
float settings_get_gyroSensitivity() { return s().gyroSensitivity; }
int settings_get_gyroInvert() { return s().gyroInvert; }
// The size is taken from the record's member, since an array parameter is a pointer and its sizeof
// would be the pointer's.
void settings_get_gyroBias(float bias[3]) { std::memcpy(bias, s().gyroBias, sizeof s().gyroBias); }
// Both records are written because a commit copies the whole menu copy over the store; with the
// store alone, the next commit would bring the old bias back. Nothing is saved to the file here.
void settings_set_gyroBias(const float bias[3]) {
    std::memcpy(settings_store.gyroBias, bias, sizeof settings_store.gyroBias);
    std::memcpy(settings_menu_copy.gyroBias, bias, sizeof settings_menu_copy.gyroBias);
}
int settings_get_firstPerson() { return play(s().firstPerson); }

// Asking is also what resets: when the view is not allowed, both players' slots are cleared, so it
// does not spring back by itself once the option returns or the run ends. Any player number other
// than 1 reads slot 0, which keeps the index within the array.
bool settings_first_person_active(int player) {
    if (!first_person_allowed()) g_first_person = FirstPersonState{};
    return g_first_person.active[player == 1 ? 1 : 0] != 0;
}
// A refused toggle leaves the slots as they are; the clearing is left to
// settings_first_person_active.
void settings_toggle_first_person(int player) {
    if (!first_person_allowed()) return;
    int& state = g_first_person.active[player == 1 ? 1 : 0];
    state = !state;
}
bool settings_first_person_active_p1() { return settings_first_person_active(0); }
bool settings_toggle_first_person_p1() {
    settings_toggle_first_person(0);
    return g_first_person.active[0] != 0;
}

// ---- co-op and speedrun ----
int settings_get_coopSplit() { return s().coopSplit; }
int settings_get_coopMergeCamera() { return s().coopMergeCamera; }
int settings_get_speedrunCategory() { return s().speedrunCategory; }
int settings_get_speedrunSplitsShown() { return s().speedrunSplitsShown; }
int settings_get_speedrunLiveSplit() { return s().speedrunLiveSplit; }
int settings_get_speedrunLsHideClock() { return s().speedrunLsHideClock; }
// No copy of the text is made. A caller that needs it beyond the next change of the settings
// should keep its own.
const char* settings_get_speedrunLsHost() { return s().speedrunLsHost; }
int settings_get_speedrunLsPort() { return s().speedrunLsPort; }
const char* settings_get_netRoomKey() { return s().netRoomKey; }
