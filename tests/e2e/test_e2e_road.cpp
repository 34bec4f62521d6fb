// The road from the title into a new story file as a player walks it: a key
// a second, in the order the README names them, each pressed again where a
// player sees nothing happen yet. The keys are not timed to the screens:
// the same presses, come a little sooner or later, walk the same road.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/day_end_script.h"
#include "tests/e2e/e2e_run.h"
#include "tests/e2e/e2e_screens.h"
#include "tests/e2e/e2e_sound.h"
#include "tests/support/sample_disc_memory_card.h"
#include "tests/support/sample_disc_sound.h"
#include "tests/support/save_image.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;
namespace fs = std::filesystem;

namespace {

// ---- the player's keys ----

// One key a second. Start through the logos and the title (press start,
// the menu's story row); a beat to look at the Captains screen and A on its
// Start; Start once more while the save window comes up (the window's
// question takes no Start); Left twice (the question opens on No, and takes
// no key before it has opened) and A for Yes; A through the file's making
// and its message that it is made, on file 1 and on the New Game screen's
// first row (which keeps Normal); then Up to its Start and A.
constexpr int kPace = 60;
constexpr int kFirstKey = 600;
constexpr const char* kKeys = "SSSSS.AS<<AAAAAAAAAAAAAAUA";
// The frames of the keys' beats: Left first, the Yes, Up.
constexpr int beat_of(char key, int nth = 0) {
    int seen = 0;
    for (int i = 0; kKeys[i]; ++i)
        if (kKeys[i] == key && seen++ == nth) return kFirstKey + i * kPace;
    return -1;
}
constexpr int kFirstLeft = beat_of('<');
constexpr int kYes = beat_of('A', 1);
constexpr int kUp = beat_of('U');
constexpr int kRoadFrames = kUp + 4 * kPace;

// The keys, each `phase` frames after its beat ('.' is a beat without one).
std::string player_keys_of(const char* keys, int phase) {
    std::string script = kPadScript;
    for (int i = 0; keys[i]; ++i)
        if (keys[i] != '.') script += "," + std::to_string(kFirstKey + phase + i * kPace) + ":" + keys[i];
    return script;
}
std::string player_keys(int phase) { return player_keys_of(kKeys, phase); }

// ---- the card dialog's answer ----

// The cursor sparkles (the sample's screen effects 0 and 1, white and
// yellow) stand at the anchors beside the chosen answer: left of Yes for
// Yes, right of No for No (the anchors between the two answers stand
// side by side, so they tell nothing).
bool sparkle(const Px& c) { return c[0] > 230 && c[1] > 230 && (c[2] > 230 || c[2] < 40); }
bool sparkle_at(const Picture& p, float x, float y) {
    return share_in_2d_box(p, x - 2, y - 2, x + 10, y + 10, sparkle) > 0.1;
}
bool answer_shown_yes(const Picture& p) {
    using namespace memory_card_layout;
    return sparkle_at(p, kYesX - kAnchorOffset, kAnswerY) && !sparkle_at(p, kNoX + 120 + kAnchorOffset, kAnswerY);
}
bool answer_shown_no(const Picture& p) {
    using namespace memory_card_layout;
    return sparkle_at(p, kNoX + 120 + kAnchorOffset, kAnswerY) && !sparkle_at(p, kYesX - kAnchorOffset, kAnswerY);
}
bool question_on(const Picture& p, bool yes) {
    return card_dialog_window(p) && (yes ? answer_shown_yes(p) : answer_shown_no(p));
}
// A message (the file being made, then made) shows no answers.
bool message_shown(const Picture& p) { return card_dialog_window(p) && !answer_shown_yes(p) && !answer_shown_no(p); }

// A new file's creature picture over its shadow: the picture's colour half
// and half with the new file's black tint, laid faint (alpha 30) twice,
// once for the shadow and once for the picture.
sample_colours::Rgb new_plate_creature_colour() {
    using namespace file_select_layout;
    sample_colours::Rgb c{};
    for (size_t i = 0; i < 3; ++i) {
        const double half = kCreatureColour[i] / 2.0, alpha = kCreatureAlpha / 255.0;
        c[i] = uint8_t(half * alpha + half * alpha * (1.0 - alpha) + 0.5);
    }
    return c;
}
// Its share in plate `plate`'s picture box (the layout's tuning scale moves
// the box a little: its edges are left out).
double new_plate_creature_share(const Picture& p, int plate) {
    using namespace file_select_layout;
    constexpr double kEdge = 6;
    return colour_share_in_2d_box(p, kPlateX[plate] + kCreatureX + kEdge, kPlateY + kCreatureY + kEdge,
                                  kCreatureWidth - 2 * kEdge, kCreatureHeight - 2 * kEdge, new_plate_creature_colour(),
                                  6);
}

// The first frame after `after` that passes, kept under `name`, or null.
template <class Test>
const Shot* keep_first(const std::vector<Shot>& shots, int after, int before, Test test, const std::string& name) {
    const Shot* shot = first_shot_between(shots, after, before, test);
    if (shot) keep_png(*shot, name);
    return shot;
}

class SampleDiscRoad : public TempDirTest, public testing::WithParamInterface<int> {};

} // namespace

// From the title to a new game: the Captains screen, the save window's
// question (its cursor at No as it opens, at Yes after Left), the file's
// making under its message, the file select's three new plates (each with
// its faint creature picture), the New Game screen and, after its Start, the
// new game's opening movie; the save file is written in the installation's
// save folder.
TEST_P(SampleDiscRoad, APlayersKeysLeadFromTheTitleThroughTheSaveWindowAndTheFileSelectIntoANewGame) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const int phase = GetParam();
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    PlayOptions options;
    options.frames = kRoadFrames;
    options.padScript = player_keys(phase);
    options.env = {{"ZIBBET_FRAME_DUMP_FROM", std::to_string(kFirstKey)}, {"ZIBBET_NO_AUDIO", "1"}};
    const std::string name = "road_" + std::to_string(phase);
    const GameRun run = play(tmp, inst, name, options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";

    const std::vector<Shot> shots = read_shots(run.dumps, kRoadFrames, kFirstKey);
    const Shot* captains = keep_first(shots, kFirstKey, kFirstLeft, captains_screen, name + "_captains");
    ASSERT_TRUE(captains) << "no frame before Left shows the Captains screen";
    const Shot* onNo = keep_first(
        shots, captains->frame, kFirstLeft + phase, [](const Picture& p) { return question_on(p, false); },
        name + "_question_no");
    ASSERT_TRUE(onNo) << "no frame after the Captains screen shows the question with its cursor at No";
    const Shot* onYes = keep_first(
        shots, kFirstLeft + phase, kYes + phase, [](const Picture& p) { return question_on(p, true); },
        name + "_question_yes");
    ASSERT_TRUE(onYes) << "no frame between Left and A shows the cursor at Yes";
    const Shot* plates = keep_first(shots, kYes + phase, kRoadFrames, file_select_plates, name + "_plates");
    ASSERT_TRUE(plates) << "no frame after the Yes shows the file select's three new plates";
    const Shot* making = keep_first(shots, kYes + phase, plates->frame, message_shown, name + "_making");
    EXPECT_TRUE(making) << "no frame between the Yes and the plates shows the dialog's message";
    EXPECT_EQ(share(plates->picture, card_window), 0.0) << "the dialog has closed over the plates";
    for (int plate = 0; plate < 3; ++plate)
        EXPECT_GT(new_plate_creature_share(plates->picture, plate), 0.8) << "plate " << plate + 1 << "'s creature";
    const Shot* newGame = keep_first(shots, plates->frame, kUp + phase, new_game_screen, name + "_new_game");
    ASSERT_TRUE(newGame) << "no frame between the plates and Up shows the New Game screen";
    const Shot* movie = best_shot(shots, kUp + phase, demo_magenta, 0.08);
    ASSERT_TRUE(movie) << "no frame after the New Game screen's Start shows the opening movie";
    keep_png(*movie, name + "_opening");

    // File 1 was taken, and its new game began.
    EXPECT_TRUE(in_order(out, {"[PC Port] File select: flow started\n", "[PC Port] Filedecide id=0 ",
                               "opening1.thp: 320x240, 30 frames"}))
        << out;
    const fs::path saved = tmp / (name + "-save") / "card0/Zibbet2_SaveData";
    ASSERT_TRUE(fs::exists(saved)) << out;
    EXPECT_EQ(fs::file_size(saved), uint64_t(SaveImage::kSize));
}

// The keys on their beats, and a third of a beat later.
INSTANTIATE_TEST_SUITE_P(Phase, SampleDiscRoad, testing::Values(0, 20));

namespace {

// ---- a saved day ----

// The first run: the new file's opening scene (A closes its message window
// by 2440; a later A would pluck in play, and a first pluck holds the
// day's clock and with it the pause menu), play, the day ended from the
// pause menu, its results paged through and the game saved on the mail.
constexpr int kWindowFrom = 2300, kWindowTo = 2440;
constexpr int kPauseAt = 2900;
constexpr int kPagesFrom = kPauseAt + day_end_script::kPauseDayEndPresses + 100, kPagesTo = 4300;
constexpr int kSaveFrames = 4400;

std::string save_day_keys_with(const std::string& play) {
    std::string script = new_game_menu::script();
    for (int frame = kWindowFrom; frame <= kWindowTo; frame += 20) script += "," + std::to_string(frame) + ":A";
    return script + play + day_end_script::pause_menu_day_end(kPauseAt) + "," +
           day_end_script::page_presses_between(kPagesFrom, kPagesTo);
}
std::string save_day_keys() { return save_day_keys_with(""); }

// The second run, at the player's pace: Start through the title, A on the
// Captains screen's Start, A on file 1 (no question comes: the card holds
// the file), and A on the world map to land in the first area and for Yes
// to its question; then the next day's course-in scene plays, and once its
// message window waits (about frame 1790) A closes it and play begins. No
// key follows: an A in play would pluck.
constexpr const char* kGoOnKeys = "SSSSS.A.AAAAAA.......A";
constexpr int kPlateKey = kFirstKey + 8 * kPace;
constexpr int kLastGoOnKey = kFirstKey + 13 * kPace;
constexpr int kGoOnFrames = 2200;
// The message windows' voices (the murmur, mumble and chatter families) are
// read in the capture a tenth of a second at a time, and are not heard in
// the seconds before the window (the landing's scene; before it the world
// map's ship sweeps its engine's pitch through theirs).
constexpr size_t kVoiceWindow = 3200;
constexpr double kQuietBeforeWindow = 4.0;

class SampleDiscSavedGame : public TempDirTest {};

} // namespace

// A saved day goes on: the first run makes file 1, plays its first day
// and saves at the day's end; the next start on the same installation and
// card shows file 1 saved (its day on its plate) beside two new files, A on
// it loads the save, the world map follows (the save's place), and A lands
// the next day in the first area.
TEST_F(SampleDiscSavedGame, TheNextStartPicksTheSavedFileAndLandsItsNextDay) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    PlayOptions first;
    first.frames = kSaveFrames;
    first.scene = SceneSize::Small;
    first.padScript = save_day_keys();
    first.dumps = FrameDumps::None;
    first.env = {{"ZIBBET_NO_AUDIO", "1"}, {"BRIMWATER_LOG_SCENES", "1"}};
    const GameRun saving = play(tmp, inst, "saving", first);
    ASSERT_TRUE(saving.result.exited_with(0)) << exit_report(saving.result);
    const std::string& saved = saving.result.out;
    EXPECT_EQ(lines_with(saved, "PANIC"), "");
    // The day's end, its results and the mail, where the game is saved.
    EXPECT_TRUE(in_order(saved, {"[Z2 rules] new run: standard", "[Screen] scene 10010 is current",
                                 "cutscene s02_dayend_result starts", "[Screen] scene 20005 is current"}))
        << saved;
    ASSERT_TRUE(fs::exists(tmp / "saving-save/card0/Zibbet2_SaveData"));

    fs::copy(tmp / "saving-save", tmp / "going-save", fs::copy_options::recursive);
    PlayOptions second;
    second.frames = kGoOnFrames;
    second.scene = SceneSize::Small;
    second.padScript = player_keys_of(kGoOnKeys, 0);
    // The sound system runs (through the disk driver) and traces its starts,
    // so that the course-in scene's message window is heard.
    second.env = {{"SDL_AUDIODRIVER", "disk"},
                  {"SDL_DISKAUDIOFILE", (tmp / "going-capture.raw").string()},
                  {"ZIBBET_SOUND_TRACE", "1"},
                  {"BRIMWATER_LOG_SCENES", "1"},
                  {"ZIBBET_FRAME_DUMP_FROM", std::to_string(kFirstKey)}};
    const GameRun going = play(tmp, inst, "going", second);
    ASSERT_TRUE(going.result.exited_with(0)) << exit_report(going.result);
    const std::string& out = going.result.out;
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(lines_with(out, "new run"), "") << "the saved file is not a new game";
    EXPECT_TRUE(in_order(out, {"[PC Port] File select: flow started\n", "[PC Port] Filedecide id=0 ",
                               "[Z2 rules] loaded: standard", "[Brimwater] world map: action 1 on area 0",
                               "cutscene s00_coursein starts", "[Screen] scene 10000 is current"}))
        << out;

    const std::vector<Shot> shots = read_shots(going.dumps, kGoOnFrames, kFirstKey);
    const Shot* plates = keep_first(shots, kFirstKey, kPlateKey, file_select_first_saved, "going_plates");
    ASSERT_TRUE(plates) << "no frame before the A on file 1 shows it saved beside two new files";
    // File 1's plate shows its day, the second, on its single digit.
    {
        using namespace file_select_layout;
        const sample_colours::Rgb two{2 * kDigitRedStep, 255, 255};
        EXPECT_GT(colour_share_in_2d_box(plates->picture, kPlateX[0] + kDayDigitX + 4, kPlateY + kDayDigitY + 4, 8, 8,
                                         two, 6),
                  0.8);
    }
    // File 1's window shows its figures, and no text as a new file's does.
    EXPECT_GT(share_in_file_window(plates->picture, file_digit_cyan), 0.0);
    EXPECT_EQ(share_in_file_window(plates->picture, file_window_text_ink), 0.0);
    EXPECT_FALSE(first_shot_between(shots, kFirstKey, kGoOnFrames, file_select_plates)) << "file 1 shows as new";
    const Shot* map = keep_first(shots, kPlateKey, kLastGoOnKey, shows_world_map, "going_world_map");
    ASSERT_TRUE(map) << "no frame after the A on file 1 shows the world map";
    const Shot* area = keep_first(shots, kLastGoOnKey, kGoOnFrames + 1, shows_area_ground, "going_next_day");
    ASSERT_TRUE(area) << "no frame after the landing shows the area";

    // The course-in scene's message window blips its voices as its text
    // reveals: the audio library starts voices of the windows' families.
    const std::vector<TracedStart> starts = traced_starts(going.result.err);
    const auto voices = std::count_if(starts.begin(), starts.end(), [](const TracedStart& t) {
        return t.id >= kSampleFirstWindowVoice && t.id <= kSampleLastWindowVoice;
    });
    EXPECT_GT(voices, 0) << "no message window voice started\n" << lines_with(going.result.err, "[sound]");
    // The disk driver's capture holds them: the voices' own pitch is heard
    // in the moment after the first of them started, and not before it.
    const std::vector<int16_t> samples = read_capture((tmp / "going-capture.raw").string());
    const double voiceHz = kSampleToneHz * kSampleWindowVoicePitch * kHostOverDsp;
    const HeardAfterStart heard = heard_after_start(starts, kSampleFirstWindowVoice, kSampleLastWindowVoice, samples,
                                                    voiceHz, kToneFloor, kVoiceWindow, kQuietBeforeWindow);
    ASSERT_TRUE(heard.traced) << "no sound reached the device, or no voice was traced";
    EXPECT_TRUE(heard.after) << "the window's voices are not heard: " << tone_profile(samples, voiceHz);
    EXPECT_FALSE(heard.before) << "the voices' pitch at " << heard.firstHeard << " s, before the window at " << heard.at
                               << " s: " << tone_profile(samples, voiceHz);
}

namespace {

// ---- the saved squad ----

// The first run plays the story's first day as the disc gives it (the wild
// reds between the captain's start and the red Onion, asleep): once the
// opening scene's message has closed, B held where he stands whistles the
// reds round him into his squad, whose colour's Onion the game then counts
// as found; the day ends from the pause menu and is saved on the mail, the
// squad put into the Onions.
constexpr int kWhistleFrom = 2500, kWhistleTo = 2640;

// The second run goes on from the landing's course-in scene and the red
// Onion's in-and-out scene; its steps count from play (kSquadPlayFrame).
// The captain walks up and a little left, under the red Onion; A opens its
// in/out screen, Down held takes the five out (one at once, the rest after
// the half second the stick waits before it repeats), A confirms, and they
// climb down the Onion's legs and join him. He walks down the course with
// them and throws one.
//
// Each comes down a leg drawn from the game's random numbers, so which legs
// hangs on every frame before the in/out screen freezes the world; one
// coming down the leg nearest the frog finds it in reach and attacks it
// instead of joining. Play begins at this frame so that the walk-up starts
// 19 frames into play, and on those numbers one of the five does.
constexpr int kSquadPlayFrame = 1991;
constexpr int kWalkUpFrom = 2010;
constexpr int kOpenMenu = 2080;
constexpr int kTakeOutFrom = 2120, kTakeOutTo = 2220;
constexpr int kConfirm = 2260;
constexpr int kWalkDownFrom = 2400, kWalkDownTo = 2460;
constexpr int kThrow = 2520;
constexpr int kSquadFrames = 2640;
constexpr int kSquad = 5;

// The pad letters held from `from` to `to` (an entry every six frames),
// after a comma.
std::string held_between(int from, int to, const char* keys) { return "," + held_from(from, to - from, keys); }

// One press at `frame`, after a comma.
std::string press(int frame, const char* keys) { return "," + std::to_string(frame) + ":" + keys; }

std::string squad_keys() {
    return player_keys_of(kGoOnKeys, 0) + held_between(kWalkUpFrom, kWalkUpFrom + 12, "U<") +
           held_between(kWalkUpFrom + 12, kWalkUpFrom + 30, "U") + press(kOpenMenu, "A") +
           held_between(kTakeOutFrom, kTakeOutTo, "D") + press(kConfirm, "A") +
           held_between(kWalkDownFrom, kWalkDownTo, "D") + throw_at_cursor_from(kThrow);
}

bool red_zibbi(const Px& c) { return near(c, sample_colours::kZibbis[1].second, 12); }
bool contena_red(const Px& c) { return near(c, kContenaColours[1], 8); }

// Red Zibbis round the captain, whom the camera keeps in the picture's
// middle: in a box of a quarter of the picture's width and a third of its
// height round its middle, beside his orange.
bool round_the_captain(const Picture& p) {
    const int left = p.width * 3 / 8, right = p.width * 5 / 8, top = p.height / 3, bottom = p.height * 2 / 3;
    return hits_in(p, left, top, right, bottom, red_zibbi) >= 20 &&
           hits_in(p, left, top, right, bottom, captain_orange) > 0;
}

// The in/out screen over the area: the red Onion's plate with the counts of
// the Onion and the squad.
bool onion_screen_counts(const Picture& p, int inOnion, int inSquad) {
    return share_in_2d_box(p, kContenaPlateX + 24, kContenaPlateY + 24, kContenaPlateX + 160,
                           kContenaPlateY + kContenaPlateHeight - 24, contena_red) > 0.5 &&
           contena_ones_digit(p, ContenaRow::InOnion) == inOnion &&
           contena_ones_digit(p, ContenaRow::InSquad) == inSquad;
}

} // namespace

// A saved squad goes on into play: the first run's first day ends with
// five red Zibbis, which the day's end puts into the red Onion and the
// save keeps; the next day the Onion holds them. At the Onion A opens its
// in/out screen (five in the Onion, none with the captain), Down takes them
// out (none left, five with him), A closes it and they come out of the
// Onion and follow him down the course; he throws one.
TEST_F(SampleDiscSavedGame, TheSavedSquadComesOutOfItsOnionOnTheNextDayAndFollowsTheCaptain) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    lay_over_assets(inst, sample_day_one_files());
    PlayOptions first;
    first.frames = kSaveFrames;
    first.scene = SceneSize::Small;
    first.padScript = save_day_keys_with(held_between(kWhistleFrom, kWhistleTo, "B"));
    first.dumps = FrameDumps::None;
    first.env = {{"ZIBBET_NO_AUDIO", "1"}, {"BRIMWATER_LOG_SCENES", "1"}, {"BRIMWATER_LOG_SQUAD", "1"}};
    const GameRun saving = play(tmp, inst, "squad-saving", first);
    ASSERT_TRUE(saving.result.exited_with(0)) << exit_report(saving.result);
    const std::string& saved = saving.result.out;
    EXPECT_EQ(lines_with(saved, "PANIC"), "");
    EXPECT_TRUE(in_order(saved, {"[Z2 rules] new run: standard", "[Brimwater] squad: 5 Zibbet follow the captain\n",
                                 "cutscene x02_watch_red_zibbet starts", "[Screen] scene 10010 is current",
                                 "cutscene s02_dayend_result starts", "[Screen] scene 20005 is current"}))
        << saved;
    EXPECT_EQ(missing_beyond(saving.disc_log, first_day_lacks()), std::vector<std::string>{})
        << "the sample disc lacks these";
    ASSERT_TRUE(fs::exists(tmp / "squad-saving-save/card0/Zibbet2_SaveData"));

    fs::copy(tmp / "squad-saving-save", tmp / "squad-going-save", fs::copy_options::recursive);
    PlayOptions second;
    second.frames = kSquadFrames;
    second.playFrame = kSquadPlayFrame;
    second.scene = SceneSize::Small;
    second.padScript = squad_keys();
    second.env = {{"ZIBBET_NO_AUDIO", "1"},
                  {"BRIMWATER_LOG_SCENES", "1"},
                  {"BRIMWATER_LOG_SQUAD", "1"},
                  {"ZIBBET_FRAME_DUMP_FROM", std::to_string(kWalkUpFrom)}};
    const GameRun going = play(tmp, inst, "squad-going", second);
    ASSERT_TRUE(going.result.exited_with(0)) << exit_report(going.result);
    const std::string& out = going.result.out;
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(missing_beyond(going.disc_log, first_day_lacks()), std::vector<std::string>{})
        << "the sample disc lacks these";
    // The red Onion holds Zibbis: the landing's in-and-out scene is its.
    // The in/out screen opens and closes, and those out of the Onion join
    // the captain (one of the five finds the frog on its way down);
    // one of them is thrown, and the squad is one fewer.
    EXPECT_TRUE(in_order(
        out, {"[Z2 rules] loaded: standard", "cutscene s00_coursein starts", "cutscene g2C_inout_red starts",
              "[Screen] scene 10004 is current", "[Screen] scene 10000 is current",
              "[Brimwater] squad: 4 Zibbet follow the captain\n", "[Brimwater] throw: a kind 1 Zibbet thrown at (",
              "[Brimwater] squad: 3 Zibbet follow the captain\n"}))
        << out;

    const std::vector<Shot> shots = read_shots(going.dumps, kSquadFrames, kWalkUpFrom);
    const Shot* before = first_shot_between(shots, kWalkUpFrom, kOpenMenu, [](const Picture& p) {
        return shows_area_ground(p) && share(p, red_zibbi) == 0.0;
    });
    EXPECT_TRUE(before) << "no frame before the in/out screen shows the area without a red Zibbi";
    const Shot* opened = keep_first(
        shots, kOpenMenu, kTakeOutFrom, [](const Picture& p) { return onion_screen_counts(p, kSquad, 0); },
        "squad_onion_screen");
    EXPECT_TRUE(opened) << "no frame after A at the Onion shows its screen with five in the Onion";
    const Shot* taken = keep_first(
        shots, kTakeOutFrom, kConfirm, [](const Picture& p) { return onion_screen_counts(p, 0, kSquad); },
        "squad_taken_out");
    EXPECT_TRUE(taken) << "no frame after Down shows the five taken out";
    const Shot* out_of_onion = keep_first(
        shots, kConfirm, kWalkDownFrom, [](const Picture& p) { return blotOf(p, red_zibbi).count >= 20; },
        "squad_out_of_onion");
    ASSERT_TRUE(out_of_onion) << "no frame after the confirm shows red Zibbis by the Onion";
    // Walked down the course, the camera with him: the Zibbis stand round
    // him, not behind at the Onion.
    const Shot* following = keep_first(shots, kWalkDownTo + 30, kThrow, round_the_captain, "squad_following");
    EXPECT_TRUE(following) << "no frame after the walk shows the red Zibbis round the captain";
}
