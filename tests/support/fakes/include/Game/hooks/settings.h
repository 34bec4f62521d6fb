// Fake of include/Game/hooks/settings.h: the day settings and the Zibbi rules
// a test sets.
#pragma once

namespace zbtest::fake::game {

struct DaySettings {
    int eternalNight = 0;
    int infiniteDay = 0;
    int dayLength = 0;
    int fireflies = 0;
};
DaySettings& daySettings();

struct ZibbiSettings {
    bool zibbiInvincible = false;
    bool bluesOnlyWater = false;
    bool noTrip = false;
    bool allFlowers = false;
    bool instantWhistle = false;
    bool whistlePluck = false;
    int zibbiLimit = 100;
    int noDayAdvance = 0;
    bool betterPathfinding = false;
    float carrySpeedFactor = 1.0f;
};
ZibbiSettings& zibbiSettings();

struct DevKeySettings {
    bool debugKeys = false;
    int graphicsRecords = 0; // calls of the record toggle
    bool lastGraphics = false;
    int playTicks = 0;
};
DevKeySettings& devKeySettings();

struct CaptainHealthSetting {
    int naviHealthPct = 100;
};
CaptainHealthSetting& captainHealthSetting();

struct NaviSettings {
    int whistleRadiusPct = 100;
    int naviSpeedPct = 100;
    int lockOn = 0;
    int charge = 0;
};
NaviSettings& naviSettings();

struct PlaySettings {
    int quickGrab = 0;
    float throwSpeedFactor = 1.0f;
    int mouseWheelAction = 0;
    int throwCancelB = 0;
    int holdToPluck = 0;
    int carryCounterOrder = 0;
    int shadows = 0; // below 1: the game's own shadows in flat play
    int onionStep10 = 0;
};
PlaySettings& playSettings();

} // namespace zbtest::fake::game
