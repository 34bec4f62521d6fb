// One fake of everything the F1 menu's rows ask of the game, with a log of
// the calls that change something, and the fixture that hands it in with a
// clean menu copy, working folder and action state.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_port/settings/menu/menu_actions.h"
#include "pc_port/settings/menu/menu_lists.h"
#include "pc_port/settings/menu/menu_rows.h"
#include "pc_port/settings/menu/menu_services.h"
#include "pc_port/settings/menu/menu_values.h"
#include "pc_port/settings/file/settings_apply.h"
#include "pc_port/settings/file/settings_cli.h"
#include "pc_port/settings/file/settings_file.h"
#include "pc_port/settings/menu/settings_menu_flow.h"
#include "pc_port/settings/menu/settings_menu_state.h"
#include "pc_port/settings/file/settings_store.h"
#include "pc_port/vr/pcvr.h"
#include "tests/support/temp_dir.h"

namespace rowstest {

// Test double for the menu's services. The plain public fields are the inputs a test sets, and the
// readers answer from them or with constants. The methods that would act on the game add a line to
// `calls` instead, so a test checks effects by text. Most actions leave the readers as they were:
// `stopCards` is logged, yet `cardsPending` still answers false. `setVolume` is different, since
// later volume reads see its new level.
class FakeServices : public MenuServices {
public:
    bool headset = false;
    bool hard = false;
    // Milliseconds that stand still until a test adds to them, so a deadline passes exactly where
    // the test says and no test has to sleep.
    std::uint64_t now = 100000;
    int music = 7, effects = 5;
    std::vector<std::string> packs;
    std::string model = "oculus_quest2_controller_left";
    float maxResolution = 2.0f;
    // What `requestBackToShip` answers; the request is logged whichever way this is set.
    bool backToShipTaken = true;
    // Result of `openUrl`. False plays a desktop that could not open the address, though the
    // address is still logged.
    bool opens = true;
    // While true, the bug report row prints its address and leaves `openUrl` alone; a test sets it
    // to false to reach the failing browser path.
    bool hidden = true;
    // Lines are kept in the order of the calls, so a test can compare the whole list and prove the
    // order as well as the content.
    std::vector<std::string> calls; // what changed something outside the menu copy

    bool headsetActive() override { return headset; }
    bool inCave() override { return false; }
    bool hardActive() override { return hard; }
    std::uint64_t nowMs() override { return now; }
    double monitorRefreshHz() override { return 60.0; }
    void feedback(RowFeedback kind) override { calls.push_back("feedback " + std::to_string(int(kind))); }
    void closeMenu() override { calls.push_back("close menu"); }
    bool gyroPresent() override { return false; }
    bool gyroCalibrating(float*) override { return false; }
    void startGyroCalibration() override { calls.push_back("gyro calibration"); }
    int achievementCount() override { return 17; }
    const char* achievementName(int) override { return "Red Zibbet"; }
    const char* achievementDescription(int) override { return "Meet the Red Zibbet."; }
    // Of the 17 achievements just the first counts as unlocked, so both states are present in one
    // list.
    bool achievementUnlocked(int id) override { return id == 0; }
    const char* achievementsOffReason() override { return nullptr; }
    int volumeLevel(bool fx) override { return fx ? effects : music; }
    // The conditional yields the field itself, not a copy, so the assignment lands in `effects` or
    // `music`.
    void setVolume(bool fx, int level) override {
        (fx ? effects : music) = level;
        calls.push_back(std::string(fx ? "effects " : "music ") + std::to_string(level));
    }
    std::string micStatusText() override { return "Listening: Test Mic"; }
    MicReading micReading() override { return MicReading{}; }
    std::string micFeatureStatus(MicFeature) override { return ""; }
    // Null means nothing stands in the way; a text is the reason for refusing. Tests that go back
    // to the ship must set `headset` first.
    const char* backToShipRefusal() override { return headset ? nullptr : "VR is off"; }
    bool requestBackToShip() override {
        calls.push_back("back to the ship");
        return backToShipTaken;
    }
    std::vector<std::string> installedPacks() override { return packs; }
    bool hdModelRowInstalled(int) override { return false; }
    int hdModelFilesPresent() override { return 0; }
    bool installRunning() override { return false; }
    void installHdModelRow(int row) override { calls.push_back("install model " + std::to_string(row)); }
    bool steamVrBackend() override { return false; }
    bool appInLibrary() override { return false; }
    bool addToLibrary() override {
        calls.push_back("add to library");
        return true;
    }
    bool headsetStreamed() override { return false; }
    float maxRenderResolution() override { return maxResolution; }
    std::string controllerModel(int) override { return model; }
    bool cardsPending() override { return false; }
    void stopCards() override { calls.push_back("stop cards"); }
    void showCardsAgain() override { calls.push_back("show cards"); }
    void requestRecenter() override { calls.push_back("recenter"); }
    float matchHeight() override { return 0.33f; }
    void startGloveFit() override { calls.push_back("glove fit"); }
    bool gloveFitRunning() override { return false; }
    const char* gloveFitLabel() override { return ""; }
    std::string skipButtonName() override { return "B"; }
    const char* actionName(int) override { return "Action"; }
    const char* keyName(int) override { return "Key"; }
    const char* padControlName(int) override { return "Button"; }
    // Taken from the same static table that the binding tests compare against, so going back to
    // the default can be checked without fixed key numbers.
    int defaultKey(int action) override { return kStaticSettings.key[action]; }
    int defaultSecondKey(int action) override { return kStaticSettings.key2[action]; }
    const char* defaultPadControlName(int) override { return nullptr; }
    // The blank in the path matters: the save folder test expects it as %20 in the opened address
    // but unchanged in the message to the player.
    std::string saveFolder() override { return "/home/player/saves dir"; }
    bool openUrl(const std::string& address) override {
        calls.push_back("open " + address);
        return opens;
    }
    bool testHidden() override { return hidden; }
};

// Every push into the window and the renderer, counted.
inline int g_pushes = 0;
// Builds a full set of window and renderer calls. The setters just count; the readers leave the
// count alone and describe a 60 Hz desktop of 1920 by 1080 with no list of display modes.
inline SettingsPushCalls countingPushes() {
    SettingsPushCalls c{};
    c.setFpsMode = [](int) { ++g_pushes; };
    c.reapplyFrameRate = [] { ++g_pushes; };
    c.setFog = [](bool) { ++g_pushes; };
    c.setAnisotropy = [](int) { ++g_pushes; };
    c.setPerPixelLighting = [](bool) { ++g_pushes; };
    c.setPost = [](const PcGxPostSettings*) { ++g_pushes; };
    c.setDisplayMode = [](int) { ++g_pushes; };
    c.setWindowSize = [](int, int) { ++g_pushes; };
    c.setRefreshRate = [](double) { ++g_pushes; };
    c.refreshRate = [] { return 60.0; };
    c.setVsync = [](bool) { ++g_pushes; };
    c.setRenderScale = [](float) { ++g_pushes; };
    c.setAspectMode = [](int) { ++g_pushes; };
    c.desktopSize = [](int* w, int* h) {
        *w = 1920;
        *h = 1080;
        return true;
    };
    c.modeCount = [] { return 0; };
    c.modeSize = [](int, int*, int*) { return false; };
    return c;
}

// Base fixture of the row, focus and hit tests. Settings and menu state are globals that survive a
// test, so each one starts by putting them back to known values.
class RowsTest : public zbtest::TempDirTest {
protected:
    void SetUp() override {
        // Entered before any settings are touched, so a relative path used by a row lands in the
        // test's own folder.
        cwd = std::make_unique<zbtest::ScopedCwd>(tmp.path());
        // The menu is handed the address of a fixture member, which is why `TearDown` must
        // withdraw it before the fixture goes.
        f1menu_set_services(&fake);
        pushes = countingPushes();
        settings_set_push_calls(&pushes);
        g_pushes = 0;
        // Drops the language found earlier, so that the variable set next counts. The tests
        // compare English labels and values.
        settings_forget_language();
        ::setenv("SAPPHEL_LANGUAGE", "en", 1);
        // The saved record, the menu's copy and the live VR settings all start equal. A later
        // difference between them therefore comes from the code under test.
        settings_apply_load_defaults(settings_store);
        settings_menu_copy = settings_store;
        *bw_vr_settings() = settings_store.vr;
        settings_tool_mode = false;
        settings_quiet_apply = false;
        // These four hold state from earlier presses: armed actions, cached widgets, an open
        // question, and the page, focus and scroll position.
        f1menu_actions_reset();
        f1menu_widget_cache_clear();
        f1menu_experience_ask_drop();
        f1menu_flow_state() = MenuFlowState{};
    }
    void TearDown() override {
        // Both pointers lead into this fixture, so they are cleared while `fake` and `pushes`
        // still exist.
        f1menu_set_services(nullptr);
        settings_set_push_calls(nullptr);
        ::unsetenv("SAPPHEL_LANGUAGE");
        settings_tool_mode = false;
    }
    // The row index of a VR id on a tab as it shows now.
    int rowOf(int tab, int vrId) {
        // Start at -1 so a failed search shows up as row -1. The checks below do not stop the
        // test, so a caller still gets that value back.
        int t = -1, i = -1;
        EXPECT_TRUE(f1menu_find_vr_row(vrId, &t, &i)) << vrId;
        EXPECT_EQ(t, tab) << vrId;
        return i;
    }
    FakeServices fake;
    // Kept as a member because its address stays registered for the whole test; a local in `SetUp`
    // would be gone by the first push.
    SettingsPushCalls pushes{};
    std::unique_ptr<zbtest::ScopedCwd> cwd;
};

} // namespace rowstest
