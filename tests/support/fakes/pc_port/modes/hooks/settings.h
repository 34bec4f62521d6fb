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

// The run rules' and cheats' settings as a test sets them (the store's
// answers, already off where a speedrun or Hard turns them off), and the
// notices asked for.
struct RulesSettings {
    int coopSplit = 0;
    int coopMergeCamera = 0;
    int unlockZones = 0;
    int allOnions = 0;
    int idleCounter = 0;
    int tekiHealthPct = 100; // the achievements' check
    int expeditionLostRequests = 0;
};
RulesSettings& rulesSettings();

} // namespace zbtest::fake::modes
