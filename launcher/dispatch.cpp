// The second half of the launcher's start: how it goes on once the command
// line is read, and the install loop that sets up, runs and finishes install
// attempts through the active window or the console.

#include "launcher/hub_phase.h"
#include "launcher/platform/desktop.h"
#include "launcher/platform/interrupt.h"
#include "launcher/platform/platform.h"
#include "launcher/startup.h"
#include "launcher/ui/console.h"
#include "launcher/ui/hub_window.h"
#include "launcher/ui/install_completion.h"
#include "launcher/ui/install_flow.h"
#include "launcher/ui/play.h"
#include "launcher/ui/windows.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

namespace zibbet::launcher {
namespace {

namespace fs = std::filesystem;

void printError(const std::string& text) {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

// A folder as the player gave it is read against the folder the launcher was
// started in; from here on it is used whole (the game starts in it, and a
// relative path would then name a folder inside itself).
fs::path absoluteFolder(const fs::path& folder) {
    std::error_code ec;
    fs::path abs = fs::absolute(folder, ec);
    return ec ? folder : abs.lexically_normal();
}

// How a pass's set-up ended.
enum class Setup { Go, Exit0, Exit1, HubLeft };

// Chooses the copy and the install folder for one pass.
Setup setUpPass(LauncherOptions& options, const StartupFacts& facts, ActiveUi& ui, fs::path& installDir) {
    std::unique_ptr<InstallerUi>& active = ui.window;
    if (options.play && facts.installedHere && !ui.installAction) {
        installDir = facts.launcherFolder; // the attempt finds the installation there
        return Setup::Go;
    }
    // A window sets the pass up when no folder was given and one can be had;
    // without one the console path below is taken. The hub's install card
    // works without the system's pickers too (it finds the copy itself).
    if (!options.installDirGiven && (ui.hub || (hasNativeDialogs() && (active || installerWindowAvailable())))) {
        if (!active) {
            std::string reason;
            active = openInstallerWindow(reason);
            if (!active) {
                printError("Could not open the installer: " + reason + "\n");
                return Setup::Exit1;
            }
        }
        std::string copy, folder;
        bool go = active->runSetup([] { return toUtf8(pickDiscFile()); },
                                   [] { return toUtf8(pickFolder("Choose the install folder")); }, copy, folder);
        if (!go) return ui.hub ? Setup::HubLeft : Setup::Exit0;
        options.gameFile = pathFromUtf8(copy);
        options.installDir = pathFromUtf8(folder);
        installDir = options.installDir;
        return Setup::Go;
    }
    if (options.installDirGiven) {
        if (options.installDir.empty()) options.installDir = defaultInstallFolder();
        installDir = options.installDir;
        return Setup::Go;
    }
    if (stdinIsTerminal()) {
        // A copy named on the command line is checked like a typed one; the
        // end of input at either question stops the installer (it never
        // installs into the default folder unasked).
        fs::path copy = textInstallerCopy(std::cin, options.gameFile);
        std::optional<fs::path> folder;
        if (!copy.empty()) folder = textInstallerFolder(std::cin, defaultInstallFolder());
        if (!folder) {
            printError("No copy of Zibbet 2 was chosen.\n");
            return Setup::Exit1;
        }
        options.gameFile = copy;
        options.installDir = *folder;
        installDir = options.installDir;
        return Setup::Go;
    }
    if (platformFallbackTaken()) return Setup::Exit0;
    printError(
        "The graphical installer needs zenity or kdialog.\n"
        "Install zenity (Debian/Ubuntu: sudo apt install zenity; Arch: sudo pacman -S zenity),\n"
        "or run ProjectBrimwater2 from a terminal to use the text installer.\n");
    return Setup::Exit1;
}

// Ctrl-C or SIGTERM during an attempt only raise a flag: the attempt stops
// at its next step and removes its partial folder and any converted copy on
// the way out.
AttemptResult runAttemptUntilInterrupted(const InstallAttempt& attempt) {
    InterruptScope scope;
    return runInstallAttempt(attempt);
}

int reportInterrupted(const AttemptResult& result, const fs::path& installDir) {
    if (result.kind == AttemptResult::Kind::Installed)
        printError("Stopped: the game is installed in " + toUtf8(installDir) + ", but it was not started.\n");
    else
        printError("The installation was cancelled: nothing was kept.\n");
    return kInterruptedExitCode;
}

int installLoop(LauncherOptions& options, const StartupFacts& facts, ActiveUi& ui) {
    std::unique_ptr<InstallerUi>& active = ui.window;
    for (;;) {
        fs::path installDir;
        switch (setUpPass(options, facts, ui, installDir)) {
        case Setup::Go: break;
        case Setup::Exit0: return 0;
        case Setup::Exit1: return 1;
        case Setup::HubLeft: return hubSetupLeft(facts, ui);
        }
        installDir = absoluteFolder(installDir);

        InstallAttempt attempt;
        attempt.copy = options.gameFile;
        attempt.installDir = installDir;
        attempt.launcherFolder = facts.launcherFolder;
        attempt.bramlowTool = &options.bramlowTool;
        attempt.skipVerify = options.skipVerify;
        attempt.ui = active.get();
        if (HubWindow* hub = ui.hub)
            attempt.ask = [hub](const std::string& title, const std::string& text, const std::string& button0,
                                const std::string& button1,
                                bool warning) { return hub->ask(title, text, button0, button1, warning); };
        AttemptResult result = runAttemptUntilInterrupted(attempt);
        if (interruptRequested()) return reportInterrupted(result, installDir);

        using Kind = AttemptResult::Kind;
        switch (result.kind) {
        case Kind::Installed:
            rememberInstallation(installDir);
            completeInstall(installDir, result.installedNow, options.extractOnly, active.get(), ui.hub);
            ui.hub = nullptr; // the finish closes the window
            return finishInstall(installDir, options.play, active, options.extractOnly);
        case Kind::Failed:
            if (reportFailure(active.get(), result.failure)) continue;
            return 1;
        case Kind::BackToSetup: continue;
        case Kind::Cancelled: return 0;
        case Kind::Stopped: return 1;
        }
    }
}

} // namespace

int startupDispatch(LauncherOptions& options, const StartupFacts& facts) {
    ActiveUi ui;
    // A start without arguments belongs to the hub window, which ends the
    // launcher or hands over to the install loop.
    if (facts.noArguments)
        if (std::optional<int> code = runHubPhase(facts, ui)) return *code;
    return installLoop(options, facts, ui);
}

} // namespace zibbet::launcher
