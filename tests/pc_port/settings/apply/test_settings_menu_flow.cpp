/*
 * Runs the settings menu's closing and its Render Resolution question on the menu's real state,
 * with recorders in place of its neighbours and the window. Each test changes the menu's copy of
 * the settings, steps or closes the menu, then compares the log, the recorded calls, the live
 * headset settings and the store. All of these are globals, so the fixture puts them back before
 * each test and again between the cases of a table. The clock is passed in as a number, so no test
 * waits.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_port/host/pc_input.h"
#include "pc_port/settings/file/settings_apply.h"
#include "pc_port/settings/file/settings_file.h"
#include "pc_port/settings/menu/settings_menu_flow.h"
#include "pc_port/settings/menu/settings_menu_state.h"
#include "pc_port/vr/pcvr.h"
#include "tests/support/temp_dir.h"

namespace {

// What the closing told its neighbours and the window, in order.
std::vector<std::string> g_flowCalls;
void flow_note(const std::string& what) { g_flowCalls.push_back(what); }

// Feedback is noted as the number of its kind: in the tests below "feedback 1" goes with a kept
// resolution and "feedback 2" with a revert or a dropped dialog.
MenuFlowCalls flow_recorder() {
    MenuFlowCalls c{};
    c.feedback = [](MenuFeedback kind) { flow_note("feedback " + std::to_string(int(kind))); };
    c.setMenuMouse = [](bool menu) { flow_note(std::string("menu mouse ") + (menu ? "on" : "off")); };
    c.applyCheatUnlocks = [](const char* reason) { flow_note(std::string("cheats: ") + reason); };
    return c;
}

// Only the display mode and the window size are noted. The other setters do nothing, so a close
// that pushes them adds no entries to the list the tests compare whole.
SettingsPushCalls flow_window_recorder() {
    SettingsPushCalls c{};
    c.setFpsMode = [](int) {};
    c.reapplyFrameRate = [] {};
    c.setFog = [](bool) {};
    c.setAnisotropy = [](int) {};
    c.setPerPixelLighting = [](bool) {};
    c.setPost = [](const PcGxPostSettings*) {};
    c.setDisplayMode = [](int) { flow_note("display mode"); };
    c.setWindowSize = [](int w, int h) { flow_note("window " + std::to_string(w) + "x" + std::to_string(h)); };
    c.setRefreshRate = [](double) {};
    c.refreshRate = [] { return 60.0; };
    c.setVsync = [](bool) {};
    c.setRenderScale = [](float) {};
    c.setAspectMode = [](int) {};
    return c;
}

constexpr std::uint64_t kAt = 50000; // the question's opening time

class MenuFlowTest : public zbtest::TempDirTest {
protected:
    void SetUp() override {
        // The close writes the settings file into the working directory, so that is moved to the
        // test's own directory first. The closing test reads the file back from there.
        cwd = std::make_unique<zbtest::ScopedCwd>(tmp.path());
        reset();
    }
    // Also called between the cases of TheQuestionsAnswers, so it has to undo whatever a case
    // leaves behind: noted calls, question, pending flag and headset values.
    void reset() {
        g_flowCalls.clear();
        const MenuFlowCalls c = flow_recorder();
        f1menu_set_flow_calls(&c);
        const SettingsPushCalls w = flow_window_recorder();
        settings_set_push_calls(&w);
        settings_apply_load_defaults(settings_store);
        // Store, menu copy and headset start out equal, so the only differences a close can find
        // are those the test made.
        settings_menu_copy = settings_store;
        f1menu_flow_state() = MenuFlowState{};
        settings_changes_pending = false;
        settings_tool_mode = false;
        *bw_vr_settings() = settings_store.vr;
        f1menu_set_open(true);
    }
    // The call tables and the open flag are globals and would outlive the fixture into the next
    // test.
    void TearDown() override {
        f1menu_set_flow_calls(nullptr);
        settings_set_push_calls(nullptr);
        f1menu_set_open(false);
    }
    // The row step's change of Render Resolution from 1.0 to `to`, reaching
    // the headset.
    std::string changeTo(float to) {
        testing::internal::CaptureStdout();
        // Arming comes before the edit, while the copy still holds the old value that the question
        // names as "was 100%". The edit then goes to the headset, and only after that is the
        // question asked.
        f1menu_render_resolution_arm();
        settings_menu_copy.vr.supersample = to;
        f1menu_apply_pending_vr();
        f1menu_render_resolution_changed(kAt);
        return testing::internal::GetCapturedStdout();
    }
    // Made in SetUp because it needs the directory's path. As a member of the derived class it is
    // destroyed before the base class's members.
    std::unique_ptr<zbtest::ScopedCwd> cwd;
};

bool has(const std::string& log, const char* line) { return log.find(line) != std::string::npos; }

} // namespace

TEST_F(MenuFlowTest, AChangedRenderResolutionAsksAndAnUnchangedOneDoesNot) {
    EXPECT_TRUE(has(changeTo(1.4f),
                    "[PC Settings] keep this resolution? Render Resolution 140% (was 100%): going back in 10 s\n"));
    EXPECT_TRUE(f1menu_flow_state().question.open);
    EXPECT_FALSE(f1menu_flow_state().question.armed);
    // Opened at 50000 ms, the question runs out at 60000 ms.
    EXPECT_EQ(f1menu_flow_state().question.deadlineMs, kAt + 10000);

    f1menu_flow_state() = MenuFlowState{};
    // The first half left 1.4 in both places. Both go back to 1.0, so that the next change is only
    // 0.0005.
    settings_menu_copy.vr.supersample = bw_vr_settings()->supersample = 1.0f;
    EXPECT_EQ(changeTo(1.0005f), ""); // within 0.001: nothing to ask
    EXPECT_FALSE(f1menu_flow_state().question.open);
    EXPECT_FALSE(f1menu_flow_state().question.armed);
}

// How the question ends, by the frame's input: what stays in the headset,
// the log line and the feedback.
TEST_F(MenuFlowTest, TheQuestionsAnswers) {
    struct Case {
        const char* name;
        std::uint64_t at;
        bool confirmHeld;
        bool back;
        // The value expected afterwards in the headset and in the menu's copy alike: 1.0 after a
        // revert, 1.4 when kept.
        float headset;
        const char* line;
        const char* feedback;
    };
    const Case cases[] = {
        {"unanswered", kAt + 10000, false, false, 1.0f,
         "[PC Settings] reverted: Render Resolution back to 100% (no answer in 10 s)\n", "feedback 2"},
        {"back", kAt + 3000, false, true, 1.0f, "[PC Settings] reverted: Render Resolution back to 100% (back)\n",
         "feedback 2"},
        {"held 1 s", kAt + 1000, true, false, 1.4f, "[PC Settings] kept: Render Resolution 140% (A held 1 s)\n",
         "feedback 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        changeTo(1.4f);
        // Set by hand, so that a revert clearing it can be told from a kept answer leaving it
        // alone.
        f1menu_flow_state().rowTextsCached = true;
        testing::internal::CaptureStdout();
        // A hold is timed from the first step that sees A down. Begun at 50000 and stepped again
        // at 51000, it is exactly 1000 ms long, which is enough; the next test shows that 999 is
        // not.
        if (c.confirmHeld) f1menu_render_resolution_step(kAt, true, false); // the hold begins
        f1menu_render_resolution_step(c.at, c.confirmHeld, c.back);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(has(log, c.line)) << log;
        EXPECT_FALSE(f1menu_flow_state().question.open);
        EXPECT_FLOAT_EQ(bw_vr_settings()->supersample, c.headset);
        EXPECT_FLOAT_EQ(settings_menu_copy.vr.supersample, c.headset);
        EXPECT_EQ(f1menu_flow_state().rowTextsCached, c.headset != 1.0f); // a revert rebuilds the texts
        EXPECT_EQ(g_flowCalls, std::vector<std::string>{c.feedback});
    }
}

TEST_F(MenuFlowTest, AShortHoldOrALetGoKeepsTheQuestionOpen) {
    changeTo(0.8f);
    f1menu_render_resolution_step(kAt, true, false);
    f1menu_render_resolution_step(kAt + 999, true, false); // not yet a second
    EXPECT_TRUE(f1menu_flow_state().question.open);
    f1menu_render_resolution_step(kAt + 1500, false, false); // let go: the hold starts again
    f1menu_render_resolution_step(kAt + 1600, true, false);
    // 900 ms after the second press at 1600, though 2500 ms after the first. Were the hold not
    // restarted by the release, this step would answer the question.
    f1menu_render_resolution_step(kAt + 2500, true, false);
    EXPECT_TRUE(f1menu_flow_state().question.open);
    EXPECT_TRUE(g_flowCalls.empty());
}

TEST_F(MenuFlowTest, WithNoQuestionADecisionDoesNothingAndLogsNothing) {
    settings_menu_copy.vr.supersample = 1.6f;
    testing::internal::CaptureStdout();
    f1menu_render_resolution_decide(KeepAnswer::Revert, "back");
    // Both reasons to revert are given at once, back pressed and a time past any deadline, and the
    // unasked 1.6 still stays.
    f1menu_render_resolution_step(kAt + 20000, false, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FLOAT_EQ(settings_menu_copy.vr.supersample, 1.6f);
    EXPECT_TRUE(g_flowCalls.empty());
}

TEST_F(MenuFlowTest, TheCommandLineToolNeverArmsTheQuestion) {
    settings_tool_mode = true;
    const std::string log = changeTo(1.4f);
    // Switched off before the checks, so the global does not stay set.
    settings_tool_mode = false;
    EXPECT_EQ(log, "");
    EXPECT_FALSE(f1menu_flow_state().question.open);
}

// Closing with the switch dialog and the question open and a window size not
// kept: both dropped, the size back, every other change saved once, the
// menu's state cleared and the mouse given back, in the menu's closing order.
TEST_F(MenuFlowTest, ClosingDropsTheQuestionsRevertsTheUnkeptSizeAndSavesTheRest) {
    changeTo(1.4f);
    MenuFlowState& s = f1menu_flow_state();
    s.experienceSwitchOpen = true;
    s.captureRunning = true;
    s.currentTab = 8;
    s.page = 100;
    // Only the copy changes; the store still has 1280 x 720, which is the size the close pushes to
    // the window and saves.
    settings_menu_copy.windowWidth = 800; // pushed for the keep question, not kept
    settings_menu_copy.windowHeight = 600;
    settings_changes_pending = true;
    settings_menu_copy.naviSpeedPct = 300;
    testing::internal::CaptureStdout();
    f1menu_close();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(has(log, "[PC Settings] Experience: not switched (the menu closed)\n"));
    EXPECT_TRUE(has(log, "[PC Settings] reverted: Render Resolution back to 100% (the menu closed)\n"));
    EXPECT_LT(log.find("not switched"), log.find("reverted"));
    // A missing text gives npos, the largest value, so this also proves that "Saved" was logged.
    // The comparison after it relies on that, as two npos would be equal too.
    EXPECT_LT(log.find("Saved"), log.find("[PC Settings] menu closed\n"));
    EXPECT_EQ(log.find("Saved"), log.rfind("Saved")); // one write
    // The two "feedback 2" are the dropped switch dialog and the reverted resolution. The window
    // follows, then the cheats, and the mouse goes last.
    EXPECT_EQ(g_flowCalls, (std::vector<std::string>{"feedback 2", "feedback 2", "display mode", "window 1280x720",
                                                     "cheats: switched on in the settings", "menu mouse off"}));
    EXPECT_FALSE(f1menu_is_open());
    EXPECT_EQ(s.currentTab, -1);
    EXPECT_EQ(s.page, 0);
    EXPECT_FALSE(s.captureRunning || s.experienceSwitchOpen || s.question.open || s.question.armed);
    EXPECT_FALSE(settings_changes_pending);
    EXPECT_EQ(settings_store.windowWidth, 1280);
    EXPECT_FLOAT_EQ(settings_store.vr.supersample, 1.0f);
    EXPECT_EQ(settings_store.naviSpeedPct, 300);
    const std::string file = zbtest::TempDir::read(tmp / kSettingsFileName);
    // The line breaks on both sides make this match a whole line, not the end of a longer key or
    // the start of a longer number.
    EXPECT_NE(file.find("\nnaviSpeedPct = 300\n"), std::string::npos);
    EXPECT_NE(file.find("\nwindowWidth = 1280\n"), std::string::npos);
}

// A Render Resolution change still held back until the stick is let go
// reaches the headset at the close, asks, and is answered as not kept.
TEST_F(MenuFlowTest, AHeldBackChangeReachesTheHeadsetAtTheCloseAndGoesBack) {
    testing::internal::CaptureStdout();
    f1menu_render_resolution_arm();
    settings_menu_copy.vr.supersample = 1.8f;
    // The change has been neither applied nor asked about, unlike in changeTo. The close has to do
    // both before it can revert.
    f1menu_flow_state().vrChangeWaiting = true;
    f1menu_close();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(has(log, "keep this resolution? Render Resolution 180% (was 100%)"));
    EXPECT_TRUE(has(log, "reverted: Render Resolution back to 100% (the menu closed)"));
    EXPECT_FALSE(f1menu_flow_state().vrChangeWaiting);
    EXPECT_FLOAT_EQ(bw_vr_settings()->supersample, 1.0f);
    EXPECT_FLOAT_EQ(settings_store.vr.supersample, 1.0f);
}

TEST_F(MenuFlowTest, ClosingWithNothingOpenMakesNoDisplayCall) {
    testing::internal::CaptureStdout();
    f1menu_close();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(has(log, "Experience"));
    EXPECT_FALSE(has(log, "Render Resolution"));
    // The cheats and the mouse are handled on every close shown here, while the window is left
    // alone when its size has not changed.
    EXPECT_EQ(g_flowCalls, (std::vector<std::string>{"cheats: switched on in the settings", "menu mouse off"}));
}

// The close hands the mouse back to the game whichever page closed the menu:
// the headset page's close never passes the monitor's own.
TEST_F(MenuFlowTest, TheCloseGivesTheMouseBackToTheGame) {
    // The recorder would only note the mouse call. With it removed, the close has to reach the
    // input module, whose own state is checked below.
    f1menu_set_flow_calls(nullptr);
    pc_input_set_menu_open(true);
    testing::internal::CaptureStdout();
    f1menu_close();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(pc_input_menu_owns_mouse());
}
