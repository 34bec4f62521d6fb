// The one call that starts the game log and the crash handling, and what it
// leaves for the rest of the module: the game folder, whether the last run
// crashed, the test crash asked for.
#pragma once

#include <string>

struct CrashStartup {
    bool started = false;
    std::string folder;      // the game folder, without a trailing '/'
    std::string folder_text; // the same with '/' after it; empty when unknown
    bool last_run_crashed = false;
    double test_delay_s = -1; // -1: no test crash
    char test_kind[16] = "av";
    bool notice_started = false;
};

// Written by crash_gamelog_init before any thread that reads it exists.
const CrashStartup& crash_startup();

// The start-up with the program's own path (the hook passes the running
// program's; tests pass a path in a folder of their own).
void crash_gamelog_init(const char* version, const char* commit, const std::string& program_path);

// The notice shown when the last run crashed.
std::string crash_notice_text(const std::string& folder);
