// The update flow. Nothing of a package is installed or started before its
// digest was checked and, unless the release lists that digest, the user said
// "Install it"; what it installs is copied by installDownloadPrograms, and the
// only program started afterwards is the installation's own launcher, never a
// file of the update folder. Every refusal and cancellation happens before
// anything is written into the installation.

#include "launcher/ui/update_flow.h"

#include "launcher/install/install_folder.h"
#include "launcher/platform/desktop.h"
#include "launcher/platform/platform.h"
#include "launcher/platform/version.h"
#include "launcher/ui/download_programs.h"
#include "launcher/ui/hub_window.h"
#include "launcher/ui/install_flow.h"
#include "launcher/ui/play.h"
#include "launcher/ui/shortcuts.h"
#include "launcher/update/update_package.h"

#include <cstdlib>
#include <optional>
#include <system_error>

namespace zibbet::launcher {
namespace fs = std::filesystem;
namespace {

constexpr unsigned kBusy = 101; // the progress panel without a percentage
constexpr float kReleaseWaitSeconds = 6.0f;

const std::string kHost(kProjectSiteHost);
const std::string kZipFile = "the .zip file";

// A variable set to nothing counts as not set.
const char* testSetting(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// The file setting wins when both are set. With neither, the system's pickers are used.
std::optional<fs::path> testChoice() {
    if (const char* file = testSetting("SAPPHEL_LAUNCHER_TEST_UPDATE_FILE")) return pathFromUtf8(file);
    if (const char* dir = testSetting("SAPPHEL_LAUNCHER_TEST_UPDATE_DIR")) return pathFromUtf8(dir);
    return std::nullopt;
}

// A path that can't be examined counts as no regular file instead of throwing.
bool updateFlowIsRegularFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// A missing folder gives an error and so false; checkFolders then refuses it by what it lacks.
bool sameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

std::string digestWords(DigestMatch match) {
    switch (match) {
    case DigestMatch::ListedByRelease: return "is the one " + kHost + " lists";
    case DigestMatch::MatchesShaFile: return "matches only the .sha256 beside it (intact; not proof of origin)";
    case DigestMatch::DiffersFromShaFile: return "DIFFERS from the .sha256 beside it";
    case DigestMatch::NothingToCompare: return "has nothing to compare it with";
    }
    return {};
}

// How one step of an attempt ends: go on, try the next attempt, finish after
// the install, or leave the flow with its result.
struct Outcome {
    // result has a meaning only with Leave. Installed sends run() on to finish(), and NextAttempt
    // sends it back to choose().
    enum Kind { GoOn, NextAttempt, Installed, Leave } kind = GoOn;
    int result = 0;
};
Outcome goOn() { return {}; }
Outcome nextAttempt() { return {Outcome::NextAttempt, 0}; }
Outcome leave(int result) { return {Outcome::Leave, result}; }
// A question's answer: the first button goes on with `onFirst`, a closed
// window leaves with 1, anything else (the second button) with 0.
Outcome byAnswer(int answer, Outcome onFirst) {
    if (answer < 0) return leave(1);
    return answer == 0 ? onFirst : leave(0);
}

// One flow serves both directions: the launcher of an installation looks for a download, and the
// launcher of a download looks for an installation. run() repeats choosing and attemptOnce until
// an attempt installs or leaves. Within an attempt, problems with the choice are gathered in
// refusal_, while the answers to questions travel as an Outcome.
class UpdateFlow {
public:
    UpdateFlow(HubWindow& hub, const fs::path& ownFolder, bool fromInstallation, const fs::path& preselected)
        : hub_(hub), own_(ownFolder), fromInstallation_(fromInstallation), preselected_(preselected) {}

    int run();

private:
    Outcome introduce();
    fs::path choose(int attempt) const;
    Outcome attemptOnce(const fs::path& chosen);
    Outcome packageSteps(const fs::path& package);
    Outcome confirmDigest(DigestMatch match);
    void checkFolders();
    Outcome install();
    Outcome askAfterRefusal();
    int finish();

    HubWindow& hub_;
    const fs::path own_;
    const bool fromInstallation_;
    const fs::path preselected_;
    const std::string launcherName_ = launcherProgramFileName();
    // Filled by run() after the introduction; when set, it replaces the pickers.
    std::optional<fs::path> testPath_;
    // Per attempt.
    fs::path download_, installation_;
    // Empty means nothing is wrong so far. A step that fills it still returns GoOn, so callers
    // must look at both the Outcome and this text.
    std::string refusal_;
};

Outcome UpdateFlow::introduce() {
    // A launcher started from a download has no introduction and goes straight to the folder
    // picker.
    if (!fromInstallation_) return goOn();
    const std::string text = "Choose the newer Project Brimwater 2 you downloaded from " + kHost + ": " + kZipFile +
                             " as it is, no need to extract it (if you did, choose the " + launcherName_ +
                             " in that folder). Your saves, settings, texture packs and the game's files stay as "
                             "they are.\n\nThis is " +
                             versionLine() + ".";
    return byAnswer(hub_.ask("Updating Project Brimwater 2", text, "Choose the download", "Cancel", false), goOn());
}

fs::path UpdateFlow::choose(int attempt) const {
    // Only the first attempt uses the preselected path; after a refusal the user has to be able to
    // pick something else.
    if (attempt == 0 && !preselected_.empty()) return preselected_;
    if (testPath_) return *testPath_;
    if (fromInstallation_)
        return pickFile("Choose the Project Brimwater 2 download", "Project Brimwater 2 download",
                        "*.zip " + launcherName_);
    return pickFolder("Choose the folder you installed the game to");
}

Outcome UpdateFlow::confirmDigest(DigestMatch match) {
    // Only a digest listed by the release passes without a question. One that differs from its
    // .sha256 file has no button to install it: the first button leads to the next attempt. The
    // other two go on only after "Install it".
    switch (match) {
    case DigestMatch::ListedByRelease: return goOn();
    case DigestMatch::DiffersFromShaFile:
        return byAnswer(hub_.ask("This download is damaged",
                                 "Its checksum doesn't match the .sha256 file beside it: it was cut short or changed. "
                                 "Download it again from " +
                                     kHost + ".\n\nNothing was changed.",
                                 "Choose another", "Cancel", true),
                        nextAttempt());
    case DigestMatch::MatchesShaFile:
        return byAnswer(
            hub_.ask("Install this download?",
                     "The file is whole: it matches the .sha256 file beside it. That doesn't show where it came from, "
                     "and the launcher's update check doesn't list it (it may be an older or a newer version, or the "
                     "check is off). Install it only if you downloaded it from " +
                         kHost + ".",
                     "Install it", "Cancel", false),
            goOn());
    case DigestMatch::NothingToCompare:
        return byAnswer(hub_.ask("Install this download?",
                                 "The launcher can't check this file: the update check doesn't list it (it may be "
                                 "another version, or the check is off) and there is no .sha256 file beside it. "
                                 "Install it only if you downloaded it from " +
                                     kHost + ".",
                                 "Install it", "Cancel", false),
                        goOn());
    }
    // Reached only by a value outside the four cases, and leaves without installing.
    return leave(0);
}

// The digest is taken and confirmed before anything is extracted. A file that can't be read or
// unpacked ends in refusal_ with GoOn, and attemptOnce then asks for another choice.
Outcome UpdateFlow::packageSteps(const fs::path& package) {
    hub_.showProgress(kBusy, "", "Checking the download");
    std::string error;
    const std::string digest = fileSha256Hex(package, error);
    ReleaseInfo release;
    // Waits no longer than the limit. Without an answer the comparison gets a null pointer, not
    // the unfilled release.
    const bool answered = hub_.waitForReleaseInfo(release, kReleaseWaitSeconds);
    // For an unreadable file this value only completes the printed line; the empty digest is
    // refused below before confirmDigest could ask about it.
    const DigestMatch match = digest.empty() ? DigestMatch::NothingToCompare
                                             : checkPackageDigest(package, digest, answered ? &release : nullptr);
    printLine("update from " + toUtf8(package.filename()) + ": sha256 " + (digest.empty() ? error : digest) + " " +
              digestWords(match));
    if (digest.empty()) {
        refusal_ = "That file can't be read (" + error + ").";
        return goOn();
    }
    // Everything but GoOn, such as Cancel or a closed window, returns here, before the extraction.
    if (Outcome confirmed = confirmDigest(match); confirmed.kind != Outcome::GoOn) return confirmed;
    hub_.showProgress(kBusy, "", "Extracting the download");
    // Until now download_ held the path of the .zip file itself. checkFolders looks for the
    // launcher inside download_, so after a success it has to be the extracted folder; after a
    // failure it is cleared.
    if (!unpackUpdatePackage(package, launcherName_, download_, refusal_)) download_.clear();
    return goOn();
}

void UpdateFlow::checkFolders() {
    const bool launcherThere = updateFlowIsRegularFile(download_ / launcherName_);
    // Has to come first: an installation that also holds the launcher and the game programs would
    // pass the next test as both sides of the update.
    if (sameFolder(download_, installation_)) {
        refusal_ = fromInstallation_
                       ? "That is this installation. Choose the newer Project Brimwater 2 you downloaded."
                       : "That is the folder of this download. Choose the folder the game is installed in.";
    } else if (hasInstalledAssets(installation_) && launcherThere && hasGamePrograms(download_)) {
        // An installation and a download: install.
    } else if (hasInstalledAssets(installation_)) {
        refusal_ = fromInstallation_
                       ? "That isn't a Project Brimwater 2 download. Choose the newer Project Brimwater 2 you "
                         "downloaded from " +
                             kHost + ". (A Brimwater 1 or Open Sapphel download would replace this game with another.)"
                       : "That folder has no Project Brimwater 2 download in it. Choose the folder you extracted the "
                         "new version to.";
    } else {
        refusal_ =
            "That folder has no Project Brimwater 2 installation. Choose the folder you installed the game to: it has "
            "an \"assets\" folder inside.";
    }
}

Outcome UpdateFlow::install() {
    hub_.showProgress(kBusy, "", "Installing the update");
    std::string error;
    // The first write into the installation; all checks and questions of the attempt lie behind
    // it.
    if (installDownloadPrograms(download_, installation_, error)) return {Outcome::Installed, 0};
    int answer = hub_.ask("Update did not finish", error, "Try again", "Cancel", true);
    // "Try again" does not repeat the copy with the same folders. It goes back through run(), so
    // the user chooses again.
    if (answer == 0) return nextAttempt();
    removeUpdateFolder();
    return leave(answer < 0 ? 1 : 0);
}

Outcome UpdateFlow::askAfterRefusal() {
    // What was extracted from a refused choice is dropped first, as neither answer needs it.
    removeUpdateFolder();
    const char* title = fromInstallation_ ? "Choose another download" : "Choose another folder";
    return byAnswer(hub_.ask(title, refusal_, "Choose again", "Cancel", true), nextAttempt());
}

Outcome UpdateFlow::attemptOnce(const fs::path& chosen) {
    // With the game in /g and the download in /d, the launcher in /g gets /d as chosen and the one
    // in /d gets /g. Both end with download_ = /d and installation_ = /g, so the later steps need
    // not know the direction.
    download_ = fromInstallation_ ? chosen : own_;
    installation_ = fromInstallation_ ? own_ : chosen;
    // A text left from the previous attempt would refuse this one before it was checked.
    refusal_.clear();
    // A chosen folder skips this block and goes to checkFolders as it is. A chosen file has to be
    // the launcher program, which stands for its folder, or a .zip file.
    if (fromInstallation_ && updateFlowIsRegularFile(chosen)) {
        if (toUtf8(chosen.filename()) == launcherName_) {
            download_ = chosen.parent_path();
        } else if (isZipFile(chosen)) {
            // GoOn alone doesn't mean the package was usable, so refusal_ is tested again below.
            if (Outcome o = packageSteps(chosen); o.kind != Outcome::GoOn) return o;
        } else {
            refusal_ =
                "That isn't a Project Brimwater 2 download. Choose " + kZipFile + " you downloaded from " + kHost + ".";
        }
    }
    // Two tests, because checkFolders may itself fill refusal_.
    if (refusal_.empty()) checkFolders();
    if (refusal_.empty()) return install();
    return askAfterRefusal();
}

int UpdateFlow::finish() {
    // Done before the closing question, so the installation is remembered even if the window is
    // closed there.
    rememberInstallation(installation_);
    const fs::path launcher = installation_ / launcherName_;
    std::vector<ShortcutChoice> boxes;
    if (offerShortcutsAfterUpdate(launcher)) boxes = shortcutChoices();
    // Null when there is nothing to offer. Otherwise the window works on boxes itself, so the
    // ticks are read from there afterwards.
    std::vector<ShortcutChoice>* shown = boxes.empty() ? nullptr : &boxes;
    int answer;
    if (fromInstallation_)
        answer = hub_.ask("Project Brimwater 2 updated",
                          "The new version is installed. The launcher restarts now to use it.", "Restart", "", false,
                          shown, "");
    else
        answer = hub_.ask("Project Brimwater 2 updated",
                          "The game in " + toUtf8(installation_) +
                              " is up to date.\nYour saves, settings and texture packs are untouched.\n\nIts launcher "
                              "opens next: press Play there. " +
                              std::string(kVrToday),
                          "Open the launcher", "Close", false, shown, "");
    // A closed window is no answer: no shortcut is made and none is recorded as declined.
    if (answer < 0) return 1;
    // Must come before the launcher is started, which ends this process. It also runs after
    // "Close", since the ticks count with either button. Without boxes nothing is stored, as the
    // user wasn't asked.
    if (!boxes.empty()) {
        std::string problems = makeChosenShortcuts(launcher, boxes);
        if (!problems.empty()) hub_.ask("Shortcut not made", problems, "OK", "", true);
    }
    // From an installation "Restart" is the only button, so every answer that gets here restarts.
    if (fromInstallation_ || answer == 0) {
        if (isTestRun())
            printLine(std::string("update: installed; would ") + (fromInstallation_ ? "restart " : "open ") +
                      toUtf8(launcher));
        else
            startDetached(launcher, {}); // ends the launcher once that one runs
    }
    // Reached in a test run, after "Close", or when the launcher could not be started.
    removeUpdateFolder();
    return 0;
}

int UpdateFlow::run() {
    const bool test = isTestRun();
    // Clears leftovers of an earlier flow, which can remain when finish() started the launcher and
    // this process ended before its own removal.
    removeUpdateFolder();
    if (Outcome o = introduce(); o.kind == Outcome::Leave) return o.result;
    testPath_ = testChoice();
    for (int attempt = 0;;) {
        const fs::path chosen = choose(attempt);
        // An empty path is a picker closed without a choice, which counts as a plain cancel.
        if (chosen.empty()) return 0;
        Outcome o = attemptOnce(chosen);
        if (o.kind == Outcome::Installed) return finish();
        if (o.kind == Outcome::Leave) return o.result;
        // choose() would return the same test path again and the loop would never end.
        if (testPath_) return 0;
        ++attempt;
        // The preselected path is used up after one attempt, and the next would open a picker in a
        // test run.
        if (test && !preselected_.empty()) return 0;
    }
}

} // namespace

// The flow object lives for this one call and keeps its own copies of the paths; only the hub is
// held by reference.
int updateInstallation(HubWindow& hub, const fs::path& ownFolder, bool fromInstallation, const fs::path& preselected) {
    return UpdateFlow(hub, ownFolder, fromInstallation, preselected).run();
}

} // namespace zibbet::launcher
