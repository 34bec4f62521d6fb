// The home screen's Add to Steam: the inputs (each replaced by a test
// setting, so that no test touches the real Steam), the entry, and one log
// line and one message for each outcome.

#include "launcher/ui/add_to_steam.h"

#include "launcher/platform/platform.h"
#include "launcher/steam/steam_shortcut.h"
#include "launcher/steam/vr_manifest.h"
#include "launcher/ui/hub_window.h"

#include <cstdlib>
#include <string>

namespace zibbet::launcher {
namespace fs = std::filesystem;

namespace {

// Besides being shown, this name goes into the CRC behind the entry's id, so changing it changes
// the id of entries added afterwards. alreadyThereText also compares it with the name found in the
// list.
constexpr const char* kAppName = "Project Brimwater 2";

struct SteamInputs {
    fs::path folder;
    bool running = false;
};

std::string envValue(const char* name) {
    const char* v = std::getenv(name);
    // A std::string must not be built from null, so an unset variable becomes "". Callers thus
    // treat unset and empty alike.
    return v ? v : "";
}

std::string addedText(const fs::path& steamFolder) {
    // The promise about the headset's library rests on the entry being built with openVr set in
    // addLauncherToSteam.
    std::string text =
        "Project Brimwater 2 is in your Steam library now, and in SteamVR's library in the headset. "
        "Start it from there once Steam runs: Steam opens this launcher, where you press Play.\n\n"
        "To go straight into the game, give it the launch option --play in Steam (Properties of "
        "Project Brimwater 2, Launch Options).";
    if (isVrManifestRegistered(steamFolder))
        text +=
            "\n\nThe game's own entry is in SteamVR's library too, so the headset shows Project Brimwater 2 "
            "twice: either one starts the game.";
    return text;
}

std::string alreadyThereText(const SteamAddResult& r) {
    std::string text = "Project Brimwater 2 is already in your Steam library";
    // The name is mentioned only when it tells the user something: an entry renamed to "Brim" adds
    // (as "Brim"), while the launcher's own name or an entry without one adds nothing.
    if (!r.existingName.empty() && r.existingName != kAppName) text += " (as \"" + r.existingName + "\")";
    text += ". Nothing was changed.";
    if (!r.existingOpenVr)
        text +=
            "\n\nTo start it from SteamVR's library in the headset too, tick \"Include in VR Library\" in its "
            "Properties in Steam.";
    return text;
}

void tellSteamRunning(HubWindow& hub, const SteamShortcut& entry, const fs::path& launcherFolder) {
    std::string reply;
    // On this system the call always answers false, so control goes on to the messages below.
    if (askRunningSteamToAdd(entry.exePath, reply)) {
        printLine("Add to Steam: Steam is running; asked it to add the launcher: " + reply);
        hub.ask("Adding to Steam",
                "Steam is adding Project Brimwater 2 to your library now: it shows up there in a moment, under "
                "Non-Steam games.\n\nTo start it from SteamVR's library in the headset too, tick \"Include in VR "
                "Library\" in its Properties in Steam. To go straight into the game, give it the launch option "
                "--play there.",
                "OK", "", false);
        return;
    }
    printLine("Add to Steam: Steam is running; nothing changed");
    // Here the user gets the steps for adding the program by hand; elsewhere the advice is to
    // close Steam and press the button again.
    if (isSteamOS()) {
        hub.ask("Couldn't add it to Steam",
                "Steam runs and couldn't be asked to add Project Brimwater 2. Nothing was changed.\n\nIn Desktop "
                "Mode you can add it by hand: in Steam, Games > Add a Non-Steam Game to My Library, then Browse to " +
                    launcherProgramFileName() + " in " + toUtf8(launcherFolder) + ".",
                "OK", "", true);
        return;
    }
    hub.ask("Close Steam first",
            "Steam keeps its list of games while it runs and writes it back when it closes, so it has to be closed "
            "while Project Brimwater 2 is added. Close Steam (Steam > Exit, or its icon by the clock > Exit), then "
            "press Add to Steam again. Nothing was changed.",
            "OK", "", false);
}

void tellResult(HubWindow& hub, const SteamAddResult& r, const SteamShortcut& entry, const SteamInputs& steam,
                const fs::path& launcherFolder) {
    // Used only by the failure message at the end; tellSteamRunning builds its own similar text.
    const std::string byHand =
        "You can add it by hand: in Steam, Games > Add a Non-Steam Game to My Library, then "
        "Browse to " +
        launcherProgramFileName() + " in " + toUtf8(launcherFolder) + ".";
    // Every outcome but Failed returns from inside the switch. There is no default, so a compiler
    // that warns about unhandled enum values can point out a status added later.
    switch (r.status) {
    case SteamAddStatus::Added:
        printLine("Add to Steam: added");
        hub.ask("Added to Steam", addedText(steam.folder), "OK", "", false);
        return;
    case SteamAddStatus::AlreadyThere:
        printLine("Add to Steam: already there");
        hub.ask("Already in Steam", alreadyThereText(r), "OK", "", false);
        return;
    case SteamAddStatus::SteamRunning: tellSteamRunning(hub, entry, launcherFolder); return;
    case SteamAddStatus::NoSteamFolder:
        printLine("Add to Steam: no Steam folder");
        hub.ask("Steam not found",
                "Steam isn't installed on this computer, or this launcher can't find it. Install Steam and sign in "
                "once, then press Add to Steam again.",
                "OK", "", true);
        return;
    case SteamAddStatus::NoAccount:
        printLine("Add to Steam: no account");
        // The error is a full sentence here and is shown as it stands, unlike in the failure
        // message below, which supplies the words around it and the full stop.
        hub.ask("No Steam account", r.error, "OK", "", true);
        return;
    case SteamAddStatus::Failed: break;
    }
    printLine("Add to Steam: failed: " + r.error);
    // "Nothing was changed" holds for the list, because a Failed result means the rename over it
    // did not succeed. A backup copy may have been written by then.
    hub.ask("Couldn't add it to Steam",
            "Project Brimwater 2 couldn't be added to Steam: " + r.error + ". Nothing was changed.\n\n" + byHand, "OK",
            "", true);
}

} // namespace

void addLauncherToSteam(HubWindow& hub, const fs::path& launcherFolder) {
    const std::string testSteam = envValue("SAPPHEL_LAUNCHER_TEST_STEAM_DIR");
    SteamInputs steam;
    // The order of the three branches matters. A test folder comes first and also replaces the
    // check for a running Steam; a test press without such a folder stops with a message; only
    // when neither is set are the real folder and processes looked at.
    if (!testSteam.empty()) {
        steam.folder = pathFromUtf8(testSteam);
        // Only the exact text "1" counts as running; unset or anything else means not running.
        steam.running = envValue("SAPPHEL_LAUNCHER_TEST_STEAM_RUNNING") == "1";
    } else if (!envValue("SAPPHEL_LAUNCHER_TEST_PRESS").empty()) {
        hub.ask("Add to Steam", "(a test without SAPPHEL_LAUNCHER_TEST_STEAM_DIR: the real Steam is left alone)", "OK",
                "", false);
        return;
    } else {
        steam.folder = findSteamFolder();
        steam.running = isSteamRunning();
    }
    // The path is built from the launcher's folder and its program file name. findExisting
    // compares this path, so a launcher moved to another folder is not recognised under its old
    // entry and gets a second one.
    const SteamShortcut entry{kAppName, launcherFolder / launcherProgramFileName(), "", true};
    // The same entry goes to both calls, so a message about a running Steam concerns the very
    // program that was to be added.
    tellResult(hub, addToSteamShortcuts(steam.folder, steam.running, entry), entry, steam, launcherFolder);
}

} // namespace zibbet::launcher
