// The fallback installer window, driven in this process on SDL's dummy video
// driver: events are pushed into its queue and its pixels are read back from
// the renderer (and kept as PPM files under the build folder).
#include <gtest/gtest.h>

#include <SDL.h>

#include "launcher/platform/desktop.h"
#include "launcher/platform/platform.h"
#include "launcher/ui/installer_window.h"
#include "launcher/ui/installer_window_impl.h"
#include "launcher/ui/pixel_font.h"
#include "tests/launcher/launcher_env.h"
#include "tests/support/ppm.h"

namespace zibbet::launcher {
struct InstallerWindowTestAccess {
    static InstallerWindow::Impl& impl(InstallerWindow& w) { return *w.impl_; }
};
} // namespace zibbet::launcher

using namespace zibbet::launcher;
using namespace zbtest;
namespace fs = std::filesystem;

namespace {

// A check inside the child process: says what failed and ends the child.
#define CHILD_CHECK(cond)                                            \
    do {                                                             \
        if (!(cond)) {                                               \
            std::printf("failed at line %d: %s\n", __LINE__, #cond); \
            std::fflush(stdout);                                     \
            return 1;                                                \
        }                                                            \
    } while (0)

// Runs `fn` in a child with the window on the dummy driver at scale 1 (so
// that logical and window coordinates agree).
ChildResult inWindowChild(std::map<std::string, std::string> env, const std::function<int()>& fn) {
    env.emplace("SDL_VIDEODRIVER", "dummy");
    env.emplace("SAPPHEL_LAUNCHER_UI_SCALE", "1");
    env.emplace("ZIBBET_TEST_HIDDEN", "1");
    return runLauncherChild(env, fn);
}

// The renderer's pixels as they are now.
Picture pixels(InstallerWindow& w) {
    SDL_Renderer* r = InstallerWindowTestAccess::impl(w).renderer;
    Picture p;
    SDL_GetRendererOutputSize(r, &p.width, &p.height);
    p.rgb.resize(size_t(p.width) * size_t(p.height) * 3);
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGB24, p.rgb.data(), p.width * 3);
    return p;
}

void keep(const Picture& p, const std::string& name) { writePpm(fs::path(ZB_TEST_SNAPSHOT_DIR) / name, p); }

// A released left button at (x, y), as the window's own queue would hold it.
void pushRelease(InstallerWindow& w, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(InstallerWindowTestAccess::impl(w).window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void pushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

// Whether the glyph is drawn at (x, y) at `scale` in `colour`, with
// `background` where its bits are clear (rows from the font's table).
bool glyphAt(const Picture& p, int x, int y, int scale, const GlyphRows& rows, std::array<int, 3> colour,
             std::array<int, 3> background) {
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx) {
                    bool set = rows[size_t(row)] & (0x10 >> col);
                    if (!p.near(x + col * scale + dx, y + row * scale + dy, set ? colour : background, 0)) return false;
                }
    return true;
}

constexpr std::array<int, 3> kHeader{24, 42, 75};
constexpr std::array<int, 3> kTitle{235, 244, 238};
constexpr std::array<int, 3> kFieldFill{238, 242, 246};
constexpr std::array<int, 3> kFieldText{28, 37, 49};
// The font table's question mark.
constexpr GlyphRows kQuestionMark{0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04};

} // namespace

TEST(FallbackWindow, ItsSizeFollowsTheDisplayUnlessTheScaleIsFixed) {
    const struct {
        const char* scale;   // SAPPHEL_LAUNCHER_UI_SCALE, or null
        const char* display; // SAPPHEL_LAUNCHER_TEST_DISPLAY
        int width, height;
        const char* line; // the scale line, or empty
    } cases[] = {
        {nullptr, "1920x1080@1.5", 1140, 645, "launcher scale 1.50: display 1920x1080 at 150%, usable 1920x1008\n"},
        {"5", "1920x1080@1.5", 1140, 645, "launcher scale 1.50: display 1920x1080 at 150%, usable 1920x1008\n"},
        {"0.4", "1920x1080", 760, 430, "launcher scale 1.00: display 1920x1080 at 100%, usable 1920x1032\n"},
        {"0.5", "1920x1080", 380, 215, ""},
        {"4", "1920x1080", 3040, 1720, ""},
        // Clamped to 0.75 and to 4.
        {nullptr, "1280x720@0.5", 570, 323, "launcher scale 0.75: display 1280x720 at 50%, usable 1280x696\n"},
        {nullptr, "600x400", 570, 323, "launcher scale 0.75: display 600x400 at 100%, usable 600x352\n"},
        {nullptr, "7680x4320@5", 3040, 1720, "launcher scale 4.00: display 7680x4320 at 400%, usable 7680x4128\n"},
    };
    for (const auto& c : cases) {
        std::map<std::string, std::string> env = {{"SAPPHEL_LAUNCHER_TEST_DISPLAY", c.display}};
        env["SAPPHEL_LAUNCHER_UI_SCALE"] = c.scale ? c.scale : "";
        auto r = inWindowChild(env, [&] {
            InstallerWindow w;
            std::string error;
            CHILD_CHECK(w.open(error));
            int width = 0, height = 0;
            SDL_GetWindowSize(InstallerWindowTestAccess::impl(w).window, &width, &height);
            std::printf("%dx%d\n", width, height);
            return 0;
        });
        ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
        EXPECT_EQ(r.out, std::string(c.line) + std::to_string(c.width) + "x" + std::to_string(c.height) + "\n")
            << (c.scale ? c.scale : "-") << " " << c.display;
    }
}

TEST(FallbackWindow, TheSetUpScreenAsDrawn) {
    auto r = inWindowChild({}, [] {
        InstallerWindow w;
        std::string error;
        CHILD_CHECK(w.open(error));
        Picture p = pixels(w);
        keep(p, "fallback-setup.ppm");
        CHILD_CHECK(p.width == 760 && p.height == 430);
        // The title's "P" at scale 3: its top row lights four columns.
        for (int x = 119; x <= 130; ++x)
            for (int y = 29; y <= 31; ++y) CHILD_CHECK(p.near(x, y, kTitle, 0));
        CHILD_CHECK(p.near(131, 29, kHeader, 0));
        CHILD_CHECK(glyphAt(p, 119, 29, 3, glyphRows('P'), kTitle, kHeader));
        CHILD_CHECK(p.near(0, 100, {10, 16, 31}, 0));   // background
        CHILD_CHECK(p.near(10, 79, {116, 185, 92}, 0)); // accent strip
        // Install is disabled until both paths are chosen.
        CHILD_CHECK(p.near(270, 305, {56, 65, 78}, 0));
        CHILD_CHECK(p.near(600, 130, {91, 161, 76}, 0)); // Browse
        return 0;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
}

TEST(FallbackWindow, TheSetUpTakesTheChoicesAndAsksForBoth) {
    TempDir tmp;
    tmp.write("busy/other.txt", "someone's file");
    auto r = inWindowChild({}, [&] {
        InstallerWindow w;
        std::string error;
        CHILD_CHECK(w.open(error));
        auto& d = InstallerWindowTestAccess::impl(w);
        const std::string longCopy = "/home/zib/Downloads/Zibbet 2 (USA) cop.iso"; // 42 bytes
        auto chooseCopy = [&] { return longCopy; };
        std::string folderAnswer = (tmp / "busy").string();
        auto chooseFolder = [&] { return folderAnswer; };
        std::string copy, folder;

        // Browse for the copy, then Install with only the copy: nothing starts.
        pushRelease(w, 600, 140);
        pushRelease(w, 300, 320);
        pushQuit();
        CHILD_CHECK(!w.runSetup(chooseCopy, chooseFolder, copy, folder));
        CHILD_CHECK(d.copyText == longCopy);
        CHILD_CHECK(d.statusLine == "Choose your copy and a folder first");
        CHILD_CHECK(copy.empty() && folder.empty());
        Picture p = pixels(w);
        keep(p, "fallback-copy-only.ppm");
        // The field shows "..." and the path's last 38 bytes.
        CHILD_CHECK(fitText(longCopy, 500, 2) == "..." + longCopy.substr(longCopy.size() - 38));
        CHILD_CHECK(glyphAt(p, 55 + 3 * 12, 139, 2, glyphRows(longCopy[longCopy.size() - 38]), kFieldText, kFieldFill));

        // A folder that holds other files gets the installation's subfolder;
        // then Install starts with both.
        pushRelease(w, 600, 230);
        pushRelease(w, 300, 320);
        CHILD_CHECK(w.runSetup(chooseCopy, chooseFolder, copy, folder));
        CHILD_CHECK(copy == longCopy);
        CHILD_CHECK(folder == (tmp / "busy/Project Brimwater 2").string());
        CHILD_CHECK(d.busy && d.statusLine == "Preparing...");
        return 0;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    // The window said so in a box before it took the subfolder (a hidden
    // run shows the box's text on the error stream and installs there).
    EXPECT_NE(r.err.find("Install folder: " + (tmp / "busy").string() +
                         " holds other files, so the game goes into a folder of its own inside it: " +
                         (tmp / "busy/Project Brimwater 2").string() + ". The other files stay as they are.\n"),
              std::string::npos)
        << r.err;
}

TEST(FallbackWindow, BytesOutsideTheFontDrawAsQuestionMarks) {
    auto r = inWindowChild({}, [] {
        InstallerWindow w;
        std::string error;
        CHILD_CHECK(w.open(error));
        std::string copy, folder;
        pushRelease(w, 600, 140);
        pushQuit();
        w.runSetup([] { return std::string("\xC3\xA9"); }, [] { return std::string(); }, copy, folder);
        Picture p = pixels(w);
        keep(p, "fallback-e-acute.ppm");
        // "é" is two bytes: two question marks, then the field's fill.
        CHILD_CHECK(glyphAt(p, 55, 139, 2, kQuestionMark, kFieldText, kFieldFill));
        CHILD_CHECK(glyphAt(p, 67, 139, 2, kQuestionMark, kFieldText, kFieldFill));
        CHILD_CHECK(glyphAt(p, 79, 139, 2, glyphRows(' '), kFieldText, kFieldFill));
        return 0;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
}

TEST(FallbackWindow, ProgressFailureAndCompletion) {
    auto r = inWindowChild({}, [] {
        InstallerWindow w;
        std::string error;
        CHILD_CHECK(w.open(error));
        auto& d = InstallerWindowTestAccess::impl(w);
        w.showProgress(42, "user/example/file.szs", "Extracting");
        CHILD_CHECK(d.statusLine == "Extracting (42%): user/example/file.szs");
        SDL_Delay(40);
        w.showProgress(42, "user/example/file.szs", "Extracting");
        Picture p = pixels(w);
        keep(p, "fallback-progress.ppm");
        CHILD_CHECK(p.near(45 + 280, 378, {116, 185, 92}, 0)); // 42% of 670 is 281 wide
        CHILD_CHECK(p.near(45 + 285, 378, {36, 50, 70}, 0));   // the track beyond
        w.showProgress(101, "", "Converting");
        CHILD_CHECK(d.statusLine == "Converting...");
        // A close during a step is dropped with the other events.
        pushQuit();
        w.showProgress(101, "", "Converting");
        CHILD_CHECK(SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) == 0);

        // No box can be shown here: that counts as "Close".
        CHILD_CHECK(!w.showFailureWithRetry("The copy could not be read."));
        CHILD_CHECK(!d.busy && d.statusLine == "Installation did not finish");
        w.statusText = "A status line.";
        w.showComplete("/games/Project Brimwater 2", true);
        CHILD_CHECK(d.statusLine == "Installation complete" && d.percent == 100);
        CHILD_CHECK(!w.makeShortcuts);
        return 0;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_NE(r.err.find("Project Brimwater 2 Installer: The copy could not be read.\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Installation complete: Project Brimwater 2 is installed in:\n/games/Project Brimwater 2\n\n"
                         "A status line.\n\nThe game plays on the monitor: the VR runtime library in this "
                         "download finds no SteamVR and no headset, so VR runs only in the emulated headset "
                         "(ZIBBET_VR=emulate).\nREADME.txt in that folder has the keys and pad buttons.\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("open ProjectBrimwater2 in that folder to play.\n\nThe launcher of that folder opens next: "
                         "press Play there when you're ready.\n"),
              std::string::npos)
        << r.err;
}

TEST(FallbackWindow, TheSystemsPickersAnswerTheBrowseButtons) {
    TempDir tmp;
    // A stand-in zenity: a folder for the folder picker, a copy otherwise.
    writeScript(tmp, "bin/zenity",
                "case \"$*\" in *--directory*) echo '" + (tmp / "games").string() +
                    "' ;; *) echo '/discs/Zibbet 2 (USA).iso' ;; esac\n");
    auto r = inWindowChild({{"PATH", (tmp / "bin").string()}, {"DISPLAY", ":99"}}, [&] {
        InstallerWindow w;
        std::string error;
        CHILD_CHECK(w.open(error));
        std::string copy, folder;
        pushRelease(w, 600, 140);
        pushRelease(w, 600, 230);
        pushRelease(w, 300, 320);
        CHILD_CHECK(w.runSetup([] { return toUtf8(pickDiscFile()); },
                               [] { return toUtf8(pickFolder("Choose the install folder")); }, copy, folder));
        CHILD_CHECK(copy == "/discs/Zibbet 2 (USA).iso");
        CHILD_CHECK(folder == (tmp / "games").string()); // missing, so it is the folder itself
        return 0;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
}

TEST(PixelFont, LookupAndFitting) {
    EXPECT_EQ(glyphRows('a'), (GlyphRows{0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F})); // its own glyph
    EXPECT_EQ(glyphRows('A'), (GlyphRows{0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}));
    EXPECT_EQ(glyphRows('#'), kQuestionMark);
    EXPECT_EQ(glyphRows('\xC3'), kQuestionMark);
    const struct {
        std::string text;
        int width, scale;
        std::string fitted;
    } cases[] = {
        {"short", 500, 2, "short"},     {std::string(41, 'x'), 500, 2, std::string(41, 'x')},
        {"abcdefghij", 30, 1, "...ij"},                               // five fit: "..." and the last two
        {"abcdefghij", 24, 1, "...j"},  {"abcdefghij", 18, 1, "hij"}, // three or fewer: the end alone
        {"abcdefghij", -40, 1, "j"},                                  // at least one character
    };
    for (const auto& c : cases) EXPECT_EQ(fitText(c.text, c.width, c.scale), c.fitted) << c.text << " " << c.width;
}
