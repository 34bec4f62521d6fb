// The captain's settings, until the settings store holds them: the game's own
// whistle and speed.
#include "pc_port/settings/navi_settings_standin.h"

#include "Game/hooks/settings.h"

NaviSettingsStandIn& navi_settings_standin() {
    static NaviSettingsStandIn settings;
    return settings;
}

int settings_get_whistleRadiusPct() { return navi_settings_standin().whistleRadiusPct; }
int settings_get_naviSpeedPct() { return navi_settings_standin().naviSpeedPct; }
