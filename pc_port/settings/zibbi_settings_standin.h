// The Zibbi limits the stand-in answers until the settings store holds them;
// tests change them and put them back with reset().
#pragma once

struct ZibbiSettingsStandIn {
    int zibbiLimit = 100;
    int noDayAdvance = 0;
    bool zibbiInvincible = false;
    bool bluesOnlyWater = false;
    bool noTrip = false;
    bool allFlowers = false;
    bool instantWhistle = false;
    bool whistlePluck = false;
    bool betterPathfinding = false;
    float carrySpeedFactor = 1.0f;

    void reset() { *this = ZibbiSettingsStandIn{}; }
};

ZibbiSettingsStandIn& zibbi_settings_standin();
