// The row model, values and steps, value lists, widgets and picks, the
// action rows and the row step, each over the one fake of the game.
#include <algorithm>
#include <cstdio>
#include <functional>

#include "hooks/modes.h"
#include "pc_port/host/pc_input.h"
#include "pc_port/modes/randomizer.h"
#include "pc_port/vr_cards/card_state.h"
#include "tests/pc_port/settings/rows/rows_fake.h"

using namespace rowstest;

namespace {

// One walk along a row: `before` sets the starting value on fresh defaults, `steps` are made in
// turn, and `expected` is the text the row then shows.
struct StepCase {
    const char* what;
    int tab, row;
    std::function<void(SettingsRecord&)> before;
    std::vector<int> steps; // -1 Left, +1 Right
    const char* expected;   // the value text after them
};

} // namespace

TEST_F(RowsTest, StepsWalkTheirListsAsEachRowSays) {
    // A value between two entries first counts as the nearest. Snap Angle 50 is taken as 45, so
    // Left gives 30 and Right 60; 37.5 lies midway and counts as the lower, 30. Some rows wrap at
    // the end of their list, like Gamma, others stay, like Day Length, so the cases fix the
    // behaviour row by row.
    const StepCase cases[] = {
        {"Gamma 1.6 Right wraps",
         kTabGraphics,
         9,
         [](SettingsRecord& r) {
             r.colourGrading = 1;
             r.gamma = 1.6f;
         },
         {+1},
         "0.70"},
        {"Vignette Strength 1.0 Right stays",
         kTabVr,
         8,
         [](SettingsRecord& r) { r.vr.vignetteStrength = 1.0f; },
         {+1},
         "100%"},
        {"Snap Angle 50 Left",
         kTabVr,
         20,
         [](SettingsRecord& r) { r.vr.snapAngleDeg = 50.0f; },
         {-1},
         "30 deg  (default)"},
        {"Snap Angle 50 Right", kTabVr, 20, [](SettingsRecord& r) { r.vr.snapAngleDeg = 50.0f; }, {+1}, "60 deg"},
        {"Snap Angle 37.5 counts as 30",
         kTabVr,
         20,
         [](SettingsRecord& r) { r.vr.snapAngleDeg = 37.5f; },
         {+1},
         "45 deg"},
        {"Whistle Radius 110 Right", kTabCheats, 5, [](SettingsRecord& r) { r.whistleRadiusPct = 110; }, {+1}, "75%"},
        {"Whistle Radius 300 Right stays",
         kTabCheats,
         5,
         [](SettingsRecord& r) { r.whistleRadiusPct = 300; },
         {+1},
         "300%"},
        {"Day Length 30 Right", kTabCheats, 0, [](SettingsRecord& r) { r.dayLength = 30; }, {+1}, "Infinite"},
        {"Day Length Infinite Right stays",
         kTabCheats,
         0,
         [](SettingsRecord& r) { r.dayLength = 30; },
         {+1, +1},
         "Infinite"},
        {"Day Length Infinite Left", kTabCheats, 0, [](SettingsRecord& r) { r.dayLength = 30; }, {+1, -1}, "30 min"},
        {"Day Length 5 Left stays", kTabCheats, 0, [](SettingsRecord& r) { r.dayLength = 5; }, {-1}, "5 min"},
        {"Lock-On Left from 0", kTabControls, 7, [](SettingsRecord& r) { r.lockOn = 0; }, {-1}, "Automatic"},
        {"Carry Speed 200 Right", kTabCheats, 8, [](SettingsRecord& r) { r.carrySpeedPct = 200; }, {+1}, "2.5x"},
        {"Stick Invert horizontal only",
         kTabControls,
         10,
         [](SettingsRecord& r) { r.stickInvert = 1; },
         {+1},
         "NorX / InvY"},
        {"Enemy Health 500 Right", kTabCheats, 2, [](SettingsRecord& r) { r.tekiHealthPct = 500; }, {+1}, "Insta Kill"},
    };
    for (const StepCase& c : cases) {
        // Every case starts from the defaults, so no value from an earlier case can help a later
        // one pass.
        settings_apply_load_defaults(settings_menu_copy);
        c.before(settings_menu_copy);
        for (const int step : c.steps) f1menu_row_change(c.tab, c.row, step, RowPress::No);
        EXPECT_EQ(f1menu_row_value(c.tab, c.row), c.expected) << c.what;
    }
    // The two flags at the end of the call are left and right. A value outside the list comes back
    // to its nearest end, even when the step points that way: 0.1 becomes 0.2 and 3.0 becomes 1.0.
    // With no step, 0.6 goes to 0.5, which is 0.1 away, not to 1.0.
    constexpr float kList[] = {0.2f, 0.5f, 1.0f};
    EXPECT_EQ(f1menu_step_in_list(0.1f, kList, 3, true, false), 0.2f) << "left from below the first";
    EXPECT_EQ(f1menu_step_in_list(0.6f, kList, 3, false, false), 0.5f) << "no step: the nearest entry";
    EXPECT_EQ(f1menu_step_in_list(3.0f, kList, 3, false, true), 1.0f) << "right from beyond the last";
    // Shown as a factor without needless decimals: 250 is 2.5x and 300 is 3x.
    settings_menu_copy.carrySpeedPct = 250;
    EXPECT_EQ(f1menu_row_value(kTabCheats, 8), "2.5x");
    settings_menu_copy.carrySpeedPct = 300;
    EXPECT_EQ(f1menu_row_value(kTabCheats, 8), "3x");
}

TEST_F(RowsTest, HardLocksTheDayAndKeepsTheCheatsStill) {
    // Hard mode acts in two ways: the day row is disabled and says why, while the cheat rows look
    // open but neither change nor take effect.
    fake.hard = true;
    settings_menu_copy.zibbiInvincible = 1;
    EXPECT_EQ(f1menu_row_help(kTabCheats, 0), "Locked by Hard mode for this save file.");
    EXPECT_FALSE(f1menu_row_enabled(kTabCheats, 0));
    EXPECT_TRUE(f1menu_row_enabled(kTabCheats, 6)) << "Invincible Zibbet shows no lock";
    f1menu_row_change(kTabCheats, 6, +1, RowPress::No);
    // The player's own setting stays in the record, and the row shows what is in force instead.
    // Leaving Hard mode can then bring the old choice back.
    EXPECT_EQ(settings_menu_copy.zibbiInvincible, 1);
    EXPECT_EQ(f1menu_row_value(kTabCheats, 6), "Off (Hard)");
    // The same for a number: 300 is stored, yet the row reads 100%.
    settings_menu_copy.naviHealthPct = 300;
    EXPECT_EQ(f1menu_row_value(kTabCheats, 1), "100% (Hard)");
}

TEST_F(RowsTest, TheHeadsetRegroupsTabsAndLocksTheMonitorsRows) {
    EXPECT_EQ(f1menu_row_count(kTabControls), 19);
    EXPECT_STREQ(f1menu_row_heading(kTabControls, 16), "BINDINGS");
    // On the monitor Display is the first tab, so one step to the left goes round to the last.
    f1menu_set_current_tab(kTabDisplay);
    f1menu_switch_tab(-1);
    EXPECT_EQ(f1menu_current_tab(), kTabVr) << "the monitor wraps from Display to VR";
    // Row id 32 is not shown on the monitor. A failed search must leave both numbers at -1, which
    // `rowOf` in the fixture relies on.
    int at = -1, row = -1;
    EXPECT_FALSE(f1menu_find_vr_row(32, &at, &row));
    EXPECT_EQ(at, -1);
    EXPECT_EQ(row, -1);
    // An id from the VR set need not sit on the VR tab: 40 is found under Audio even on the
    // monitor.
    EXPECT_TRUE(f1menu_find_vr_row(40, &at, &row));
    EXPECT_EQ(at, kTabAudio);

    // The row lists follow this flag at once, without reopening the menu, so a row index taken
    // before the change may mean another row after it.
    fake.headset = true;
    EXPECT_EQ(f1menu_row_count(kTabControls), 26);
    EXPECT_EQ(f1menu_row_count(kTabGraphics), 18);
    EXPECT_EQ(f1menu_row_count(kTabVr), 37);
    EXPECT_STREQ(f1menu_row_heading(kTabControls, 0), "MOVING");
    EXPECT_STREQ(f1menu_row_heading(kTabControls, 7), "HANDS");
    f1menu_set_current_tab(kTabVr);
    f1menu_switch_tab(-1);
    // In the headset the VR tab comes first, so the same step to the left ends on Achievements.
    EXPECT_EQ(f1menu_current_tab(), kTabAchievements);
    const MenuRow scheme = f1menu_rows(kTabControls, nullptr)[0];
    const MenuRow pluck = f1menu_rows(kTabControls, nullptr)[3];
    EXPECT_STREQ(f1menu_row_lock_message(scheme),
                 "Monitor only: in the headset the controllers have their own layout (see the controls card).");
    // Null means not locked; a locked row gives the text to show the player.
    EXPECT_EQ(f1menu_row_lock_message(pluck), nullptr);
}

TEST_F(RowsTest, WidgetsFollowTheirValues) {
    // The widget is chosen from the texts alone. Two values make a switch, and one makes no
    // widget. Four percentages or five signed numbers make a slider, while four words, or just
    // three numbers, become separate choices.
    struct Case {
        std::vector<std::string> values;
        RowWidget widget;
    } const cases[] = {
        {{"Off", "On"}, RowWidget::Switch},
        {{"Off", "Low", "Medium", "High"}, RowWidget::Choices},
        {{"50%", "75%", "100%", "125%"}, RowWidget::Slider},
        {{"-2", "-1", "0", "+1", "+2"}, RowWidget::Slider},
        {{"1", "2", "3"}, RowWidget::Choices},
        {{"7"}, RowWidget::None},
    };
    for (const Case& c : cases) EXPECT_EQ(f1menu_widget_of(c.values), c.widget) << c.values.size();

    settings_menu_copy.bloom = 2; // Bloom wraps: its list starts at the current value
    // `knob` starts at -2, a value no answer here uses, so the check for 0 proves that the call
    // wrote it.
    int knob = -2, count = 0;
    EXPECT_EQ(f1menu_row_widget(kTabGraphics, 5, &knob, &count), RowWidget::Choices);
    // The list begins with the current value, so the knob is at 0 although `bloom` is 2, and the
    // first option reads Normal.
    EXPECT_EQ(knob, 0);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(f1menu_row_options(kTabGraphics, 5, &knob)[0], "Normal");
    EXPECT_EQ(f1menu_row_widget(kTabVr, 7, &knob, &count), RowWidget::Switch) << "Comfort Vignette";
    EXPECT_EQ(f1menu_row_widget(kTabData, 0, &knob, &count), RowWidget::Button);
}

TEST_F(RowsTest, APickStepsQuietlyButForItsLastStep) {
    // 75 is the second of the seven throw speeds, hence index 1.
    settings_menu_copy.throwSpeedPct = 75;
    int current = -1;
    const std::vector<std::string> options = f1menu_row_options(kTabCheats, 4, &current);
    ASSERT_EQ(options.size(), 7u);
    EXPECT_EQ(current, 1);
    // Picks by index in the option list: from 1 to 4 is three steps, and 150 is what they must
    // reach.
    f1menu_row_pick(kTabCheats, 4, 4);
    EXPECT_EQ(settings_menu_copy.throwSpeedPct, 150);

    // Refresh Rate pushes the window: three steps push it once.
    f1menu_row_pick(kTabDisplay, 4, 3);
    EXPECT_EQ(settings_menu_copy.refreshRate, 144.0);
    // Had each of the three steps pushed, the count would be 18.
    EXPECT_EQ(g_pushes, 6) << "one push of the display's six settings";
    // The new display setting still waits for the player to confirm it, and the pick has to open
    // that question just as a single step would.
    EXPECT_TRUE(f1menu_keep_prompt().active);
}

TEST_F(RowsTest, TheLaserPullsASliderToTheNearestValue) {
    const int reach = rowOf(kTabVr, 21); // Hand Reach: 75% .. 200%, five values
    int knob = -1, count = 0;
    ASSERT_EQ(f1menu_row_widget(kTabVr, reach, &knob, &count), RowWidget::Slider);
    ASSERT_EQ(count, 5);
    testing::internal::CaptureStdout();
    // Five values leave four gaps, so 0.6 is 2.4, nearest to index 2, which is 125%.
    f1menu_laser_set_slider(kTabVr, reach, 0.6f);
    EXPECT_EQ(settings_menu_copy.vr.reachScale, 1.25f);
    // 0.63 is 2.52, nearest to index 3, which is 150%. Both pulls together show that the middle
    // between two values is the border.
    f1menu_laser_set_slider(kTabVr, reach, 0.63f);
    EXPECT_EQ(settings_menu_copy.vr.reachScale, 1.5f);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("[PC Settings] VR > Hand Reach: 150% (the laser)\n"), std::string::npos) << log;
}

TEST_F(RowsTest, ExperienceAsksBeforeItSwitches) {
    // Sets a mix in which exactly two settings differ from Classic; the question must count and
    // name those two and leave out the four that are off already.
    pcvr::VrSettings& v = settings_menu_copy.vr;
    v.zibbetNotice = v.waveRecruit = v.petUpClose = v.zibbetQuirks = false;
    v.easterEggs = v.sunsetHaptics = true;
    testing::internal::CaptureStdout();
    f1menu_row_step(kTabVr, 1, -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[PC Settings] switch to Classic? it changes 2 settings: Easter Eggs, Sunset Buzz\n");
    // The step to the left just opens the question. Its answer is handled by the focus step, so
    // the settings stay as they are here.
    EXPECT_TRUE(f1menu_experience_ask().open);
    EXPECT_TRUE(v.easterEggs) << "nothing switches before the answer";
}

TEST_F(RowsTest, BackToTheShipWantsTwoPressesWithinThreeSeconds) {
    // Set before the search, and also what makes the fake's refusal null, so the presses are
    // allowed to arm the row.
    fake.headset = true;
    const int row = rowOf(kTabVr, kVrBackToShip);
    testing::internal::CaptureStdout();
    f1menu_row_change(kTabVr, row, 0, RowPress::Yes);
    // 3.5 s is past the 3 s window, so the next press counts as a first one again and the log asks
    // a second time.
    fake.now += 3500;
    f1menu_row_change(kTabVr, row, 0, RowPress::Yes);
    // 2 s after the second press, inside the window, so this one is the answer.
    fake.now += 2000;
    f1menu_row_change(kTabVr, row, 0, RowPress::Yes);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log,
              "[PC Settings] VR > Back to the Ship: A again to go back\n"
              "[PC Settings] VR > Back to the Ship: A again to go back\n"
              "[PC Settings] VR > Back to the Ship: asked - the page closes\n");
    // The request goes out before the menu closes, and it goes out once although there were three
    // presses.
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"back to the ship", "close menu"}));
}

TEST_F(RowsTest, SoundFromAllOffBringsTheMusicBack) {
    testing::internal::CaptureStdout();
    f1menu_row_change(kTabAudio, 2, +1, RowPress::No); // All On -> Music Off
    f1menu_row_change(kTabAudio, 2, -1, RowPress::No); // -> All Off
    EXPECT_EQ(f1menu_row_value(kTabAudio, 2), "All Off");
    // A press on All Off moves on to the state with music and without effects. The music has to
    // return at the level it had before, 7 here, so the row must have remembered it when it turned
    // the music off.
    f1menu_row_change(kTabAudio, 2, 0, RowPress::Yes);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(f1menu_row_value(kTabAudio, 2), "Sound Effects Off");
    EXPECT_EQ(fake.music, 7);
    EXPECT_EQ(fake.effects, 0);
}

TEST_F(RowsTest, ResetKeepsTheSpeedrunKeys) {
    // Gives the three speedrun fields values other than the ones `SetUp` loaded, so that keeping
    // them can be told from resetting them.
    settings_store.speedrunCategory = 3;
    settings_store.speedrunLiveSplit = 1;
    std::snprintf(settings_store.speedrunLsHost, sizeof settings_store.speedrunLsHost, "%s", "10.0.0.9");
    // An ordinary setting as the counterpart: it must go back to its default of 100.
    settings_store.zibbiLimit = 300;
    settings_menu_copy = settings_store;
    testing::internal::CaptureStdout();
    f1menu_row_change(kTabData, 1, 0, RowPress::Yes);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(settings_store.zibbiLimit, 100);
    EXPECT_EQ(settings_store.speedrunCategory, 3);
    EXPECT_EQ(settings_store.speedrunLiveSplit, 1);
    EXPECT_STREQ(settings_store.speedrunLsHost, "10.0.0.9");
    // The menu works on its own copy, so the reset has to reach that too; otherwise the page would
    // go on showing 300.
    EXPECT_EQ(settings_menu_copy.zibbiLimit, 100);
}

TEST_F(RowsTest, ReportABugOpensNoBrowserInATest) {
    // The text follows the headset flag, and in the headset also the controller model the fake
    // reports.
    EXPECT_EQ(f1menu_bug_report_setup(), "Monitor (no headset)");
    fake.headset = true;
    EXPECT_EQ(f1menu_bug_report_setup(), "Quest (Touch controllers)");
    fake.headset = false;
    testing::internal::CaptureStdout();
    f1menu_row_change(kTabData, 2, 0, RowPress::Yes);
    const std::string log = testing::internal::GetCapturedStdout();
    // The message reads `front()`, which needs a filled list. GoogleTest evaluates it when the
    // check fails, and then there is an entry.
    EXPECT_TRUE(fake.calls.empty()) << fake.calls.front();
    EXPECT_NE(log.find("the form (a test: no browser)"), std::string::npos) << log;
    // The setup text travels inside an address, so the blanks become %20 and the brackets %28 and
    // %29.
    EXPECT_NE(log.find("setup=Monitor%20%28no%20headset%29"), std::string::npos) << log;
    EXPECT_EQ(f1menu_toast().text, "The bug form is open in your browser, filled in.");

    // The second half takes the real path through `openUrl` and lets it fail: the row must then
    // report an error, not success.
    fake.hidden = false;
    fake.opens = false;
    testing::internal::CaptureStdout();
    f1menu_row_change(kTabData, 2, 0, RowPress::Yes);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("no browser:"), std::string::npos);
    EXPECT_EQ(f1menu_toast().kind, ToastKind::Error);
}

TEST_F(RowsTest, TheSaveFolderOpensAsAFileAddress) {
    fake.opens = false;
    f1menu_row_change(kTabData, 0, 0, RowPress::Yes);
    // Stops the test here if nothing was opened, since the next line reads the first entry.
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(fake.calls[0], "open file:///home/player/saves%20dir");
    // The message shows the path as the player knows it; the coded form belongs in the address
    // alone.
    EXPECT_EQ(f1menu_toast().text, "Could not open the folder: /home/player/saves dir");
    EXPECT_EQ(f1menu_toast().kind, ToastKind::Error);
}

TEST_F(RowsTest, RenderResolutionStopsAtTheHeadsetsLimit) {
    fake.headset = true;
    // The limit lies between two steps of 0.2: from 1.6 the next would be 1.8, above 1.7. The row
    // stays at 1.6 instead of going to the limit, and the log names 160% as the most.
    fake.maxResolution = 1.7f;
    settings_menu_copy.vr.supersample = 1.6f;
    const int row = rowOf(kTabGraphics, kVrRenderResolution);
    testing::internal::CaptureStdout();
    f1menu_row_change(kTabGraphics, row, +1, RowPress::No);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(settings_menu_copy.vr.supersample, 1.6f);
    EXPECT_NE(log.find("Render Resolution: 160% is the most this headset uses (4096 px a side)"), std::string::npos)
        << log;
}

TEST_F(RowsTest, BuildingEveryListTouchesNothingOutside) {
    settings_menu_copy.colourGrading = 1;
    settings_menu_copy.gyroEnabled = 1;
    // A record that serves to turn the live VR settings into text, so that all of them are
    // compared at once before and after.
    SettingsRecord live;
    live.vr = *bw_vr_settings();
    const std::string liveBefore = settings_format(live);
    const std::string before = settings_format(settings_menu_copy);
    // Both modes are walked because the headset has other tabs and rows than the monitor.
    for (const bool headset : {false, true}) {
        fake.headset = headset;
        // Goes by the position on screen and asks for the tab there, since the order differs
        // between the two modes.
        for (int position = 0; position < f1menu_tab_count(); ++position) {
            const int tab = f1menu_tab_at(position);
            for (int row = 0; row < f1menu_row_count(tab); ++row) f1menu_row_value_list(tab, row);
        }
    }
    // Listing a row's values must leave no trace: no push, no logged call, no change to the live
    // settings or the copy, and the quiet flag back at false. A flag left on would hold back the
    // pushes of later real changes.
    EXPECT_EQ(g_pushes, 0);
    EXPECT_TRUE(fake.calls.empty()) << fake.calls.front();
    live.vr = *bw_vr_settings();
    EXPECT_EQ(settings_format(live), liveBefore);
    EXPECT_EQ(settings_format(settings_menu_copy), before);
    EXPECT_FALSE(settings_quiet_apply);
}

TEST_F(RowsTest, PressesRoundToTheFirstAndTheQuickBarCycles) {
    fake.headset = true;
    const int hands = rowOf(kTabVr, 36); // One-Handed: Off (both), Left controller, Right controller
    // 2 is the last of the three One-Handed values, so a press has to go round to the first.
    settings_menu_copy.vr.oneHanded = 2;
    settings_menu_copy.vr.throwAssist = 1.0f;
    testing::internal::CaptureStdout();
    // A quick entry logs its own line and then does what its row does, so the row's line follows
    // directly. At 1.0 the next value is 0, shown as Off.
    f1menu_quick_bar_press(5); // Throw Assist, at its last value
    f1menu_quick_bar_press(0); // Recenter: the Recenter View row's action
    f1menu_row_press(kTabVr, hands);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(settings_menu_copy.vr.throwAssist, 0.0f) << log;
    EXPECT_NE(log.find("[PC Settings] quick bar: Throw Assist\n[PC Settings] Controls > Throw Assist: Off\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[PC Settings] quick bar: Recenter\n[PC Settings] VR > Recenter View: pressed\n"),
              std::string::npos)
        << log;
    // Looks for one entry instead of comparing the whole list, because other presses in this test
    // may have logged calls too.
    EXPECT_NE(std::find(fake.calls.begin(), fake.calls.end(), "recenter"), fake.calls.end());
    EXPECT_EQ(f1menu_row_value(kTabVr, hands), "Off (both)");
    EXPECT_NE(log.find("[PC Settings] VR > One-Handed: Off (both) (round to the first)\n"), std::string::npos) << log;
}

TEST_F(RowsTest, CostlyStepsWaitForTheStickAndKeepTheFirstResolution) {
    fake.headset = true;
    // The live value and the menu copy are set apart from each other, so the test can see which
    // one a step changes.
    bw_vr_settings()->supersample = 1.0f;
    settings_menu_copy.vr.supersample = 1.0f;
    const int row = rowOf(kTabGraphics, kVrRenderResolution);
    testing::internal::CaptureStdout();
    f1menu_row_step(kTabGraphics, row, +1);
    // The second step comes 400 ms later, while the first is still waiting to be handed on.
    fake.now += 400;
    f1menu_row_step(kTabGraphics, row, +1);
    const std::string log = testing::internal::GetCapturedStdout();
    // Two steps of 0.2 from 1.0. The copy moves at once, so the row shows the new value while the
    // headset keeps the old one.
    EXPECT_EQ(settings_menu_copy.vr.supersample, 1.4f);
    EXPECT_EQ(bw_vr_settings()->supersample, 1.0f) << "the headset gets it once the stick is let go";
    const std::string waitLine = "(the headset gets it once the stick is let go)";
    // First and last place being equal means the line came at most once; the next check makes sure
    // that it came at all.
    EXPECT_EQ(log.find(waitLine), log.rfind(waitLine)) << log;
    EXPECT_NE(log.find(waitLine), std::string::npos) << log;
    EXPECT_TRUE(f1menu_flow_state().question.armed);
    // The question remembers the value from before the first step, not the 1.2 in between, so a
    // revert goes back to what the player really had.
    EXPECT_EQ(f1menu_flow_state().question.old, 1.0f);
    // The waiting time counts from the latest step, so every further step puts the hand-over off
    // again.
    EXPECT_EQ(f1menu_vr_change_ms(), fake.now);
}

TEST_F(RowsTest, BindingPagesWaitForAKeyAndGoBackToTheDefaults) {
    // Two keys that are not the defaults, so that going back to them is visible. On a keyboard row
    // Left restores both keys, Right waits for a second key and a press waits for the first.
    settings_menu_copy.key[3] = 99;
    settings_menu_copy.key2[3] = 98;
    f1menu_row_change(kPageKeyboard, 3, -1, RowPress::No);
    EXPECT_EQ(settings_menu_copy.key[3], kStaticSettings.key[3]);
    EXPECT_EQ(settings_menu_copy.key2[3], kStaticSettings.key2[3]);
    f1menu_row_change(kPageKeyboard, 3, +1, RowPress::No);
    EXPECT_EQ(f1menu_row_value(kPageKeyboard, 3), "[2nd: press a key / Del: none]");
    f1menu_row_change(kPageKeyboard, 3, 0, RowPress::Yes);
    EXPECT_EQ(f1menu_row_value(kPageKeyboard, 3), "[Press a key / Del: none]");
    // Ends the wait for a key, so it does not reach into the gamepad rows below.
    f1menu_binding_wait_end();
    settings_menu_copy.gp[4] = 2;
    // On a gamepad row Right takes the binding away instead of waiting for a second one.
    f1menu_row_change(kPageGamepad, 4, +1, RowPress::No);
    EXPECT_EQ(settings_menu_copy.gp[4], kPadNone);
    EXPECT_EQ(f1menu_row_value(kPageGamepad, 4), "None");
    // Row 24 is the last. An index past it must give empty texts rather than read beyond the
    // table.
    EXPECT_EQ(f1menu_row_value(kPageKeyboard, 25), "") << "no row 25";
    EXPECT_EQ(f1menu_row_help(kPageKeyboard, 25), "");
    EXPECT_EQ(f1menu_row_help(kPageKeyboard, 24), "A: press the new key or mouse button. Left/Right: back to default.");
}

TEST_F(RowsTest, RandomizerOptionsAreFieldsOfTheFlagsWord) {
    rnd_set_flags(1u << 9);       // another's bit, never touched
    f1menu_rnd_option_set(3, 3);  // bits 1..2
    f1menu_rnd_option_set(10, 9); // bits 12..15
    f1menu_rnd_option_set(9, 1);  // bit 10
    // Option 3 gives 3 << 1 = 6, option 10 gives 9 << 12, option 9 gives 1 << 10, and bit 9 is
    // still there. A setter has to clear and write its own bits alone.
    EXPECT_EQ(rnd_flags(), (1u << 9) | (3u << 1) | (9u << 12) | (1u << 10));
    // 6 is 110 in binary, and its two low bits are 10, which is 2. Without the cut, the third bit
    // would spill into the neighbouring field.
    f1menu_rnd_option_set(3, 6); // cut to its two bits: 2
    EXPECT_EQ(f1menu_rnd_option_get(3), 2);
    EXPECT_EQ(f1menu_rnd_option_get(10), 9);
    EXPECT_EQ(f1menu_rnd_option_get(11), 0);
    // Options 0 and 1 are kept outside the flags word: 0 turns a non-zero value into 1, while 1
    // keeps a number such as 42.
    f1menu_rnd_option_set(0, 7);
    EXPECT_EQ(f1menu_rnd_option_get(0), 1) << "a yes/no choice";
    f1menu_rnd_option_set(1, 42);
    EXPECT_EQ(f1menu_rnd_option_get(1), 42);
    // 12 and -1 lie on either side of the known options: setting them does nothing and reading
    // gives 0.
    f1menu_rnd_option_set(12, 1);
    f1menu_rnd_option_set(-1, 1);
    EXPECT_EQ(f1menu_rnd_option_get(12), 0);
    EXPECT_EQ(rnd_flags(), (1u << 9) | (2u << 1) | (9u << 12) | (1u << 10))
        << "options 0, 1 and unknown ones leave the word";
    // The word and options 0 and 1 are globals that no fixture restores, so the test puts them
    // back to 0 itself.
    rnd_set_flags(0);
    EXPECT_EQ(f1menu_rnd_option_get(10), 0);
    f1menu_rnd_option_set(0, 0);
    f1menu_rnd_option_set(1, 0);
}

// The game's own answers for the Welcome and Tutorial row come from the
// cards' first-start state: pending while the welcome or the hints are
// still to come, stopped for good by the row, armed again by its second use.
TEST(MenuServicesWelcomeCards, AskTheCardsOwnFirstStartState) {
    bw_comfort_reset_for_tests();
    pcvr::VrSettings& live = *bw_vr_settings();
    // `live` refers to the global settings, so a full copy is kept and written back at the end.
    // This test has no fixture to do that.
    const pcvr::VrSettings saved = live;
    live.welcomeDone = true;
    live.hintsDone = true;
    live.tipsSeen = 5;
    // The base class itself, not the fake, since its own answers are what is being tested.
    MenuServices services;
    EXPECT_FALSE(services.cardsPending());
    // Clears the tips seen along with both flags, so the whole introduction starts over and not
    // just the welcome.
    services.showCardsAgain();
    EXPECT_FALSE(live.welcomeDone);
    EXPECT_FALSE(live.hintsDone);
    EXPECT_EQ(live.tipsSeen, 0);
    EXPECT_TRUE(services.cardsPending());
    // Stopping marks both parts as done, as if the player had gone through them, and so nothing is
    // pending any more.
    services.stopCards();
    EXPECT_TRUE(live.welcomeDone);
    EXPECT_TRUE(live.hintsDone);
    EXPECT_FALSE(services.cardsPending());
    live = saved;
    // The cards keep state of their own besides the settings, so it is reset after the test as it
    // was before.
    bw_comfort_reset_for_tests();
}

// A gamepad row left at its default names the control the default takes, so
// the player sees which button to press; an action without one says so.
TEST(MenuServicesPadDefaults, NameTheDefaultControlOfAnUnboundAction) {
    // Uses the base class because the fake answers null for every action.
    MenuServices services;
    // An action and the control its default takes, or null where it has none. The last two, -1 and
    // `PC_ACTION_COUNT`, lie just outside the range at either end and must give null too.
    struct Case {
        int action;
        const char* name;
    } const cases[] = {{PC_ACTION_A, "A"},
                       {PC_ACTION_START, "Start"},
                       {PC_ACTION_L, "L Shoulder"},
                       {PC_ACTION_LOCK_ON, "R Stick"},
                       {PC_ACTION_R, nullptr},
                       {PC_ACTION_STICK_UP, nullptr},
                       {-1, nullptr},
                       {PC_ACTION_COUNT, nullptr}};
    for (const Case& c : cases) {
        // Adds the action's number to a failure message, which would otherwise not show which case
        // it was.
        SCOPED_TRACE(c.action);
        const char* got = services.defaultPadControlName(c.action);
        if (c.name)
            EXPECT_STREQ(got, c.name);
        else
            EXPECT_EQ(got, nullptr);
    }
}
