// The launcher's shortcuts (desktop entries here), the home screen's Add to
// Steam and the install completion: what each writes, prints and says. Steam
// is a folder the test builds; every case runs in a child whose launcher
// switches come from the test alone.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "launcher/platform/platform.h"
#include "launcher/steam/steam_shortcut.h"
#include "launcher/ui/add_to_steam.h"
#include "launcher/ui/hub_window.h"
#include "launcher/ui/install_completion.h"
#include "launcher/ui/shortcuts.h"
#include "launcher/update/launcher_conf.h"
#include "tests/launcher/launcher_env.h"
#include "tests/launcher/ui/recording_ui.h"
#include "tests/support/vdf_writer.h"

using namespace zibbet::launcher;
using namespace zbtest;
namespace fs = std::filesystem;

namespace {

// Every question the hub asks is answered with its first button and printed
// as "ask: title | text -> button".
ChildResult withHub(std::map<std::string, std::string> env, const std::function<void(HubWindow&)>& fn) {
    // emplace keeps a value that the case has already put in env, so a case can still give its own
    // list of answers.
    env.emplace("SAPPHEL_LAUNCHER_TEST_ANSWER", "0,0,0,0");
    // The hub is made inside the child, so it starts under the switches in env and nothing of it
    // is left for the next case.
    return runLauncherChild(env, [&] {
        HubWindow hub;
        fn(hub);
        // fn returns nothing, so exit code 0 says no more than that the child got through; callers
        // judge the outcome by the output and the files.
        return 0;
    });
}

// A Steam folder with one account (folder 12345) that signed in last.
fs::path makeSteam(const TempDir& tmp, const char* rel = "steam") {
    // Steam names an account's userdata folder by the low 32 bits of its 64-bit id:
    // 76561197960278073 - 76561197960265728 = 12345. The id here and the folder name below must
    // change together.
    tmp.write(std::string(rel) + "/config/loginusers.vdf",
              "\"users\" { \"76561197960278073\" { \"MostRecent\" \"1\" } }");
    // The config folder is made without a shortcuts.vdf in it, so a list found there later was
    // written by the launcher or by the test itself.
    fs::create_directories(tmp / rel / "userdata/12345/config");
    return tmp / rel;
}

fs::path listOf(const fs::path& steam) { return steam / "userdata/12345/config/shortcuts.vdf"; }

// A path that can't be read counts as not executable. The bit tested is the owner's, the one that
// matters to the user who made the file.
bool isExecutable(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && (st.st_mode & S_IXUSR);
}

} // namespace

TEST(Shortcuts, TestFoldersGiveTheBoxesTheFilesAndTheAnswer) {
    TempDir tmp;
    // Neither shortcut folder is created here, and the menu one is two levels deep: making the
    // shortcuts has to create the missing folders itself.
    const fs::path launcher = tmp / "inst/ProjectBrimwater2", d = tmp / "desk", m = tmp / "menu/apps";
    fs::create_directories(tmp / "inst");
    // The setting is "desktop folder|menu folder". Each check in the child has its own exit code
    // (2, 3 or 4), which tells which step went wrong.
    auto r = runLauncherChild({{"SAPPHEL_LAUNCHER_TEST_SHORTCUTS", d.string() + "|" + m.string()}}, [&] {
        auto boxes = shortcutChoices();
        if (boxes.size() != 2 || boxes[0].label != "Add a desktop shortcut" || boxes[1].id != kStartMenuShortcut)
            return 2;
        // This has to come before the shortcuts are made: making them records an answer in
        // launcher.conf, and once there is an answer the first-run offer stays away.
        if (!offerShortcutsFirstRun(launcher)) return 3;
        // The returned string holds the problems, so empty means that both were made.
        return makeChosenShortcuts(launcher, boxes).empty() ? 0 : 4;
    });
    ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_EQ(r.out, "shortcut: made " + (d / kShortcutFileName).string() + "\nshortcut: made " +
                         (m / kShortcutFileName).string() + "\n");
    EXPECT_TRUE(isExecutable(d / kShortcutFileName));
    EXPECT_EQ(desktopEntryLauncher(m / kShortcutFileName), launcher);
    EXPECT_NE(TempDir::read(tmp / "inst/launcher.conf").find("shortcuts = added\n"), std::string::npos);
    EXPECT_TRUE(listTree(d) == std::vector<std::string>{kShortcutFileName}); // no temporary file left

    // One folder alone: only the desktop box; "home" and a test run without
    // the setting: none.
    for (const auto& [value, count] :
         std::vector<std::pair<std::string, size_t>>{{d.string(), 1}, {"home", 0}, {"", 0}}) {
        // The number of boxes travels back as the child's exit code, which is enough for counts
        // this small (an exit code holds 0 to 255).
        r = runLauncherChild({{"SAPPHEL_LAUNCHER_TEST_SHORTCUTS", value}, {"ZIBBET_TEST_HIDDEN", "1"}},
                             [&] { return int(shortcutChoices().size()); });
        EXPECT_TRUE(r.exited_with(int(count))) << value;
    }
}

TEST(Shortcuts, TheAnswerDecidesTheOffers) {
    TempDir tmp;
    const fs::path launcher = tmp / "inst/ProjectBrimwater2", d = tmp / "desk", m = tmp / "menu";
    fs::create_directories(tmp / "inst");
    const std::map<std::string, std::string> both = {
        {"SAPPHEL_LAUNCHER_TEST_SHORTCUTS", d.string() + "|" + m.string()}};
    // Unticking both: "declined", and neither offer comes back.
    auto r = runLauncherChild(both, [&] {
        auto boxes = shortcutChoices();
        // Boxes come ticked, as the test above shows by making both untouched, so a refusal has to
        // clear each one.
        for (auto& b : boxes) b.ticked = false;
        makeChosenShortcuts(launcher, boxes);
        // The two offers are packed into one exit code: 1 for the first run, 2 for after an
        // update. So 0 means neither, 2 the update's alone and 3 both.
        return (offerShortcutsFirstRun(launcher) ? 1 : 0) + (offerShortcutsAfterUpdate(launcher) ? 2 : 0);
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out;
    EXPECT_EQ(readLauncherSetting(tmp / "inst", kShortcutsKey), "declined");
    // Declining leaves no trace on the desktop, not even the folder.
    EXPECT_FALSE(fs::exists(d));
    // "added" with only a desktop entry that is deleted since: only the offer
    // after an update returns.
    r = runLauncherChild({{"SAPPHEL_LAUNCHER_TEST_SHORTCUTS", d.string()}}, [&] {
        // launcher.conf still says "declined" from the child above. This call has to replace that
        // answer, or the offer after an update would stay away and the code would be 0 instead of
        // 2.
        makeChosenShortcuts(launcher, shortcutChoices());
        // 9 lies outside the 0 to 3 that the sum below can give, so a failure here can't pass for
        // an answer about the offers.
        if (!hasOurShortcut(launcher) || offerShortcutsAfterUpdate(launcher)) return 9;
        fs::remove(d / kShortcutFileName);
        return (offerShortcutsFirstRun(launcher) ? 1 : 0) + (offerShortcutsAfterUpdate(launcher) ? 2 : 0);
    });
    EXPECT_TRUE(r.exited_with(2)) << r.out;
}

TEST(Shortcuts, AFailedDesktopEntryBesideAMadeMenuEntry) {
    TempDir tmp;
    const fs::path launcher = tmp / "inst/ProjectBrimwater2", m = tmp / "menu";
    fs::create_directories(tmp / "inst");
    // A plain file in the folder's place makes the save fail for every user, root included, which
    // a read-only folder would not.
    const fs::path notAFolder = tmp.write("desk", "a file where the folder should be");
    // The folder that fails comes first, so the menu entry made after it shows that one failure
    // doesn't stop the rest.
    auto r = runLauncherChild({{"SAPPHEL_LAUNCHER_TEST_SHORTCUTS", notAFolder.string() + "|" + m.string()}}, [&] {
        const std::string problems = makeChosenShortcuts(launcher, shortcutChoices());
        std::printf("problems: %s\n", problems.c_str());
        return 0;
    });
    ASSERT_TRUE(r.exited_with(0));
    // The comparison ends at the bracket, so the reason given after it may differ between systems.
    EXPECT_NE(r.out.find("shortcut: not made: The shortcut couldn't be saved in " + notAFolder.string() + " ("),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("shortcut: made " + (m / kShortcutFileName).string()), std::string::npos);
    // The first line break after "problems: " must be the output's last character, the one printf
    // adds. A second problem line would put an earlier break there. If "problems: " is absent, the
    // search finds nothing and the check fails too.
    EXPECT_EQ(r.out.find('\n', r.out.find("problems: ")), r.out.size() - 1); // one problem line
    // One shortcut made is enough for the answer "added", even though the other failed.
    EXPECT_EQ(readLauncherSetting(tmp / "inst", kShortcutsKey), "added");
}

TEST(Shortcuts, DesktopEntryText) {
    const std::string text = desktopEntryText("/g/a b\"$`%\\x/ProjectBrimwater2", "/g/i\\c.png");
    // Exec is escaped twice: first for its quotes, then as a desktop entry string. So a quote
    // becomes two backslashes and a quote, one backslash becomes four, and % is doubled because
    // Exec reads it as a field code. Path, TryExec and the launcher key take the string escape
    // alone: one backslash becomes two and % stays single.
    EXPECT_EQ(text,
              "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Project Brimwater 2\n"
              "Comment=Play Project Brimwater 2: Zibbet 2 in VR\n"
              "Exec=\"/g/a b\\\\\"\\\\$\\\\`%%\\\\\\\\x/ProjectBrimwater2\"\n"
              "Path=/g/a b\"$`%\\\\x\n"
              "Icon=/g/i\\\\c.png\n"
              "TryExec=/g/a b\"$`%\\\\x/ProjectBrimwater2\n"
              "Terminal=false\nCategories=Game;\n"
              "X-Project-Brimwater-2-Launcher=/g/a b\"$`%\\\\x/ProjectBrimwater2\n");
    // An entry is line-based text, so a path with a control character gives no entry at all,
    // whether it is the launcher's (the tab) or the icon's (0x7F). An empty launcher path gives
    // none either.
    EXPECT_EQ(desktopEntryText("/g/tab\there", ""), "");
    EXPECT_EQ(desktopEntryText("/g/x", "/i\x7f"), "");
    EXPECT_EQ(desktopEntryText("", ""), "");
    // The icon is optional: when it is empty, its line is left out.
    EXPECT_EQ(desktopEntryText("/g/x", "").find("Icon="), std::string::npos);
    TempDir tmp;
    const fs::path file = tmp.write("e.desktop", text);
    // Reading back undoes the string escape, so the doubled backslash in the file is a single one
    // again.
    EXPECT_EQ(desktopEntryLauncher(file), fs::path("/g/a b\"$`%\\x/ProjectBrimwater2"));
    // The launcher key alone is enough for the reader, and the carriage return must not end up in
    // the path.
    EXPECT_EQ(
        desktopEntryLauncher(tmp.write("crlf.desktop", "[Desktop Entry]\r\nX-Project-Brimwater-2-Launcher=/a\r\n")),
        fs::path("/a"));
    // Doubled slashes and "." steps don't make a different target, but the case of a letter does.
    EXPECT_TRUE(sameShortcutTarget("/g//x/./ProjectBrimwater2", "/g/x/ProjectBrimwater2"));
    EXPECT_FALSE(sameShortcutTarget("/g/X/ProjectBrimwater2", "/g/x/ProjectBrimwater2"));
}

TEST(AddToSteam, EachOutcomeItsLineAndMessage) {
    TempDir tmp;
    // inst is used as a path only and is not created: adding to Steam works from the launcher's
    // name and folder.
    const fs::path steam = makeSteam(tmp), inst = tmp / "inst";
    const std::string byHand =
        "You can add it by hand: in Steam, Games > Add a Non-Steam Game to My Library, then "
        "Browse to ProjectBrimwater2 in " +
        inst.string() + ".";
    const std::string added = "ask: Added to Steam | Project Brimwater 2 is in your Steam library now";
    const std::string twice = "so the headset shows Project Brimwater 2 twice";
    // This folder exists but has no login file and no userdata, which must be told apart from a
    // Steam folder that isn't there at all.
    const fs::path noAccount = tmp / "empty-steam";
    fs::create_directories(noAccount);
    const fs::path badSteam = makeSteam(tmp, "bad-steam");
    // The list holds one value of a type the reader doesn't know. It has to give up rather than
    // rewrite what it can't carry over; the bytes are compared at the end.
    tmp.write("bad-steam/userdata/12345/config/shortcuts.vdf", VdfWriter().sized(0x05, "w", "").end().str());
    const fs::path vrSteam = makeSteam(tmp, "vr-steam");
    tmp.write("vr-steam/config/appconfig.json", "{\"manifest_paths\":[\"/g/brimwater2.vrmanifest\"]}");
    const fs::path renamed = makeSteam(tmp, "renamed-steam");
    // The entry has another name but this launcher's path in Exe, so it has to be recognised by
    // the path. OpenVR is 0, which brings the hint about the VR library. The three ends close the
    // entry, the list and the document.
    tmp.write("renamed-steam/userdata/12345/config/shortcuts.vdf",
              VdfWriter()
                  .mapStart("shortcuts")
                  .mapStart("0")
                  .text("AppName", "My VR game")
                  .text("Exe", "\"" + (inst / "ProjectBrimwater2").string() + "\"")
                  .number("OpenVR", 0)
                  .end()
                  .end()
                  .end()
                  .str());
    const struct {
        const char* what;
        std::map<std::string, std::string> env;
        std::string line, message;
    } cases[] = {
        {"added", {{"SAPPHEL_LAUNCHER_TEST_STEAM_DIR", steam.string()}}, "Add to Steam: added\n", added},
        {"added again",
         {{"SAPPHEL_LAUNCHER_TEST_STEAM_DIR", steam.string()}},
         "Add to Steam: already there\n",
         "ask: Already in Steam | Project Brimwater 2 is already in your Steam library. Nothing was changed. -> OK"},
        {"added with the manifest",
         {{"SAPPHEL_LAUNCHER_TEST_STEAM_DIR", vrSteam.string()}},
         "Add to Steam: added\n",
         twice},
        {"renamed, OpenVR off",
         {{"SAPPHEL_LAUNCHER_TEST_STEAM_DIR", renamed.string()}},
         "Add to Steam: already there\n",
         "already in your Steam library (as \"My VR game\"). Nothing was changed.\n\nTo start it from SteamVR's "
         "library in the headset too, tick \"Include in VR Library\""},
        {"no folder",
         {{"SAPPHEL_LAUNCHER_TEST_STEAM_DIR", (tmp / "nowhere").string()}},
         "Add to Steam: no Steam folder\n",
         "ask: Steam not found | Steam isn't installed on this computer"},
        {"no account",
         {{"SAPPHEL_LAUNCHER_TEST_STEAM_DIR", noAccount.string()}},
         "Add to Steam: no account\n",
         "ask: No Steam account | Steam has no account on this computer yet."},
        {"failed",
         {{"SAPPHEL_LAUNCHER_TEST_STEAM_DIR", badSteam.string()}},
         "Add to Steam: failed: Steam's list of non-Steam games is in a form this launcher doesn't know (an unknown "
         "value type (0x05))\n",
         ". Nothing was changed.\n\n" + byHand},
        {"only the test notice",
         {{"SAPPHEL_LAUNCHER_TEST_PRESS", "steam"}},
         "",
         "ask: Add to Steam | (a test without SAPPHEL_LAUNCHER_TEST_STEAM_DIR: the real Steam is left alone) -> OK\n"},
    };
    // Order matters: "added again" finds what "added" wrote, as both use the same Steam folder.
    // Each case has a child of its own, so files are all that carries over.
    for (const auto& c : cases) {
        auto r = withHub(c.env, [&](HubWindow& hub) { addLauncherToSteam(hub, inst); });
        ASSERT_TRUE(r.exited_with(0)) << c.what << r.err;
        // rfind from position 0 asks whether the output starts with the line. An empty line passes
        // here, which leaves the last case to its message.
        EXPECT_EQ(r.out.rfind(c.line, 0), 0u) << c.what << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.what << "\n" << r.out;
    }
    EXPECT_EQ(TempDir::read(listOf(badSteam)), VdfWriter().sized(0x05, "w", "").end().str());
}

TEST(AddToSteam, ARunningSteamIsNeverWritten) {
    TempDir tmp;
    // All three runs share this folder. The last one adds to it, which shows that the first two
    // were held back by the running Steam and not by the folder.
    const fs::path steam = makeSteam(tmp), inst = tmp / "inst";
    // SteamOS changes the title of the message; the printed line and the untouched list are the
    // same on both.
    for (const auto& [steamOs, title] :
         {std::pair<const char*, const char*>{"0", "Close Steam first"}, {"1", "Couldn't add it to Steam"}}) {
        // "yes" is not "1": Steam counts as running only with "1".
        auto r = withHub({{"SAPPHEL_LAUNCHER_TEST_STEAM_DIR", steam.string()},
                          {"SAPPHEL_LAUNCHER_TEST_STEAM_RUNNING", "1"},
                          {"BRIMWATER_TEST_STEAMOS", steamOs}},
                         [&](HubWindow& hub) { addLauncherToSteam(hub, inst); });
        EXPECT_EQ(r.out.rfind("Add to Steam: Steam is running; nothing changed\nask: " + std::string(title), 0), 0u)
            << r.out;
        EXPECT_FALSE(fs::exists(listOf(steam)));
    }
    auto r =
        withHub({{"SAPPHEL_LAUNCHER_TEST_STEAM_DIR", steam.string()}, {"SAPPHEL_LAUNCHER_TEST_STEAM_RUNNING", "yes"}},
                [&](HubWindow& hub) { addLauncherToSteam(hub, inst); });
    EXPECT_EQ(r.out.rfind("Add to Steam: added\n", 0), 0u) << r.out;
}

namespace {

// Plays a user who leaves the boxes ticked on the completion screen, and notes the boxes and the
// status text as they stand when that screen appears.
struct TickingUi : RecordingUi {
    void showComplete(const std::string& folder, bool launcherOpensNext) override {
        // The base goes first, so its "complete|" line comes before the "boxes|" line.
        RecordingUi::showComplete(folder, launcherOpensNext);
        calls.push_back("boxes|" + std::to_string(shortcutBoxes.size()) + "|" + statusText);
        // completeInstall acts on this after showComplete returns, so setting it here is in time.
        makeShortcuts = true;
    }
};

} // namespace

TEST(InstallCompletion, SteamOnSteamOSTheStatusAndTheShortcuts) {
    TempDir tmp;
    const fs::path steam = makeSteam(tmp), inst = tmp / "inst", desk = tmp / "desk";
    fs::create_directories(inst);
    // Without a window: the folder only.
    auto r = runLauncherChild({}, [&] {
        // Both the window and the hub may be null; what remains is the line with the folder.
        completeInstall(inst, true, false, nullptr, nullptr);
        return 0;
    });
    EXPECT_EQ(r.out, "Installed in: " + inst.string() + "\n");
    auto complete = [&](std::map<std::string, std::string> env) {
        // The desktop folder is shared by the runs below, so the entry made in the first is still
        // there in the later ones.
        env.emplace("SAPPHEL_LAUNCHER_TEST_SHORTCUTS", desk.string());
        return withHub(env, [&](HubWindow& hub) {
            TickingUi ui;
            ui.setStatus("The copy differs.");
            completeInstall(inst, true, false, &ui, &hub);
            for (const auto& c : ui.calls) std::printf("%s\n", c.c_str());
        });
    };
    // SteamOS with a made-up Steam: added, its message after the status text,
    // the ticked box made afterwards.
    r = complete({{"BRIMWATER_TEST_STEAMOS", "1"}, {"SAPPHEL_LAUNCHER_TEST_STEAM_DIR", steam.string()}});
    // The window's calls are printed after completeInstall returns, so "shortcut: made" stands
    // above "complete|" although the box was ticked during that call.
    EXPECT_EQ(r.out, "install: added to Steam\nshortcut: made " + (desk / kShortcutFileName).string() + "\ncomplete|" +
                         inst.string() +
                         "|opens next\nboxes|1|The copy differs.\n\nIt is in your Steam library now, under "
                         "Non-Steam: play it from there (Game Mode too), so the controllers work.\n");
    EXPECT_TRUE(fs::exists(listOf(steam)));
    // A test without a made-up Steam leaves the real one alone.
    r = complete({{"BRIMWATER_TEST_STEAMOS", "1"}});
    EXPECT_EQ(r.out.rfind("install: SteamOS, a test without a made-up Steam: the real Steam is left alone\n", 0), 0u)
        << r.out;
    EXPECT_NE(r.out.find("Press Add to Steam in its launcher, then play it from Steam"), std::string::npos);
    // Off SteamOS no Steam file is read or written.
    const fs::path other = makeSteam(tmp, "other");
    // A fresh Steam folder is needed: the first one already has a list from the run above, so its
    // presence would prove nothing.
    r = complete({{"BRIMWATER_TEST_STEAMOS", "0"}, {"SAPPHEL_LAUNCHER_TEST_STEAM_DIR", other.string()}});
    EXPECT_EQ(r.out.find("install:"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("To start it from Steam or SteamVR's library, press Add to Steam in its launcher."),
              std::string::npos);
    EXPECT_FALSE(fs::exists(listOf(other)));
}

// Play on an installation installs nothing: no completion screen to click
// away before the game starts, no Steam or shortcut offers, no line.
TEST(InstallCompletion, NothingInstalledNowShowsNothing) {
    TempDir tmp;
    const fs::path inst = tmp / "inst";
    fs::create_directories(inst);
    auto r = runLauncherChild({}, [&] {
        TickingUi ui;
        completeInstall(inst, false, false, nullptr, nullptr);
        // With a window as well: a call to showComplete would be recorded and printed below, so
        // the empty output shows that the window was left alone.
        completeInstall(inst, false, false, &ui, nullptr);
        for (const auto& c : ui.calls) std::printf("%s\n", c.c_str());
        return 0;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.err;
    EXPECT_EQ(r.out, "");
}
