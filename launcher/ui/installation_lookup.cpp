/*
 * Picks the installation a download should deal with and turns the user's answer about it into
 * what the launcher does next. findInstallation takes the first candidate folder that passes
 * isInstallation, compares its programs with the download's by content, and asks the installed
 * launcher for its version just when that can change the outcome. The facts travel in
 * FoundInstallation to offerUpdate, which words its question from them. There, false ends the
 * launcher and true leads on to the download's home screen.
 */
#include "launcher/ui/installation_lookup.h"

#include "launcher/install/install_folder.h"
#include "launcher/install/installation_record.h"
#include "launcher/platform/desktop.h"
#include "launcher/platform/platform.h"
#include "launcher/ui/hub_window.h"
#include "launcher/ui/install_flow.h"
#include "launcher/ui/play.h"
#include "launcher/ui/update_flow.h"
#include "launcher/update/release_check.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace zibbet::launcher {
namespace fs = std::filesystem;
namespace {

// The error_code overload makes a missing or unreadable path count as false instead of throwing.
bool isRegularFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// Assets, game programs and launcher must all be present. A folder with just some of them is
// passed over, and the search goes on to the next candidate.
bool isInstallation(const fs::path& folder) {
    return hasInstalledAssets(folder) && hasGamePrograms(folder) && isRegularFile(folder / launcherProgramFileName());
}

// An installation already running this download's programs, or one the
// download can't serve, is opened as it is; otherwise the update is offered,
// unless the installed launcher is newer than this one.
bool shouldOfferUpdate(bool samePrograms, bool downloadHasGame, const std::string& installedVersion,
                       const std::string& thisVersion) {
    if (!downloadHasGame || samePrograms) return false;
    // An unknown version can't be shown to be newer, so the update is offered.
    if (installedVersion.empty()) return true;
    // compareVersions is true when its first version is the newer one. Installed 1.6 against this
    // 1.5 gives no offer; 1.4 gives one, and so does an equal 1.5, since the programs are already
    // known to differ.
    return !compareVersions(installedVersion, thisVersion);
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
    return out;
}

// The installation's programs and this download's, byte for byte.
bool samePrograms(const fs::path& gameSource, const fs::path& download, const fs::path& installation) {
    // An empty gameSource counts as different. The download's game program is named after the
    // disc, while the installed one has a fixed name, so the two paths differ in more than their
    // folder.
    return !gameSource.empty() && sameFileContents(gameSource, installation / gameProgramFileName()) &&
           sameFileContents(download / launcherProgramFileName(), installation / launcherProgramFileName()) &&
           sameFileContents(download / openVrLibraryFileName(), installation / openVrLibraryFileName());
}

// Gives an empty string when the launcher fails or exceeds the time limit; callers read that as
// "version unknown", not as an error.
std::string askedVersion(const fs::path& installation, int timeLimitMs) {
    std::string output, error;
    if (runProcessWithin(installation / launcherProgramFileName(), {"--version"}, installation, timeLimitMs, output,
                         error))
        return parseLauncherVersion(output);
    printLine("installation: its launcher's --version didn't answer (" + error + ")");
    return {};
}

std::string offerDetail(const std::string& installedVersion) {
    const std::string ours = launcherVersion();
    if (installedVersion.empty()) return "This download's game differs from the installed one.";
    if (compareVersions(ours, installedVersion))
        return "The installed version is " + installedVersion + "; this download is " + ours + ".";
    // Reached for equal versions, because shouldOfferUpdate makes no offer when the installed one
    // is newer.
    return "This download is another build of " + installedVersion + ", the version installed there.";
}

} // namespace

FoundInstallation findInstallation(const fs::path& downloadFolder, int versionTimeLimitMs) {
    FoundInstallation found;
    const fs::path data = dataFolder();
    // Without a data folder there is no remembered installation, and the default and download
    // folders still supply candidates.
    const fs::path remembered = data.empty() ? fs::path{} : readInstallationFile(data);
    std::vector<std::string> lookedIn;
    for (const fs::path& candidate : installationCandidates(remembered, defaultInstallFolder(), downloadFolder)) {
        if (isInstallation(candidate)) {
            found.folder = candidate;
            break;
        }
        lookedIn.push_back(toUtf8(candidate));
    }
    if (found.folder.empty()) {
        printLine("installation: none found (" +
                  (lookedIn.empty() ? "nowhere to look" : "looked in " + joined(lookedIn)) + "): the Install screen");
        return found;
    }

    // The disc recorded in the installation, not anything in the download, decides which game
    // program is looked for.
    const fs::path gameSource = downloadGameProgram(downloadFolder, gameProgramName(installedGameId(found.folder)));
    // The game program alone is not enough: an update also needs the shared game files and the
    // launcher, so a partly unpacked download makes no offer.
    const bool hasGame = !gameSource.empty() && hasGamePrograms(downloadFolder) &&
                         isRegularFile(downloadFolder / launcherProgramFileName());
    const bool same = samePrograms(gameSource, downloadFolder, found.folder);
    // Starting another process may take up to the time limit, so it is done just when the answer
    // matters. An empty installedVersion can therefore also mean that nobody asked.
    if (!same && hasGame) found.installedVersion = askedVersion(found.folder, versionTimeLimitMs);
    found.offerUpdate = shouldOfferUpdate(same, hasGame, found.installedVersion, launcherVersion()) ? 1 : 0;

    std::string reason;
    if (same)
        reason = "its programs are this download's";
    else if (hasGame)
        reason = "other programs: " + (found.installedVersion.empty() ? "version unknown" : found.installedVersion) +
                 " installed, this download " + launcherVersion();
    else
        reason = "this download has no game for its disc";
    // The reason and the outcome are separate: a newer installation is logged with "other
    // programs" and still ends in "opening its launcher".
    printLine("installation: found " + toUtf8(found.folder) + " (" + reason +
              "): " + (found.offerUpdate ? "offering the update" : "opening its launcher"));
    return found;
}

bool offerUpdate(HubWindow& hub, const fs::path& downloadFolder, const FoundInstallation& found) {
    const std::string text = "Project Brimwater 2 is installed in:\n" + toUtf8(found.folder) + "\n\n" +
                             offerDetail(found.installedVersion) +
                             " Update it with this download? Your saves, settings and texture packs stay as they are.";
    const int answer =
        hub.ask("Update your installation?", text, "Update", "Open as it is", false, nullptr, "Install somewhere else");
    // This test has to come before the one for a non-zero answer, or a negative answer would open
    // the installation instead of ending the launcher.
    if (answer < 0) return false;
    if (answer == 2) {
        printLine("installation: install somewhere else: this download's home screen");
        return true;
    }
    // With negative answers and 2 handled above, this is "Open as it is". The return below is
    // reached when the other launcher did not take over, and leaves the user with the home screen.
    if (answer != 0) {
        openInstallationLauncher(found.folder, downloadFolder); // ends the launcher once that one runs
        return true;
    }
    // A result of 1 ends this launcher; other results go on to the home screen.
    if (updateInstallation(hub, downloadFolder, false, found.folder) == 1) return false;
    if (isTestRun()) {
        printLine("installation: the update's cards answered (a test: no home screen)");
        std::fflush(nullptr);
        std::exit(8);
    }
    return true;
}

} // namespace zibbet::launcher
