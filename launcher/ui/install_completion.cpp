// After a successful install attempt: on SteamOS the installation goes into
// Steam (its controllers need Steam's start), the user is told how to start
// it from Steam, the completion screen offers the shortcut tick boxes, and
// the ticked ones are made afterwards.

#include "launcher/ui/install_completion.h"

#include "launcher/platform/platform.h"
#include "launcher/steam/steam_shortcut.h"
#include "launcher/ui/hub_window.h"
#include "launcher/ui/shortcuts.h"

#include <cstdlib>

namespace zibbet::launcher {
namespace fs = std::filesystem;

namespace {

constexpr const char* kPressAddToSteam =
    "Press Add to Steam in its launcher, then play it from Steam (Game Mode too), so the controllers work.";

bool envSet(const char* name) { return std::getenv(name) != nullptr; }

std::string installCompletionEnvValue(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Puts the installation into Steam; the message that says how it went.
std::string addInstallationToSteam(const fs::path& installDir) {
    fs::path steamFolder;
    bool running = false;
    if (const std::string test = installCompletionEnvValue("SAPPHEL_LAUNCHER_TEST_STEAM_DIR"); !test.empty()) {
        steamFolder = pathFromUtf8(test);
        running = installCompletionEnvValue("SAPPHEL_LAUNCHER_TEST_STEAM_RUNNING") == "1";
    } else if (envSet("BRIMWATER_TEST_STEAMOS") || envSet("ZIBBET_TEST_STEAMOS") ||
               envSet("SAPPHEL_LAUNCHER_TEST_PRESS")) {
        printLine("install: SteamOS, a test without a made-up Steam: the real Steam is left alone");
        return kPressAddToSteam;
    } else {
        steamFolder = findSteamFolder();
        running = isSteamRunning();
    }
    const SteamShortcut entry{"Project Brimwater 2", installDir / launcherProgramFileName(), "", true};
    const SteamAddResult r = addToSteamShortcuts(steamFolder, running, entry);
    if (r.status == SteamAddStatus::Added) {
        printLine("install: added to Steam");
        return "It is in your Steam library now, under Non-Steam: play it from there (Game Mode too), so the "
               "controllers work.";
    }
    if (r.status == SteamAddStatus::AlreadyThere) {
        printLine("install: already in Steam");
        return "It is in your Steam library already: play it from there (Game Mode too), so the controllers work.";
    }
    std::string reply;
    if (r.status == SteamAddStatus::SteamRunning && askRunningSteamToAdd(entry.exePath, reply)) {
        printLine("install: asked the running Steam to add it: " + reply);
        return "Steam is adding it to your library, under Non-Steam: play it from there (Game Mode too), so the "
               "controllers work.";
    }
    printLine("install: not added to Steam");
    return kPressAddToSteam;
}

} // namespace

void completeInstall(const fs::path& installDir, bool installedNow, bool extractOnly, InstallerUi* ui, HubWindow* hub) {
    // Play on an installation installs nothing: it plays, without a
    // completion to click away first.
    if (!installedNow) return;
    if (!ui) {
        printLine("Installed in: " + toUtf8(installDir));
        return;
    }
    const std::string message =
        isSteamOS() ? addInstallationToSteam(installDir)
                    : "To start it from Steam or SteamVR's library, press Add to Steam in its launcher.";
    ui->setStatus(ui->statusText.empty() ? message : ui->statusText + "\n\n" + message);
    ui->shortcutBoxes = shortcutChoices();
    ui->makeShortcuts = false;
    ui->showComplete(toUtf8(installDir), !extractOnly);
    if (!ui->makeShortcuts) return;
    const std::string problem = makeChosenShortcuts(installDir / launcherProgramFileName(), ui->shortcutBoxes);
    if (!problem.empty() && hub) hub->ask("Shortcut not made", problem, "OK", "", true);
}

} // namespace zibbet::launcher
