// What the launcher's entry hands to the start-up dispatch: the parsed
// command line and where the launcher sits.
#pragma once

#include "launcher/ui/installer_ui.h"

#include <filesystem>
#include <memory>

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

class HubWindow;

// The user interface the install loop works through: none, the fallback
// window or the hub window (then also `hub`).
struct ActiveUi {
    std::unique_ptr<InstallerUi> window;
    HubWindow* hub = nullptr;   // the same object as `window` while the hub is active
    bool installAction = false; // the loop came from the hub's Install: it installs even inside an installation
};

// Chooses how the launcher goes on after the start-up and returns its exit
// code (or ends the process itself).
int startupDispatch(LauncherOptions& options, const StartupFacts& facts);

} // namespace zibbet::launcher
