// The Zibbi rules, until the settings store holds them: all off, the game's
// own behaviour.
#include "pc_port/settings/zibbi_settings_standin.h"

#include "Game/hooks/settings.h"

bool settings_get_zibbiInvincible() { return false; }
bool settings_get_bluesOnlyWater() { return false; }
bool settings_get_noTrip() { return false; }
bool settings_get_allFlowers() { return false; }
ZibbiSettingsStandIn& zibbi_settings_standin() {
    static ZibbiSettingsStandIn settings;
    return settings;
}

int settings_get_zibbiLimit() { return zibbi_settings_standin().zibbiLimit; }
int settings_get_noDayAdvance() { return zibbi_settings_standin().noDayAdvance; }
