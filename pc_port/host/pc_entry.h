// The game program's entry: prepares the process, lets the command-line tool
// modes run, opens the window and context, reads the settings, starts the
// framework and VR, builds the system object and hands over to the game
// flow's section loop. The program's main() passes the system layer's entry
// points in, so that the host never reaches up into it.
#pragma once

struct pc_game_entry {
    void (*system_initialize)();     // framework set-up (heaps, video, render mode)
    void* (*construct_system)();     // allocates and builds the system object; may throw
    int (*run_system)(void* system); // runs the section loop; its status if it returns
};

int pc_entry_main(int argc, char** argv, const pc_game_entry& game);

// Kept for the crash report: the program to start after a crash (from
// SAPPHEL_LAUNCHER) and the full path of "zibbet2_crash.log". Empty when not
// set or when the path could not be formed.
const char* pc_entry_launcher_path();
const char* pc_entry_crash_log_path();

inline constexpr const char* pc_entry_version = "1.0.4";
// Eight hexadecimal digits naming the build.
const char* pc_entry_build_id();
