// The captain's settings the stand-in answers until the settings store holds
// them; tests change them and put them back with reset().
#pragma once

struct NaviSettingsStandIn {
    int whistleRadiusPct = 100;
    int naviSpeedPct = 100;
    int lockOn = 0;
    int charge = 0;

    void reset() { *this = NaviSettingsStandIn{}; }
};

NaviSettingsStandIn& navi_settings_standin();
