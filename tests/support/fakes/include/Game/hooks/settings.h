// Fake of include/Game/hooks/settings.h: the three day settings a test sets.
#pragma once

namespace zbtest::fake::game {

struct DaySettings {
    int eternalNight = 0;
    int infiniteDay = 0;
    int dayLength = 0;
};
DaySettings& daySettings();

} // namespace zbtest::fake::game
