// The captain's settings, until the settings store holds them: the game's own
// whistle and speed, the lock-on and the charge off.
#include "pc_port/settings/navi_settings_standin.h"

#include "Game/hooks/settings.h"

NaviSettingsStandIn& navi_settings_standin() {
    static NaviSettingsStandIn settings;
    return settings;
}

int settings_get_whistleRadiusPct() { return navi_settings_standin().whistleRadiusPct; }
int settings_get_naviSpeedPct() { return navi_settings_standin().naviSpeedPct; }
int settings_get_lockOn() { return navi_settings_standin().lockOn; }
int settings_get_charge() { return navi_settings_standin().lockOn == 0 ? 0 : navi_settings_standin().charge; }
