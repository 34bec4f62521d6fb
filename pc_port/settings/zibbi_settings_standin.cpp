// The Zibbi rules, until the settings store holds them: all off, the game's
// own behaviour.
#include "pc_port/settings/zibbi_settings_standin.h"

#include "Game/hooks/settings.h"

ZibbiSettingsStandIn& zibbi_settings_standin() {
    static ZibbiSettingsStandIn settings;
    return settings;
}

bool settings_get_zibbiInvincible() { return zibbi_settings_standin().zibbiInvincible; }
bool settings_get_bluesOnlyWater() { return zibbi_settings_standin().bluesOnlyWater; }
bool settings_get_noTrip() { return zibbi_settings_standin().noTrip; }
bool settings_get_allFlowers() { return zibbi_settings_standin().allFlowers; }
bool settings_get_instantWhistle() { return zibbi_settings_standin().instantWhistle; }
bool settings_get_whistlePluck() { return zibbi_settings_standin().whistlePluck; }

int settings_get_zibbiLimit() { return zibbi_settings_standin().zibbiLimit; }
int settings_get_noDayAdvance() { return zibbi_settings_standin().noDayAdvance; }
bool settings_get_betterPathfinding() { return zibbi_settings_standin().betterPathfinding; }
float settings_factor_carrySpeedPct() { return zibbi_settings_standin().carrySpeedFactor; }

// No cheat of the settings changes the area list yet.
bool settings_take_area_relist() { return false; }
