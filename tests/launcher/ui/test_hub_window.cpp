// The hub window in this process, on SDL's offscreen driver (a real GL
// context, nothing on any screen): its scale, the mouse it feeds Dear ImGui,
// its questions with their test answers, the set-up's way back through the
// home screen, the background tasks' rules, and the home screen with a newer
// release (drawn into a snapshot).
#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui.h>

#include "launcher/install/install_folder.h"
#include "launcher/platform/platform.h"
#include "launcher/ui/hub_impl.h"
#include "launcher/ui/window_scale.h"
#include "tests/launcher/launcher_env.h"
#include "tests/support/ppm.h"

namespace zibbet::launcher {
// Opens real hub windows in child processes and checks what they do by their inner state, their
// printed lines and their snapshots. This struct reaches a window's implementation; the helpers
// below fill the child's environment, describe a download and queue SDL events. A window test
// opens its HubWindow first, then steps frames, asks questions or runs the set-up, and hands its
// verdict to the parent as the exit code. The parent also compares the printed text where the
// wording counts. The rules for scales, notes and the banner are plain functions and need no
// window.
struct HubWindowTestAccess {
    static HubWindow::Impl& impl(HubWindow& w) { return *w.impl_; }
};
} // namespace zibbet::launcher

using namespace zibbet::launcher;
using namespace zbtest;
namespace fs = std::filesystem;

namespace {

// A gtest assertion that fails in the child is not seen by the parent, so a failed check prints
// its place and ends the child's function with 1. It can stand only in a function or lambda that
// returns int. The flush brings the line out before the child ends.
#define CHILD_CHECK(cond)                                            \
    do {                                                             \
        if (!(cond)) {                                               \
            std::printf("failed at line %d: %s\n", __LINE__, #cond); \
            std::fflush(stdout);                                     \
            return 1;                                                \
        }                                                            \
    } while (0)

// Runs `fn` in a child whose hub window is hidden on the offscreen driver.
ChildResult inHubChild(std::map<std::string, std::string> env, const std::function<int()>& fn) {
    // emplace keeps a value the test has put in already, so these are defaults. An empty
    // SAPPHEL_LAUNCHER_UI_SCALE counts as put in too: it stays empty and leaves the window without
    // a fixed scale, while "1.5" stays 1.5.
    env.emplace("SDL_VIDEODRIVER", "offscreen");
    env.emplace("ZIBBET_TEST_HIDDEN", "1");
    env.emplace("SAPPHEL_LAUNCHER_UI_SCALE", "1");
    return runLauncherChild(env, fn);
}

HubWindow::Impl& implOf(HubWindow& w) { return HubWindowTestAccess::impl(w); }

// The start of a window opened from a download. Tests that need an installation or a release check
// fill in their own HubStartInfo with isDownload false.
HubStartInfo download() {
    HubStartInfo info;
    info.isDownload = true;
    info.launcherExeName = "ProjectBrimwater2";
    return info;
}

// SDL_PushEvent wants a pointer it may write through, hence the copy. SDL copies the event into
// its queue, so the local may go at once; the window sees the event when it next reads the queue,
// normally in the next frame.
void push(const SDL_Event& e) {
    SDL_Event copy = e;
    SDL_PushEvent(&copy);
}

} // namespace

// The layout is 1180 x 780 units. On 1366x768 the usable height is 720 and 40 of it stays free, so
// 680 / 780 = 0.87 wins over the display's 100 %. With the factor 0.2 the display would ask for
// 0.5, but 1080 / 1440 gives 0.75.
TEST(HubScale, TheDisplayRule) {
    const struct {
        const char* display;
        float scale;
    } cases[] = {
        {"1920x1080", 1.0f},               // the layout fits at 100 %
        {"3840x2160@2", 2.0f},             // 200 %
        {"1366x768", (720.0f - 40) / 780}, // the usable height decides
        {"2560x1440@1", 1.0f},             // the height against 1440 gives 1
        {"1024x600", 0.75f},               // too small: still 0.75
        {"7680x4320@5", 4.0f},             // the factor is clamped to 4, and so is the scale
        {"1920x1080@0.2", 0.75f},          // a factor below 0.5 counts as 0.5; the height rule gives 0.75
    };
    for (const auto& c : cases) {
        auto d = parseTestDisplay(c.display);
        ASSERT_TRUE(d) << c.display;
        EXPECT_NEAR(fitScale(*d, 1180, 780), c.scale, 1e-4) << c.display;
    }
    // A test display needs both a width and a height above zero. One number alone, a zero or a
    // negative side gives no display instead of a made-up one.
    EXPECT_FALSE(parseTestDisplay("1920"));
    EXPECT_FALSE(parseTestDisplay("0x1080"));
    EXPECT_FALSE(parseTestDisplay("1920x-5"));
}

// Both ends of the range, 0.5 and 4, are taken. A value outside it is refused, not moved to the
// nearest end, and so is text that is no number. Each value gets a child of its own because the
// setting comes from the environment.
TEST(HubScale, AFixedScaleIsTakenOnlyWithinItsRange) {
    const struct {
        const char* value;
        float scale; // 0: not taken
    } cases[] = {{"0.4", 0}, {"5", 0}, {"0.5", 0.5f}, {"4", 4.0f}, {"1.5", 1.5f}, {"", 0}, {"two", 0}};
    for (const auto& c : cases) {
        auto r = runLauncherChild({{"SAPPHEL_LAUNCHER_UI_SCALE", c.value}}, [] {
            auto s = fixedUiScale();
            // "Not taken" is printed as 0.00, which can't be mistaken for a scale that was taken,
            // since the smallest of those is 0.50.
            std::printf("%.2f", s ? double(*s) : 0.0);
            return 0;
        });
        char expected[16];
        std::snprintf(expected, sizeof expected, "%.2f", double(c.scale));
        EXPECT_EQ(r.out, expected) << c.value;
    }
}

TEST(HubWindow, OpeningAtTheTestDisplaysScale) {
    // The empty scale overrides the 1 that inHubChild would set, so the window has to work its
    // scale out from the test display; scaleFixed below confirms that.
    auto r = inHubChild({{"SAPPHEL_LAUNCHER_UI_SCALE", ""}, {"SAPPHEL_LAUNCHER_TEST_DISPLAY", "1366x768"}}, [] {
        HubWindow w;
        std::string error;
        CHILD_CHECK(w.open(download(), error));
        auto& d = implOf(w);
        CHILD_CHECK(!d.scaleFixed);
        int width = 0, height = 0;
        SDL_GetWindowSize(d.window, &width, &height);
        std::printf("window %dx%d\n", width, height);
        return 0;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    // The scale is 680 / 780 = 0.8718, printed as 0.87. The window takes the exact value: 1180 x
    // 0.8718 = 1028.7, rounded to 1029, and 780 x 0.8718 = 680.
    EXPECT_EQ(r.out, "launcher scale 0.87: display 1366x768 at 100%, usable 1366x720\nwindow 1029x680\n");
}

TEST(HubWindow, ATestRescaleOnTheThirdFrame) {
    auto r = inHubChild({{"SAPPHEL_LAUNCHER_TEST_RESCALE", "2"}}, [] {
        HubWindow w;
        std::string error;
        CHILD_CHECK(w.open(download(), error));
        auto& d = implOf(w);
        // Two frames are drawn at the old scale first, so that the change in the third meets fonts
        // and a banner already in use and has to make them again.
        d.frame();
        d.frame();
        CHILD_CHECK(d.uiScale == 1.0f);
        d.frame();
        CHILD_CHECK(d.uiScale == 2.0f && d.home->scale == 2.0f);
        int mw = 0, mh = 0;
        // The smallest window is 960 x 720 units, so it must grow with the scale: 1920 x 1440 at
        // 2. Left at the old size, it would let the window become too small for the enlarged
        // layout.
        SDL_GetWindowMinimumSize(d.window, &mw, &mh);
        std::printf("minimum %dx%d, banner %d wide\n", mw, mh, d.home->banner.width);
        d.frame(); // the fonts made again draw
        return 0;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    // At twice the scale the banner (1520 pixels wide) is no longer halved.
    EXPECT_EQ(r.out, "test rescale: 1.00 -> 2.00\nminimum 1920x1440, banner 1600 wide\n");
}

TEST(HubWindow, MouseEventsReachDearImGuiInUnits) {
    auto r = inHubChild({{"SAPPHEL_LAUNCHER_UI_SCALE", "1.5"}}, [] {
        HubWindow w;
        std::string error;
        CHILD_CHECK(w.open(download(), error));
        auto& d = implOf(w);
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        // The event carries the window's own id, as a real one from SDL would, so that it counts
        // as meant for this window.
        e.motion.windowID = SDL_GetWindowID(d.window);
        e.motion.x = 300;
        e.motion.y = 150;
        push(e);
        d.frame();
        ImVec2 p = ImGui::GetIO().MousePos;
        // SDL reports window pixels, the layout counts in units: at the scale 1.5 the point 300,
        // 150 becomes 200, 100. Without the division, clicks would land beside what is drawn under
        // the pointer.
        CHILD_CHECK(p.x == 200 && p.y == 100);
        // A press and its release within one frame still reach it as a press.
        SDL_Event b{};
        b.type = SDL_MOUSEBUTTONDOWN;
        b.button.windowID = e.motion.windowID;
        b.button.button = SDL_BUTTON_LEFT;
        b.button.state = SDL_PRESSED;
        b.button.x = 300;
        b.button.y = 150;
        push(b);
        b.type = SDL_MOUSEBUTTONUP;
        b.button.state = SDL_RELEASED;
        push(b);
        d.frame();
        CHILD_CHECK(ImGui::GetIO().MouseDown[0]);
        // Dear ImGui spreads a press and a release of one button that arrive together over two
        // frames. The button is therefore still down after the first frame, and the release shows
        // only after this one.
        d.frame();
        CHILD_CHECK(!ImGui::GetIO().MouseDown[0]);
        return 0;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
}

TEST(HubWindow, ADisplayChangeRescalesUnlessTheScaleIsFixed) {
    // Queues the event SDL sends when a window moves to another display, then draws the one frame
    // in which the hub handles it. The window must be open, as its id is needed.
    auto displayChange = [](HubWindow::Impl& d) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(d.window);
        e.window.event = SDL_WINDOWEVENT_DISPLAY_CHANGED;
        e.window.data1 = 0;
        push(e);
        d.frame();
    };
    auto r = inHubChild({{"SAPPHEL_LAUNCHER_TEST_DISPLAY", "3840x2160@2"}}, [&] {
        HubWindow w;
        std::string error;
        CHILD_CHECK(w.open(download(), error));
        auto& d = implOf(w);
        // inHubChild fixes the scale at 1, so the 200 % of the test display must count neither at
        // opening nor after the display change.
        CHILD_CHECK(d.scaleFixed && d.uiScale == 1.0f);
        displayChange(d);
        CHILD_CHECK(d.uiScale == 1.0f);
        return 0;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    r = inHubChild({{"SAPPHEL_LAUNCHER_UI_SCALE", ""}, {"SAPPHEL_LAUNCHER_TEST_DISPLAY", "1920x1080"}}, [&] {
        HubWindow w;
        std::string error;
        CHILD_CHECK(w.open(download(), error));
        auto& d = implOf(w);
        CHILD_CHECK(d.uiScale == 1.0f);
        // On a 200 % display the window (1180 x 780) keeps its size: the
        // scale grows only as far as the minimum size allows.
        setenv("SAPPHEL_LAUNCHER_TEST_DISPLAY", "3840x2160@2", 1);
        displayChange(d);
        // The window stays 780 pixels high and must hold at least 720 units, which allows 780 /
        // 720 = 1.083. The width would allow more, 1180 / 960 = 1.229, so the height decides, and
        // the 2 the display asks for is not reached.
        CHILD_CHECK(std::fabs(d.uiScale - 780.0f / 720.0f) < 1e-4f);
        return 0;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
}

TEST(HubWindow, TestAnswersAndTestBoxes) {
    // Answers are separated by commas and used up one per question. Box groups are separated by
    // semicolons, and a group is used up only by a question that has boxes: questions two and
    // three have none, so the second group, "0", is still there for question four.
    auto r = inHubChild({{"SAPPHEL_LAUNCHER_TEST_ANSWER", "0,,2"}, {"SAPPHEL_LAUNCHER_TEST_BOXES", "1,0;0"}}, [] {
        HubWindow w;
        std::string error;
        CHILD_CHECK(w.open(download(), error));
        std::vector<ShortcutChoice> boxes = {{"Add a desktop shortcut", false, 1}, {"Add to the Start menu", true, 2}};
        CHILD_CHECK(w.ask("One", "first", "Yes", "No", false, &boxes, "") == 0);
        // The group "1,0" turns both boxes round: the first started unticked and the second
        // ticked. ask writes the result into the caller's list, which is why the fourth question
        // starts from these values.
        CHILD_CHECK(boxes[0].ticked && !boxes[1].ticked);
        // The second answer is empty and takes the first button.
        CHILD_CHECK(w.ask("Two", "second", "Yes", "No", false) == 0);
        CHILD_CHECK(w.ask("Three", "third", "Yes", "No", false, nullptr, "Elsewhere") == 2);
        // The three answers are used up by now, and a question without one takes the second
        // button.
        CHILD_CHECK(w.ask("Four", "fourth", "Yes", "No", false, &boxes, "") == 1);
        CHILD_CHECK(!boxes[0].ticked && !boxes[1].ticked); // a short group leaves the rest
        return 0;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_EQ(r.out,
              "ask: One | first [x] Add a desktop shortcut [ ] Add to the Start menu -> Yes\n"
              "ask: Two | second -> Yes\n"
              "ask: Three | third (link: Elsewhere) -> Elsewhere\n"
              "ask: Four | fourth [ ] Add a desktop shortcut [ ] Add to the Start menu -> No\n");

    // Without a link, a 2 takes the second button.
    r = inHubChild({{"SAPPHEL_LAUNCHER_TEST_ANSWER", "2"}}, [] {
        HubWindow w;
        std::string error;
        CHILD_CHECK(w.open(download(), error));
        CHILD_CHECK(w.ask("Choose", "text", "Yes", "No", true) == 1);
        return 0;
    });
    // A failed check in the child prints a line of its own, so comparing the whole output finds
    // that as well as a wrong answer.
    EXPECT_EQ(r.out, "ask: Choose | text -> No\n");
}

TEST(HubWindow, CloseAfterAFailureLeadsThroughTheHomeScreenBackToTheEarlierChoices) {
    auto r = inHubChild({{"SAPPHEL_LAUNCHER_TEST_ANSWER", "1"}}, [] {
        HubWindow w;
        std::string error;
        CHILD_CHECK(w.open(download(), error));
        auto& d = implOf(w);
        // Puts in by hand what an earlier round on the card would have left: a chosen copy, a
        // chosen folder and a search whose result has been used. These are the choices that must
        // come through the failure.
        d.copyPath = "/discs/Zibbet 2.iso";
        d.folderChoice = "/games/Project Brimwater 2";
        d.searchConsumed = true;
        // The test answer 1 picks Close, the second button. That returns true, meaning go on with
        // the set-up, and sets backToHub so that the next runSetup begins at the home screen.
        CHILD_CHECK(w.showFailureWithRetry("It broke."));
        CHILD_CHECK(d.backToHub);
        // The test press of Install is on the home screen, which comes first.
        d.home->pressInstall = true;
        d.testInstallPress = true;
        std::string copy, folder;
        // Stands in for both pickers. If runSetup called one of them, "/picked" would turn up in
        // copy or folder and the comparison below would fail.
        auto never = [] { return std::string("/picked"); };
        CHILD_CHECK(w.runSetup(never, never, copy, folder));
        CHILD_CHECK(!d.home->pressInstall && !d.backToHub);
        CHILD_CHECK(copy == "/discs/Zibbet 2.iso" && folder == "/games/Project Brimwater 2");
        // The progress overlay is up before runSetup returns, so the window already shows the work
        // when the caller begins its first step.
        CHILD_CHECK(d.overlay == HubOverlay::Progress && d.progressPhase == "Preparing" && d.progressPercent == 101);

        // Closing the window while a step shows progress is ignored.
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        push(quit);
        // showProgress reads the queue, so it meets the quit pushed just before. It has to drop it
        // without setting closeRequested, or the close would take effect later, once the step is
        // over. The second quit is pushed for runHub, which returns None.
        w.showProgress(42, "user/x.szs", "Extracting");
        CHILD_CHECK(!d.closeRequested);
        // Elsewhere a close ends the loops.
        push(quit);
        CHILD_CHECK(w.runHub() == HubAction::None);
        return 0;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_EQ(r.out,
              "ask: Installation did not finish | It broke. -> Close\n"
              "install card: /discs/Zibbet 2.iso -> /games/Project Brimwater 2\n");
}

TEST(HubWindow, TheInstallCardTakesTheSearchsCopyAndChecksTheFolderAgain) {
    TempDir tmp;
    tmp.write("blocker", "a file where the folder would be");
    // The file is 16 MiB long, but only the six bytes of the game id at its start are written, so
    // it takes hardly any space on disk. The search recognises the disc by that id.
    writeSparseFile(tmp / "roots/Downloads/Zibbet 2 (USA).iso", 16 * 1024 * 1024,
                    {{0, {'K', 'R', 'W', 'E', '5', 'Q'}}});
    // Both settings point into the temporary folder, so the result depends neither on the disc
    // images nor on the default install folder of the machine that runs the test.
    auto r = inHubChild({{"SAPPHEL_LAUNCHER_TEST_DISC_ROOTS", (tmp / "roots/Downloads").string()},
                         {"SAPPHEL_LAUNCHER_TEST_INSTALL_DIR", (tmp / "default").string()}},
                        [&] {
                            HubWindow w;
                            std::string error;
                            CHILD_CHECK(w.open(download(), error));
                            auto& d = implOf(w);
                            // An empty string is what a picker gives back when nothing was picked.
                            // The copy and the folder must therefore come from the search and from
                            // the default.
                            auto nothing = [] { return std::string(); };
                            std::string copy, folder;
                            // The card waits for the search, then Install takes its copy.
                            d.testInstallPress = true;
                            CHILD_CHECK(w.runSetup(nothing, nothing, copy, folder));
                            CHILD_CHECK(copy == (tmp / "roots/Downloads/Zibbet 2 (USA).iso").string());
                            CHILD_CHECK(folder == (tmp / "default").string());
                            CHILD_CHECK(d.foundIn == "Downloads");
                            // A second search never starts.
                            auto first = d.discSearch;
                            d.startDiscSearch();
                            // The same search object is still in place: a second call neither
                            // restarts the search nor throws its result away.
                            CHILD_CHECK(d.discSearch == first);

                            // A folder that became unusable is refused at Install,
                            // and the card stays (until the test click's close).
                            d.folderChoice = (tmp / "blocker").string();
                            d.testInstallPress = true;
                            // The refused card would wait for another press for good. A test click
                            // in the corner, with the frame count back at zero, lets the window
                            // close in the end, and runSetup then returns false.
                            d.testClick[0] = d.testClick[1] = 0;
                            d.frameCount = 0;
                            CHILD_CHECK(!w.runSetup(nothing, nothing, copy, folder));
                            CHILD_CHECK(d.cardError == "That is a file, not a folder. Choose a folder to install to.");
                            // The refused folder remains the card's choice, beside the error that
                            // speaks of it; it isn't quietly swapped for the default.
                            CHILD_CHECK(d.folderChoice == (tmp / "blocker").string());
                            return 0;
                        });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_NE(r.out.find("disc search: KRWE5Q found in Downloads ("), std::string::npos) << r.out;
}

// The user's setting comes first: with the check off the answer is TurnedOff, even when a test
// setting would also stop it. SAPPHEL_OFFLINE holds the check back unless its value begins with 0,
// so "0x" still starts it, and an address other than the default is asked even then.
TEST(HubTasks, WhenTheReleaseCheckAsks) {
    const struct {
        std::map<std::string, std::string> env;
        bool updateCheck, defaultAddress;
        ReleaseCheckStart start;
    } cases[] = {
        {{}, false, false, ReleaseCheckStart::TurnedOff},
        {{}, true, true, ReleaseCheckStart::Start},
        {{{"SAPPHEL_OFFLINE", "1"}}, true, true, ReleaseCheckStart::NotAsked},
        {{{"SAPPHEL_OFFLINE", "yes"}}, true, true, ReleaseCheckStart::NotAsked},
        {{{"SAPPHEL_OFFLINE", "0"}}, true, true, ReleaseCheckStart::Start},
        {{{"SAPPHEL_OFFLINE", "0x"}}, true, true, ReleaseCheckStart::Start},
        {{{"SAPPHEL_OFFLINE", "1"}}, true, false, ReleaseCheckStart::Start}, // a test address is asked
        {{{"ZIBBET_TEST_HIDDEN", "0"}}, true, true, ReleaseCheckStart::Start},
        {{{"ZIBBET_TEST_HIDDEN", "1"}}, true, true, ReleaseCheckStart::NotAsked},
        {{{"SAPPHEL_LAUNCHER_SNAPSHOT", "/x.ppm"}}, true, true, ReleaseCheckStart::NotAsked},
        {{{"SAPPHEL_LAUNCHER_TEST_PRESS", "play"}}, true, true, ReleaseCheckStart::NotAsked},
        {{{"SAPPHEL_LAUNCHER_TEST_CLICK", "1,1"}}, true, true, ReleaseCheckStart::NotAsked},
        {{{"SAPPHEL_LAUNCHER_TEST_CLICK", "1,1"}}, false, false, ReleaseCheckStart::TurnedOff},
    };
    for (const auto& c : cases) {
        // The decision travels back as the exit code, so the values of ReleaseCheckStart have to
        // fit into one. The child is needed because the function reads the environment.
        auto r = runLauncherChild(c.env, [&] { return int(releaseCheckDecision(c.updateCheck, c.defaultAddress)); });
        EXPECT_TRUE(r.exited_with(int(c.start)))
            << (c.env.empty() ? "-" : c.env.begin()->first + "=" + c.env.begin()->second);
    }
}

TEST(HubTasks, NoCheckNoWaitAndNoSearchInASnapshotWithoutTestRoots) {
    TempDir tmp;
    auto r = inHubChild({{"SAPPHEL_LAUNCHER_SNAPSHOT", (tmp / "x.ppm").string()}}, [] {
        HubWindow w;
        std::string error;
        CHILD_CHECK(w.open(download(), error));
        ReleaseInfo info;
        Uint32 t0 = SDL_GetTicks();
        CHILD_CHECK(!w.waitForReleaseInfo(info, 6.0f));
        // No check is running, so the call must return at once and not sit out its six seconds.
        // One second leaves room for a slow machine and is still far from six.
        CHILD_CHECK(SDL_GetTicks() - t0 < 1000);
        auto& d = implOf(w);
        d.startDiscSearch();
        CHILD_CHECK(!d.discSearch);
        // The search was held back above by the snapshot. Giving test roots removes that reason,
        // so the chosen copy is the one left that can stop it. Without the setenv the second check
        // would pass for the first reason again.
        d.copyPath = "/chosen.iso";
        setenv("SAPPHEL_LAUNCHER_TEST_DISC_ROOTS", "/nowhere", 1);
        d.startDiscSearch(); // a copy is chosen already
        CHILD_CHECK(!d.discSearch);
        return 0;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_EQ(r.out, ""); // a download asks nothing about releases
}

TEST(HubScreens, ANewerReleaseShowsItsBannerAmberUpdateCardAndWhatsNew) {
    TempDir tmp;
    const fs::path home = fs::path(ZB_TEST_SNAPSHOT_DIR) / "hub-newer-release.ppm";
    const fs::path whatsNew = fs::path(ZB_TEST_SNAPSHOT_DIR) / "hub-whatsnew.ppm";
    // The hub writes its snapshot into a folder that must be there; no other
    // test of this program is to have made it first.
    fs::create_directories(ZB_TEST_SNAPSHOT_DIR);
    // Draws one screen into one snapshot. The process ends once the snapshot is written, so the
    // home screen and the panel with the notes each need a child of their own.
    auto inject = [&](const fs::path& snapshot, bool openWhatsNew) {
        return inHubChild({{"SAPPHEL_LAUNCHER_SNAPSHOT", snapshot.string()}}, [&] {
            HubStartInfo info;
            info.isDownload = false;
            info.installed = true;
            info.installFolder = tmp.path().string();
            HubWindow w;
            std::string error;
            CHILD_CHECK(w.open(info, error));
            auto& d = implOf(w);
            // A finished check filled in by hand: done and answered make it look like one that has
            // come back, and newer brings up the banner. Nothing is asked over the network, as a
            // snapshot keeps the hub's own check from starting.
            auto check = std::make_shared<ReleaseCheck>();
            check->info.version = "0.2.0";
            check->info.date = "2026-05-01";
            check->info.notes = "- **Faster** loading\n* See [the guide](https://x.example/g)\n";
            check->newer = true;
            check->answered = true;
            check->done = true;
            d.home->releaseCheck = check;
            d.home->testWhatsNew = openWhatsNew;
            for (;;) d.frame(); // until the snapshot ends the process
        });
    };
    auto r = inject(home, false);
    ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
    Picture p;
    ASSERT_TRUE(readPpm(home, p));
    // The points below are given in pixels at the scale 1, where the window is 1180 wide. At
    // another width they would hit other parts of the picture, so the test stops here.
    ASSERT_EQ(p.width, 1180);
    // The banner's box at the top right is violet with an amber border.
    EXPECT_TRUE(p.near(1180 - 18 - 6, 38, {74, 68, 168}, 12)) << p.at(1180 - 24, 38)[0];
    r = inject(whatsNew, true);
    ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
    ASSERT_TRUE(readPpm(whatsNew, p));
    // The panel's body, between its border and the notes.
    EXPECT_TRUE(p.near(1180 / 2, 780 - 55 - 100, {30, 27, 78}, 10));
}

TEST(HubScreens, NotesLoseTheirMarks) {
    auto lines = noteLines(
        "- **Faster** loading\r\n   \n* See [the guide](https://x.example/g) and `code`\n[not a link]\n"
        "  plain [half](open\n");
    // Five lines go in and four come out, because the one that holds only spaces is dropped. Both
    // bullet signs count, the carriage return goes, and brackets that don't form a whole link stay
    // as text.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[0].bullet);
    EXPECT_EQ(lines[0].text, "Faster loading");
    EXPECT_TRUE(lines[1].bullet);
    EXPECT_EQ(lines[1].text, "See the guide and code");
    EXPECT_FALSE(lines[2].bullet);
    EXPECT_EQ(lines[2].text, "[not a link]");
    EXPECT_EQ(lines[3].text, "plain [half](open");
}

TEST(HubScreens, TheBannerIsHalvedToAtMostTwiceItsWidth) {
    std::vector<unsigned char> rgba(size_t(8) * 4 * 4, 0);
    // One 2 x 2 block: 1, 2, 3, 5 in red, so its mean rounds to 3.
    rgba[0] = 1;
    rgba[4] = 2;
    // A pixel takes four bytes and a row eight pixels, so byte 32 is the red of the first pixel in
    // the second row. The block's mean is 11 / 4 = 2.75, rounded to 3; cutting it off would give
    // 2.
    rgba[8 * 4] = 3;
    rgba[8 * 4 + 4] = 5;
    int w = 8, h = 4;
    // Twice the width of 3 is 6. The 8 pixels are more than that and are halved once, to 4, where
    // it stops.
    reduceBanner(rgba, w, h, 3);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(rgba[0], 3);
    // 1600 x 404 for a 760-pixel banner: once, to 800 x 202; for 836: not at all.
    std::vector<unsigned char> big(size_t(1600) * 404 * 4, 7);
    w = 1600, h = 404;
    // The limit is 2 x 836 = 1672, and 1600 is within it. For 760 the limit is 1520, so the next
    // call halves the picture once.
    reduceBanner(big, w, h, 836);
    EXPECT_EQ(w, 1600);
    reduceBanner(big, w, h, 760);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 202);
    EXPECT_EQ(big.size(), size_t(800) * 202 * 4);
    // A picture only two rows high is left alone.
    std::vector<unsigned char> flat(size_t(16) * 2 * 4, 0);
    w = 16, h = 2;
    // The limit here is 2 pixels, so the width of 16 alone would ask for several halvings. The
    // height of 2 stops them.
    reduceBanner(flat, w, h, 1);
    EXPECT_EQ(w, 16);
}

// The update flow waits six seconds; the wait given is what counts.
TEST(HubTasks, WaitingForARunningCheckGivesUpAtItsTimeLimit) {
    TempDir tmp;
    // A curl that answers nothing for longer than the wait.
    writeScript(tmp, "system/curl", "exec >/dev/null 2>&1\nsleep 10\n");
    auto r = inHubChild({{"SAPPHEL_LAUNCHER_TEST_UPDATE_URL", "http://127.0.0.1:9/latest.json"},
                         {"SAPPHEL_LAUNCHER_TEST_DATA_DIR", (tmp / "data").string()}},
                        [&] {
                            // Makes the launcher find the script above in place of the system's
                            // curl. It has to come before the window opens, so that a check
                            // started from there already uses it.
                            setSystemFolder(tmp / "system");
                            HubStartInfo info;
                            info.isDownload = false;
                            info.installed = true;
                            info.installFolder = tmp.path().string();
                            HubWindow w;
                            std::string error;
                            CHILD_CHECK(w.open(info, error));
                            ReleaseInfo release;
                            Uint32 t0 = SDL_GetTicks();
                            CHILD_CHECK(!w.waitForReleaseInfo(release, 0.3f));
                            Uint32 waited = SDL_GetTicks() - t0;
                            std::printf("waited %u ms\n", unsigned(waited));
                            // The lower limit is a little under the 300 ms asked for, as the clock
                            // counts whole milliseconds. The upper one is generous to a slow
                            // machine, yet far below the script's ten seconds, so a wait for curl
                            // itself would fail.
                            CHILD_CHECK(waited >= 290 && waited < 2300);
                            CHILD_CHECK(release.version.empty());
                            return 0;
                        });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
}

// A folder of the user's own files puts the game into a folder of its own
// inside it: at Install the card says so and asks. "Install there" goes on;
// "Choose another" goes back to the card with the default folder.
TEST(HubWindow, AFolderWithOtherFilesIsSaidSoAndAskedAtInstall) {
    TempDir tmp;
    tmp.write("mine/letter.txt", "the user's own file");
    const std::string notice = (tmp / "mine").string() +
                               " holds other files, so the game goes into a folder of its own inside it: " +
                               (tmp / "mine/Project Brimwater 2").string() + ". The other files stay as they are.";
    for (const char* answer : {"0", "1"}) {
        auto r = inHubChild({{"SAPPHEL_LAUNCHER_TEST_ANSWER", answer},
                             {"SAPPHEL_LAUNCHER_TEST_INSTALL_DIR", (tmp / "default").string()}},
                            [&] {
                                HubWindow w;
                                std::string error;
                                CHILD_CHECK(w.open(download(), error));
                                auto& d = implOf(w);
                                d.copyPath = "/discs/Zibbet 2.iso";
                                d.searchConsumed = true;
                                // What a browse to the folder leaves.
                                fs::path target;
                                std::string refusal;
                                // The folder holds a file, so the check accepts it but names a
                                // folder inside it as the target. The card is given that target,
                                // not the folder the user picked.
                                CHILD_CHECK(checkInstallFolder(tmp / "mine", target, refusal));
                                d.folderChoice = toUtf8(target);
                                d.folderNotice = subfolderNotice(tmp / "mine", target);
                                d.testInstallPress = true;
                                if (answer[0] == '1') { // the card's second round ends with the test click's close
                                    d.testClick[0] = d.testClick[1] = 0;
                                    d.frameCount = 0;
                                }
                                std::string copy, folder;
                                auto nothing = [] { return std::string(); };
                                const bool go = w.runSetup(nothing, nothing, copy, folder);
                                // With "0" the set-up goes on with the folder inside the user's
                                // own. With "1" the card comes back with the default folder, and
                                // runSetup returns false because the window closes, not because of
                                // the answer.
                                if (answer[0] == '0') {
                                    CHILD_CHECK(go && folder == (tmp / "mine/Project Brimwater 2").string());
                                } else {
                                    CHILD_CHECK(!go && d.folderChoice == (tmp / "default").string());
                                }
                                return 0;
                            });
        EXPECT_TRUE(r.exited_with(0)) << answer << r.out << r.err;
        EXPECT_NE(r.out.find("ask: Install folder | " + notice + " -> " +
                             (answer[0] == '0' ? "Install there" : "Choose another")),
                  std::string::npos)
            << r.out;
    }
}
