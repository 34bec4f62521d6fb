// The update flow, run as the user runs it: the launcher of an installation
// (or of a download) with the hub's Update pressed, the package chosen
// through SAPPHEL_LAUNCHER_TEST_UPDATE_FILE or _DIR and the questions
// answered through SAPPHEL_LAUNCHER_TEST_ANSWER. A refused or cancelled
// update leaves the installation byte for byte as it was.
#include <gtest/gtest.h>

#include <map>

#include "tests/launcher/local_server.h"
#include "tests/launcher/update_fixtures.h"

using namespace zbtest;
namespace fs = std::filesystem;

namespace {

const std::string kHost = "projectbrimwater.example";

// Every file below a folder with its bytes, and every folder.
std::map<std::string, std::string> treeOf(const fs::path& root) {
    // The paths in the keys are relative to the root, so two trees taken at different times
    // compare key by key, and an added, removed or changed file makes the maps unequal.
    std::map<std::string, std::string> tree;
    // A folder's path ends with a slash and has no bytes of its own; the slash in the key still
    // tells it from an empty file of the same name.
    for (const std::string& rel : listTree(root)) tree[rel] = rel.ends_with("/") ? "" : TempDir::read(root / rel);
    return tree;
}

// Each test starts from an installation with old programs and a save, and runs the launcher as a
// child process on it. What happened is read from the output, the exit code and the files left
// behind, so rewording a question in the launcher means changing the text here too.
class Update : public TempDirTest {
protected:
    void SetUp() override {
        inst = writeInstallation(tmp, "inst", 0);
        writeScript(tmp, "inst/ProjectBrimwater2", "echo old launcher\n");
        tmp.write("inst/libopenvr_api.so", "old library");
        tmp.write("inst/vr/brimwater2.vrmanifest", "{\"manifest\": 1}");
        tmp.write("inst/vr/actions.json", "{}");
        tmp.write("inst/assets/user/save.dat", "a save");
    }

    // The launcher in `folder` with Update pressed.
    ChildResult run(const fs::path& folder, std::map<std::string, std::string> env) {
        // The program that runs is ZB_LAUNCHER_PROGRAM whatever `folder` holds;
        // SAPPHEL_EXECUTABLE_PATH tells it which folder it belongs to. An update can therefore
        // replace the files in `folder`, and the next run still uses the same launcher code.
        ChildOptions o;
        o.env = std::move(env);
        // emplace adds a value only when the test has not given its own, so these are defaults.
        o.env.emplace("SDL_VIDEODRIVER", "offscreen");
        o.env.emplace("SAPPHEL_LAUNCHER_UI_SCALE", "1");
        o.env.emplace("ZIBBET_TEST_HIDDEN", "1");
        o.env.emplace("SAPPHEL_LAUNCHER_TEST_PRESS", "update");
        // Assigned with [] and not emplace, so it wins over a value in `env`: the launcher's data
        // stays inside the temporary folder.
        o.env["SAPPHEL_LAUNCHER_TEST_DATA_DIR"] = (tmp / "data").string();
        o.env.emplace("SAPPHEL_LAUNCHER_TEST_INSTALL_DIR", (tmp / "default install").string());
        o.env["SAPPHEL_EXECUTABLE_PATH"] = (folder / "ProjectBrimwater2").string();
        // These may be set in the shell that runs the tests, and would otherwise reach the
        // launcher along with the rest of the environment.
        o.unset_env = {"ZIBBET_EXECUTABLE_PATH", "BRIMWATER2_FROM_DOWNLOAD"};
        o.cwd = tmp.path().string();
        o.timeout_ms = 120000;
        return run_program({ZB_LAUNCHER_PROGRAM}, o);
    }
    // `answers` holds one number per question, separated by commas, in the order the questions
    // come. 0 is the first button, 1 the second, and -1 closes the window: "0,1" presses Choose
    // the download and then, at the refusal, Cancel.
    ChildResult runWithFile(const fs::path& chosen, const std::string& answers) {
        return run(inst,
                   {{"SAPPHEL_LAUNCHER_TEST_UPDATE_FILE", chosen.string()}, {"SAPPHEL_LAUNCHER_TEST_ANSWER", answers}});
    }
    // A null pointer means that no .sha256 file lies beside the zip, which brings up the question
    // whether to install an unchecked file.
    fs::path goodPackage(const std::string* shaFile) {
        return writePackage(tmp, "Downloads/ProjectBrimwater2-0.2.0.zip", downloadZip("Project Brimwater 2/").str(),
                            shaFile);
    }

    fs::path inst;
};

bool has(const ChildResult& r, const std::string& text) { return r.out.find(text) != std::string::npos; }
// The search goes on one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t count(const ChildResult& r, const std::string& text) {
    size_t n = 0;
    for (size_t at = r.out.find(text); at != std::string::npos; at = r.out.find(text, at + 1)) ++n;
    return n;
}

// The first question as it is printed: title, text, and after the arrow the button that the answer
// picked. It is built from kHost, which has to stay above it, since objects at namespace scope in
// one file are initialized in the order of their definitions.
const std::string kIntro =
    "ask: Updating Project Brimwater 2 | Choose the newer Project Brimwater 2 you downloaded from " + kHost +
    ": the .zip file as it is, no need to extract it (if you did, choose the ProjectBrimwater2 in that folder). "
    "Your saves, settings, texture packs and the game's files stay as they are.\n\nThis is Project Brimwater 2 "
    "0.1.0 preview (Open Sapphel 1.0.4 base). -> Choose the download\n";

} // namespace

TEST_F(Update, AGoodPackageWithItsShaFileIsAskedForThenInstalledAndRestarts) {
    const std::string same;
    const fs::path package = goodPackage(&same);
    const std::string digest = sha256Hex(TempDir::read(package));
    // The three answers press Choose the download, Install it and Restart.
    auto r = runWithFile(package, "0,0,0");
    // A refused update ends with 3 as well, so the code alone does not prove that something was
    // installed; the output and the files have to show it.
    ASSERT_TRUE(r.exited_with(3)) << r.out << r.err;
    EXPECT_TRUE(has(r, kIntro)) << r.out;
    // A .sha256 file that came with the zip shows that the zip is whole, not who made it, so the
    // user is still asked before the installation.
    EXPECT_TRUE(has(r, "update from ProjectBrimwater2-0.2.0.zip: sha256 " + digest +
                           " matches only the .sha256 beside it (intact; not proof of origin)\n"))
        << r.out;
    EXPECT_TRUE(has(r, "ask: Install this download? | The file is whole: it matches the .sha256 file beside it. "))
        << r.out;
    EXPECT_TRUE(has(r, " -> Install it\n"));
    // Under the test the launcher prints what it would start and does not start it, so the path
    // can be compared and no second launcher is left running.
    EXPECT_TRUE(has(r,
                    "ask: Project Brimwater 2 updated | The new version is installed. The launcher restarts now "
                    "to use it. -> Restart\n"
                    "update: installed; would restart " +
                        (inst / "ProjectBrimwater2").string() + "\n"))
        << r.out;
    EXPECT_TRUE(r.out.ends_with("update: back to the home screen (the questions above say how it went)\n"));
    // The new programs, the old ones beside them, the saves untouched.
    EXPECT_EQ(TempDir::read(inst / "ProjectBrimwater2"), launcherScript("0.2.0"));
    EXPECT_EQ(TempDir::read(inst / "ProjectBrimwater2.old"), "#!/bin/sh\necho old launcher\n");
    EXPECT_EQ(TempDir::read(inst / "libopenvr_api.so"), "library 0.2.0");
    EXPECT_EQ(TempDir::read(inst / "libopenvr_api.so.old"), "old library");
    EXPECT_TRUE(fs::exists(inst / "zibbet2_pc.old"));
    EXPECT_EQ(TempDir::read(inst / "README.txt"), "read me 0.2.0");
    EXPECT_EQ(TempDir::read(inst / "assets/user/save.dat"), "a save");
    // The work folder is gone again.
    EXPECT_FALSE(fs::exists(tmp / "data/cache/update"));
}

TEST_F(Update, AListedDigestNeedsNoQuestion) {
    const fs::path package = goodPackage(nullptr);
    const std::string digest = sha256Hex(TempDir::read(package));
    // The listing gives the digest of this very package, and 0.2.0 is newer than the 0.1.0 that
    // runs. The first brings the "is the one" line below, the second the notice that a version is
    // out.
    tmp.write("site/latest.json", "{\"version\": \"0.2.0\", \"url\": \"https://" + kHost +
                                      "/brimwater2/\", \"packages\": {\"linux64\": {\"sha256\": \"" + digest + "\"}}}");
    LocalServer server(tmp / "site");
    ASSERT_TRUE(server.started());
    // Two answers are enough, Choose the download and Restart, because the digest question falls
    // away.
    auto r = run(inst, {{"SAPPHEL_LAUNCHER_TEST_UPDATE_FILE", package.string()},
                        {"SAPPHEL_LAUNCHER_TEST_ANSWER", "0,0"},
                        {"SAPPHEL_LAUNCHER_TEST_UPDATE_URL", server.url("latest.json")}});
    ASSERT_TRUE(r.exited_with(3)) << r.out << r.err;
    EXPECT_TRUE(has(r, "update check: Project Brimwater 2 0.2.0 is out\n")) << r.out;
    EXPECT_TRUE(
        has(r, "update from ProjectBrimwater2-0.2.0.zip: sha256 " + digest + " is the one " + kHost + " lists\n"))
        << r.out;
    EXPECT_FALSE(has(r, "Install this download?"));
    EXPECT_TRUE(has(r, "update: installed; would restart ")) << r.out;
}

TEST_F(Update, ADamagedPackageIsRefusedOnceAndNothingChanges) {
    const auto before = treeOf(inst);
    // 64 hex digits are the length of a SHA-256 digest, so the package fails on the comparison and
    // not on the form of the file.
    const std::string wrong(64, 'b');
    const fs::path package = goodPackage(&wrong);
    // The first answer opens the chooser and the second presses Choose another at the refusal. The
    // third is left over: the same package is not read again, which the count of two questions
    // below confirms.
    auto r = runWithFile(package, "0,0,0");
    ASSERT_TRUE(r.exited_with(3)) << r.out << r.err;
    EXPECT_TRUE(has(r, " DIFFERS from the .sha256 beside it\n")) << r.out;
    EXPECT_EQ(count(r,
                    "ask: This download is damaged | Its checksum doesn't match the .sha256 file beside it: it "
                    "was cut short or changed. Download it again from " +
                        kHost + ".\n\nNothing was changed. -> Choose another\n"),
              1u)
        << r.out;
    EXPECT_EQ(count(r, "ask: "), 2u) << r.out; // the introduction, the damaged download: no refusal question
    EXPECT_EQ(treeOf(inst), before);
}

TEST_F(Update, CancelAndEachRefusalLeaveTheInstallationAsItWas) {
    // Taken once for all the cases, which share the installation; if one case changes a file, the
    // ones after it fail as well.
    const auto before = treeOf(inst);
    const fs::path package = goodPackage(nullptr);
    const fs::path notADownload = tmp.write("Downloads/empty/note.txt", "x").parent_path();
    const fs::path noLauncher = tmp.write("Downloads/other.zip", ZipWriter().file("README.txt", "x").str());
    const fs::path text = tmp.write("Downloads/notes.txt", "x");
    writeScript(tmp, "Downloads/unpacked/ProjectBrimwater2", "echo unpacked\n"); // no game programs beside it
    // The package without a launcher needs three answers, "0,0,1": it has no .sha256 file beside
    // it, so Install it has to be pressed before its contents are refused, and 1 then presses
    // Cancel. The other cases reach their question with the second answer.
    const struct {
        const char* what;
        fs::path chosen;
        std::string answers;
        std::string question; // the last question's line, in part
    } cases[] = {
        {"cancel at the digest question", package, "0,1",
         "ask: Install this download? | The launcher can't check this file: the update check doesn't list it"},
        {"this installation's own launcher", inst / "ProjectBrimwater2", "0,0",
         "ask: Choose another download | That is this installation. Choose the newer Project Brimwater 2 you "
         "downloaded. -> Choose again\n"},
        {"a folder that is no download", notADownload, "0,0",
         "ask: Choose another download | That isn't a Project Brimwater 2 download. Choose the newer Project "
         "Brimwater 2 you downloaded from " +
             kHost +
             ". (A Brimwater 1 or Open Sapphel download would replace this game with another.) -> Choose "
             "again\n"},
        {"an unpacked launcher without its programs", tmp / "Downloads/unpacked/ProjectBrimwater2", "0,1",
         "ask: Choose another download | That isn't a Project Brimwater 2 download. "},
        {"a file that is neither", text, "0,1",
         "ask: Choose another download | That isn't a Project Brimwater 2 download. Choose the .zip file you "
         "downloaded from " +
             kHost + ". -> Cancel\n"},
        {"a package without a launcher", noLauncher, "0,0,1",
         "ask: Choose another download | That file has no Project Brimwater 2 launcher in it: choose the Project "
         "Brimwater 2 download itself. -> Cancel\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = runWithFile(c.chosen, c.answers);
        EXPECT_TRUE(r.exited_with(3)) << r.out << r.err;
        EXPECT_TRUE(has(r, c.question)) << r.out;
        EXPECT_FALSE(has(r, "update: installed"));
        EXPECT_EQ(treeOf(inst), before);
        // The work folder is cleared on these ways out too, so a refused download leaves nothing
        // in the cache.
        EXPECT_FALSE(fs::exists(tmp / "data/cache/update"));
    }
}

TEST_F(Update, AClosedWindowEndsTheLauncher) {
    const auto before = treeOf(inst);
    const fs::path package = goodPackage(nullptr);
    // -1 closes the window at the first, second and third question. The third comes after the new
    // programs are in place, so the last pass does change the installation; that is why `before`
    // is taken ahead of the loop.
    for (const char* answers : {"-1", "0,-1", "0,0,-1"}) {
        auto r = runWithFile(package, answers);
        EXPECT_TRUE(r.exited_with(0)) << answers << "\n" << r.out << r.err; // updateInstallation gave 1
        EXPECT_FALSE(has(r, "update: back to the home screen")) << answers;
    }
    // Closed at the last question: installed, but nothing restarts.
    auto r = runWithFile(package, "0,0,-1");
    EXPECT_FALSE(has(r, "would restart"));
    EXPECT_NE(treeOf(inst), before);
}

TEST_F(Update, AnUnpackedDownloadThatCannotServeTheDiscAsksToTryAgain) {
    // A European installation; the download has no game program for it.
    tmp.write("inst/assets/.zibbet2-assets", "KRWP5Q\nrevision=0\n");
    // Taken after the marker file is written, so the marker belongs to what has to stay the same.
    const auto before = treeOf(inst);
    const fs::path dl = writeDownload(tmp, "Downloads/Project Brimwater 2");
    auto r = run(inst, {{"SAPPHEL_LAUNCHER_TEST_UPDATE_DIR", dl.string()}, {"SAPPHEL_LAUNCHER_TEST_ANSWER", "0,1"}});
    EXPECT_TRUE(r.exited_with(3)) << r.out << r.err;
    EXPECT_FALSE(has(r, "update from ")); // a folder needs no checksum
    EXPECT_TRUE(has(r, "ask: Update did not finish | ")) << r.out;
    EXPECT_TRUE(has(r, " -> Cancel\n"));
    EXPECT_EQ(treeOf(inst), before);
}

TEST_F(Update, FromADownloadTheInstallationIsChosenAndItsLauncherOpens) {
    // Here the launcher belongs to the download, so _DIR names the installation to update and not
    // the package. There is no introduction, and the single answer goes to the question that
    // follows the choice.
    const fs::path dl = writeDownload(tmp, "dl");
    tmp.write("dl/README.txt", "new read me");
    // The download's own folder, then a folder with no installation.
    auto r = run(dl, {{"SAPPHEL_LAUNCHER_TEST_UPDATE_DIR", dl.string()}, {"SAPPHEL_LAUNCHER_TEST_ANSWER", "0"}});
    EXPECT_TRUE(r.exited_with(3)) << r.out << r.err;
    EXPECT_TRUE(has(r,
                    "ask: Choose another folder | That is the folder of this download. Choose the folder the "
                    "game is installed in. -> Choose again\n"))
        << r.out;
    fs::create_directories(tmp / "Downloads");
    r = run(dl, {{"SAPPHEL_LAUNCHER_TEST_UPDATE_DIR", (tmp / "Downloads").string()},
                 {"SAPPHEL_LAUNCHER_TEST_ANSWER", "1"}});
    EXPECT_TRUE(has(r,
                    "ask: Choose another folder | That folder has no Project Brimwater 2 installation. Choose the "
                    "folder you installed the game to: it has an \"assets\" folder inside. -> Cancel\n"))
        << r.out;
    // The installation: no question before, "Open the launcher" at the end.
    r = run(dl, {{"SAPPHEL_LAUNCHER_TEST_UPDATE_DIR", inst.string()}, {"SAPPHEL_LAUNCHER_TEST_ANSWER", "0"}});
    EXPECT_TRUE(r.exited_with(3)) << r.out << r.err;
    EXPECT_TRUE(has(r, "ask: Project Brimwater 2 updated | The game in " + inst.string() +
                           " is up to date.\nYour saves, settings and texture packs are untouched.\n\nIts launcher "
                           "opens next: press Play there. The game plays on the monitor: the VR runtime library "
                           "in this download finds no SteamVR and no headset, so VR runs only in the emulated "
                           "headset (ZIBBET_VR=emulate). -> Open the launcher\n"
                           "update: installed; would open " +
                           (inst / "ProjectBrimwater2").string() + "\n"))
        << r.out;
    EXPECT_EQ(TempDir::read(inst / "README.txt"), "new read me");
    EXPECT_TRUE(has(r, "installation: remembered " + inst.string() + "\n")) << r.out;
}

namespace {

// A download started while an installation of 0.0.9 with other programs is
// remembered: the offer comes before the home screen.
class Offer : public TempDirTest {
protected:
    void SetUp() override {
        dl = writeDownload(tmp, "dl");
        inst = writeInstallation(tmp, "inst", 0);
        // writeScript adds the first line itself, so it is cut from launcherScript here: #!/bin/sh
        // and its line end are 10 characters. Otherwise the script would begin with that line
        // twice.
        writeScript(tmp, "inst/ProjectBrimwater2", launcherScript("0.0.9").substr(10));
        tmp.write("inst/libopenvr_api.so", "old library");
        tmp.write("inst/vr/brimwater2.vrmanifest", "{}");
        tmp.write("inst/vr/actions.json", "{}");
        // This file in the data folder, one line with the path, is how the launcher remembers an
        // installation.
        tmp.write("data/installation.txt", inst.string() + "\n");
    }
    ChildResult run(const std::string& answers, const std::string& press = "") {
        ChildOptions o;
        o.env = {{"SDL_VIDEODRIVER", "offscreen"},
                 {"SAPPHEL_LAUNCHER_UI_SCALE", "1"},
                 {"ZIBBET_TEST_HIDDEN", "1"},
                 {"SAPPHEL_LAUNCHER_TEST_ANSWER", answers},
                 {"SAPPHEL_LAUNCHER_TEST_DATA_DIR", (tmp / "data").string()},
                 {"SAPPHEL_LAUNCHER_TEST_INSTALL_DIR", (tmp / "default install").string()},
                 {"SAPPHEL_EXECUTABLE_PATH", (dl / "ProjectBrimwater2").string()}};
        if (!press.empty()) o.env["SAPPHEL_LAUNCHER_TEST_PRESS"] = press;
        o.unset_env = {"ZIBBET_EXECUTABLE_PATH", "BRIMWATER2_FROM_DOWNLOAD"};
        o.cwd = tmp.path().string();
        o.timeout_ms = 120000;
        return run_program({ZB_LAUNCHER_PROGRAM}, o);
    }
    // The output up to the arrow of the offer. Each test adds what its answer prints there: 0
    // gives Update, 1 Open as it is, 2 the link's Install somewhere else, and -1 nothing but the
    // line end.
    std::string found() const {
        return "installation: found " + inst.string() +
               " (other programs: 0.0.9 installed, this download 0.1.0): offering the update\n"
               "ask: Update your installation? | Project Brimwater 2 is installed in:\n" +
               inst.string() +
               "\n\nThe installed version is 0.0.9; this download is 0.1.0. Update it with this download? Your saves, "
               "settings and texture packs stay as they are. (link: Install somewhere else) -> ";
    }

    fs::path dl, inst;
};

} // namespace

TEST_F(Offer, OpenAsItIsHandsOverToTheInstallation) {
    const auto before = treeOf(inst);
    auto r = run("1");
    // The offer has its own exit codes: 7 after handing over to the installation and 8 after an
    // update, against 0 for the link and for a closed window.
    EXPECT_TRUE(r.exited_with(7)) << r.out << r.err;
    // The whole output is compared, so one more question or an opened home screen would fail the
    // test.
    EXPECT_EQ(r.out,
              found() + "Open as it is\ninstallation: would open " + (inst / "ProjectBrimwater2").string() + "\n");
    EXPECT_EQ(treeOf(inst), before);
}

TEST_F(Offer, TheLinkGoesOnToThisDownloadsHomeScreen) {
    // 2 picks the link; the kofi button is then pressed on the home screen, and the "open url"
    // line proves that the launcher got there.
    auto r = run("2", "kofi");
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_EQ(r.out, found() +
                         "Install somewhere else\ninstallation: install somewhere else: this download's home screen\n"
                         "open url: https://projectbrimwater.example/support\n");
}

TEST_F(Offer, UpdateUsesTheFoundInstallationWithoutAChooser) {
    // The answers press Update and Open the launcher. No folder is set in the environment for a
    // chooser, so the flow has to use the installation it found.
    auto r = run("0,0");
    EXPECT_TRUE(r.exited_with(8)) << r.out << r.err;
    EXPECT_TRUE(r.out.starts_with(found() + "Update\n")) << r.out;
    EXPECT_TRUE(r.out.ends_with(" -> Open the launcher\nupdate: installed; would open " +
                                (inst / "ProjectBrimwater2").string() +
                                "\ninstallation: the update's cards answered (a test: no home screen)\n"))
        << r.out;
    EXPECT_EQ(TempDir::read(inst / "ProjectBrimwater2"), TempDir::read(dl / "ProjectBrimwater2"));
    EXPECT_TRUE(fs::exists(inst / "ProjectBrimwater2.old"));
}

TEST_F(Offer, AClosedWindowEndsTheLauncher) {
    auto r = run("-1");
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_EQ(r.out, found() + "\n");
}

TEST_F(Update, AfterTheUpdateTheTickedShortcutsAreMade) {
    const std::string same;
    const fs::path package = goodPackage(&same);
    const fs::path desktop = tmp / "Desktop", menu = tmp / "applications";
    // Answered before (so the first start asks nothing), and no shortcut of ours left.
    tmp.write("inst/launcher.conf", "shortcuts = added\n");
    // The boxes follow the order of the question: 1,0 ticks the desktop shortcut and leaves the
    // menu entry unticked. The two target folders come in the same order, split by a bar.
    auto r = run(inst, {{"SAPPHEL_LAUNCHER_TEST_UPDATE_FILE", package.string()},
                        {"SAPPHEL_LAUNCHER_TEST_ANSWER", "0,0,0"},
                        {"SAPPHEL_LAUNCHER_TEST_BOXES", "1,0"},
                        {"SAPPHEL_LAUNCHER_TEST_SHORTCUTS", desktop.string() + "|" + menu.string()}});
    ASSERT_TRUE(r.exited_with(3)) << r.out << r.err;
    EXPECT_TRUE(has(r,
                    "The launcher restarts now to use it. [x] Add a desktop shortcut [ ] Add to the Start menu -> "
                    "Restart\n"))
        << r.out;
    EXPECT_TRUE(has(r, "update: installed; would restart ")) << r.out;
    EXPECT_EQ(listTree(desktop).size(), 1u) << r.out;
    EXPECT_TRUE(listTree(menu).empty());
}
