/*
 * Ends the launcher by starting something else or by telling the user what to open, and records
 * the installation in the data folder. A successful start does not come back to the caller, so
 * whatever must happen first (the record, the environment, closing the window) stands before it.
 * Code after a start deals with the start that failed.
 */
#include "launcher/ui/play.h"

#include "launcher/install/installation_record.h"
#include "launcher/platform/desktop.h"
#include "launcher/platform/platform.h"
#include "launcher/ui/console.h"
#include "pc_port/platform/paths.h"

#include <cstdio>
#include <cstdlib>

namespace zibbet::launcher {
namespace fs = std::filesystem;

void startInstalledGame(const fs::path& folder) { startGame(folder, folder / gameProgramFileName()); }

void openInstallationLauncher(const fs::path& installation, const fs::path& downloadFolder) {
    // Recorded before the start and before the test exit, since neither comes back here when it
    // succeeds.
    rememberInstallation(installation);
    const fs::path launcher = installation / ownExeName();
    if (isTestRun()) {
        printLine("installation: would open " + toUtf8(launcher));
        std::exit(7);
    }
    setEnvironment("BRIMWATER2_FROM_DOWNLOAD", toUtf8(downloadFolder));
    startDetached(launcher, {});
    printLine("installation: " + toUtf8(launcher) + " didn't start: this download's home screen");
}

void rememberInstallation(const fs::path& folder) {
    const fs::path data = dataFolder();
    if (data.empty()) return;
    // An unchanged record is neither rewritten nor reported.
    if (samePath(readInstallationFile(data), folder)) return;
    if (writeInstallationFile(data, folder))
        printLine("installation: remembered " + toUtf8(folder));
    else
        printLine("installation: " + std::string(kInstallationFileName) + " couldn't be written in " + toUtf8(data));
}

int finishInstall(const fs::path& installDir, bool playing, std::unique_ptr<InstallerUi>& window, bool extractOnly) {
    if (extractOnly) return 0;
    const fs::path game = installDir / gameProgramFileName();
    if (!pcplat::is_regular_file(game)) {
        std::fputs(("The game is not beside the launcher: " + toUtf8(game) + "\n").c_str(), stderr);
        std::fflush(stderr);
        return 1;
    }
    // Read before reset(), which makes the caller's pointer null and would turn every install into
    // one without a window.
    const bool hadWindow = window != nullptr;
    window.reset();
    // An install from the command line or the text installer plays at once,
    // as its usage promises ("--extract-only ... the game doesn't start"):
    // nobody is there to open the installation's launcher.
    if (playing || !hadWindow) startInstalledGame(installDir);

    // Reached only with a window and without playing, as startInstalledGame never returns.
    const fs::path launcher = installDir / ownExeName();
    const std::string message = "To play, open " + toUtf8(ownExeName()) + " in " + toUtf8(installDir) + ".";
    if (isTestRun() && testPressed("install")) {
        printLine("install: done; would open " + toUtf8(launcher));
        return 0;
    }
    // The box appears only when the launcher could not be started; it then names the program to
    // open by hand.
    if (hadWindow) {
        startDetached(launcher, {});
        showMessageBox("Project Brimwater 2", message, false);
    }
    printLine(message);
    return 0;
}

} // namespace zibbet::launcher
