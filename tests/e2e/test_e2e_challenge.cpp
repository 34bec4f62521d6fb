// The challenge mode on the sample disc, from the title: a save whose
// records have the challenge opened shows the menu's challenge row; down to
// it and A start the challenge section, whose captains screen A passes; the
// stage select shows the grid with the cursor's panel lit and its stage's
// values, its grown flower, its spray gauges and its sparkles now and then;
// B asks the quit question, which B in its window leaves unanswered;
// Z slides the rules window in over the grid and Z again out;
// A for the stage opens the play-mode panel with the one player's captain
// label lit, his picture wiped in and the two players' left out, and the
// two-player option dimmed without a second pad;
// A for one player sends the squad leaping into
// the panel; the stage's only floor runs out of time and the result counts
// its total (nothing earned: 0) into the stage's empty list at rank 1,
// the old third rank dropping out of the list under its edge, while the
// list's sparkles play now and then and the A prompt breathes.
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_card.h"
#include "tests/e2e/e2e_run.h"
#include "tests/e2e/e2e_text.h"
#include "tests/support/challenge_records_writer.h"
#include "tests/support/message_files.h"
#include "tests/support/sample_disc.h"
#include "tests/support/sample_disc_hud.h"
#include "tests/support/sample_disc_selects.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;

namespace {

namespace sc = sample_colours;
namespace sl = select_layout;
namespace rl = challenge_result_layout;

// The warning's presses; Start twice for press start and the menu, down
// three rows (past the co-op and battle rows) to the challenge, A; A on
// the captains screen; on the select B asks the quit question and B in its
// window stays; Z opens the rules window and Z closes it; A on the first
// stage, A for one player.
constexpr const char* kChallengeScript =
    "100:A,130:A,160:A,190:A,220:A,640:S,680:S,780:D,800:D,820:D,850:A,1150:A,"
    "1200:B,1260:B,1300:Z,1340:Z,1420:A,1500:A";
constexpr int kSelectFrom = 1160;
constexpr int kQuitAsked = 1200;
constexpr int kQuitAnswered = 1260;
constexpr int kChallengeRulesOpened = 1300;
constexpr int kChallengeRulesClosed = 1340;
constexpr int kStageChosen = 1420;
constexpr int kPlayersChosen = 1500;
// The squad leaps for a second; the select then fades out for the floor.
constexpr int kLeapsUntil = 1570;
// The floor's three seconds run out (the timer falls at half speed), the
// time-up screen closes and the result counts.
constexpr int kChallengeFrames = 3100;

// What the challenge section and its floor ask for and the disc does not
// hold: what any cave floor lacks.
const std::map<std::string, std::string>& kChallengeLacks = kCaveFloorLacks;

bool near_colour(const Px& c, const sc::Rgb& want) { return near(c, want, 12); }

// The share of a box of a screen's 640 x 480 layout in the colour (both
// screens are drawn at their layouts' own scale).
double layout_share(const Picture& p, double x, double y, double w, double h, const sc::Rgb& colour) {
    return share_in_2d_box(p, x, y, x + w, y + h, [&](const Px& c) { return near_colour(c, colour); });
}

// The share of a box in the colour of a digit of the new score, which
// pulses from white to yellow: its red and green stay, its blue falls.
double flashing_share(const Picture& p, double x, double y, double w, double h, const sc::Rgb& colour) {
    return share_in_2d_box(p, x, y, x + w, y + h, [&](const Px& c) {
        return std::abs(int(c[0]) - int(colour[0])) <= 12 && std::abs(int(c[1]) - int(colour[1])) <= 12 &&
               int(c[2]) <= int(colour[2]) + 12;
    });
}

// A panel's light: the band left of its flower, inside the light's rim and
// beyond the cursor's grown flower.
double light_share(const Picture& p, int panel) {
    const double grown = sl::kFlowerSize * sl::kCursorFlowerGrowth / 2.0;
    return layout_share(p, sl::panelX(panel) - sl::kLightInset + 1.0, sl::panelY(panel) + 5.0,
                        sl::kLightInset - grown - 2.0, sl::kFlowerSize - 10.0, sc::kSelectLight);
}

bool select_grid(const Picture& p) {
    return layout_share(p, sl::panelX(0) + 5.0, sl::panelY(0) + 5.0, sl::kFlowerSize - 10.0, sl::kFlowerSize - 10.0,
                        sc::kSelectLeaf) > 0.8;
}

// The share of the grid's sparkle column in the sparkles' colour.
double grid_sparkle_share(const Picture& p) {
    return layout_share(p, sl::kGridSparkleX + 3.0, sl::kGridSparkleY + 3.0, sl::kGridSparkleSize - 6.0,
                        sl::kGridSparkleStep * (sl::kGridSparkles - 1) + sl::kGridSparkleSize - 6.0,
                        sc::kSelectSparkle);
}

// The share of a gauge's bar between two fractions of its height from the
// top, in its colour.
double gauge_bar_share(const Picture& p, int gauge, double from, double to) {
    return layout_share(p, sl::kGaugeX[gauge] + 3.0, sl::kGaugeY + sl::kGaugeHeight * from, sl::kGaugeWidth - 6.0,
                        sl::kGaugeHeight * (to - from), sc::kSelectGaugeBar);
}

double pip_share(const Picture& p, int gauge, int pip) {
    return layout_share(p, sl::kGaugeX[gauge] + sl::kGaugeWidth + 4.0 + 3.0, sl::pipY(pip) + 3.0, sl::kPipSize - 6.0,
                        sl::kPipSize - 6.0, sc::kSelectGaugePip);
}

// The share of the middle of a box of the open play-mode panel passing a
// test of its colour.
template <class Test>
double panel_share(const Picture& p, double x, double y, double w, double h, Test test) {
    return share_in_2d_box(p, x + 4.0, y + 4.0, x + w - 4.0, y + h - 4.0, test);
}

// The panel's plate right of its options' row, clear of its other panes.
bool play_mode_open(const Picture& p) {
    return panel_share(p, sl::kPlayModeX + 220.0, sl::kPlayModeY + 110.0, 40.0, 30.0,
                       [](const Px& c) { return near_colour(c, sc::kSelectPlayMode); }) > 0.8;
}

// A label as bright as its fade less its pulse (up to 75) over the panel:
// nearer the label's colour than the panel's.
bool label_lit(const Px& c) { return c[1] > 195 && c[0] < 110; }

// The rules window's plate, the middle of it.
bool challenge_rules_window(const Picture& p) {
    const sl::PaneBox& w = sl::kRulesWindow;
    return layout_share(p, w.x + w.width / 2.0 - 40.0, w.y + w.height / 2.0 - 40.0, 80.0, 80.0,
                        sc::kSelectRulesWindow) > 0.8;
}

// The quit window's plate in the middle of the screen.
bool quit_window(const Picture& p) { return layout_share(p, 280.0, 180.0, 80.0, 80.0, sc::kSelectQuitWindow) > 0.8; }

bool result_shown(const Picture& p) { return layout_share(p, 280.0, 10.0, 80.0, 30.0, sc::kResultBack) > 0.8; }

// The share of the sparkles' column (all nineteen of them) in their colour.
double sparkle_share(const Picture& p) {
    return layout_share(p, rl::kSparkleX + 3.0, rl::kSparkleY + 3.0, rl::kSparkleSize - 6.0,
                        rl::kSparkleStep * (rl::kSparkles - 1) + rl::kSparkleSize - 6.0, sc::kResultSparkle);
}

// The A prompt at the alpha over the back.
double prompt_share(const Picture& p, int alpha) {
    sc::Rgb shown{};
    for (size_t i = 0; i < 3; ++i)
        shown[i] = uint8_t((sc::kResultPrompt[i] * alpha + sc::kResultBack[i] * (255 - alpha) + 127) / 255);
    return layout_share(p, rl::kPromptX + 6.0, rl::kPromptY + 6.0, 28.0, 18.0, shown);
}

class SampleDiscChallenge : public TempDirTest {};

} // namespace

TEST_F(SampleDiscChallenge, TheTitlesChallengeRowLeadsToTheSelectAStageAndItsResult) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    RecordsValues records = newRecords();
    records.flags = 1; // the challenge mode opened
    put_card_file(tmp / "challenge-save/card0/Zibbet2_SaveData", SaveImage::valid(records));

    PlayOptions options;
    options.frames = kChallengeFrames;
    options.padScript = kChallengeScript;
    // The floor's course-in and the challenge's first-floor scene hold its
    // play up: the floor's steps count from its first frame of play.
    options.playFrame = kLeapsUntil;
    options.env = {{"BRIMWATER_LOG_SCENES", "1"}};
    const GameRun run = play(tmp, inst, "challenge", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(lines_with(out, "Title menu selected"), "[PC Port] Title menu selected id=1 (Story=0 Challenge=1)\n");
    EXPECT_NE(out.find("GameFlow::createSection flag=3 "), std::string::npos) << out;
    // The floor opens with its course-in, then (the records have no
    // key-cutscene mark) the challenge's first-floor scene, after which the
    // one-player HUD opens.
    EXPECT_TRUE(in_order(out, {"cutscene s0B_cv_coursein ends", "cutscene e00_E3_cavestart starts",
                               "cutscene e00_E3_cavestart ends", "[Screen] scene 10023 is current"}))
        << lines_with(out, "cutscene") << lines_with(out, "[Screen]");
    for (const char* archive : {"new_screen/eng/res_challengeSelect.szs", "new_screen/eng/res_challengeResult.szs",
                                "user/Selwick/challenge/stages.txt"})
        EXPECT_NE(run.disc_log.find(archive), std::string::npos) << archive << "\n" << run.disc_log;
    EXPECT_EQ(missing_beyond(run.disc_log, kChallengeLacks), std::vector<std::string>{})
        << "the sample disc lacks these";

    const std::vector<Shot> shots = read_shots(run.dumps, kChallengeFrames);
    // The grid: the five open stages' leaves, the closed ones' seeds, the
    // cursor's first panel lit and the second not; the cursor stage's
    // one-player hi-score blank.
    const Shot* grid = last_shot_between(shots, kSelectFrom, kQuitAsked, select_grid);
    ASSERT_TRUE(grid) << "no frame shows the select's grid";
    keep_png(*grid, "challenge_select");
    const Picture& g = grid->picture;
    EXPECT_GT(layout_share(g, sl::panelX(4) + 5.0, sl::panelY(4) + 5.0, 30.0, 30.0, sc::kSelectLeaf), 0.8)
        << "the fifth stage is open";
    EXPECT_GT(layout_share(g, sl::panelX(5) + 5.0, sl::panelY(5) + 5.0, 30.0, 30.0, sc::kSelectSeed), 0.8)
        << "the sixth is closed";
    EXPECT_GT(light_share(g, 0), 0.6) << "the cursor's panel lit";
    // (The lights overlap their neighbours' gaps: the unlit one is looked
    // for across the cursor's diagonal, clear of its light.)
    EXPECT_LT(light_share(g, 6), 0.1) << "another panel unlit";
    // The cursor's flower grown by half about its middle: its leaf reaches
    // over the light's inner rim, which another panel's flower leaves bare.
    EXPECT_GT(layout_share(g, sl::panelX(0) - 8.0, sl::panelY(0) + 5.0, 6.0, 30.0, sc::kSelectLeaf), 0.8)
        << "the cursor's flower grown";
    EXPECT_GT(layout_share(g, sl::panelX(6) - 8.0, sl::panelY(6) + 5.0, 6.0, 30.0, sc::kSelectBack), 0.8)
        << "another flower at its size";
    EXPECT_GT(layout_share(g, sl::kDigitX, 40.0, 16.0, 24.0, sc::kHudMark), 0.6) << "the blank hi-score";
    EXPECT_GT(layout_share(g, sl::kEffectMark.x + 3.0, sl::kEffectMark.y + 3.0, sl::kEffectMark.width - 6.0,
                           sl::kEffectMark.height - 6.0, sc::kSelectEffectMark),
              0.8)
        << "the effect pane, which the layout hides, shown";
    // The stage's name ("4901_00" from the disc's message table, "Deep
    // Grotto") in light letters over their dark shadow, inside the name box
    // only: the text box starts 40 left of the box, where its clip hides
    // the name's start, so that the letters in the box read as one of the
    // name's endings (left of the hi-score's blank digits).
    const auto light = [](const Px& c) { return c[0] > 120 && c[1] > 120 && c[2] > 120; };
    const std::string stageName(message_files::kChallengeStageName);
    std::vector<std::string> endings;
    for (size_t from = 0; from + 3 <= stageName.size(); ++from)
        if (stageName[from] != ' ') endings.push_back(stageName.substr(from));
    const InkMask name =
        ink_in_2d_box(g, sl::kNameBox[0] + 4.0, sl::kNameBox[1], sl::kNameBox[0] + 140.0, sl::kNameBox[3], light);
    const std::vector<WordRead> read = read_words(name, drawn_font::messageGlyphs(), endings);
    ASSERT_EQ(read.size(), 1u) << "the stage's name\n" << describe_reading(name, read);
    EXPECT_NE(read[0].word, "") << "the stage's name\n" << describe_reading(name, read);
    EXPECT_NE(read[0].word, stageName) << "the name's start shows left of the box";
    EXPECT_LT(share_in_2d_box(g, sl::kNameX + 4.0, sl::kNameY, sl::kNameX + 34.0, sl::kNameY + 16.0, light), 0.02)
        << "the name clipped to its box";
    // The stage's two of spray A fill two thirds of its gauge from the
    // bottom and light two of its pips; spray B's gauge stays empty.
    EXPECT_GT(gauge_bar_share(g, 0, 0.4, 0.95), 0.8) << "spray A's bar, its lower two thirds";
    EXPECT_LT(gauge_bar_share(g, 0, 0.05, 0.28), 0.1) << "spray A's bar, its top third empty";
    EXPECT_LT(gauge_bar_share(g, 1, 0.05, 0.95), 0.1) << "spray B's bar empty";
    for (int pip = 0; pip < 3; ++pip) {
        EXPECT_EQ(pip_share(g, 0, pip) > 0.8, pip < 2) << "spray A's pip " << pip + 1;
        EXPECT_LT(pip_share(g, 1, pip), 0.1) << "spray B's pip " << pip + 1;
    }
    // The grid's sparkles play now and then and rest between.
    const Shot* gridSparkling = last_shot_between(shots, kSelectFrom, kLeapsUntil, [](const Picture& p) {
        return select_grid(p) && grid_sparkle_share(p) > 0.8;
    });
    ASSERT_TRUE(gridSparkling) << "no frame shows the grid's sparkles";
    keep_png(*gridSparkling, "challenge_select_sparkles");
    EXPECT_TRUE(last_shot_between(shots, kSelectFrom, kLeapsUntil, [](const Picture& p) {
        return select_grid(p) && grid_sparkle_share(p) < 0.05;
    })) << "no frame shows the grid's sparkles at rest";

    // B: the quit question's window over the grid; B in it stays.
    const Shot* question = last_shot_between(shots, kQuitAsked, kQuitAnswered, quit_window);
    ASSERT_TRUE(question) << "no frame shows the quit question";
    keep_png(*question, "challenge_quit");
    const Shot* stayed = last_shot_between(shots, kQuitAnswered + 20, kStageChosen,
                                           [](const Picture& p) { return select_grid(p) && !quit_window(p); });
    EXPECT_TRUE(stayed) << "no frame shows the grid again after B in the window";

    // Z: the rules window slid in over the grid; Z again: gone.
    const Shot* rules = last_shot_between(shots, kChallengeRulesOpened, kChallengeRulesClosed, challenge_rules_window);
    ASSERT_TRUE(rules) << "no frame shows the rules window";
    keep_png(*rules, "challenge_rules");
    EXPECT_TRUE(last_shot_between(shots, kChallengeRulesClosed + 30, kStageChosen, [](const Picture& p) {
        return select_grid(p) && !challenge_rules_window(p);
    })) << "no frame shows the grid again after the rules window";

    // The play-mode panel open for one player: the one player's captain label
    // lit, the two players' out, and the two-player option at half alpha
    // without a second pad.
    const Shot* playMode = last_shot_between(shots, kStageChosen, kPlayersChosen, play_mode_open);
    ASSERT_TRUE(playMode) << "no frame shows the play-mode panel";
    keep_png(*playMode, "challenge_play_mode");
    const Picture& m = playMode->picture;
    const auto label_share = [&m](int label, auto test) {
        const sl::PaneBox& box = sl::kPlayLabels[label];
        return panel_share(m, box.x, box.y, box.width, box.height, test);
    };
    EXPECT_GT(label_share(0, label_lit), 0.8) << "the one player's captain label";
    // The captains' pictures: the one player's wiped in, the two players'
    // captain left out (only his wipe draws him, and his choice has not
    // faded in), the partner drawn by the layout.
    const auto captain_share = [&m](int captain, const sc::Rgb& colour) {
        const sl::PaneBox& box = sl::kCaptainPictures[captain];
        return panel_share(m, box.x, box.y, box.width, box.height,
                           [&colour](const Px& c) { return near_colour(c, colour); });
    };
    EXPECT_GT(captain_share(0, sc::kSelectCaptainPictures[0]), 0.8) << "the one player's captain";
    EXPECT_GT(captain_share(1, sc::kSelectPlayMode), 0.8) << "the two players' captain left out";
    EXPECT_GT(captain_share(2, sc::kSelectCaptainPictures[2]), 0.8) << "the partner";
    for (int label : {1, 2})
        EXPECT_GT(label_share(label, [](const Px& c) { return near_colour(c, sc::kSelectPlayMode); }), 0.8)
            << "two players' label " << label << " out";
    const auto option_share = [&m](int option, const sc::Rgb& colour) {
        const sl::PaneBox& box = sl::kPlayOptions[option];
        return panel_share(m, box.x, box.y, box.width, box.height,
                           [&colour](const Px& c) { return near_colour(c, colour); });
    };
    EXPECT_GT(option_share(0, sc::kSelectPlayOption), 0.8) << "the one-player option";
    sc::Rgb halfOption{};
    for (size_t i = 0; i < 3; ++i)
        halfOption[i] = uint8_t((sc::kSelectPlayOption[i] * 128 + sc::kSelectPlayMode[i] * 127 + 127) / 255);
    EXPECT_GT(option_share(1, halfOption), 0.8) << "the two-player option dimmed";

    // After the choice the red squad leaps across the grid.
    const Shot* leap = last_shot_between(shots, kPlayersChosen, kLeapsUntil, [](const Picture& p) {
        return share_in_2d_box(p, 0.0, 0.0, 640.0, 480.0,
                               [](const Px& c) { return near_colour(c, sc::kSelectLeapers[0]); }) > 0.0;
    });
    ASSERT_TRUE(leap) << "no frame shows a leaping creature";
    keep_png(*leap, "challenge_leap");
    EXPECT_GT(layout_share(leap->picture, sl::panelX(10) + 5.0, sl::panelY(10) + 5.0, 30.0, 30.0, sc::kSelectSeed), 0.5)
        << "the grid stays under the leap";

    // The result: the total 0 entered at rank 1 (the old empty ranks blank
    // below it), the A prompt waiting.
    const Shot* result = last_shot_between(shots, kLeapsUntil, kChallengeFrames + 1, result_shown);
    ASSERT_TRUE(result) << "no frame shows the result";
    keep_png(*result, "challenge_result");
    const Picture& r = result->picture;
    EXPECT_GT(flashing_share(r, rl::kRankX + 2.0, rl::kRankY[0] + 8.0, 12.0, 14.0, sc::hudDigit(0)), 0.6)
        << "the total at rank 1";
    EXPECT_LT(flashing_share(r, rl::kRankX - rl::kDigitStep + 2.0, rl::kRankY[0] + 8.0, 12.0, 14.0, sc::hudDigit(0)),
              0.1)
        << "one digit only";
    EXPECT_GT(layout_share(r, rl::kRankX + 2.0, rl::kRankY[0] + 30.0 + 8.0, 12.0, 14.0, sc::kHudMark), 0.6)
        << "the old first rank, empty, 30 lower";
    // The old third rank fell out of the list (100 lower, under the list
    // box's edge): clipped, nothing of it shows.
    EXPECT_LT(layout_share(r, rl::kRankX + 2.0, rl::kRankY[2] + 100.0 + 2.0, 12.0, 8.0, sc::kHudMark), 0.1)
        << "the old third rank clipped at the list's edge";
    const Shot* counting = first_shot_between(shots, kLeapsUntil, kChallengeFrames + 1, result_shown);
    ASSERT_TRUE(counting);
    EXPECT_GT(layout_share(counting->picture, rl::kRankX + 2.0, rl::kRankY[2] + 8.0, 12.0, 14.0, sc::kHudMark), 0.6)
        << "the old third rank in its place before the total came in";

    // The A prompt breathes with the layout's colour animation: full, then
    // at its alpha 96 over the back.
    const auto prompt_full = [](const Picture& p) { return result_shown(p) && prompt_share(p, 255) > 0.8; };
    const auto prompt_dim = [](const Picture& p) {
        return result_shown(p) && prompt_share(p, rl::kPromptDimAlpha) > 0.8;
    };
    const Shot* full = last_shot_between(shots, kLeapsUntil, kChallengeFrames + 1, prompt_full);
    EXPECT_TRUE(full) << "no frame shows the A prompt at full alpha";
    const Shot* dim = last_shot_between(shots, kLeapsUntil, kChallengeFrames + 1, prompt_dim);
    ASSERT_TRUE(dim) << "no frame shows the A prompt dimmed";
    keep_png(*dim, "challenge_result_prompt_dim");

    // The list's sparkles play now and then and rest between.
    const Shot* sparkling = last_shot_between(shots, kLeapsUntil, kChallengeFrames + 1, [](const Picture& p) {
        return result_shown(p) && sparkle_share(p) > 0.8;
    });
    ASSERT_TRUE(sparkling) << "no frame shows the result's sparkles";
    keep_png(*sparkling, "challenge_result_sparkles");
    const Shot* resting = last_shot_between(shots, kLeapsUntil, kChallengeFrames + 1, [](const Picture& p) {
        return result_shown(p) && sparkle_share(p) < 0.05;
    });
    EXPECT_TRUE(resting) << "no frame shows the sparkles at rest";
}
