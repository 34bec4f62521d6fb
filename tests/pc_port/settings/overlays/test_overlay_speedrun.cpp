// The Speedrun screen's pages and the small overlays (Expedition Lost, the
// share code, the idle counter, the achievement pop-up) over fake records,
// a fake play tick source and a scripted clock.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "hooks/settings.h"
#include "pc_port/bramlow_stubs/os/play_clock.h"
#include "pc_port/host/hooks/settings.h"
#include "pc_port/host/pc_input.h"
#include "pc_port/settings/glass/glass_text.h"
#include "pc_port/settings/overlays/overlay_widgets.h"
#include "tests/pc_port/settings/overlays/overlay_fixture.h"

namespace {

// ---- Speedrun ----

class SpeedrunTest : public OverlayTest {
protected:
    void openArmed() {
        // Marking the introduction as seen makes the screen open on its main list, with the cursor
        // on row 0.
        settings_store.speedrunIntroHidden = 1;
        overlay_speedrun_settings_open();
        step();
        ASSERT_TRUE(overlay_speedrun_state().armed);
    }
    const SpeedrunScreenState& s() { return overlay_speedrun_state(); }
    // Gives a row's text as the screen words it, so tests can check labels and values without
    // drawing.
    std::string row(int page, int r) {
        char text[96];
        overlay_speedrun_row_text(page, r, text, int(sizeof text));
        return text;
    }
};

TEST_F(SpeedrunTest, OpenedWithReturnHeldWaitsAndTheFirstOpeningShowsHowItWorks) {
    settings_store.speedrunIntroHidden = 0;
    hold(SDL_SCANCODE_RETURN, true);
    overlay_speedrun_settings_open();
    // The introduction is marked as seen by the opening itself, not by leaving the page, so
    // closing the game on this page would not bring it back.
    EXPECT_EQ(s().page, kSpeedrunIntro);
    EXPECT_EQ(settings_store.speedrunIntroHidden, 1) << "the introduction is marked as seen";
    step();
    step();
    EXPECT_FALSE(s().armed);
    hold(SDL_SCANCODE_RETURN, false);
    step();
    EXPECT_TRUE(s().armed);
    // Unlike the New Game screen, whose step returns true while it is open, this one returns false
    // even when armed.
    EXPECT_FALSE(step()) << "the Speedrun screen lets the pads through";
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(s().page, kSpeedrunMain);
    EXPECT_EQ(s().cursor, 4) << "back to the list on How It Works";
    overlay_speedrun_settings_open();
    EXPECT_EQ(s().page, kSpeedrunMain) << "later openings start on the list";
}

TEST_F(SpeedrunTest, SplitsShownCyclesWithAAndTheLinkRowsFlip) {
    openArmed();
    // Up from row 0 wraps to row 5, which opens the settings page.
    tap(SDL_SCANCODE_UP);
    ASSERT_EQ(s().cursor, 5);
    tap(SDL_SCANCODE_RETURN);
    ASSERT_EQ(s().page, kSpeedrunSettings);
    // Ten presses from 1 count up to 10 and then wrap to 1. Left doesn't wrap: it stops at 1.
    settings_store.speedrunSplitsShown = 1;
    std::string seen;
    for (int i = 0; i < 10; ++i) {
        tap(SDL_SCANCODE_RETURN);
        seen += std::to_string(settings_store.speedrunSplitsShown) + " ";
    }
    EXPECT_EQ(seen, "2 3 4 5 6 7 8 9 10 1 ");
    tap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(settings_store.speedrunSplitsShown, 1) << "not below 1";
    EXPECT_EQ(row(2, 0), "Splits shown: < 1 >");
    const struct {
        int on;
        bool connected;
        const char* text;
    } kLinks[] = {
        {0, false, "LiveSplit: < Off >"}, {1, false, "LiveSplit: < Waiting >"}, {1, true, "LiveSplit: < Connected >"}};
    for (const auto& c : kLinks) {
        settings_store.speedrunLiveSplit = c.on;
        g_overlay.liveSplitConnected = c.connected;
        EXPECT_EQ(row(2, 1), c.text);
    }
    // The loop leaves the setting at 1, so it goes back to 0 for Right to have something to switch
    // on.
    settings_store.speedrunLiveSplit = 0;
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(settings_store.speedrunLiveSplit, 1);
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(s().page, kSpeedrunMain);
    EXPECT_EQ(s().cursor, 5);
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(overlay_speedrun_is_open());
    EXPECT_EQ(overlay_speedrun_result(), 0) << "back to the title";
}

TEST_F(SpeedrunTest, CategoryWrapsAndResetsThePracticeDay) {
    openArmed();
    tap(SDL_SCANCODE_DOWN);
    // Category 4 is the last one, so Right wraps to 0 and Left goes back to 4. The change must
    // reach the menu's copy of the settings too, and it sets practice day 3 back to 0.
    settings_store.speedrunCategory = 4;
    g_overlay.practiceDay = 3;
    tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(settings_store.speedrunCategory, 0);
    EXPECT_EQ(settings_menu_copy.speedrunCategory, 0);
    EXPECT_EQ(g_overlay.practiceDay, 0);
    tap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(settings_store.speedrunCategory, 4);
    tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(row(0, 2), "Practice: < Off >");
    // Choosing a day also renames row 0, so the start row tells the player that the run will be
    // practice.
    tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(row(0, 2), "Practice: < Day 1 >");
    EXPECT_EQ(row(0, 0), "Start Practice");
    // Two steps up lead from the practice row, 2, to the start row, 0, where Return gives result
    // 1.
    tap(SDL_SCANCODE_UP);
    tap(SDL_SCANCODE_UP);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(overlay_speedrun_result(), 1);
}

TEST_F(SpeedrunTest, SplitColumnsAndTheMoreLine) {
    // Up to 24 splits fit in two columns 324 wide. From 25 on the columns narrow to 216 to make
    // room for a third, and past 36 the rest are only counted: 40 - 36 = 4 more.
    const struct {
        int splits;
        int32_t column;
        int shown;
        const char* more;
    } kCases[] = {
        {1, 324, 1, ""}, {24, 324, 24, ""}, {25, 216, 25, ""}, {36, 216, 36, ""}, {40, 216, 36, "... 4 more"}};
    for (const auto& c : kCases) {
        EXPECT_EQ(overlay_speedrun_column_width(c.splits), c.column) << c.splits;
        int shown = 0;
        int32_t x = 0, y = 0, lastX = 0;
        for (int i = 0; i < c.splits; ++i)
            if (overlay_speedrun_split_place(i, c.splits, 400, 300, &x, &y)) {
                ++shown;
                lastX = x;
            }
        EXPECT_EQ(shown, c.shown) << c.splits;
        // Columns hold 12 splits and start 324 left of the centre. With 25 splits the last has
        // index 24, so it stands in column 24 / 12 = 2, at 400 - 324 + 2 * 216 = 508.
        EXPECT_EQ(lastX, 400 - 324 + c.column * ((c.shown - 1) / 12));
        char more[32] = {};
        overlay_speedrun_more_line(c.splits, more, int(sizeof more));
        EXPECT_STREQ(more, c.more);
    }
}

TEST_F(SpeedrunTest, RecordsExportMessageLastsFourSecondsAndEraseAsksFirst) {
    openArmed();
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_RETURN);
    ASSERT_EQ(s().page, kSpeedrunRecords);
    // The help line also reports its colour, which turns gold while the export message shows.
    uint32_t colour = 0;
    EXPECT_STREQ(overlay_speedrun_records_help(&colour), "B: back");
    tap(SDL_SCANCODE_X);
    EXPECT_EQ(s().page, kSpeedrunRecords) << "nothing to erase without a personal best";
    // The message set at 10000 still shows at 13999 and is gone at 14000, exactly four seconds
    // later.
    g_world.nowMs = 10000;
    tap(SDL_SCANCODE_E);
    EXPECT_STREQ(overlay_speedrun_records_help(&colour), "Saved save/speedrun/any.lss");
    EXPECT_EQ(colour, kHighlightGold);
    g_world.nowMs = 13999;
    EXPECT_STREQ(overlay_speedrun_records_help(&colour), "Saved save/speedrun/any.lss");
    g_world.nowMs = 14000;
    // With a personal best the usual help line names the erase and export keys; before, it offered
    // only the way back.
    g_overlay.personalBest = true;
    EXPECT_STREQ(overlay_speedrun_records_help(&colour), "B: back    X: erase records    Y / E: export to LiveSplit");
    // A failed export puts its own message on the same line.
    g_overlay.exportWorks = false;
    tap(SDL_SCANCODE_E);
    EXPECT_STREQ(overlay_speedrun_records_help(&colour), "Nothing to export: finish a run first");
    tap(SDL_SCANCODE_X);
    ASSERT_EQ(s().page, kSpeedrunErase);
    // Escape on the question goes back to the records without erasing; Return is the answer that
    // erases, once.
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(s().page, kSpeedrunRecords);
    EXPECT_EQ(g_overlay.erases, 0);
    tap(SDL_SCANCODE_X);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(g_overlay.erases, 1);
    EXPECT_EQ(s().page, kSpeedrunRecords);
    // Return leaves the records page as well, and the cursor comes back to row 3, the row that
    // opened it.
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(s().page, kSpeedrunMain);
    EXPECT_EQ(s().cursor, 3);
}

TEST(SpeedrunTimes, WrittenWithHoursFromOneHourUp) {
    const struct {
        // The last two values stand on either side of the hour. Once hours are shown, the minutes
        // take two digits: 59:59.999 is followed by 1:00:00.000.
        uint32_t ms;
        const char* text;
    } kCases[] = {{0, "0:00.000"}, {61001, "1:01.001"}, {3599999, "59:59.999"}, {3600000, "1:00:00.000"}};
    for (const auto& c : kCases) {
        char text[32];
        overlay_speedrun_format_time(c.ms, text, int(sizeof text));
        EXPECT_STREQ(text, c.text);
    }
}

// ---- small overlays ----

TEST_F(OverlayTest, ExpeditionLostOncePerRequestClosedByEnter) {
    overlay_expedition_lost_request();
    // Asking whether a request is pending also opens the notice and uses the request up, so a
    // second call returns false while the notice stays open.
    EXPECT_TRUE(overlay_expedition_lost_open_pending());
    EXPECT_FALSE(overlay_expedition_lost_open_pending()) << "once per request";
    EXPECT_TRUE(overlay_expedition_lost_is_open());
    tap(SDL_SCANCODE_F1);
    EXPECT_FALSE(f1menu_is_open()) << "the notice takes the step";
    // Escape doesn't dismiss the notice; the player has to press Enter.
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(overlay_expedition_lost_is_open());
    tap(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(overlay_expedition_lost_is_open());
}

TEST_F(OverlayTest, PlayTickRunsEachCheckAtItsOwnPaceAndMarksPlay) {
    g_world.nowMs = 5000;
    EXPECT_FALSE(overlay_in_play());
    // The loop ticks 21 times, 50 ms apart. A check that runs each 200 ms is due at 5000, 5200 and
    // so on up to 6000, six times; the one-second checks are due twice.
    for (uint32_t t = 5000; t <= 6000; t += 50) {
        g_world.nowMs = t;
        overlay_play_tick();
    }
    EXPECT_EQ(g_overlay.cheatPolls, 2) << "at 5000 and 6000";
    EXPECT_EQ(g_overlay.idleUpdates, 6) << "every 200 ms";
    EXPECT_EQ(g_overlay.traces, 2);
    EXPECT_EQ(g_overlay.achChecks, 2);
    // The last tick was at 6000, so play lasts through 6249 and ends at 6250.
    g_world.nowMs = 6249;
    EXPECT_TRUE(overlay_in_play());
    g_world.nowMs = 6250;
    EXPECT_FALSE(overlay_in_play()) << "250 ms after the last play tick";
}

// An unpaced run's checks and play mark go by the frames' game time: ten
// frames of 0.1 s run the 1 s checks once more however long the host's tick
// says they took, and a starved frame is still play.
TEST_F(OverlayTest, InAnUnpacedRunThePlayTickGoesByThePlayClock) {
    pc_os_set_play_clock_for_tests(true);
    // The play clock starts the loop at 1 s, and the eleven ticks fall at 1.0, 1.1 and so on up to
    // 2.0 s.
    pc_os_advance_play_clock(1.0f);
    g_world.nowMs = 5000;
    for (int frame = 0; frame <= 10; ++frame) {
        overlay_play_tick();
        // By the host's tick, 5 seconds pass between frames. Timed by that, each check would run
        // on all eleven frames and play would have ended between them.
        g_world.nowMs += 5000; // each frame starved on the host's tick
        pc_os_advance_play_clock(0.1f);
    }
    // The last advance in the loop came after the last tick, so play time now stands 0.1 s past
    // it, within the 250 ms limit. Another 0.25 s makes 0.35 s and goes over.
    const bool inPlay = overlay_in_play();
    pc_os_advance_play_clock(0.25f);
    const bool afterPlay = overlay_in_play();
    // The answers were stored first because overlay_in_play must be asked while the play clock is
    // still on. Switching it off keeps it from carrying over into later tests.
    pc_os_set_play_clock_for_tests(false);
    EXPECT_EQ(g_overlay.cheatPolls, 2) << "at 1 s and 2 s of play";
    EXPECT_EQ(g_overlay.idleUpdates, 6) << "every 200 ms of play";
    EXPECT_EQ(g_overlay.achChecks, 2);
    EXPECT_TRUE(inPlay) << "0.1 s of play after the last tick";
    EXPECT_FALSE(afterPlay) << "0.35 s of play after the last tick";
}

TEST_F(OverlayTest, IdleCounterStandsAtItsCornerAndHidesOutOfPlay) {
    // The sizes follow a fortieth of the height in whole pixels, but not below 15: 1080 / 40 = 27
    // and 639 / 40 = 15, while 480 / 40 = 12 is raised to 15.
    const struct {
        int32_t w, h, size;
    } kCases[] = {{640, 480, 15}, {1280, 720, 18}, {1000, 639, 15}, {1920, 1080, 27}};
    for (const auto& c : kCases) {
        int32_t x = 0, y = 0, size = 0;
        overlay_idle_counter_place(c.w, c.h, "IDLE 12", &x, &y, &size);
        EXPECT_EQ(size, c.size) << c.h;
        // The text is aligned by its right edge, at 97.5 % of the width, so a longer count grows
        // to the left and stays on the screen.
        EXPECT_EQ(x, int32_t(0.975 * c.w) - overlay_text_width("IDLE 12", c.size));
        EXPECT_EQ(y, int32_t(0.775 * c.h));
    }
    settings_store.idleCounter = 1;
    g_overlay.idle = 12;
    g_world.nowMs = 100;
    overlay_play_tick();
    // Flushing empties the glass layer, so whatever is counted afterwards was drawn by the call
    // under test.
    glass_flush();
    overlay_idle_counter_draw();
    EXPECT_GT(glass_triangle_count() + glass_atlas_count(), 0);
    glass_flush();
    // The tick was at 100, so 350 is the first moment that no longer counts as play.
    g_world.nowMs = 350;
    overlay_idle_counter_draw();
    EXPECT_EQ(glass_triangle_count() + glass_atlas_count(), 0) << "hidden 250 ms after the last play tick";
    // A fresh tick puts the game back in play, so that the setting alone can be what hides the
    // counter.
    g_world.nowMs = 360;
    overlay_play_tick();
    settings_store.idleCounter = 0;
    overlay_idle_counter_draw();
    EXPECT_EQ(glass_triangle_count() + glass_atlas_count(), 0) << "the setting is off";
}

// The warning screen says "press start"; on the PC the line under it names
// the key bound to Start, on the frames the boot asks for it.
TEST_F(OverlayTest, TheWarningScreensStartLineNamesTheStartKeyUnderThePrompt) {
    // A binding of 0 means no key. The same key bound twice is named once, and a null text means
    // that the function must return false because there is no key to name.
    const struct {
        int key1, key2; // Start's bindings
        const char* text;
    } kTexts[] = {
        {SDL_SCANCODE_RETURN, 0, "Press Return (Start)"}, // the settings' defaults
        {0, SDL_SCANCODE_RETURN, "Press Return (Start)"},
        {SDL_SCANCODE_RETURN, SDL_SCANCODE_SPACE, "Press Return or Space (Start)"},
        {SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN, "Press Return (Start)"},
        {0, PC_KEY_MOUSE_MIDDLE, "Press Mouse Middle (Start)"},
        {PC_KEY_MOUSE_LEFT, 0, nullptr}, // a mouse button as key 1 presses only in the mouse-cursor mode
        {0, 0, nullptr},
    };
    for (const auto& c : kTexts) {
        pc_input_set_key1(PC_ACTION_START, c.key1);
        pc_input_set_key2(PC_ACTION_START, c.key2);
        char text[96] = "";
        EXPECT_EQ(overlay_start_prompt_text(text, int(sizeof text)), c.text != nullptr) << c.key1 << " " << c.key2;
        if (c.text) {
            EXPECT_STREQ(text, c.text);
        }
    }
    // The bindings are shared by the whole program, so they go back to their defaults before other
    // tests read them.
    pc_input_reset_key_bindings();
    const struct {
        int32_t w, h, textWidth;
        OverlayLinePlace place;
    } kPlaces[] = {
        {1280, 720, 300, {490, 658, 25}}, // below the prompt, which ends at 408 of the console's 448 lines
        {640, 480, 200, {220, 439, 17}},
        {320, 240, 100, {110, 219, 12}}, // the smallest readable size
    };
    for (const auto& c : kPlaces) {
        const OverlayLinePlace p = overlay_start_prompt_place(c.w, c.h, c.textWidth);
        EXPECT_EQ(p.x, c.place.x) << c.h;
        EXPECT_EQ(p.y, c.place.y) << c.h;
        EXPECT_EQ(p.size, c.place.size) << c.h;
    }
    glass_flush();
    overlay_notice_frame();
    EXPECT_EQ(glass_triangle_count() + glass_atlas_count(), 0) << "not asked for";
    // The request lasts for one frame: the next notice frame draws the line and uses the request
    // up, so the frame after that draws nothing.
    overlay_start_prompt_shown();
    overlay_notice_frame();
    EXPECT_GT(glass_triangle_count() + glass_atlas_count(), 0);
    glass_flush();
    overlay_notice_frame();
    EXPECT_EQ(glass_triangle_count() + glass_atlas_count(), 0) << "each frame asks again";
}

TEST_F(OverlayTest, ShareCodeCopiesOncePerHoldAndSaysSoForTwoSeconds) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    g_overlay.runningCode = true;
    g_world.nowMs = 1000;
    overlay_play_tick();
    hold(SDL_SCANCODE_LCTRL, true);
    hold(SDL_SCANCODE_C, true);
    overlay_share_code_draw();
    char* text = SDL_GetClipboardText();
    EXPECT_STREQ(text, "RND2-AAAAA-BBBBB-CCCCC-DDDD");
    SDL_free(text);
    // Replacing the clipboard's text makes a second copy visible: it would overwrite this word.
    SDL_SetClipboardText("mine");
    // Five more frames, from 1010 to 1170, with both keys still down.
    for (uint32_t t = 1010; t < 1200; t += 40) {
        g_world.nowMs = t;
        overlay_play_tick();
        overlay_share_code_draw();
    }
    text = SDL_GetClipboardText();
    EXPECT_STREQ(text, "mine") << "holding Ctrl+C copies once";
    SDL_free(text);
    EXPECT_TRUE(overlay_small_state().copied);
    // The time stays that of the first copy. If holding the keys renewed it, the notice would
    // never run out during a hold.
    EXPECT_EQ(overlay_small_state().copiedMs, 1000u);
    struct Case {
        uint64_t nowMs;
        const char* line;
    } lines[] = {{1000, "RND2-AAAAA-BBBBB-CCCCC-DDDD  (copied)"},
                 {2999, "RND2-AAAAA-BBBBB-CCCCC-DDDD  (copied)"},
                 {3000, "RND2-AAAAA-BBBBB-CCCCC-DDDD  Ctrl+C: copy"}};
    // The copy was made at 1000, so the notice shows up to 2999 and gives way to the key hint at
    // 3000. The return value tells which of the two was written.
    for (const Case& c : lines) {
        char line[128];
        EXPECT_EQ(overlay_share_code_line("RND2-AAAAA-BBBBB-CCCCC-DDDD", c.nowMs, line, int(sizeof line)),
                  std::strstr(c.line, "(copied)") != nullptr);
        EXPECT_STREQ(line, c.line) << c.nowMs << " ms";
    }
    // Control stays down and C alone is released. The draw in between has to see the release, or
    // the next press would count as the same hold.
    hold(SDL_SCANCODE_C, false);
    overlay_share_code_draw();
    hold(SDL_SCANCODE_C, true);
    overlay_share_code_draw();
    text = SDL_GetClipboardText();
    EXPECT_STREQ(text, "RND2-AAAAA-BBBBB-CCCCC-DDDD") << "a new press copies again";
    SDL_free(text);
    glass_flush();
}

TEST(AchievementPopup, FadesInOverAQuarterSecondAndOutOverTheLastFourTenths) {
    const struct {
        // Halfway through the fade in, 0.125 / 0.25 = 0.5. The fade out starts at 4.1 s and ends
        // at 4.5 s, so at 4.3 s the alpha is (4.5 - 4.3) / 0.4 = 0.5, and it stays 0 after that.
        float age, alpha;
    } kCases[] = {{0.0f, 0.0f}, {0.125f, 0.5f}, {0.25f, 1.0f}, {2.0f, 1.0f},
                  {4.1f, 1.0f}, {4.3f, 0.5f},   {4.5f, 0.0f},  {5.0f, 0.0f}};
    for (const auto& c : kCases) EXPECT_NEAR(overlay_popup_alpha(c.age), c.alpha, 1e-4f) << c.age;
}

TEST_F(OverlayTest, AchievementPopupCutsALongNameOnCharacterBoundaries) {
    // Plain look: 10 pixels a character, so 440 pixels hold 44.
    std::string utf8;
    // This makes 120 bytes but 60 characters, so a cut that counts bytes as characters would go
    // wrong.
    for (int i = 0; i < 60; ++i) utf8 += "\xc3\xa9"; // 60 two-byte characters
    char line[256];
    std::snprintf(line, sizeof line, "%s", std::string(80, 'W').c_str());
    // The cut works in place. 80 letters need 800 pixels, so the name must be shortened, and the
    // three dots have to fit within the 440 as well.
    overlay_popup_cut(line, 440, 12);
    EXPECT_LE(glass_mono_printf_width(nullptr, line), 440);
    EXPECT_EQ(std::string(line).substr(std::strlen(line) - 3), "...");
    std::snprintf(line, sizeof line, "%s", utf8.c_str());
    overlay_popup_cut(line, 440, 12);
    const std::string cut = line;
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    const std::string body = cut.substr(0, cut.size() - 3);
    EXPECT_EQ(body.size() % 2, 0u) << "no character is split";
    // An even length alone would not prove a clean cut, so each pair of bytes is also compared
    // with the whole character.
    for (size_t i = 0; i < body.size(); i += 2) EXPECT_EQ(body.substr(i, 2), "\xc3\xa9") << i;

    // Drawn on a 640-pixel layout only while it shows.
    g_overlay.popupId = 8;
    g_overlay.popupAge = 0.0f;
    glass_flush();
    overlay_achievement_draw();
    EXPECT_EQ(glass_triangle_count() + glass_atlas_count(), 0) << "invisible at age 0";
    g_overlay.popupAge = 1.0f;
    overlay_achievement_draw();
    EXPECT_GT(glass_triangle_count() + glass_atlas_count(), 0);
    glass_flush();
    // The age stays at 1.0, where the pop-up is fully visible, so it is the missing id alone that
    // keeps it from being drawn.
    g_overlay.popupId = -1;
    overlay_achievement_draw();
    EXPECT_EQ(glass_triangle_count() + glass_atlas_count(), 0) << "nothing queued, no notice";
}

} // namespace
