// The story autopilot in the built game on the sample disc, from a test boot
// into the first area: the day-1 autopilot announces itself and tells the
// step the save's story flags choose; the switch lab's Y, carried onto
// player 1's pad by the pad hook, hands control to the other captain; a tour
// it does not know ends at once, and with the quit switch the game closes
// 3 s later as a closed window closes it. The day's end tour carries the
// second area's globe to the ship, lets the day end by the game's own
// clock, presses through the day's end and lands on the next morning in the
// third area, which the globe opened. The ending tour delivers the last
// treasure and plays the every-treasure ending to its final result, whose
// title blinks. On
// the sample disc (only the island of ground under the second captain's
// opening place laid over it) the day-1 autopilot takes the title to a new
// file and plays the whole first day.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/e2e_run.h"
#include "tests/e2e/e2e_screens.h"
#include "tests/support/audio_capture.h"
#include "tests/support/sample_disc.h"
#include "tests/support/sample_disc_areas.h"
#include "tests/support/sample_disc_day_one.h"
#include "tests/support/sample_disc_final_result.h"
#include "tests/support/sample_disc_save.h"
#include "tests/support/save_image.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;
namespace fs = std::filesystem;

namespace {

// The lab starts after 4 s of play and watches a few seconds more.
constexpr int kLabFrames = 900;
// Far more than the run needs: the tour's quit ends it first.
constexpr int kQuitFrames = 3000;
constexpr int kDayendFrames = 12000;
// The day-end tour's frames are dumped this often: the map and the landing
// each stand for seconds.
constexpr int kDayendDumpEvery = 30;
// The menus take some 2300 frames, the first day's steps some 3000, its end
// and the landing on the next morning most of the rest; the next day's end,
// two minutes of daylight later, lies beyond them.
constexpr int kDayOneFrames = 10500;

PlayOptions autopilotRun(int frames, std::map<std::string, std::string> env) {
    PlayOptions options;
    options.frames = frames;
    options.padScript = "";
    options.scene = SceneSize::Small;
    options.dumps = FrameDumps::None;
    options.env = std::move(env);
    options.env["BRIMWATER_BOOT"] = "0";
    options.playFrame = kAreaPlayFrame;
    return options;
}

// The ending tour's run: the final result stands some 800 ticks (its
// automatic pages) in its middle; dumps often enough to catch a blink's
// middle frames.
constexpr int kEndingFrames = 4000;
constexpr int kEndingDumpEvery = 5;

// A press of A every 1.5 s from the 20th second: the appraisal of the
// delivered treasure waits for A (the tour reads on only a paused screen).
std::string ending_appraisal_presses() {
    std::string script;
    for (int at = 600; at < kEndingFrames; at += 45) script += (script.empty() ? "" : ",") + std::to_string(at) + ":A";
    return script;
}

class SampleDiscAutopilot : public TempDirTest {};

// ---- the first day's pictures and sound ----

// The day-one run's frames are dumped this often: each screen the checks
// look for stands longer. (The shortest is the day-end title, which the
// results presses take away within a wall-clock 0.6 s of its fade-in: at a
// busy machine's frame rate a few frames at full strength, about 28 with its
// fades.)
constexpr int kDayOneDumpEvery = 10;

bool shows_play_hud(const Picture& p) {
    return shows_area_ground(p) && hud::pie_share(p) > 0.1 && hud::face_share(p) > 0.02;
}

const sample_colours::Rgb kRedZibbi = sample_colours::kZibbis[1].second;
bool red_zibbi(const Px& c) { return near(c, kRedZibbi, 12); }

// The captain among the wild reds: his colour and theirs, their blot within
// a fifth of the picture's width of his.
bool captain_at_reds(const Picture& p) {
    const Blot captain = blotOf(p, captain_orange);
    const Blot reds = blotOf(p, red_zibbi);
    return shows_play_hud(p) && captain.count >= 40 && reds.count >= 40 &&
           std::hypot(captain.x - reds.x, captain.y - reds.y) < p.width / 5.0;
}

// Wemmet's thrown squad on the paper bag, in play with the HUD: a crowd of
// reds whose blot is centred on the bag's paper (born beside him, 45 units
// off, they stand a bag's width away). Drawn from the second captain's
// view, which shows the field's creatures as the first captain's does.
bool bag_paper(const Px& c) { return near(c, sample_day_one::kBagColour, 12); }
bool squad_on_bag(const Picture& p) {
    const Blot bag = blotOf(p, bag_paper);
    const Blot reds = blotOf(p, red_zibbi);
    return shows_play_hud(p) && bag.count >= 300 && reds.count >= 200 &&
           std::hypot(reds.x - bag.x, reds.y - bag.y) < p.width / 20.0;
}

// The day-end title's plate in its colour at a fifth of its strength or
// more over the results' black: the results presses may take the title
// away soon after its fade-in, so its fading frames count too. A black
// picture, or a plate of any other colour, is not it.
bool day_end_title_fading(const Px& c) {
    const sample_colours::Rgb& title = sample_colours::kDayEndTitle;
    const double strength = c[0] / double(title[0]);
    if (strength < 0.2 || strength > 1.05) return false;
    for (int i = 1; i < 3; ++i)
        if (std::abs(c[i] - strength * title[i]) > 10.0) return false;
    return true;
}
bool shows_day_end_title_or_its_fades(const Picture& p) {
    using namespace day_end_title_layout;
    return share_in_2d_box(p, kTitleX, kTitleY, kTitleX + kTitleWidth, kTitleY + kTitleHeight, day_end_title_fading) >
           0.8;
}

// The save window's plate slid in at its place.
bool shows_save_window(const Picture& p) {
    using namespace save_layout;
    return colour_share_in_2d_box(p, kWindowX + 10, kWindowY + 10, kWindowWidth - 20, kWindowHeight - 20, kWindowColour,
                                  12) > 0.5;
}

bool shows_title_menu(const Picture& p) { return menu_rows_shown(p) == 8; }

// The first day's screens in the order the run meets them, each looked for
// after the one before.
struct DayOneScreen {
    const char* name;
    bool (*shows)(const Picture&);
};
constexpr DayOneScreen kDayOneScreens[] = {
    {"title_menu", shows_title_menu},
    {"file_plates", file_select_plates},
    {"first_play", shows_play_hud},
    {"captain_at_the_wild_reds", captain_at_reds},
    {"thrown_squad_on_the_bag", squad_on_bag},
    {"day_end", shows_day_end_title_or_its_fades},
    {"item_page", [](const Picture& p) { return shows_result_page(p, sample_colours::kDayEndItemPage); }},
    {"creature_page", [](const Picture& p) { return shows_result_page(p, sample_colours::kDayEndCreaturePage); }},
    {"mail_page", [](const Picture& p) { return shows_result_page(p, sample_colours::kDayEndMailPage); }},
    {"save", shows_save_window},
    {"area_select", shows_world_map},
    {"next_morning", shows_play_hud},
};

// Each screen's first frame after the one before, kept.
void expect_day_one_screens(const std::vector<Shot>& shots) {
    int after = 0;
    for (const DayOneScreen& screen : kDayOneScreens) {
        const Shot* shot = first_shot_between(shots, after, kDayOneFrames + 1, screen.shows);
        EXPECT_TRUE(shot) << "no frame after frame " << after << " shows " << screen.name;
        if (!shot) continue;
        keep_png(*shot, std::string("autopilot_day_one_") + screen.name);
        after = shot->frame;
    }
}

// The audio output's trace lines (ZIBBET_AUDIO_LOG, one every second or so
// of sound) say how many frames it had been given before them, all of which
// its WAV copy holds, and they come in the log in turn with the story's
// own, whatever the machine's speed: a moment of the log is placed in the
// copy by the trace just after it (a stretch's start) or just before it (its
// end), so the stretch read lies inside the one meant; -1 without the word
// or a trace on that side of it.
enum class TraceSide { After, Before };
long long wav_frame_at(const std::string& out, const std::string& word, TraceSide side) {
    static const std::string kTrace = "[PC Audio] voices=", kMade = " made=";
    const size_t at = out.find(word);
    if (at == std::string::npos) return -1;
    const size_t trace = side == TraceSide::After ? out.find(kTrace, at) : out.rfind(kTrace, at);
    if (trace == std::string::npos) return -1;
    const size_t made = out.find(kMade, trace);
    if (made == std::string::npos || made > out.find('\n', trace)) return -1;
    return std::atoll(out.c_str() + made + kMade.size());
}

// The loudest sample of the WAV copy between two of its frames.
constexpr size_t kWavHeaderSamples = 44 / 2;
int loudest_between(const std::vector<int16_t>& wav, long long from, long long to) {
    const size_t first = kWavHeaderSamples + 2 * size_t(std::max(0LL, from));
    const size_t last = std::min(wav.size(), kWavHeaderSamples + 2 * size_t(std::max(0LL, to)));
    int loudest = 0;
    for (size_t i = first; i < last; ++i) loudest = std::max(loudest, std::abs(int(wav[i])));
    return loudest;
}

} // namespace

TEST_F(SampleDiscAutopilot, TheDayOneAutopilotTellsItsStepAndTheLabsYSwitchesCaptains) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    const GameRun run = play(tmp, inst, "autopilot-lab",
                             autopilotRun(kLabFrames, {{"BRIMWATER_STORY_TEST", "1"},
                                                       {"BRIMWATER_STORY_TEST_SKIP", "0"},
                                                       {"BRIMWATER_STORY_SWITCH", "once"}}));
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(lines_with(out, "day-1 autopilot on"),
              "[story test] day-1 autopilot on (every cutscene skipped with Start; the switch by the game's Y)\n");
    EXPECT_NE(out.find(": now (Kestor in control, day 1)\n"), std::string::npos) << out;
    EXPECT_EQ(lines_with(out, "[story lab] case"), "[story lab] case once starts\n");
    EXPECT_NE(out.find("s Y: in control Kestor (state 0, health 100), the other Wemmet"), std::string::npos) << out;
    EXPECT_NE(out.find("[story test] pad: Y  (the switch lab's Y)\n"), std::string::npos);
    // The game took the Y: the next watch has the other captain in control.
    EXPECT_NE(out.find("s watch: in control Wemmet (state 0, health 100), the other Kestor"), std::string::npos) << out;
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
}

TEST_F(SampleDiscAutopilot, AnUnknownTourEndsAndTheQuitSwitchClosesTheGame) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    const GameRun run =
        play(tmp, inst, "autopilot-quit",
             autopilotRun(kQuitFrames, {{"BRIMWATER_STORY_TOUR", "sightseeing"}, {"BRIMWATER_STORY_TOUR_QUIT", ""}}));
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_NE(out.find(" sightseeing step 0: on (cutscenes watched)\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" sightseeing step 0: unknown tour (cave1, dayend, debt, longing, wemmet, ending, zukan, "
                       "firsts, upgrade; challenge and battle run in the pad hook)\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(lines_with(out, "the game closes"), "[story tour] the game closes (BRIMWATER_STORY_TOUR_QUIT)\n");
    // The quit came first: the run's frames were not used up.
    EXPECT_EQ(out.find("ZIBBET_TEST_FRAMES"), std::string::npos);
}

// The story's road from the second area to the third: the test boot lands
// on the second area with the first two areas open (as after the first
// globe), where the second globe lies before the ship; the tour carries it
// aboard, which opens the third area, and ends the day. The area select
// after the day's end reveals the new area and its cursor stands on it, so
// the next morning lands there.
TEST_F(SampleDiscAutopilot, TheDayendTourCarriesATreasureEndsTheDayAndPlaysTheNextMorning) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    lay_over_assets(inst, sample_globe_road_files());
    PlayOptions options = autopilotRun(kDayendFrames, {{"BRIMWATER_STORY_TOUR", "dayend"},
                                                       {"BRIMWATER_STORY_TEST_SKIP", "0"},
                                                       {"BRIMWATER_STORY_TOUR_QUIT", "1"},
                                                       {"BRIMWATER_BOOT_COURSES", "2"},
                                                       {"ZIBBET_FRAME_DUMP_EVERY", std::to_string(kDayendDumpEvery)}});
    options.playFrame = kAreaPlayFrame;
    options.env["BRIMWATER_BOOT"] = "1";
    options.dumps = FrameDumps::Kept;
    const GameRun run = play(tmp, inst, "autopilot-dayend", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(lines_with(out, " FAIL "), "") << out;
    // Each line carries the step it moves to.
    const std::vector<std::string> steps = {
        "[Brimwater] test boot: only the first 2 area(s) open (BRIMWATER_BOOT_COURSES)",
        " dayend step 1: day 2; a treasure to the ship",
        std::string(": ") + kSecondGlobe + " (needs ",
        " dayend step 2: the treasure is aboard",
        " dayend step 2: the clock to ",
        "[Brimwater] world map: the rocket waits at Nwait2\n",
        " dayend step 3: a new day: the next morning's landing",
        " dayend step 4: the next morning's play",
        " dayend step 4: DONE: a day's end with a treasure (",
        "s02 and the results), and the next morning (day 3) in play\n",
    };
    EXPECT_TRUE(in_order(out, steps)) << out;
    EXPECT_EQ(lines_with(out, "the game closes"), "[story tour] the game closes (BRIMWATER_STORY_TOUR_QUIT)\n");
    EXPECT_EQ(out.find("ZIBBET_TEST_FRAMES"), std::string::npos);
    // The landing takes the area the map's cursor stands on: the third,
    // which the day opened.
    EXPECT_NE(run.disc_log.find("found user/Yovan/map/yakushima/defaultgen.txt\n"), std::string::npos) << run.disc_log;
    std::map<std::string, std::string> lacks = second_area_lacks();
    lacks.merge(later_area_lacks("yakushima"));
    EXPECT_EQ(missing_beyond(run.disc_log, lacks), std::vector<std::string>{}) << "the sample disc lacks these";

    // The map offering the new area, then the landing on its ground.
    const std::vector<Shot> shots = read_shots(run.dumps, kDayendFrames);
    const Shot* offered = first_shot_between(shots, 0, kDayendFrames,
                                             [](const Picture& p) { return shows_world_map(p) && rocket_over(p, 2); });
    ASSERT_TRUE(offered) << "no frame shows the rocket over the third area";
    keep_png(*offered, "autopilot_dayend_world_map_third_area");
    const Shot* landed = first_shot_between(shots, offered->frame, kDayendFrames + 1, [](const Picture& p) {
        return share(p, [](const Px& c) { return near(c, sample_colours::kThirdGround, 30); }) > 0.3;
    });
    ASSERT_TRUE(landed) << "the third area's ground never shows after the map";
    keep_png(*landed, "autopilot_dayend_third_area_landing");
}

// The day-1 autopilot from the real start on the sample disc, with no input
// script: its pad hook takes the warning screen, the title, the Captains
// screen, the file select (making the save file on an empty card folder)
// and New Game, and from the first play frame the autopilot plays the first
// day by player 1's pad, the course-in's window of the next morning
// answered by its presses too. Its screens are told by their colours in its
// frames and its sound by the output's copy. The run lays the island of
// ground under the second captain's opening place, the first recovery's
// listing and the course's first-visit file over its installation (none
// can be on the shared disc): the first recovery ends the day.
TEST_F(SampleDiscAutopilot, TheDayOneAutopilotPlaysANewFileFromTheTitle) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    writeFile(inst / "zibbet_settings.conf", std::string("dayLength = 2\n"));
    // The opening scene leaves Wemmet where the small course has no ground,
    // and the first recovery's scene ends the day: the island under him and
    // the scene's listing are this run's alone (on the shared disc the one
    // would change every test boot's world, the other end a test boot's day
    // at its first treasure).
    lay_over_assets(
        inst, {sample_day_one_island(), sample_day_one_movies_with_first_recovery(), sample_day_one_first_visit()});
    PlayOptions options = autopilotRun(
        kDayOneFrames,
        {{"BRIMWATER_STORY_TEST", "1"}, {"BRIMWATER_STORY_TEST_SKIP", "0"}, {"BRIMWATER_STORY_TEST_NEXTDAY", "1"}});
    options.env.erase("BRIMWATER_BOOT");
    options.playFrame = -1; // from the title: its frames are the retraces
    // No input script: the pad hook presses through every screen.
    // Its screens are read from its frames; its sound from the output's
    // copy.
    options.dumps = FrameDumps::Kept;
    options.env["ZIBBET_FRAME_DUMP_EVERY"] = std::to_string(kDayOneDumpEvery);
    const fs::path wav = tmp / "autopilot-day-one.wav";
    options.env["ZIBBET_AUDIO_WAV"] = wav.string();
    options.env["ZIBBET_AUDIO_LOG"] = "1";
    const GameRun run = play(tmp, inst, "autopilot-day-one", options);
    const std::string& out = run.result.out;
    keep_text(out, "autopilot_day_one_log");
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    // Every cutscene's start and end over the day: what they made in their
    // solid heaps goes with the heaps' ends, none freed before.
    EXPECT_EQ(lines_with(out, "cannot free"), "");
    EXPECT_EQ(lines_with(out, "day-1 autopilot on"),
              "[story test] day-1 autopilot on (every cutscene skipped with Start; the switch by the game's Y)\n");
    // The first step finds the disc's wild reds on the new file's first
    // landing and takes the captain to them: the first squad's arrival plays
    // its cutscene. The second fells the Dwarf Spottle, whose death starts
    // the story timer of the Y's cutscene, after which the game's Y hands
    // over to Wemmet, with his own cutscene; he goes to the red Onion, asleep
    // on a new file, and plucks the course's sprouts, the first of each
    // colour meeting it in its scene; then he takes the
    // paper bag, his squad grown to 18 by the test's shortcut, throws them
    // onto it until it goes down, which plays the join scene; day 1's own
    // treasure goes to the ship, and the first recovery's scene ends the
    // day: its results, the save, the area select and the next morning.
    const std::vector<std::string> steps = {
        " meet the red Zibbet: now (Kestor in control, day 1)\n",
        " meet the red Zibbet: " + std::to_string(sample_day_one::kWildReds) + " wild reds round (",
        " meet the red Zibbet: Kestor whistles: " + std::to_string(sample_day_one::kWildReds) + " wild Zibbet answer\n",
        "[story] cutscene x02_watch_red_zibbet starts",
        " the first Dwarf Spottle: Kestor and his squad go to the nearest Dwarf Spottle\n",
        " the first Dwarf Spottle: it is felled (",
        "[story] cutscene x04_exp_y starts",
        " switch to Wemmet: Kestor presses the game's Y (what the VR B tap sends)\n",
        "[story] cutscene x05_wemmetstart starts",
        " Wemmet at the red Onion: now (Wemmet in control, day 1)\n",
        " Wemmet at the red Onion: Wemmet goes within the red Onion's 125 units",
        "[story] cutscene x03_find_red_onyon starts",
        " pluck: now (Wemmet in control, day 1)\n",
        "): out (the game's own pull-out)\n",
        "[story] cutscene g21_meet_bluezibbet starts",
        " the paper bag: now (Wemmet in control, day 1)\n",
        " the paper bag: Wemmet goes to the paper bag\n",
        " grow Wemmet's squad: test shortcut: ",
        " thrown onto the bag\n",
        "[story] cutscene x06_join starts",
        " the first treasure: now (Wemmet in control, day 1)\n",
        " the first treasure: day 1's own treasure, denchi_1_red (needs ",
        "[story] cutscene s10_suck_treasure starts",
        "[story] cutscene x07_first_recovery starts",
        "[story test] the area select (after the day's end): landing where its cursor stands\n",
        "[story test] the area select: Land here? Yes\n",
        "[story test] the next morning: play on day 2 (",
    };
    EXPECT_TRUE(in_order(out, steps)) << out;
    for (const char* gaveUp :
         {"no wild red Zibbet", "no Dwarf Spottle alive", "no red Onion on this stage", "still not switched 8 s later",
          "no x04_exp_y 15 s after the kill", "no 15-weight bag", "the bag did not come down", "no treasure"})
        EXPECT_EQ(lines_with(out, gaveUp), "") << out;
    EXPECT_EQ(missing_beyond(run.disc_log, first_day_lacks()), std::vector<std::string>{})
        << "the sample disc lacks these";
    // The new file's first landing is the course's first visit: it reads the
    // course's first-visit file, and the next morning's landing (the file's
    // second visit) does not read it again.
    EXPECT_EQ(count_of(run.disc_log, "found user/Yovan/map/tutorial/initgen.txt\n"), 1u) << run.disc_log;

    // Every screen of the day in its place, in turn.
    expect_day_one_screens(read_shots(run.dumps, kDayOneFrames));
    // Sound is heard in play (from the first step to the bag's) and in the
    // day's results, counted from the output's start.
    const std::vector<int16_t> heard = read_capture(wav.string());
    const auto between = [&](const char* from, const char* to) {
        const long long first = wav_frame_at(out, from, TraceSide::After);
        const long long last = wav_frame_at(out, to, TraceSide::Before);
        EXPECT_GE(first, 0) << "no output trace after " << from;
        EXPECT_LT(first, last) << "no output trace between " << from << " and " << to;
        return loudest_between(heard, first, last);
    };
    EXPECT_GT(between(" meet the red Zibbet: now", " the paper bag: now"), 100) << "silent in play";
    EXPECT_GT(between("cutscene s02_dayend_result starts", "the area select (after the day's end)"), 100)
        << "silent in the day's results";

    // The day's end saved the day on file 1 (a player block of its own).
    const std::string card = TempDir::read(tmp / "autopilot-day-one-save/card0/Zibbet2_SaveData");
    ASSERT_EQ(card.size(), size_t(SaveImage::kSize)) << "no save file on the card";
    ASSERT_GE(SaveImage::validPlayerBlock(reinterpret_cast<const uint8_t*>(card.data()), 0), 0)
        << "the day's end saved no game on file 1";
}

// The story's end: the ending tour on the story's ending state beams the
// last treasure up (the appraisal read on by A presses), the all-treasures
// payment is read on, the every-treasure ending's movie plays and the final
// result opens, then the area select. The final result's title blinks: a
// frame with the title whole, and one of its blink where it has shrunk to
// its corner.
TEST_F(SampleDiscAutopilot, TheEndingTourReachesTheFinalResultWhoseTitleBlinks) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    PlayOptions options = autopilotRun(kEndingFrames, {{"BRIMWATER_STORY_TOUR", "ending"},
                                                       {"BRIMWATER_STORY_STATE", "ending"},
                                                       {"BRIMWATER_STORY_TOUR_QUIT", "1"},
                                                       {"ZIBBET_FRAME_DUMP_EVERY", std::to_string(kEndingDumpEvery)}});
    options.padScript = ending_appraisal_presses();
    options.dumps = FrameDumps::Kept;
    const GameRun run = play(tmp, inst, "autopilot-ending", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    const std::vector<std::string> steps = {
        " ending step 1: sample_bell (needs ",
        "[Onyon] the ship took in treasure \"sample_bell\"",
        "[PC THP] assets/thp/ending2.thp: ",
        " ending: the area select after the ending",
    };
    EXPECT_TRUE(in_order(out, steps)) << out;
    EXPECT_NE(run.disc_log.find("found /new_screen/eng/result_final.szs\n"), std::string::npos) << run.disc_log;

    using namespace final_result_layout;
    const std::vector<Shot> shots = read_shots(run.dumps, kEndingFrames);
    const auto onFinalResult = [](const Picture& p) {
        return colour_share_in_2d_box(p, 10.0f, 380.0f, 20.0f, 40.0f, sample_colours::kFinalResultBackdrop, 14) > 0.8;
    };
    // The title's far part: covered while the title is whole, backdrop at
    // its blink's middle.
    const auto titleShare = [](const Picture& p) {
        return colour_share_in_2d_box(p, kTitleX + 0.6f * kTitleWidth, kTitleY + 0.25f * kTitleHeight,
                                      0.3f * kTitleWidth, 0.4f * kTitleHeight, sample_colours::kFinalResultTitle, 14);
    };
    const Shot* whole = first_shot_between(shots, 0, kEndingFrames,
                                           [&](const Picture& p) { return onFinalResult(p) && titleShare(p) > 0.9; });
    ASSERT_TRUE(whole) << "no frame shows the final result with its whole title";
    keep_png(*whole, "autopilot_ending_final_result_title");
    const Shot* blink = first_shot_between(shots, whole->frame, kEndingFrames,
                                           [&](const Picture& p) { return onFinalResult(p) && titleShare(p) < 0.1; });
    ASSERT_TRUE(blink) << "the final result's title never blinks";
    // Shrunk to its corner, not gone.
    EXPECT_GT(colour_share_in_2d_box(blink->picture, kTitleX, kTitleY, 0.1f * kTitleWidth, 0.1f * kTitleHeight,
                                     sample_colours::kFinalResultTitle, 14),
              0.8);
    keep_png(*blink, "autopilot_ending_final_result_title_blink");
}
