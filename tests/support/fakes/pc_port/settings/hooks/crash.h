// Fake of pc_port/settings/hooks/crash.h.
#pragma once

#include <string>

namespace zbtest::fake::settings {

// The file the game log keeps, as Copy the Log asks it: none unless a test
// names one.
struct GameLogFile {
    std::string path; // empty: the game log keeps no file
    bool crashReport = false;
};
GameLogFile& game_log_file();

} // namespace zbtest::fake::settings
