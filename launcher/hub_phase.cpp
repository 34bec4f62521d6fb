/*
 * Runs the hub window and turns each choice on its home screen into an action, an exit code or a
 * handover. runHubPhase settles which installation there is, opens the window and then loops:
 * updating, adding to Steam and making shortcuts normally come back to the home screen, while Play
 * and Install move the window into ActiveUi and return no code, so that the install loop goes on
 * with it. hubSetupLeft takes over when the set-up shown in that window ends without an install.
 * Where testPressed confirms an action, the launcher ends with a code of its own for it, from 3 to
 * 6.
 */
#include "launcher/hub_phase.h"

#include "launcher/install/install_folder.h"
#include "launcher/platform/platform.h"
#include "launcher/ui/add_to_steam.h"
#include "launcher/ui/console.h"
#include "launcher/ui/hub_window.h"
#include "launcher/ui/installation_lookup.h"
#include "launcher/ui/play.h"
#include "launcher/ui/shortcuts.h"
#include "launcher/ui/update_flow.h"

#include <cstdio>
#include <cstdlib>

namespace zibbet::launcher {
namespace fs = std::filesystem;
namespace {

constexpr const char* kShortcutsQuestion =
    "Start Project Brimwater 2 from your desktop or the Start menu, without opening its folder.";

// An empty problem means success, so callers can pass on the result without testing it first.
void showShortcutProblem(HubWindow& hub, const std::string& problem) {
    if (!problem.empty()) hub.ask("Shortcut not made", problem, "OK", "", true);
}

// A download's look for the installation it belongs to: the installation's
// own launcher takes over when it needs no update.
FoundInstallation lookForInstallation(const StartupFacts& facts) {
    // With the variable set the result is empty, so the hub neither hands over to an installation
    // nor offers to update one.
    if (const char* from = std::getenv("BRIMWATER2_FROM_DOWNLOAD"); from && *from) {
        printLine("installation: opened by a download's launcher, so not looking for one");
        return {};
    }
    FoundInstallation found = findInstallation(facts.launcherFolder);
    // Should this call return, the installation is still passed on and the hub opens here, showing
    // it as installed.
    if (!found.folder.empty() && !found.offerUpdate) openInstallationLauncher(found.folder, facts.launcherFolder);
    return found;
}

// The launcher's own folder describes the installation when it is inside one. Otherwise the lookup
// does, and the game path and id keep their defaults; a download can therefore be reported as
// installed too.
HubStartInfo startInfo(const StartupFacts& facts, const FoundInstallation& found) {
    HubStartInfo info;
    info.isDownload = !facts.installedHere;
    info.launcherExeName = toUtf8(ownExeName());
    if (facts.installedHere) {
        info.installed = true;
        info.installFolder = toUtf8(facts.launcherFolder);
        info.gamePath = toUtf8(facts.launcherFolder / gameProgramFileName());
        info.gameId = installedGameId(facts.launcherFolder);
    } else {
        info.installed = !found.folder.empty();
        info.installFolder = toUtf8(found.folder);
    }
    return info;
}

void firstRunShortcuts(HubWindow& hub, const fs::path& launcher) {
    if (!offerShortcutsFirstRun(launcher)) return;
    std::vector<ShortcutChoice> boxes = shortcutChoices();
    // The boxes are passed by pointer and then handed to makeChosenShortcuts, which is how the
    // player's ticks reach it. Answer 0 is the first button; any other answer makes no shortcut.
    if (hub.ask("Shortcuts", kShortcutsQuestion, "OK", "", false, &boxes, "") == 0)
        showShortcutProblem(hub, makeChosenShortcuts(launcher, boxes));
}

void shortcutsAction(HubWindow& hub, const fs::path& launcher) {
    std::vector<ShortcutChoice> boxes = shortcutChoices();
    // Without a place for a shortcut there is nothing to tick, so the player gets a notice instead
    // of the question.
    if (boxes.empty()) {
        printLine("shortcuts: no place for one here (a test without SAPPHEL_LAUNCHER_TEST_SHORTCUTS)");
        hub.ask("Shortcuts", "This system has no desktop or menu the launcher can add a shortcut to.", "OK", "", false);
        return;
    }
    // A shortcut that exists already is only logged; the question still follows, so it can be made
    // again or another one added.
    if (hasOurShortcut(launcher)) printLine("shortcuts: one of ours opens this launcher already");
    if (hub.ask("Shortcuts", kShortcutsQuestion, "Make them", "Cancel", false, &boxes, "") != 0) return;
    std::string problem = makeChosenShortcuts(launcher, boxes);
    printLine("shortcuts: " + (problem.empty() ? std::string("made (the ticked ones)") : "problem: " + problem));
    showShortcutProblem(hub, problem);
}

} // namespace

std::optional<int> runHubPhase(const StartupFacts& facts, ActiveUi& ui) {
    FoundInstallation found;
    if (facts.installedHere)
        rememberInstallation(facts.launcherFolder);
    else
        found = lookForInstallation(facts);

    // Held by a unique_ptr because ownership moves to ActiveUi when the install loop takes over.
    auto hub = std::make_unique<HubWindow>();
    std::string reason;
    if (!hub->open(startInfo(facts, found), reason)) {
        std::fputs(("Could not open the launcher window (" + reason + "); using the installer.\n").c_str(), stderr);
        std::fflush(stderr);
        return std::nullopt; // the install loop without a window (inside an installation it plays)
    }
    const fs::path launcher = facts.launcherFolder / ownExeName();
    // Comes after the window has opened, since the question is asked in it.
    if (facts.installedHere) firstRunShortcuts(*hub, launcher);
    // A false answer from offerUpdate ends the launcher with code 0 before the home screen is
    // shown.
    if (found.offerUpdate && !offerUpdate(*hub, facts.launcherFolder, found)) return 0;

    // `continue` returns to the home screen, while `break` leaves only the switch. Just Play and
    // Install break, so they alone reach the handover at the end of the loop body.
    for (;;) {
        HubAction action = hub->runHub();
        switch (action) {
        case HubAction::None: return 0;
        case HubAction::Play:
            if (isTestRun() && testPressed("play")) {
                printLine("play: would start " + gameProgramFileName() + " in " + toUtf8(facts.launcherFolder));
                return 6;
            }
            break;
        case HubAction::Update:
            // A result of 1 closes the launcher; with any other the hub stays open.
            if (updateInstallation(*hub, facts.launcherFolder, facts.installedHere, {}) == 1) return 0;
            if (testPressed("update")) {
                printLine("update: back to the home screen (the questions above say how it went)");
                return 3;
            }
            continue;
        case HubAction::AddToSteam:
            addLauncherToSteam(*hub, facts.launcherFolder);
            if (testPressed("addsteam")) {
                printLine("addsteam: back to the home screen (the line above says how it went)");
                return 4;
            }
            continue;
        case HubAction::Shortcuts:
            shortcutsAction(*hub, launcher);
            if (testPressed("shortcuts")) {
                printLine("shortcuts: back to the home screen");
                return 5;
            }
            continue;
        case HubAction::Install: break;
        }
        // Play and Install go on in the install loop, with the hub as its window.
        ui.hub = hub.get();
        // The plain pointer has to be taken before this move, which leaves `hub` null. From here
        // ui.window owns the window and ui.hub merely points into it.
        ui.window = std::move(hub);
        // Tells the two handovers apart: inside an installation, Play skips the set-up in the
        // install loop, while Install goes through it.
        ui.installAction = action == HubAction::Install;
        return std::nullopt;
    }
}

// Needs ui.hub to be set, which the install loop ensures by coming here only when a hub's set-up
// was left. The result of an update does not change the exit code.
int hubSetupLeft(const StartupFacts& facts, ActiveUi& ui) {
    HubWindow& hub = *ui.hub;
    if (facts.installedHere && hub.playRequested()) {
        ui.hub = nullptr;
        ui.window.reset(); // the window closes before the game starts
        startInstalledGame(facts.launcherFolder);
    }
    if (hub.updateRequested()) updateInstallation(hub, facts.launcherFolder, facts.installedHere, {});
    return 0;
}

} // namespace zibbet::launcher
