// The launcher started without arguments: its hub window (hidden, on SDL's
// offscreen driver) driven by the test hooks — snapshots of its screens,
// clicks, test presses of the home screen, and an install found by the disc
// search and carried out through the window.
#include <gtest/gtest.h>

#include "tests/launcher/launcher_env.h"
#include "tests/launcher/local_server.h"
#include "tests/support/ppm.h"

using namespace zbtest;
namespace fs = std::filesystem;

namespace {

const fs::path kSnapshots = ZB_TEST_SNAPSHOT_DIR;
// Smaller files are never taken for a copy of the game.
constexpr uint64_t kMinimumCopyBytes = 16 * 1024 * 1024;

// Runs the launcher without arguments as if its program file were
// `folder`/ProjectBrimwater2, with the hub at scale 1.
class Hub : public TempDirTest {
protected:
    ChildResult run(const fs::path& folder, std::map<std::string, std::string> env) {
        ChildOptions o;
        o.env = std::move(env);
        o.env.emplace("SDL_VIDEODRIVER", "offscreen");
        o.env.emplace("SAPPHEL_LAUNCHER_UI_SCALE", "1");
        o.env.emplace("ZIBBET_TEST_HIDDEN", "1");
        o.env.emplace("TMPDIR", launcherTemporary(tmp));
        o.env.emplace("SAPPHEL_LAUNCHER_TEST_INSTALL_DIR", (tmp / "default install").string());
        o.env["SAPPHEL_EXECUTABLE_PATH"] = (folder / "ProjectBrimwater2").string();
        o.unset_env = {"ZIBBET_EXECUTABLE_PATH", "SAPPHEL_LAUNCHER_TEST_DATA_DIR"};
        if (!o.env.count("BRIMWATER2_FROM_DOWNLOAD")) o.unset_env.push_back("BRIMWATER2_FROM_DOWNLOAD");
        o.cwd = tmp.path().string();
        o.timeout_ms = 120000;
        return run_program({ZB_LAUNCHER_PROGRAM}, o);
    }
    fs::path download() { return writeDownload(tmp, "download"); }
    // What a download's launcher prints first: no installation to hand over to.
    std::string noInstallation() const {
        return "installation: none found (looked in " + (tmp / "default install").string() + "): the Install screen\n";
    }
    fs::path installation(int gameExit = 0) { return writeInstallation(tmp, "inst", gameExit); }
};

bool amberLike(const Picture& p, int x, int y) {
    auto c = p.at(x, y);
    return c[0] > 200 && c[1] > 120 && c[1] < 200 && c[2] < 90;
}
// Between the panel's top (48, 43, 118) and bottom (28, 25, 72) colours.
bool panelBody(const Picture& p, int x, int y) {
    auto c = p.at(x, y);
    return c[0] >= 26 && c[0] <= 50 && c[1] >= 23 && c[1] <= 45 && c[2] >= 70 && c[2] <= 120;
}

struct SnapshotCase {
    const char* screen;
    int panelWidth; // 0: the home screen
};
void PrintTo(const SnapshotCase& c, std::ostream* os) { *os << c.screen; }

class HubSnapshot : public Hub, public ::testing::WithParamInterface<SnapshotCase> {};

} // namespace

TEST_P(HubSnapshot, TheScreenIsWrittenAsAPictureOfItsLayoutSize) {
    const SnapshotCase& c = GetParam();
    const fs::path file = kSnapshots / (std::string("hub-") + c.screen + ".ppm");
    fs::create_directories(kSnapshots);
    fs::remove(file);
    auto r = run(download(), {{"SAPPHEL_LAUNCHER_SNAPSHOT", file.string()},
                              {"SAPPHEL_LAUNCHER_SNAPSHOT_SIZE", "800x600"},
                              {"SAPPHEL_LAUNCHER_SNAPSHOT_SCREEN", c.screen}});
    ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_EQ(r.out, noInstallation() + "launcher snapshot: " + file.string() + " (800x600)\n");
    Picture p;
    ASSERT_TRUE(readPpm(file, p));
    ASSERT_EQ(p.width, 800);
    ASSERT_EQ(p.height, 600);
    if (!c.panelWidth) {
        // The top of the dusk gradient (the first stored row is the top),
        // and the amber main button.
        EXPECT_TRUE(p.near(2, 2, {58, 52, 136}, 8));
        EXPECT_TRUE(p.near(230, 325, {246, 166, 35}, 14));
        return;
    }
    // The panel in the middle: amber borders left and right, the body
    // between them.
    const int left = (800 - c.panelWidth) / 2, right = left + c.panelWidth;
    EXPECT_TRUE(amberLike(p, left, 300));
    EXPECT_TRUE(amberLike(p, right - 1, 300));
    EXPECT_TRUE(panelBody(p, left + 20, 300));
    EXPECT_TRUE(panelBody(p, right - 20, 300));
    if (std::string(c.screen) == "progress") {
        // The bar: its border, then its fill (42 % of the inner width) and
        // the empty track beyond.
        int top = 0;
        for (int y = 150; y < 450 && !top; ++y)
            if (amberLike(p, 124, y) && amberLike(p, 124, y + 10)) top = y;
        ASSERT_GT(top, 0) << "no bar";
        EXPECT_TRUE(amberLike(p, 330, top + 14));
        EXPECT_TRUE(p.near(400, top + 14, {16, 14, 44}, 12));
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, HubSnapshot,
                         ::testing::Values(SnapshotCase{"home", 0}, SnapshotCase{"paths", 720},
                                           SnapshotCase{"progress", 720}, SnapshotCase{"complete", 660},
                                           SnapshotCase{"mismatch", 660}, SnapshotCase{"shortcuts", 660}),
                         [](const auto& p) { return std::string(p.param.screen); });

TEST_F(Hub, ASnapshotThatCannotBeWrittenSaysSoAndFails) {
    const std::string file = (tmp / "no such folder/home.ppm").string();
    auto r = run(download(), {{"SAPPHEL_LAUNCHER_SNAPSHOT", file}, {"SAPPHEL_LAUNCHER_SNAPSHOT_SIZE", "200x100"}});
    EXPECT_TRUE(r.exited_with(1));
    // (A sanitizer build may add its own report after the line.)
    EXPECT_TRUE(r.err.starts_with("launcher snapshot: " + file + " could not be written\n")) << r.err;
    EXPECT_EQ(r.out, noInstallation());
}

TEST_F(Hub, AClickOnPlayPlaysTheInstalledGame) {
    const fs::path inst = installation(9);
    // The main button's middle at scale 1.
    auto r = run(inst, {{"SAPPHEL_LAUNCHER_TEST_CLICK", "590,355"}});
    EXPECT_TRUE(r.exited_with(9)) << r.out << r.err; // the game's exit code
    EXPECT_EQ(r.out,
              "update check: offline, not asked\n"
              "test click at pixels 590,355 = units 590.0,355.0 (scale 1.00)\n"
              "game in " +
                  inst.string() + " with 0 arguments\n");
}

TEST_F(Hub, AClickThatIsNotTwoNumbersClicksNothingAndClosesNothing) {
    const fs::path file = kSnapshots / "hub-installation.ppm";
    fs::create_directories(kSnapshots);
    auto r =
        run(installation(), {{"SAPPHEL_LAUNCHER_TEST_CLICK", "12,x"}, {"SAPPHEL_LAUNCHER_SNAPSHOT", file.string()}});
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_EQ(r.out, "update check: offline, not asked\nlauncher snapshot: " + file.string() + " (1180x780)\n");
}

TEST_F(Hub, TheUpdateCheckTurnedOffIsNotAsked) {
    const fs::path inst = installation();
    tmp.write("inst/launcher.conf", "update_check = off\n");
    auto r = run(inst, {{"SAPPHEL_LAUNCHER_TEST_PRESS", "play"}});
    EXPECT_TRUE(r.exited_with(6)) << r.out << r.err;
    EXPECT_EQ(r.out, "update check: turned off, not asked\nplay: would start zibbet2_pc in " + inst.string() + "\n");
}

namespace {

struct PressCase {
    const char* press;
    bool inInstallation;
    std::map<std::string, std::string> env;
    std::string out; // "<inst>" stands for the installation's folder
    int exitCode;
};

void PrintTo(const PressCase& c, std::ostream* os) { *os << c.press << (c.inInstallation ? " (installation)" : ""); }

class HubPress : public Hub, public ::testing::WithParamInterface<PressCase> {};

std::string replaced(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

} // namespace

TEST_P(HubPress, EachTestPressEndsWithItsLineAndExitCode) {
    const PressCase& c = GetParam();
    const fs::path folder = c.inInstallation ? installation() : download();
    auto env = c.env;
    env["SAPPHEL_LAUNCHER_TEST_PRESS"] = c.press;
    for (auto& [name, value] : env) value = replaced(value, "<tmp>", tmp.path().string());
    auto r = run(folder, env);
    EXPECT_TRUE(r.exited_with(c.exitCode)) << r.status << "\n" << r.out << r.err;
    std::string expected = replaced(replaced(c.out, "<inst>", (tmp / "inst").string()), "<tmp>", tmp.path().string());
    if (!c.inInstallation && !c.env.count("BRIMWATER2_FROM_DOWNLOAD")) expected = noInstallation() + expected;
    EXPECT_EQ(r.out, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, HubPress,
    ::testing::Values(
        PressCase{"play", true, {}, "update check: offline, not asked\nplay: would start zibbet2_pc in <inst>\n", 6},
        PressCase{"update",
                  true,
                  {{"SAPPHEL_LAUNCHER_TEST_ANSWER", "1"}},
                  "update check: offline, not asked\n"
                  "ask: Updating Project Brimwater 2 | Choose the newer Project Brimwater 2 you downloaded from "
                  "projectbrimwater.example: the .zip file as it is, no need to extract it (if you did, choose the "
                  "ProjectBrimwater2 in that folder). Your saves, settings, texture packs and the game's files stay "
                  "as they are.\n\nThis is Project Brimwater 2 0.1.0 preview (Open Sapphel 1.0.4 base). -> Cancel\n"
                  "update: back to the home screen (the questions above say how it went)\n",
                  3},
        PressCase{"update", false, {}, "update: back to the home screen (the questions above say how it went)\n", 3},
        // Without a made-up Steam folder the real Steam is left alone.
        PressCase{"addsteam",
                  true,
                  {{"SAPPHEL_LAUNCHER_TEST_ANSWER", "0"}},
                  "update check: offline, not asked\n"
                  "ask: Add to Steam | (a test without SAPPHEL_LAUNCHER_TEST_STEAM_DIR: the real Steam is left "
                  "alone) -> OK\n"
                  "addsteam: back to the home screen (the line above says how it went)\n",
                  4},
        PressCase{"shortcuts",
                  true,
                  {{"SAPPHEL_LAUNCHER_TEST_ANSWER", "0"}},
                  "update check: offline, not asked\n"
                  "shortcuts: no place for one here (a test without SAPPHEL_LAUNCHER_TEST_SHORTCUTS)\n"
                  "ask: Shortcuts | This system has no desktop or menu the launcher can add a shortcut to. -> OK\n"
                  "shortcuts: back to the home screen\n",
                  5},
        PressCase{"kofi", false, {}, "open url: https://projectbrimwater.example/support\n", 0},
        // A download opened by another download's launcher looks for no installation.
        PressCase{"kofi",
                  false,
                  {{"BRIMWATER2_FROM_DOWNLOAD", "<tmp>/other"}},
                  "installation: opened by a download's launcher, so not looking for one\n"
                  "open url: https://projectbrimwater.example/support\n",
                  0},
        // Site and folder do not end the run: the snapshot does.
        PressCase{"site",
                  false,
                  {{"SAPPHEL_LAUNCHER_SNAPSHOT", "<tmp>/site.ppm"}},
                  "open url: https://projectbrimwater.example/\nlauncher snapshot: <tmp>/site.ppm (1180x780)\n",
                  0},
        PressCase{"folder",
                  true,
                  {{"SAPPHEL_LAUNCHER_SNAPSHOT", "<tmp>/folder.ppm"}},
                  "update check: offline, not asked\nopen folder: <inst>\nlauncher snapshot: <tmp>/folder.ppm "
                  "(1180x780)\n",
                  0},
        // The Game Folder card is not on a download's home screen.
        PressCase{"folder",
                  false,
                  {{"SAPPHEL_LAUNCHER_SNAPSHOT", "<tmp>/none.ppm"}},
                  "launcher snapshot: <tmp>/none.ppm (1180x780)\n",
                  0}),
    [](const auto& p) {
        return std::string(p.param.press) + (p.param.inInstallation ? "InAnInstallation" : "InADownload") +
               std::to_string(p.index);
    });

TEST_F(Hub, InstallFindsTheCopyAndInstallsThroughTheWindow) {
    const fs::path dl = download();
    const fs::path copy = tmp / "roots/Downloads/Zibbet 2 (USA).iso";
    writeFile(copy, gameDiscBuilder().minSize(kMinimumCopyBytes).image());
    const fs::path inst = tmp / "games/Project Brimwater 2";
    auto r = run(dl, {{"SAPPHEL_LAUNCHER_TEST_PRESS", "install"},
                      {"SAPPHEL_LAUNCHER_TEST_DISC_ROOTS", (tmp / "roots/Downloads").string()},
                      {"SAPPHEL_LAUNCHER_TEST_INSTALL_DIR", inst.string()},
                      {"SAPPHEL_LAUNCHER_TEST_ANSWER", "0"}});
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    auto has = [&](const std::string& line) { return r.out.find(line) != std::string::npos; };
    EXPECT_TRUE(has("disc search: KRWE5Q found in Downloads (")) << r.out;
    EXPECT_TRUE(has("install card: " + copy.string() + " -> " + inst.string() + "\n")) << r.out;
    // No reference digest is known: the copy is not compared, so nobody is
    // asked about a difference.
    EXPECT_TRUE(has("Your copy is not compared with a known copy: ")) << r.out;
    EXPECT_FALSE(has("ask: This copy isn't the one we know | ")) << r.out;
    EXPECT_TRUE(has("ask: Installation complete | Project Brimwater 2 is installed in:\n" + inst.string())) << r.out;
    EXPECT_TRUE(
        r.out.ends_with(" -> Open the launcher\ninstall: done; would open " + inst.string() + "/ProjectBrimwater2\n"))
        << r.out;
    EXPECT_TRUE(fs::is_regular_file(inst / "assets/.zibbet2-assets"));
    EXPECT_TRUE(fs::is_regular_file(inst / "zibbet2_pc"));
}

namespace {

// An installation's hub asking a server on the loopback address for the
// release description.
class HubRelease : public Hub {
protected:
    ChildResult runWith(const std::string& latest, const std::string& snapshot, const std::string& screen = "") {
        if (!latest.empty()) tmp.write("site/latest.json", latest);
        fs::create_directories(tmp / "site");
        LocalServer server(tmp / "site");
        EXPECT_TRUE(server.started());
        fs::create_directories(kSnapshots);
        std::map<std::string, std::string> env = {{"SAPPHEL_LAUNCHER_TEST_UPDATE_URL", server.url("latest.json")},
                                                  {"SAPPHEL_LAUNCHER_SNAPSHOT", snapshot}};
        if (!screen.empty()) env["SAPPHEL_LAUNCHER_SNAPSHOT_SCREEN"] = screen;
        return run(installation(), env);
    }
    static std::string release(const std::string& version) {
        return "{\"version\": \"" + version +
               "\", \"date\": \"2026-05-01\", \"url\": \"https://projectbrimwater.example/brimwater2/\", \"notes\": "
               "[\"Faster loading\", \"New wrist watch\"]}";
    }
};

// Pixels that are amber in `a` and not in `b`, below the banner.
int newlyAmber(const Picture& a, const Picture& b) {
    int n = 0;
    for (int y = 80; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) n += amberLike(a, x, y) && !amberLike(b, x, y);
    return n;
}

} // namespace

TEST_F(HubRelease, ANewerReleaseShowsItsBannerAndAnAmberUpdateCard) {
    const fs::path newer = kSnapshots / "hub-release-newer.ppm", newest = kSnapshots / "hub-release-newest.ppm";
    auto r = runWith(release("0.2.0"), newer.string());
    ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_EQ(r.out,
              "update check: Project Brimwater 2 0.2.0 is out\nlauncher snapshot: " + newer.string() + " (1180x780)\n");
    r = runWith(release("0.1.0"), newest.string());
    ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_EQ(r.out,
              "update check: Project Brimwater 2 0.1.0 is the newest (this launcher is up to date)\n"
              "launcher snapshot: " +
                  newest.string() + " (1180x780)\n");
    Picture a, b;
    ASSERT_TRUE(readPpm(newer, a));
    ASSERT_TRUE(readPpm(newest, b));
    // The banner's violet box at the top right, only with a newer release.
    EXPECT_TRUE(a.near(1180 - 24, 38, {74, 68, 168}, 12));
    EXPECT_FALSE(b.near(1180 - 24, 38, {74, 68, 168}, 12));
    // "Update to 0.2.0" is drawn as a primary (amber) card.
    EXPECT_GT(newlyAmber(a, b), 2000);
}

TEST_F(HubRelease, WhatsNewShowsTheNotes) {
    const fs::path file = kSnapshots / "hub-release-whatsnew.ppm";
    auto r = runWith(release("0.2.0"), file.string(), "whatsnew");
    ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_TRUE(r.out.starts_with("update check: Project Brimwater 2 0.2.0 is out\n")) << r.out;
    Picture p;
    ASSERT_TRUE(readPpm(file, p));
    EXPECT_TRUE(p.near(1180 / 2, 780 - 55 - 100, {30, 27, 78}, 10)); // the panel's body
}

TEST_F(HubRelease, NoAnswerSaysWhy) {
    auto r = runWith("", (tmp / "none.ppm").string()); // the server has no latest.json
    ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
    // curl's own sentence is in the launcher's line, and not on the terminal beside it.
    EXPECT_TRUE(r.out.starts_with("update check: no answer (curl exit 22: The requested URL returned error: 404)\n"))
        << r.out;
    EXPECT_EQ(r.err.find("curl:"), std::string::npos) << r.err;
    r = runWith("{\"version\": \"0.2.0\"}", (tmp / "none.ppm").string());
    EXPECT_TRUE(
        r.out.starts_with("update check: no answer (the download page is not on https://projectbrimwater.example/)\n"))
        << r.out;
}
