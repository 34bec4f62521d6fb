// Fake of pc_port/modes/hooks/settings.h.
#pragma once

#include <string>

namespace zbtest::fake::modes {

// The speedrun's settings keys as a test sets them.
struct SpeedrunSettings {
    int category = 0;
    int liveSplit = 0;
    std::string host = "127.0.0.1";
    int port = 16834;
};
SpeedrunSettings& speedrunSettings();

// The cheats the achievements read besides the game's own, at their defaults.
struct CheatSettings {
    int unlockZones = 0;
    int allOnions = 0;
    int tekiHealthPct = 100;
};
CheatSettings& cheatSettings();

} // namespace zbtest::fake::modes
