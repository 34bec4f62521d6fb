/*
 * Runs the settings appliers against a recorder instead of a real display. The fixture installs a
 * table of callbacks that write each push as a line of text into g_pushes, and the tests compare
 * those lines, their order or their count. Two records matter throughout: settings_store is the
 * live one, and settings_menu_copy holds what the menu has changed but not yet applied. The
 * fixture sets both to the same defaults before each test, and the settings file is read and
 * written in a temporary working directory.
 */
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Game/hooks/settings.h"
#include "pc_port/host/hooks/settings.h"
#include "pc_port/settings/file/settings_apply.h"
#include "pc_port/settings/file/settings_file.h"
#include "tests/support/temp_dir.h"

namespace {

// What the appliers pushed, in order, and the display the test shows them.
struct Pushes {
    // One line of text per push, oldest first, such as "window 1280x720".
    std::vector<std::string> calls;
    // The values of the latest post push, since its line in the list says only "post".
    PcGxPostSettings post;
    // A width of 0 means that no desktop is known: desktopSize then returns false.
    std::pair<int, int> desktop{0, 0};
    std::vector<std::pair<int, int>> modes;
};
// The recorder's lambdas capture nothing, so they can reach their record only through a global.
// SetUp replaces it for each test.
Pushes g_pushes;

void note(const std::string& what) { g_pushes.calls.push_back(what); }

// The setters leave a line, while the queries (refreshRate, desktopSize, modeCount, modeSize)
// answer silently. A test can therefore compare the whole list and see nothing but pushes.
SettingsPushCalls recorder() {
    SettingsPushCalls c{};
    c.setFpsMode = [](int m) { note("fps " + std::to_string(m)); };
    c.reapplyFrameRate = [] { note("frame rate"); };
    c.setFog = [](bool on) { note(std::string("fog ") + (on ? "on" : "off")); };
    c.setAnisotropy = [](int level) { note("anisotropy " + std::to_string(level)); };
    c.setPerPixelLighting = [](bool on) { note(std::string("lighting ") + (on ? "on" : "off")); };
    c.setPost = [](const PcGxPostSettings* s) {
        // Copies the values, as the pointer belongs to the caller and need not outlive the call.
        g_pushes.post = *s;
        note("post");
    };
    c.setDisplayMode = [](int m) { note("display mode " + std::to_string(m)); };
    c.setWindowSize = [](int w, int h) { note("window " + std::to_string(w) + "x" + std::to_string(h)); };
    // The rate is cut to a whole number, so 59.94 would read "refresh 59".
    c.setRefreshRate = [](double hz) { note("refresh " + std::to_string(int(hz))); };
    c.refreshRate = [] { return 60.0; };
    c.setVsync = [](bool on) { note(std::string("vsync ") + (on ? "on" : "off")); };
    c.setRenderScale = [](float) { note("render scale"); };
    c.setAspectMode = [](int m) { note("aspect " + std::to_string(m)); };
    c.desktopSize = [](int* w, int* h) {
        *w = g_pushes.desktop.first;
        *h = g_pushes.desktop.second;
        return *w > 0;
    };
    c.modeCount = [] { return int(g_pushes.modes.size()); };
    c.modeSize = [](int i, int* w, int* h) {
        *w = g_pushes.modes[std::size_t(i)].first;
        *h = g_pushes.modes[std::size_t(i)].second;
        return true;
    };
    return c;
}

// rfind with position 0 can match only at the start, which makes it a prefix test. "window" counts
// pushes of every size, "window 1600x900" just that one.
int count_of(const std::string& prefix) {
    int n = 0;
    for (const std::string& c : g_pushes.calls) n += c.rfind(prefix, 0) == 0;
    return n;
}

// Writes the list in its own order, d for the desktop and s for a scaled size, with a space after
// every entry. The expected texts therefore end in a space as well.
std::string sizes() {
    std::string out;
    for (const ResolutionEntry& e : f1menu_resolutions())
        out += std::to_string(e.width) + "x" + std::to_string(e.height) + (e.desktop ? "d" : "") +
               (e.scaled ? "s" : "") + " ";
    return out;
}

class SettingsApplyTest : public zbtest::TempDirTest {
protected:
    void SetUp() override {
        // Comes first, so that whatever reads or writes the settings file by its bare name lands
        // in the temporary directory.
        cwd = std::make_unique<zbtest::ScopedCwd>(tmp.path());
        g_pushes = Pushes{};
        // The desktop's size is kept once known; each case learns its own.
        settings_apply_reset_for_tests();
        const SettingsPushCalls c = recorder();
        settings_set_push_calls(&c);
        settings_set_language(0);
        settings_apply_load_defaults(settings_store);
        // Both records start equal, so a later difference between them is one the test made.
        settings_menu_copy = settings_store;
        settings_file_found = false;
    }
    void TearDown() override {
        // Original graphics is a global state and would carry over into the next test. It is
        // switched off while the recorder is still installed, so any push this makes is still
        // caught.
        if (settings_graphics_snapshot.on) settings_set_original_graphics(false);
        settings_set_push_calls(nullptr);
    }
    std::string saveLog() {
        testing::internal::CaptureStdout();
        return testing::internal::GetCapturedStdout();
    }
    // A member of the derived class is destroyed before the base's tmp, so this is released while
    // the directory still exists.
    std::unique_ptr<zbtest::ScopedCwd> cwd;
};

} // namespace

// Entries run from large to small. The desktop adds 3/4, 2/3 and 1/2 of itself, with widths cut to
// an even number: 1280 x 2/3 = 853.3 becomes 852, and half of 1366 is 683 and becomes 682. A
// scaled size that is also a real mode, like 1920x1080 under 2560x1440, appears once and without
// the s. The doubled mode is listed once and 320x200 is dropped.
TEST_F(SettingsApplyTest, TheResolutionListAddsTheDesktopAndItsScaledSizes) {
    struct Case {
        std::pair<int, int> desktop;
        std::vector<std::pair<int, int>> modes;
        const char* expected;
    } const cases[] = {
        {{0, 0}, {}, "1280x720 "}, // no desktop known yet, no modes
        {{2560, 1440},
         {{2560, 1440}, {1920, 1080}, {1920, 1080}, {800, 600}, {320, 200}},
         "2560x1440d 1920x1080 1706x960s 1280x720s 800x600 "},
        {{1366, 768}, {}, "1366x768d 1024x576s 910x512s 682x384s "},
        {{1280, 720}, {{1280, 720}}, "1280x720d 960x540s 852x480s 640x360s "}, // Xvfb: one mode at 0 Hz
    };
    for (const Case& c : cases) {
        g_pushes.desktop = c.desktop;
        g_pushes.modes = c.modes;
        f1menu_enumerate_display_modes();
        EXPECT_EQ(sizes(), c.expected) << c.desktop.first;
    }
}

// Without a file the window takes the desktop's size. That is entry 1 of the list and not 0,
// because the larger 1920x1080 sorts before it.
TEST_F(SettingsApplyTest, AFilelessStartOpensAtTheFirstDesktopEntry) {
    g_pushes.desktop = {1600, 900};
    g_pushes.modes = {{1920, 1080}, {1600, 900}};
    settings_init();
    EXPECT_EQ(settings_store.windowWidth, 1600);
    EXPECT_EQ(settings_menu_copy.windowHeight, 900);
    EXPECT_EQ(f1menu_resolution_index(), 1);
    EXPECT_EQ(count_of("window 1600x900"), 1);
    EXPECT_EQ(settings_store.dayLength, 0);
    EXPECT_FLOAT_EQ(settings_store.vr.walkSpeed, 0.55f);
    EXPECT_EQ(settings_store.vr.cutsceneMode, 1);
    EXPECT_FALSE(settings_store.vr.tips);
    // A file's listed size stays; one not listed becomes the desktop's.
    tmp.write(kSettingsFileName, "windowWidth = 1920\nwindowHeight = 1080\n");
    settings_init();
    EXPECT_EQ(settings_store.windowWidth, 1920);
    // 1000x700 is not in the list, so the width goes back to the desktop's 1600.
    tmp.write(kSettingsFileName, "windowWidth = 1000\nwindowHeight = 700\n");
    settings_init();
    EXPECT_EQ(settings_store.windowWidth, 1600);
}

// Both 2560x1080 (2.37) and 3440x1440 (2.39) count as 21:9, though neither is exactly 2.33.
// 1366x768 is 1.7786, a hair off 16:9, and gets its ratio as a number. A size of 0 gives "?".
TEST_F(SettingsApplyTest, AspectNames) {
    struct Case {
        int w, h;
        const char* name;
    } const cases[] = {
        {1920, 1080, "16:9"}, {1920, 1200, "16:10"}, {2560, 1080, "21:9"}, {3440, 1440, "21:9"},
        {5120, 1440, "32:9"}, {1366, 768, "1.78"},   {0, 0, "?"},          {1280, 1024, "5:4"},
    };
    for (const Case& c : cases) {
        char text[16];
        f1menu_aspect_name(c.w, c.h, text);
        EXPECT_STREQ(text, c.name) << c.w << "x" << c.h;
    }
}

TEST_F(SettingsApplyTest, GraphicsRowsStepAndWrap) {
    struct Case {
        int row;
        RowStep step;
        void (*set)(SettingsRecord&);
        // Returns float for whole-number fields too, so that one table can hold anisotropy and
        // gamma alike.
        float (*get)(const SettingsRecord&);
        float expected;
    } const cases[] = {
        {5, RowStep::Left, [](SettingsRecord& r) { r.anisotropy = 0; },
         [](const SettingsRecord& r) { return float(r.anisotropy); }, 16},
        {5, RowStep::Right, [](SettingsRecord& r) { r.anisotropy = 16; },
         [](const SettingsRecord& r) { return float(r.anisotropy); }, 0},
        {5, RowStep::Right, [](SettingsRecord& r) { r.anisotropy = 3; },
         [](const SettingsRecord& r) { return float(r.anisotropy); }, 2},
        {7, RowStep::Right, [](SettingsRecord& r) { r.gamma = 1.05f; }, [](const SettingsRecord& r) { return r.gamma; },
         0.8f},
        {7, RowStep::Left, [](SettingsRecord& r) { r.gamma = 0.7f; }, [](const SettingsRecord& r) { return r.gamma; },
         1.6f},
        {2, RowStep::Left, [](SettingsRecord& r) { r.bloom = 0; },
         [](const SettingsRecord& r) { return float(r.bloom); }, 3},
        {13, RowStep::Right, [](SettingsRecord& r) { r.shadows = 3; },
         [](const SettingsRecord& r) { return float(r.shadows); }, 0},
        {1, RowStep::Accept, [](SettingsRecord& r) { r.fog = 1; }, [](const SettingsRecord& r) { return float(r.fog); },
         0},
    };
    for (const Case& c : cases) {
        c.set(settings_menu_copy);
        // Cleared for every case, so the single post push counted below belongs to this step.
        g_pushes.calls.clear();
        f1menu_step_graphics_row(c.row, c.step);
        EXPECT_FLOAT_EQ(c.get(settings_menu_copy), c.expected) << c.row;
        EXPECT_EQ(count_of("post"), 1) << "previewed at once";
    }
    EXPECT_EQ(settings_store.fog, 1); // the live record waits for the menu's apply
}

// The whole list is compared, so the order counts, and a stray window or display push would fail
// the test. Anisotropy 0 and lighting off are the defaults the fixture loaded.
TEST_F(SettingsApplyTest, GraphicsGoToTheTranslatorAndThePostPasses) {
    settings_store.shadows = 7; // out of range: off
    settings_store.bloom = 2;
    settings_store.fog = 0;
    settings_store.fpsMode = 2;
    settings_apply_graphics(settings_store);
    EXPECT_EQ(g_pushes.calls,
              (std::vector<std::string>{"fps 2", "frame rate", "fog off", "anisotropy 0", "lighting off", "post"}));
    EXPECT_EQ(g_pushes.post.shadows, 0);
    EXPECT_FLOAT_EQ(g_pushes.post.shadowStrength, 0.0f);
    // The player's level 2 reaches the post passes as a plain on, 1; here the threshold of 0.72
    // goes with it.
    EXPECT_EQ(g_pushes.post.bloom, 1);
    EXPECT_FLOAT_EQ(g_pushes.post.bloomThreshold, 0.72f);
}

// Switching on keeps a snapshot of the player's look and overwrites the live record. Until it is
// switched off, saving must take these fields from the snapshot, or the player's choices would be
// lost from the file.
TEST_F(SettingsApplyTest, OriginalGraphicsOnTwiceAndOffGivesTheLookBackAndSavesThePlayers) {
    settings_store.bloom = 3;
    settings_store.anisotropy = 8;
    settings_store.hdModelsDisabled = 1;
    settings_store.fog = 0;
    testing::internal::CaptureStderr();
    settings_set_original_graphics(true);
    EXPECT_EQ(settings_store.bloom, 0);
    EXPECT_EQ(settings_store.hdModelsDisabled, 63);
    settings_store.bloom = 1; // changed while on: not snapshotted again
    settings_set_original_graphics(true);
    testing::internal::CaptureStdout();
    settings_save();
    testing::internal::GetCapturedStdout();
    const std::string file = zbtest::TempDir::read(tmp / kSettingsFileName);
    // The line breaks on both sides make this match a whole line, not the end of a longer name or
    // the start of a longer number.
    EXPECT_NE(file.find("\nbloom = 3\n"), std::string::npos); // the player's look, not the recording's
    EXPECT_NE(file.find("\nfog = 0\n"), std::string::npos);
    settings_set_original_graphics(false);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(settings_store.bloom, 3);
    EXPECT_EQ(settings_store.anisotropy, 8);
    EXPECT_EQ(settings_store.hdModelsDisabled, 1);
    EXPECT_EQ(settings_store.fog, 0);
    // One line per call, so the second switch-on is logged even though it takes no new snapshot.
    EXPECT_EQ(err, "[RECORD] graphics: original\n[RECORD] graphics: original\n[RECORD] graphics: Open Sapphel\n");
}

// The changed speed reaches the live record and the graphics are pushed once, but the size and
// display mode are the same in both records, so the window is left alone.
TEST_F(SettingsApplyTest, AGameOptionAloneMakesNoDisplayCallAndOneWrite) {
    settings_menu_copy.naviSpeedPct = 300;
    testing::internal::CaptureStdout();
    settings_apply_pending();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(count_of("window"), 0);
    EXPECT_EQ(count_of("display mode"), 0);
    EXPECT_EQ(count_of("post"), 1);
    EXPECT_EQ(settings_store.naviSpeedPct, 300);
    int saves = 0;
    // Counts every "Saved" in the log; starting again at + 1 moves past the one just found.
    for (std::size_t at = log.find("Saved"); at != std::string::npos; at = log.find("Saved", at + 1)) ++saves;
    EXPECT_EQ(saves, 1);
}

// While the keep question is open the new size is only in the menu's copy. Closing the menu
// restores the live 1920x1080 in the copy and pushes it to the window once; keeping copies
// 1280x720 to the live record and writes the file.
TEST_F(SettingsApplyTest, AnUnansweredSizeRevertsAndAKeptOneStays) {
    g_pushes.desktop = {1920, 1080};
    g_pushes.modes = {{1920, 1080}, {1280, 720}};
    f1menu_enumerate_display_modes();
    settings_store.windowWidth = settings_menu_copy.windowWidth = 1920;
    settings_store.windowHeight = settings_menu_copy.windowHeight = 1080;
    settings_menu_copy.windowWidth = 1280;
    settings_menu_copy.windowHeight = 720;
    settings_changes_pending = true; // pushed, waiting for the keep question
    testing::internal::CaptureStdout();
    settings_apply_pending(); // the menu closed unanswered
    EXPECT_EQ(settings_store.windowWidth, 1920);
    EXPECT_EQ(settings_menu_copy.windowWidth, 1920);
    EXPECT_EQ(count_of("window 1920x1080"), 1);
    EXPECT_FALSE(settings_changes_pending);
    EXPECT_EQ(f1menu_resolution_index(), 0);
    settings_menu_copy.windowWidth = 1280;
    settings_menu_copy.windowHeight = 720;
    // The same change as before, this time confirmed: no further settings_apply_pending is needed
    // for it to reach the live record and the file.
    f1menu_keep_display();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(settings_store.windowWidth, 1280);
    EXPECT_NE(zbtest::TempDir::read(tmp / kSettingsFileName).find("\nwindowWidth = 1280\n"), std::string::npos);
}

// The first call raises 4 to 16 and sets texturesSet. That flag makes the second call leave the
// player's 2 alone, so 16 is pushed just once.
TEST_F(SettingsApplyTest, TheHeadsetsFilteringDefaultComesOnce) {
    settings_store.anisotropy = 4;
    testing::internal::CaptureStdout();
    settings_apply_vr_filtering_default(false);
    EXPECT_EQ(settings_store.anisotropy, 16);
    EXPECT_TRUE(settings_store.vr.texturesSet);
    settings_store.anisotropy = settings_menu_copy.anisotropy = 2; // the player lowers it
    settings_apply_vr_filtering_default(false);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(settings_store.anisotropy, 2);
    EXPECT_EQ(count_of("anisotropy 16"), 1);
    EXPECT_NE(log.find("[PC Settings] VR: Texture Filtering Sharp 16x (the headset's default, was 4)"),
              std::string::npos);
}
