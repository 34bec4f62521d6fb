// Fake of include/Game/hooks/settings.h: the day settings and the Zibbi rules
// a test sets.
#pragma once

namespace zbtest::fake::game {

struct DaySettings {
    int eternalNight = 0;
    int infiniteDay = 0;
    int dayLength = 0;
};
DaySettings& daySettings();

struct ZibbiSettings {
    bool zibbiInvincible = false;
    bool bluesOnlyWater = false;
    bool noTrip = false;
    bool allFlowers = false;
};
ZibbiSettings& zibbiSettings();

} // namespace zbtest::fake::game
