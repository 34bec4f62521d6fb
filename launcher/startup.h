// What the launcher's entry hands to the start-up dispatch: the parsed
// command line and where the launcher sits.
#pragma once

#include <filesystem>

namespace zibbet::launcher {

struct LauncherOptions {
    bool play = false;                // "--play", or forced inside an installation
    std::filesystem::path gameFile;   // "--game" / "--rom"
    std::filesystem::path installDir; // "--install-dir" / "--data-dir", as typed
    bool installDirGiven = false;
    std::filesystem::path bramlowTool; // "--bramlow-tool", made absolute
    bool extractOnly = false;          // "--extract-only"
    bool skipVerify = false;           // "--skip-verify"
};

struct StartupFacts {
    std::filesystem::path launcherFolder; // the folder of the launcher's own program
    bool installedHere = false;           // the launcher sits in an installation with its game
    bool noArguments = false;             // started without any argument
};

// Chooses how the launcher goes on after the start-up and returns its exit
// code (or ends the process itself).
int startupDispatch(LauncherOptions& options, const StartupFacts& facts);

} // namespace zibbet::launcher
