// The F1 menu's opening and input step on a scripted keyboard, clock and
// virtual controllers; the window and the players' pads are the test's.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_port/host/hooks/settings.h"
#include "pc_port/host/pc_video.h"
#include "pc_port/host/pc_host_seams.h"
#include "pc_port/settings/glass/glass_batch.h"
#include "pc_port/settings/menu/menu_actions.h"
#include "pc_port/settings/menu/menu_draw.h"
#include "pc_port/settings/menu/menu_input.h"
#include "pc_port/settings/menu/menu_list_layout.h"
#include "pc_port/settings/menu/menu_open.h"
#include "pc_port/settings/menu/menu_rows.h"
#include "pc_port/settings/menu/menu_toolkit.h"
#include "pc_port/settings/menu/menu_video_confirm.h"
#include "pc_port/settings/file/settings_apply.h"
#include "pc_port/settings/file/settings_file.h"
#include "pc_port/settings/menu/settings_menu_flow.h"
#include "pc_port/settings/menu/settings_menu_state.h"
#include "pc_port/settings/file/settings_store.h"
#include "pc_port/vr/pcvr.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_pad.h"
#include "tests/pc_port/settings/menu/menu_input_fixture.h"

namespace {

TEST_F(MenuInputTest, F1OpensOnDisplayHoldsThePadsAndClosesWithASave) {
    const std::string opened = tap(SDL_SCANCODE_F1);
    EXPECT_NE(opened.find("[PC Settings] menu opened\n"), std::string::npos) << opened;
    EXPECT_TRUE(f1menu_is_open());
    EXPECT_EQ(f1menu_current_tab(), kTabDisplay);
    EXPECT_TRUE(step()) << "the pump clears the game's pads while the menu is open";
    // Opening alone writes no file; the close below does.
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / kSettingsFileName));
    const std::string closed = tap(SDL_SCANCODE_F1);
    EXPECT_NE(closed.find("[PC Settings] menu closed\n"), std::string::npos) << closed;
    EXPECT_FALSE(f1menu_is_open());
    EXPECT_TRUE(std::filesystem::exists(tmp.path() / kSettingsFileName));
    EXPECT_NE(closed.find("Saved"), std::string::npos) << closed;
    // The first and the last "Saved" are at the same place, so the word occurs just once.
    EXPECT_EQ(closed.find("Saved"), closed.rfind("Saved")) << "one write";
    EXPECT_FALSE(step());
}

// The cursor is the byte offset of the next item. Taking "0.5:open," moves it by nine bytes to the
// 1 of "1.0". "2.0:close" is also nine bytes long, so there the cursor ends on the end of the
// string. An item is due at its exact time, and one that is early or malformed leaves both cursor
// and name alone.
TEST(MenuScriptTake, ItemsAreTakenWhenTheirTimeHasCome) {
    struct Case {
        const char* script;
        double seconds;
        bool taken;
        const char* name;
        std::size_t cursor;
    } cases[] = {
        {"0.5:open,1.0:down", 0.4, false, "", 0},
        {"0.5:open,1.0:down", 0.5, true, "open", 9},
        {"2.0:close", 3.0, true, "close", 9},
        {"0.5open,1.0:down", 9.0, false, "", 0}, // no ':' stops the script
        {"x:open", 9.0, false, "", 0},
        {"", 9.0, false, "", 0},
    };
    for (const Case& c : cases) {
        // Fresh for each case, since a taken item moves the cursor.
        std::size_t cursor = 0;
        std::string name;
        EXPECT_EQ(f1menu_script_take(c.script, &cursor, c.seconds, &name), c.taken) << c.script;
        EXPECT_EQ(name, c.name) << c.script;
        EXPECT_EQ(cursor, c.cursor) << c.script;
    }
}

TEST_F(MenuInputTest, TestScriptOpensMovesAndCloses) {
    useScript("0.5:open,1.0:down,1.5:right,2.0:close");
    testing::internal::CaptureStdout();
    // The script counts in seconds and the clock in milliseconds. The step at 400 comes before the
    // first item is due; each later one lands exactly on an item's time.
    for (uint32_t t : {400u, 500u, 1000u, 1500u, 2000u}) {
        g_world.nowMs = t;
        step();
        if (t == 1000u) {
            // Opening puts the focus on row 0, so a single "down" leaves it on row 1.
            EXPECT_EQ(f1menu_flow_state().focusRow, 1);
        }
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[PC Settings] test: open at 0.5 s\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[PC Settings] test: down at 1.0 s\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[PC Settings] test: right at 1.5 s\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[PC Settings] test: close at 2.0 s\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[PC Settings] menu closed\n"), std::string::npos) << out;
    EXPECT_FALSE(f1menu_is_open());
}

TEST_F(MenuInputTest, CloseWhileClosedOpens) {
    // The item is due at once, at clock 0. "close" acts as a toggle here: with the menu closed, it
    // opens it.
    useScript("0:close");
    testing::internal::CaptureStdout();
    step();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(f1menu_is_open());
}

// Without a usable value the tab is 0 on the monitor and 8 in the headset. "10" and "-1" are out
// of range and fall back to those, while "3" wins in both modes. "x" reads as 0, which is in
// range, so even the headset gets tab 0 and not 8.
TEST(MenuOpenGroup, TheEnvironmentPicksATabOnlyWhenInRange) {
    struct Case {
        const char* env;
        bool vr;
        int group;
    } cases[] = {{nullptr, false, 0}, {nullptr, true, 8}, {"10", false, 0}, {"-1", true, 8},
                 {"3", true, 3},      {"3", false, 3},    {"x", true, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(f1menu_open_group(c.vr, c.env), c.group) << (c.env ? c.env : "(unset)") << " vr " << c.vr;
}

TEST_F(MenuInputTest, OpeningTakesTheGroupAndTheWindowsEntry) {
    // Tab 3 is neither mode's default, so finding it open below shows that the variable was used.
    // TearDown removes the variable again.
    setenv("ZIBBET_F1_GROUP", "3", 1);
    g_world.vr = true;
    testing::internal::CaptureStdout();
    const int entry = f1menu_open();
    const std::string out = testing::internal::GetCapturedStdout();
    // As std::size_t a negative entry becomes a huge number, so this one check covers both ends
    // before the list is indexed.
    ASSERT_LT(std::size_t(entry), f1menu_resolutions().size());
    EXPECT_EQ(f1menu_resolutions()[std::size_t(entry)].width, 1280);
    EXPECT_EQ(f1menu_resolutions()[std::size_t(entry)].height, 720);
    EXPECT_EQ(f1menu_resolution_index(), entry);
    EXPECT_NE(out.find("[PC Settings] menu opened (the headset's page)\n"), std::string::npos) << out;
    EXPECT_EQ(f1menu_current_tab(), 3);
}

TEST_F(MenuInputTest, AWindowSizeNotListedSelectsTheFirstDesktopEntry) {
    // 1000 x 700 is not among the world's modes, so no listed size can match the window.
    g_world.windowW = 1000;
    g_world.windowH = 700;
    testing::internal::CaptureStdout();
    const int entry = f1menu_open();
    testing::internal::GetCapturedStdout();
    const auto& list = f1menu_resolutions();
    ASSERT_LT(std::size_t(entry), list.size());
    EXPECT_TRUE(list[std::size_t(entry)].desktop || list[std::size_t(entry)].scaled);
    // No earlier entry may be a desktop or scaled one, which makes the chosen entry the first of
    // its kind.
    for (int i = 0; i < entry; ++i) {
        EXPECT_FALSE(list[std::size_t(i)].desktop || list[std::size_t(i)].scaled) << i;
    }
}

TEST_F(MenuInputTest, RevertPutsTheStoresWindowBack) {
    testing::internal::CaptureStdout();
    f1menu_open();
    settings_store.windowWidth = 1280;
    settings_store.windowHeight = 720;
    // The copy and the window hold the size being tried, while the store still holds the one to go
    // back to. Revert must bring all of them to the store's 1280 x 720 and return that size's
    // entry in the list.
    settings_menu_copy.windowWidth = 800;
    settings_menu_copy.windowHeight = 600;
    g_world.windowW = 800;
    g_world.windowH = 600;
    const int entry = settings_video_revert();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(f1menu_resolutions()[std::size_t(entry)].width, 1280);
    EXPECT_EQ(g_world.windowW, 1280);
    EXPECT_EQ(settings_menu_copy.windowWidth, 1280);
}

TEST_F(MenuInputTest, KeyboardUpOnTheFirstRowGoesToTheLast) {
    tap(SDL_SCANCODE_F1);
    const int n = f1menu_row_count(kTabDisplay);
    // With a single row the first and the last would be the same, and the test would prove
    // nothing.
    ASSERT_GT(n, 1);
    tap(SDL_SCANCODE_UP);
    EXPECT_EQ(f1menu_flow_state().focusRow, n - 1);
    tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(f1menu_flow_state().focusRow, 0);
}

// The first step that sees the button moves at once, the next move comes 450 ms later, and after
// that one comes every 175 ms: 450, 625, 800. The following one would be due at 975, after the
// loop's end at 825.
TEST_F(MenuPadTest, AHeldDpadDownRepeats) {
    tap(SDL_SCANCODE_F1);
    // Four moves from row 0 end on row 4, so with more than five rows the focus does not reach the
    // end of the list.
    ASSERT_GT(f1menu_row_count(kTabDisplay), 5);
    pads[0]->set_button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    std::vector<uint32_t> moves;
    int last = f1menu_flow_state().focusRow;
    for (uint32_t t = 1000; t <= 1825; t += 25) {
        g_world.nowMs = t;
        step();
        // Times are noted relative to 1000, the clock at the first step with the button down.
        if (f1menu_flow_state().focusRow != last) moves.push_back(t - 1000);
        last = f1menu_flow_state().focusRow;
    }
    EXPECT_EQ(moves, (std::vector<uint32_t>{0, 450, 625, 800}));
}

// Whoever opens the menu becomes its owner. Player one's Back is ignored while player two owns it,
// and the menu stays open until player two presses Back.
TEST_F(MenuPadTest, AMenuOpenedByPlayerTwoClosesOnlyByPlayerTwo) {
    press(1, SDL_CONTROLLER_BUTTON_BACK);
    ASSERT_TRUE(f1menu_is_open());
    EXPECT_EQ(f1menu_input_state().owner, MenuOwner::Player2);
    press(0, SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_TRUE(f1menu_is_open());
    press(1, SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_FALSE(f1menu_is_open());
}

TEST_F(MenuPadTest, InTwoPlayerHeadsetPlayPlayerTwosBackNeverOpens) {
    // This flag alone makes the difference: in the test above, the same press by player two opened
    // the menu.
    g_world.coop = true;
    press(1, SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_FALSE(f1menu_is_open());
    press(0, SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_TRUE(f1menu_is_open());
}

TEST(MenuListLayout, FocusScrollShowsTheHeadingAndHoldsTheEnd) {
    // Rows 0..19, headings above rows 0, 7 and 14.
    std::vector<int> entries;
    for (int r = 0; r < 20; ++r) {
        // A heading is stored as the complement of the row below it. ~0 is -1, so even the heading
        // above row 0 is negative and cannot be taken for a row.
        if (r == 0 || r == 7 || r == 14) entries.push_back(~r);
        entries.push_back(r);
    }
    // 20 rows and 3 headings make 23 entries. With 14 shown, the scroll can be at most 23 - 14 =
    // 9. Row 7 is entry 9 with its heading at entry 8, so coming from below the list scrolls to 8
    // to show both. Row 13 is entry 15, and 15 - 13 = 2 puts it on the last visible line. A scroll
    // of 16 is brought back to 9.
    const int n = int(entries.size());
    struct Case {
        int focus, scroll, expected;
    } cases[] = {{0, 0, 0}, {7, 10, 8}, {19, 0, 9}, {14, 16, 9}, {13, 0, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(f1menu_scroll_for_focus(entries.data(), n, c.focus, c.scroll, 14), c.expected) << c.focus;
    std::vector<int> rowsOnly;
    for (int r = 0; r < 12; ++r) rowsOnly.push_back(r);
    EXPECT_EQ(f1menu_max_scroll_of(rowsOnly.data(), 12), 5); // the last seven fit
}

TEST(MenuListLayout, ALongHelpTextScrollsOverItsPeriod) {
    // One line more than fits: the period is 7500 ms.
    struct Case {
        uint64_t ms;
        int first;
    } cases[] = {{0, 0}, {2999, 0}, {3000, 1}, {7499, 1}, {7500, 0}, {10500, 1}};
    for (const Case& c : cases) EXPECT_EQ(f1menu_help_first_line(5, 4, c.ms), c.first) << c.ms;
    EXPECT_EQ(f1menu_help_first_line(4, 4, 5000), 0);
}

} // namespace

namespace {

TEST(MenuMonitorPage, TabsAreFiftyPixelsApartFrom54) {
    for (int i : {0, 1, 9}) EXPECT_EQ(f1menu_monitor_tab_x(i), 54 + 50 * i) << i;
}

TEST(MenuMonitorPage, ScrollThumbAndOptionWindow) {
    // The thumb is track * shown / total in whole pixels. 308 * 14 / 23 gives 187, and with 96
    // entries 44.9 is cut to 44. 100 * 14 / 900 would give 1, so the minimum of 16 applies.
    EXPECT_EQ(f1menu_scroll_thumb(22 * 14, 14, 23), 22 * 14 * 14 / 23);
    EXPECT_EQ(f1menu_scroll_thumb(22 * 14, 14, 96), 44);
    EXPECT_EQ(f1menu_scroll_thumb(100, 14, 900), 16); // never shorter than 16 px
    struct Case {
        int count, shown, first;
    } cases[] = {{12, 11, 4}, {12, 0, 0}, {12, 6, 2}, {5, 4, 0}};
    // The cases fit a window of eight options with four kept above the current one. Option 6 of 12
    // starts at 6 - 4 = 2. Option 11 would start at 7 but is held at 12 - 8 = 4, so the window
    // stays full. Option 0 cannot start below 0, and a list of five needs no scrolling.
    for (const Case& c : cases) EXPECT_EQ(f1menu_option_window_first(c.count, c.shown), c.first) << c.shown;
}

TEST(MenuMonitorPage, LabelsShortenOnCharacterBoundaries) {
    const std::string fits = f1menu_shorten_label("Resolution", 1000);
    EXPECT_EQ(fits, "Resolution");
    // Two-byte characters: a cut never splits one.
    const std::string cut = f1menu_shorten_label("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 30);
    // Guards the subtraction below, which would wrap round to a huge offset on a shorter string.
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(cut.compare(cut.size() - 3, 3, "..."), 0) << cut;
    const std::string body = cut.substr(0, cut.size() - 3);
    // Each character takes two bytes, so an odd length would mean that a cut fell inside one.
    EXPECT_EQ(body.size() % 2, 0u) << cut;
    // The shortening stops at one character and "...".
    EXPECT_EQ(f1menu_shorten_label("Widescreen", 1), "W...");
}

TEST(MenuMonitorPage, ANoticeGivesWayToTheHintsAfterSixSeconds) {
    f1menu_show_toast(ToastKind::Error, "Pack failed.");
    // The times below count from the moment the notice was shown, so the real clock does not
    // matter. At 5999 ms the notice still stands; 6000 is the first moment of the hints. The two
    // flags are for an open picker and for a focused action row, and each has its own hint text.
    const uint64_t at = f1menu_toast().shownMs;
    EXPECT_EQ(f1menu_footer(at + 5999, false, false).text, "Pack failed.");
    EXPECT_EQ(f1menu_footer(at + 6000, false, false).text,
              "L/R: tab   Right: options   Up/Down: move   B/Esc: save and close");
    EXPECT_EQ(f1menu_footer(at + 6000, true, false).text, "Up/Down: choose   A: apply   Left/B: back");
    EXPECT_EQ(f1menu_footer(at + 6000, false, true).text,
              "L/R: tab   Up/Down: move   A: select   B/Esc: save and close");
}

// The window's display error, as the fake window reports it.
const char* g_videoError = "";

// The footer chooses in this order: a notice younger than six seconds, then the window's error,
// then the hints. The error replaces the hints in each of the three states, picker open and action
// row included.
TEST(MenuMonitorPage, AFailedFullscreenSwitchIsSaidUnderANoticeAndOverTheHints) {
    SettingsPushCalls window{};
    window.videoErrorText = [] { return g_videoError; };
    settings_set_push_calls(&window);
    f1menu_show_toast(ToastKind::Notice, "Saved.");
    const uint64_t at = f1menu_toast().shownMs;
    g_videoError = "fullscreen: no mode fits";
    EXPECT_EQ(f1menu_footer(at + 10, false, false).text, "Saved.") << "a fresh notice comes first";
    const struct Case { bool pickerOpen, actionRow; } cases[] = {{false, false}, {true, false}, {false, true}};
    for (const Case& c : cases) {
        const MenuFooter f = f1menu_footer(at + 6000, c.pickerOpen, c.actionRow);
        EXPECT_EQ(f.text, "Video error: fullscreen: no mode fits") << c.pickerOpen << c.actionRow;
        EXPECT_EQ(f.colour, menu_rgba(255, 150, 140));
    }
    // The footer asks the window for its text on each call, so an empty string brings the hints
    // back at once.
    g_videoError = "";
    EXPECT_EQ(f1menu_footer(at + 6000, false, false).text,
              "L/R: tab   Right: options   Up/Down: move   B/Esc: save and close")
        << "a switch that went through clears it";
    // This test has no fixture to undo its setup, so it restores the default calls itself before
    // window goes out of scope.
    settings_set_push_calls(nullptr);
    EXPECT_EQ(settings_push_calls().videoErrorText, &pc_video_get_status_text) << "the window's own text by default";
}

// The flush's vertex count, as the backend saw it.
int g_flushedVertices = 0;

TEST_F(MenuInputTest, TheOpenMenuIsQueuedForTheFlush) {
    GlassBackend backend{};
    // Adds up instead of assigning, because one flush may reach the backend in several draw calls.
    backend.draw = [](const PcGxUiVertex*, int32_t count, int32_t, int32_t, const uint8_t*, int32_t, int32_t) {
        g_flushedVertices += count;
    };
    backend.set_atlas = [](const uint8_t*, int32_t, int32_t, int32_t) {};
    glass_set_backend(&backend);
    g_flushedVertices = 0;
    f1menu_draw();
    // f1menu_draw() only queues vertices; the backend sees them at the flush, so the count is read
    // after it.
    glass_flush();
    EXPECT_EQ(g_flushedVertices, 0) << "a closed menu draws nothing";
    tap(SDL_SCANCODE_F1);
    f1menu_draw();
    glass_flush();
    EXPECT_GT(g_flushedVertices, 1000);
    // The fixture's TearDown does not touch the glass backend, so it is taken out here, before the
    // local goes out of scope.
    glass_set_backend(nullptr);
}

} // namespace

namespace {

// Brings the menu to the point where a new window size has been pushed and the question whether to
// keep it is waiting. The question starts at 10000 ms, so its eight seconds run out at 18000.
class MenuVideoConfirmTest : public MenuInputTest {
protected:
    // The menu open on a stored 1280 x 720, then 800 x 600 pushed at 10 s.
    void SetUp() override {
        MenuInputTest::SetUp();
        settings_store.windowWidth = settings_menu_copy.windowWidth = 1280;
        settings_store.windowHeight = settings_menu_copy.windowHeight = 720;
        tap(SDL_SCANCODE_F1);
        g_world.nowMs = 10000;
        // Only the menu's copy gets the new size. The store keeps 1280 x 720 as the size to return
        // to until the change is kept.
        settings_menu_copy.windowWidth = 800;
        settings_menu_copy.windowHeight = 600;
        // Pushes the copy's size to the scripted window, which then reads 800 x 600. The question
        // comes after it, about a size already on screen.
        settings_apply_display();
        f1menu_start_keep_prompt(g_world.nowMs);
    }
    // Moves the clock, runs one step and gives back what it printed. As with tap(), the caller
    // must have no stdout capture open.
    std::string stepAt(uint32_t ms) {
        g_world.nowMs = ms;
        testing::internal::CaptureStdout();
        step();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(MenuVideoConfirmTest, WithoutAnAnswerTheWindowGoesBackAfterEightSeconds) {
    for (uint32_t at = 10000; at < 18000; at += 1000) {
        stepAt(at);
        EXPECT_EQ(g_world.windowW, 800) << at;
        // Shows 8 at the start and 1 at 17000, the last step before the time is up.
        EXPECT_EQ(f1menu_video_confirm_seconds(at - 10000), 8 - int(at - 10000) / 1000) << at;
    }
    // The count is rounded up: with 1 ms left it still shows 1, so 0 is not shown while an answer
    // is possible.
    EXPECT_EQ(f1menu_video_confirm_seconds(7999), 1);
    const std::string out = stepAt(18000);
    EXPECT_NE(out.find("reverted"), std::string::npos) << out;
    EXPECT_EQ(g_world.windowW, 1280);
    EXPECT_FALSE(settings_changes_pending);
    EXPECT_EQ(settings_store.windowWidth, 1280);
}

TEST_F(MenuVideoConfirmTest, ScancodeThirteenKeepsAndKReverts) {
    // As an SDL scancode 13 is the J key; Return is 40. Both keep the new size, while K goes back
    // to the old one.
    struct Case {
        SDL_Scancode key;
        int width;
    } cases[] = {{SDL_Scancode(13), 800}, {SDL_SCANCODE_K, 1280}, {SDL_SCANCODE_RETURN, 800}};
    for (const Case& c : cases) {
        // Each answer changes the store or the copy, so both are set again, and the question is
        // asked anew, before the next key.
        settings_store.windowWidth = 1280;
        settings_menu_copy.windowWidth = 800;
        f1menu_start_keep_prompt(g_world.nowMs);
        tap(c.key);
        EXPECT_FALSE(settings_changes_pending) << c.key;
        EXPECT_EQ(settings_store.windowWidth, c.width) << c.key;
        EXPECT_TRUE(f1menu_is_open()) << c.key;
    }
}

// F1 counts as a refusal while the question is open: the menu closes, and both the window and the
// store are left at the old width.
TEST_F(MenuVideoConfirmTest, F1ClosesTheMenuAndDropsTheChange) {
    tap(SDL_SCANCODE_F1);
    EXPECT_FALSE(f1menu_is_open());
    EXPECT_EQ(g_world.windowW, 1280);
    EXPECT_EQ(settings_store.windowWidth, 1280);
}

} // namespace
