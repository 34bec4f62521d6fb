// How the launcher ends: it never runs beside what it starts. Starting the
// installed game, handing over to an installation's own launcher, finishing an
// install, and remembering the installation.
#pragma once

#include "launcher/ui/installer_ui.h"

#include <filesystem>
#include <memory>

namespace zibbet::launcher {

// Starts the installation's game in its folder and ends the launcher with the
// game's exit code (1 when it could not be started).
[[noreturn]] void startInstalledGame(const std::filesystem::path& folder);

// Hands over to the installation's launcher (BRIMWATER2_FROM_DOWNLOAD set to
// the download's folder) and ends this one; returns only when that launcher
// could not be started. In a test run it only prints what it would open and
// ends with 7.
void openInstallationLauncher(const std::filesystem::path& installation, const std::filesystem::path& downloadFolder);

// Records the folder as the remembered installation unless it is that one
// already; prints what happened.
void rememberInstallation(const std::filesystem::path& folder);

// The end of a successful install pass: nothing more for an extract-only
// install, else the game starts (playing, or an install without a window) or
// the installation's launcher is opened or named. The window, if any, is closed first. Returns the exit code
// when nothing was started.
int finishInstall(const std::filesystem::path& installDir, bool playing, std::unique_ptr<InstallerUi>& window,
                  bool extractOnly);

} // namespace zibbet::launcher
