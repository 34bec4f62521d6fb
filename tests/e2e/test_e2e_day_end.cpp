// Days 1 to 3 by the story's road, each area opened by its globe: the
// first globe lies before the ship (only the first area open, as on a new
// file), the squad carries it aboard, which opens the second area, and the
// test boot's clock jumps to the day's last seconds. The day ends, and after
// the results cutscene's start the title, the item page, the creature page
// and the mail page show one after the other as A is pressed, each told by
// its colours. A on the mail runs the save flow (a test boot saves
// nothing), the results cutscene ends and the world map follows with the
// rocket over area 0, then over area 1, which the globe opened; left brings
// it back, right takes it there again, A and A on the window's first row
// land it, and the next day loads the second area, whose ordinary Zibbet
// do not grow in the story. There the second globe lies before the ship;
// carried aboard, it opens the third area, the pause menu ends the day, and
// the map after its results offers the third area, where the third day
// lands. Where the rocket waits is told twice: by the
// hover pane the map names in its log, and by the rocket's colour over that
// area in the picture. The end of a cave by its geyser: the question, the
// cave result, and the surface drawn after it.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/day_end_script.h"
#include "tests/e2e/e2e_run.h"
#include "tests/e2e/e2e_screens.h"
#include "tests/support/sample_disc.h"
#include "tests/support/sample_disc_areas.h"
#include "tests/support/sample_disc_cave_result.h"
#include "tests/support/sample_disc_day_end.h"
#include "tests/support/sample_disc_world_map.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;
namespace fs = std::filesystem;

namespace {

namespace sc = sample_colours;

using day_end_script::kFirstPress;
using day_end_script::kLastPagePress;
// The map opens as the results cutscene ends (about frame 3160), with the
// rocket over area 0 while it reveals area 1; then the rocket flies there.
// Left takes it back, right there again, A asks to land, A on the first row
// answers yes.
constexpr int kBackAt = 3900;
constexpr int kForthAt = 4100;
constexpr int kLandAt = 4300;
constexpr int kYesAt = 4450;

// The second day: its ground shows from about frame 4760. The day's end put
// the test squad into the Onions, so the captain walks up under the red
// Onion, A opens its in/out screen, Down held takes some out and A
// confirms; they climb down one after the other, and the warp (15 s into
// the stage, when they are all out: it takes its carriers from the squad
// as it stands) brings the second globe beside the ship with them. The
// pause menu ends the day, A pages its results, and the map, opening about
// 1800 frames after the day's end, flies the rocket to the third area; A
// and A land there.
// The run's clock stands at the second day's first frame of play through
// the landing's course-in (as at the first day's), and at the third day's,
// the same span after its yes.
constexpr int kSecondPlayFrom = 4760;
constexpr int kOnionWalkFrom = 4800;
constexpr int kOnionMenuAt = 4870;
constexpr int kTakeOutFrom = 4910, kTakeOutTo = 5070;
constexpr int kOnionConfirmAt = 5110;
constexpr int kSecondPauseAt = 6400;
constexpr int kSecondPagesFrom = kSecondPauseAt + day_end_script::kPauseDayEndPresses + 100;
constexpr int kSecondPagesTo = kSecondPagesFrom + (day_end_script::kLastPagePress - day_end_script::kFirstPress);
constexpr int kThirdLandAt = kSecondPagesTo + 950;
constexpr int kThirdYesAt = kThirdLandAt + 150;
constexpr int kThirdPlayFrom = kThirdYesAt + (kSecondPlayFrom - kYesAt);
constexpr int kDayEndFrames = kThirdYesAt + 750;

std::string presses() {
    const auto at = [](int frame, const char* key) { return "," + std::to_string(frame) + ":" + key; };
    return day_end_script::page_presses() + at(kBackAt, "<") + at(kForthAt, ">") + at(kLandAt, "A") + at(kYesAt, "A") +
           "," + held_from(kOnionWalkFrom, 12, "U<") + "," + held_from(kOnionWalkFrom + 12, 18, "U") +
           at(kOnionMenuAt, "A") + "," + held_from(kTakeOutFrom, kTakeOutTo - kTakeOutFrom, "D") +
           at(kOnionConfirmAt, "A") + day_end_script::pause_menu_day_end(kSecondPauseAt) + "," +
           day_end_script::page_presses_between(kSecondPagesFrom, kSecondPagesTo) + at(kThirdLandAt, "A") +
           at(kThirdYesAt, "A");
}

// The third area's ground over most of the picture.
bool shows_third_ground(const Picture& p) {
    return share(p, [](const Px& c) { return near(c, sc::kThirdGround, 30); }) > 0.3;
}

// The day's end boot with only the first area open and the loose treasure
// nearest the ship carried aboard 15 s into each stage (the first globe,
// then the second); the squad's changes are logged, to tell a carry that
// lacked carriers.
std::map<std::string, std::string> globe_day_env() {
    std::map<std::string, std::string> env = day_end_script::day_end_env();
    env["BRIMWATER_BOOT_COURSES"] = "1";
    env["BRIMWATER_WARP"] = "treasure";
    env["BRIMWATER_WARP_AT"] = "15";
    env["BRIMWATER_LOG_SQUAD"] = "1";
    // The first globe's carriers meet the creatures as they stood at play's
    // start, not as the course-in left them.
    env[kCreaturesAtPlay] = "1";
    return env;
}

using day_end_screens::colour_share;

bool shows_mail_paper(const Picture& p) {
    using namespace day_end_layout;
    return colour_share(p, kPaperX + 4.0f, kPaperY + 4.0f, 40.0f, kPaperHeight - 8.0f, sc::kDayEndMailPaper) > 0.8;
}

class SampleDiscDayEnd : public TempDirTest {};

} // namespace

TEST_F(SampleDiscDayEnd, TheDaysEndShowsItsPagesSavesAndTheWorldMapLandsInTheNextDay) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    lay_over_assets(inst, sample_story_road_files());
    PlayOptions options;
    options.playFrame = kAreaPlayFrame;
    options.laterPlayFrames = {kSecondPlayFrom, kThirdPlayFrom};
    options.frames = kDayEndFrames;
    options.padScript = presses();
    options.scene = SceneSize::Small;
    options.env = globe_day_env();
    const GameRun run = play(tmp, inst, "dayend", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    std::map<std::string, std::string> lacks = later_area_lacks("yakushima");
    lacks["user/Yovan/map/yakushima/day/3.txt"] = lacks["user/Yovan/map/yakushima/day/2.txt"]; // the third day's own
    EXPECT_EQ(missing_beyond(run.disc_log, lacks), std::vector<std::string>{}) << "the sample disc lacks these";
    // Only the first area was open until the globe came aboard.
    EXPECT_TRUE(in_order(out, {"[Brimwater] test boot: only the first 1 area(s) open (BRIMWATER_BOOT_COURSES)",
                               "[Brimwater] warp treasure: a treasure (needs ",
                               std::string("[Onyon] the ship took in item \"") + kFirstGlobe + "\"\n",
                               "cutscene s02_dayend_result starts"}))
        << out;
    EXPECT_TRUE(in_order(
        out, {"cutscene s02_dayend_result starts", "scene 20010 is current", "scene 20003 is current",
              "scene 20004 is current", "scene 20005 is current", "cutscene s02_dayend_result ends",
              "world map: the rocket waits at Nwait1", "world map: the rocket waits at Nwait0",
              "world map: the rocket waits at Nwait1", "world map: action 1 on area 1", "scene 10000 is current"}))
        << out;
    // The save flow ran on the mail and saved nothing.
    EXPECT_FALSE(fs::exists(tmp / "dayend-save/card0/Zibbet2_SaveData"));
    // The first day's course, then the next day's in the second area.
    EXPECT_EQ(count_of(run.disc_log, "user/Yovan/map/tutorial/defaultgen.txt"), 1u) << run.disc_log;
    EXPECT_EQ(count_of(run.disc_log, "found user/Yovan/map/forest/defaultgen.txt"), 1u) << run.disc_log;
    // The second day: the second globe aboard opens the third area, whose
    // landing the map's cursor offers after the day's end.
    const size_t secondDay = out.find("world map: action 1 on area 1");
    ASSERT_NE(secondDay, std::string::npos) << out;
    EXPECT_TRUE(in_order(
        out.substr(secondDay),
        {std::string("[Onyon] the ship took in item \"") + kSecondGlobe + "\"\n", "[Screen] scene 10010 is current",
         "cutscene s02_dayend_result starts", "scene 20005 is current", "cutscene s02_dayend_result ends",
         "world map: the rocket waits at Nwait2", "world map: action 1 on area 2", "scene 10000 is current"}))
        << out;
    EXPECT_NE(run.disc_log.find("found user/Yovan/map/forest/day/2.txt\n"), std::string::npos) << run.disc_log;
    EXPECT_EQ(count_of(run.disc_log, "found user/Yovan/map/yakushima/defaultgen.txt"), 1u) << run.disc_log;

    const std::vector<Shot> shots = read_shots(run.dumps, kDayEndFrames, kFirstPress);
    const auto page = [](const sc::Rgb& colour) {
        return [&colour](const Picture& p) { return shows_result_page(p, colour); };
    };
    const Shot* title = first_shot_between(shots, kFirstPress, kDayEndFrames, shows_day_end_title);
    ASSERT_TRUE(title) << "the title never shows";
    keep_png(*title, "dayend_title");
    const Shot* item = first_shot_between(shots, title->frame, kDayEndFrames, page(sc::kDayEndItemPage));
    ASSERT_TRUE(item) << "the item page never follows the title";
    keep_png(*item, "dayend_item_page");
    const Shot* creatures = first_shot_between(shots, item->frame, kDayEndFrames, page(sc::kDayEndCreaturePage));
    ASSERT_TRUE(creatures) << "the creature page never follows the item page";
    keep_png(*creatures, "dayend_creature_page");
    const Shot* mail = first_shot_between(shots, creatures->frame, kDayEndFrames, page(sc::kDayEndMailPage));
    ASSERT_TRUE(mail) << "the mail page never follows the creature page";
    keep_png(*mail, "dayend_mail_page");
    EXPECT_TRUE(last_shot_between(shots, mail->frame, kLastPagePress, shows_mail_paper)) << "the mail's paper";

    // The map alone: the result screen does not stay over it.
    const Shot* map = first_shot_between(shots, mail->frame, kBackAt, shows_world_map);
    ASSERT_TRUE(map) << "the world map never follows the results";
    const Shot* waiting = first_shot_between(shots, map->frame, kBackAt,
                                             [](const Picture& p) { return shows_world_map(p) && rocket_over(p, 0); });
    ASSERT_TRUE(waiting) << "the rocket never waits over area 0";
    keep_png(*waiting, "dayend_world_map");
    for (const sc::Rgb& colour : {sc::kDayEndItemPage, sc::kDayEndCreaturePage, sc::kDayEndMailPage})
        EXPECT_LT(result_backdrop_share(waiting->picture, colour), 0.05) << "a result page over the map";
    EXPECT_TRUE(last_shot_between(shots, waiting->frame, kBackAt, [](const Picture& p) { return rocket_over(p, 1); }))
        << "the rocket never flies to the new area 1";
    EXPECT_TRUE(last_shot_between(shots, kBackAt, kForthAt, [](const Picture& p) { return rocket_over(p, 0); }))
        << "left did not bring it back to area 0";
    const Shot* offered =
        last_shot_between(shots, kForthAt, kLandAt, [](const Picture& p) { return rocket_over(p, 1); });
    ASSERT_TRUE(offered) << "right did not take it to area 1 again";
    keep_png(*offered, "dayend_world_map_second_area");

    const Shot* area = first_shot_between(shots, kYesAt, kSecondPauseAt, shows_area_ground);
    ASSERT_TRUE(area) << "the next day's area never shows";
    keep_png(*area, "dayend_next_day");
    // The story clears the test boot's leave for the field's Zibbet as its
    // play starts: the second area's ordinary group does not grow on its day.
    const Shot* group = first_shot_between(shots, kSecondPlayFrom, kOnionWalkFrom, shows_field_group);
    EXPECT_FALSE(group) << "the second area's ordinary Zibbet grew in the story, at frame " << group->frame;
    EXPECT_FALSE(shows_world_map(area->picture));

    // The second day's end: its results, then the map with the rocket over
    // the third area, and the third day's landing on its ground.
    const Shot* secondTitle = first_shot_between(shots, kSecondPauseAt, kDayEndFrames, shows_day_end_title);
    ASSERT_TRUE(secondTitle) << "the second day's title never shows";
    keep_png(*secondTitle, "dayend_second_title");
    const Shot* third = last_shot_between(shots, secondTitle->frame, kThirdLandAt,
                                          [](const Picture& p) { return shows_world_map(p) && rocket_over(p, 2); });
    ASSERT_TRUE(third) << "the map after the second day never offers the third area";
    keep_png(*third, "dayend_world_map_third_area");
    const Shot* landed = first_shot_between(shots, kThirdYesAt, kDayEndFrames + 1, shows_third_ground);
    ASSERT_TRUE(landed) << "the third day's area never shows";
    keep_png(*landed, "dayend_third_day");
    EXPECT_FALSE(shows_world_map(landed->picture));
}

namespace {

// The cave's last floor with its geyser: the captain warped beside it, one
// sprout planted on the floor (so the question warns, its cursor on No,
// without refusing), A asks, up and A answer yes; the escape cutscene ends
// at once and the cave result follows. A closes it, the surface loads under
// its course name, and the return's cutscene fades the area in.
constexpr int kGeyserFrames = 3200;
constexpr int kGeyserAskAt = 900;
constexpr int kGeyserUpAt = 1150;
constexpr int kGeyserYesAt = 1220;
constexpr int kResultCloseAt = 1700;
constexpr int kResultSecondAt = 2100;

std::string geyserPresses() {
    const auto at = [](int frame, const char* key) { return std::to_string(frame) + ":" + key; };
    return at(kGeyserAskAt, "A") + "," + at(kGeyserUpAt, "U") + "," + at(kGeyserYesAt, "A") + "," +
           at(kResultCloseAt, "A") + "," + at(kResultSecondAt, "A");
}

// The cave result's list window full of its row colours and its totals'
// band below it.
bool shows_cave_totals(const Picture& p) {
    using namespace cave_result_layout;
    const double rows = colour_share(p, kWindowX, kWindowY, kWindowWidth, kWindowHeight, sc::kCaveResultRowEven) +
                        colour_share(p, kWindowX, kWindowY, kWindowWidth, kWindowHeight, sc::kCaveResultRowOdd);
    return rows > 0.8 && colour_share(p, kWindowX, kTotalsY, kWindowWidth, kTotalsHeight, sc::kCaveResultTotals) > 0.8;
}

// The floor's and the surface's files the disc lacks (the escape's and the
// return's cutscenes are on it).
std::map<std::string, std::string> geyserLacks() {
    std::map<std::string, std::string> lacks = kCaveFloorLacks;
    for (const auto& [file, why] : kFirstAreaLacks) lacks.emplace(file, why);
    return lacks;
}

} // namespace

TEST_F(SampleDiscDayEnd, TheGeysersYesEndsTheCaveInItsResultAndTheSurfacesLoadBegins) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    PlayOptions options;
    options.frames = kGeyserFrames;
    options.playFrame = kCavePlayFrame;
    options.padScript = geyserPresses();
    options.env = {{"BRIMWATER_BOOT", "10"},
                   {"BRIMWATER_FLOOR", "2"},
                   {"BRIMWATER_WARP", "geyser"},
                   {"BRIMWATER_BOOT_SPROUTS", "1"},
                   {"BRIMWATER_LOG_SCENES", "1"}};
    const GameRun run = play(tmp, inst, "cave_geyser", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(missing_beyond(run.disc_log, geyserLacks()), std::vector<std::string>{}) << "the sample disc lacks these";
    EXPECT_TRUE(in_order(out, {"test sprouts: 1 planted", "scene 10016 is current", "cutscene s0C_cv_escape starts",
                               "cutscene s0C_cv_escape ends", "scene 20000 is current", "scene 10014 is current",
                               "cutscene s0E_return_cave starts", "cutscene s0E_return_cave ends"}))
        << out;
    // The question answered yes once: the cave's HUD never came back.
    EXPECT_EQ(count_of(out, "scene 10016 is current"), 1u) << out;

    const std::vector<Shot> shots = read_shots(run.dumps, kGeyserFrames, kGeyserAskAt);
    const Shot* totals = first_shot_between(shots, kGeyserYesAt, kResultCloseAt, shows_cave_totals);
    ASSERT_TRUE(totals) << "the cave result's rows and totals never show";
    keep_png(*totals, "cave_geyser_result");
    EXPECT_FALSE(last_shot_between(shots, kResultSecondAt + 200, kGeyserFrames + 1, shows_cave_totals))
        << "the cave result stays after A";
    const Shot* surface = first_shot_between(shots, kResultSecondAt, kGeyserFrames + 1, shows_area_ground);
    ASSERT_TRUE(surface) << "the surface never shows after the cave result";
    keep_png(*surface, "cave_geyser_surface");
    EXPECT_FALSE(shows_cave_totals(surface->picture));
}
