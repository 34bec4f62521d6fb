// A scripted cutscene played on the sample disc: the first visit's opening
// scene (BRIMWATER_BOOT_DEMOS_OFF=31 makes the area boot see it) pans its
// camera across the course, shows the sample message that waits for A in
// the cutscene message window at one second and holds there until A closes
// the window; then it runs to its end with its own music traced, and play
// takes over: the surface HUD, the place's sounds, the captain's walk, then,
// once the test squad has come, his pluck, throw and whistle. A plain day
// past the first ends its course-in into the day's own music.
#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_run.h"
#include "tests/e2e/e2e_sound.h"
#include "tests/e2e/e2e_text.h"
#include "tests/support/audio_capture.h"
#include "tests/support/sample_disc.h"
#include "tests/support/sample_disc_enemy.h"
#include "tests/support/sample_disc_movie.h"
#include "tests/support/sample_disc_sound.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;
namespace fs = std::filesystem;

namespace {

constexpr int kCutsceneFrames = 1500;
// A is pressed every twenty retraces from here on: the window waits for it
// by then (the scene begins some 550 retraces in); before it nothing but
// Start would skip the scene.
constexpr int kCutsceneFirstA = 700;
constexpr int kCutscenePressEvery = 20;
// The presses end while the scene still runs its last two seconds after the
// window (a press in play would pluck the sprout before the squad has come);
// then the captain, in play again, walks left (the test boot's walk) and the
// Onions drift right.
constexpr int kCutsceneLastA = 800;
constexpr int kCutsceneWalk = 960;
constexpr int kCutsceneStanding = 950;
constexpr int kCutsceneWalked = 990;
constexpr double kCutsceneWalkDrift = 0.05;
// Then, once the test squad has come (its settling time of play after the
// scene, some 1100 retraces in), he walks back to where the scene left him,
// beside the sprout, and as in the first area's own run: A plucks
// the sprout beside him, A held for thirty retraces takes a Zibbi in his
// hand and throws it, and B blows the whistle; by the run's end the squad
// stands round him again.
constexpr int kCutsceneWalkBack = 1180;
constexpr int kCutscenePluck = 1240;
constexpr int kCutsceneThrow = 1300;
constexpr int kCutsceneWhistle = 1400;
// The least share of the picture the window's plate covers while it shows.
constexpr double kCutsceneWindowShare = 0.02;
// How far (a share of the width) the frog drifts as the camera pans.
constexpr double kCutscenePan = 0.2;
constexpr unsigned kCutsceneMusic = 0xC001102C;
// The course's sweeping pair of place sounds: held while the scene plays and
// back once it has ended (a new game's first day has no music of its own).
constexpr unsigned kCutscenePlaceSound = 0x402D;
constexpr const char* kCutsceneEnded = "[MoviePlayer] x01_gamestart ended after 90 frames\n";
// The area boot's course-in: one press of A answers its window (any button
// skips this scene once its window has closed); the Onion is looked at up
// to this many retraces after the window closed (the script's last second:
// two seconds of script run on after it), and drifts by at least this share
// of the width before the window.
constexpr int kCourseInRunFrames = 1750;
// The walks, pluck, throw and whistle come this much later than behind the
// opening scene: the Zibbi supply's scene follows the course-in.
constexpr int kCourseInStepsLater = 160;
constexpr int kCourseInLastSecond = 60;
constexpr double kCourseInPan = 0.1;
// The least sum of a pixel's channels counted as lit (not the fade's black).
constexpr int kCourseInLit = 60;
// The boot's greeting, the first sound of a run: its stream and tone.
constexpr unsigned kGreetingStream = 0xC001101F;
// The kind bits of a sound id that mark a stream.
constexpr unsigned kStreamMark = 0xC0000000;
constexpr double kGreetingHz = 523.0;
// The least share of the picture the course-in's spark covers while the
// window holds the scene.
constexpr double kCourseInSparkShare = 0.001;
// The second day's run: the boot, the course-in and the day's first seconds.
constexpr int kSecondDayFrames = 800;

// The walks, the pluck, the throw and the whistle, `later` retraces after
// their frames behind the opening scene.
std::string first_area_steps(int later) {
    const auto at = [later](int frame, const char* letters) {
        return std::to_string(frame + later) + ":" + letters + ",";
    };
    return at(kCutsceneWalk, "<") + at(kCutsceneWalk + 6, "<") + at(kCutsceneWalkBack, ">") +
           at(kCutsceneWalkBack + 6, ">") + at(kCutscenePluck, "A") + held_key_script('A', kCutsceneThrow + later, 5) +
           "," + held_key_script('B', kCutsceneWhistle + later, 3);
}

std::string cutscene_press_a() {
    std::string script;
    for (int at = kCutsceneFirstA; at < kCutsceneLastA; at += kCutscenePressEvery)
        script += (script.empty() ? "" : ",") + std::to_string(at) + ":A";
    return script + "," + first_area_steps(0);
}

// The first area's own steps, as after the test boot's start, every one
// after the scene's end: the squad of twenty, one more with the plucked
// Zibbi, one fewer with the thrown one, and all back after the whistle.
bool first_area_steps_follow(const std::string& out, const std::string& sceneEnd) {
    return in_order(out,
                    {sceneEnd, "[Brimwater] test squad: 20 Zibbet for the captain\n",
                     "[Brimwater] squad: 20 Zibbet follow the captain\n", "[Brimwater] pluck: a kind ",
                     "[Brimwater] squad: 21 Zibbet follow the captain\n", "[Brimwater] throw: a kind ",
                     "[Brimwater] squad: 20 Zibbet follow the captain\n", "[Brimwater] whistle: the captain blows\n",
                     "[Brimwater] squad: 21 Zibbet follow the captain\n"});
}

bool cutscene_window_plate(const Px& c) { return near(c, sample_colours::kMessageWindow, 8); }
bool cutscene_frog(const Px& c) { return near(c, sample_colours::kFrog, 8); }
bool cutscene_onion(const Px& c) { return near(c, sample_colours::kOnion, 8); }
// The window's text: lighter than the dark brown plate (its blue well
// above the plate's), not its shadow, which is darker.
bool cutscene_text_ink(const Px& c) { return c[2] > 80; }
struct CutsceneBounds {
    int left = std::numeric_limits<int>::max(), top = std::numeric_limits<int>::max(), right = -1, bottom = -1;
    long sumX = 0, count = 0;
    bool empty() const { return count == 0; }
    double middleX() const { return count ? double(sumX) / double(count) : -1.0; }
};

template <class Test>
CutsceneBounds cutscene_bounds(const Picture& p, Test test) {
    CutsceneBounds b;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (test(p.at(x, y))) {
                b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
                b.sumX += x, ++b.count;
            }
    return b;
}

// Whether a line of the window's text reads as the scene's message, in the
// disc's message font (the other messages of its table are the other
// candidates).
bool cutscene_window_reads_message(const Picture& p) {
    const CutsceneBounds box = cutscene_bounds(p, cutscene_window_plate);
    if (box.empty()) return false;
    return shows_word(ink_in_box(p, box.left, box.top, box.right, box.bottom, cutscene_text_ink), "Hello Zibbet",
                      {"go", "blue", "Sprouting Grotto", "GROTTO"}, drawn_font::messageGlyphs());
}

// The seconds of the first traced start of the id, or a negative number.
double cutscene_traced_at(const std::string& err, unsigned id) {
    char key[24];
    std::snprintf(key, sizeof key, " id=%08x ", id);
    const size_t at = err.find(key);
    if (at == std::string::npos) return -1.0;
    const size_t line = err.rfind("[sound] t=", at);
    return line == std::string::npos ? -1.0 : std::atof(err.c_str() + line + 10);
}

class SampleDiscCutscene : public TempDirTest {};

} // namespace

TEST_F(SampleDiscCutscene, TheOpeningScenesWindowHoldsItUntilAAndItsMusicPlays) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    PlayOptions options;
    options.frames = kCutsceneFrames;
    options.padScript = cutscene_press_a();
    options.env = {{"BRIMWATER_BOOT", "0"},      {"BRIMWATER_BOOT_DEMOS_OFF", "31"}, {"ZIBBET_SOUND_TRACE", "1"},
                   {"BRIMWATER_LOG_SQUAD", "1"}, {"BRIMWATER_LOG_WHISTLE", "1"},     {"BRIMWATER_LOG_SCENES", "1"}};
    const GameRun run = play(tmp, inst, "cutscene", options);
    const std::string& out = run.result.out;
    const std::string& err = run.result.err;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
    for (const char* found :
         {"found /user/Dorrit/movie/x01_gamestart/demo.szs\n", "found /new_screen/cmn/message_window.szs\n",
          "found /new_screen/cmn/pod_for_message_window.szs\n"})
        EXPECT_NE(run.disc_log.find(found), std::string::npos) << found << run.disc_log;
    // The whole script ran, the frames it held for the window not counted.
    EXPECT_NE(err.find(kCutsceneEnded), std::string::npos) << lines_with(err, "[MoviePlayer]");
    // The story record heard it start and play to its end, not skipped.
    EXPECT_NE(out.find("[story] cutscene x01_gamestart ends (played to its end, frame 90"), std::string::npos)
        << lines_with(out, "[story]");

    const std::vector<Shot> shots = read_shots(run.dumps, kCutsceneFrames);
    ASSERT_FALSE(shots.empty());
    const auto shows_window = [](const Shot& s) {
        return share(s.picture, cutscene_window_plate) >= kCutsceneWindowShare;
    };
    const auto opened = std::find_if(shots.begin(), shots.end(), shows_window);
    ASSERT_NE(opened, shots.end()) << "no frame shows the message window";
    keep_png(*opened, "cutscene_window_opens");
    EXPECT_LT(opened->frame, kCutsceneFirstA) << "the window opened only after A was pressed";
    // Held: every frame from its opening to the first A shows it, and the
    // text in it (the disc's message, read letter by letter) once it is written out.
    const Shot* held = nullptr;
    for (auto s = opened; s != shots.end() && s->frame <= kCutsceneFirstA; ++s) {
        EXPECT_TRUE(shows_window(*s)) << "the window went before A, frame " << s->frame;
        held = &*s;
    }
    ASSERT_TRUE(held);
    keep_png(*held, "cutscene_window_held");
    EXPECT_TRUE(cutscene_window_reads_message(held->picture))
        << "no \"Hello Zibbet\" in the held window, frame " << held->frame;
    // A closes it: some frame after the first A shows no window.
    const auto closed =
        std::find_if(opened, shots.end(), [&](const Shot& s) { return s.frame > kCutsceneFirstA && !shows_window(s); });
    ASSERT_NE(closed, shots.end()) << "the window stayed after A";

    // The pan: the frog, seen as the window opened (the scene fades in until
    // then), has drifted across the picture a little after the script ran
    // on (the camera's target moves toward +x, which lies to the left of a
    // camera looking along +z, so what it sees drifts right).
    const Shot* before = nullptr;
    for (auto s = shots.begin(); s != opened + 1; ++s)
        if (!cutscene_bounds(s->picture, cutscene_frog).empty()) before = &*s;
    ASSERT_TRUE(before) << "no cutscene frame up to the window's opening shows the frog";
    keep_png(*before, "cutscene_before_window");
    const Shot* later = nullptr;
    for (auto s = closed; s != shots.end() && s->frame <= closed->frame + 40; ++s) later = &*s;
    ASSERT_TRUE(later);
    keep_png(*later, "cutscene_panned");
    const CutsceneBounds was = cutscene_bounds(before->picture, cutscene_frog),
                         now = cutscene_bounds(later->picture, cutscene_frog);
    ASSERT_FALSE(now.empty()) << "the panned view lost the frog, frame " << later->frame;
    EXPECT_GT(now.middleX() - was.middleX(), kCutscenePan * later->picture.width)
        << "the frog at " << was.middleX() << " in frame " << before->frame << ", at " << now.middleX() << " in frame "
        << later->frame;

    // The cutscene's own music played.
    EXPECT_GE(cutscene_traced_at(err, kCutsceneMusic), 0.0) << lines_with(err, "[sound]");

    // Play after the scene: the surface HUD, hidden while the scene played,
    // shows the captains' faces and life pies; the place's sounds start only
    // once the scene has ended.
    EXPECT_EQ(hud::pie_share(held->picture), 0.0) << "the HUD over the scene, frame " << held->frame;
    const Shot& play = shots.back();
    keep_png(play, "cutscene_play_after");
    EXPECT_GT(play.frame, later->frame);
    // (the captain may have taken a knock in play by then: his pie need not be whole)
    EXPECT_GT(hud::pie_share(play.picture), 0.1) << "no life pie after the scene, frame " << play.frame;
    EXPECT_GT(hud::face_share(play.picture), 0.02) << "no captain's face after the scene, frame " << play.frame;
    EXPECT_NE(lines_with(out, "[Screen] scene"), "") << "the scene log is off";
    EXPECT_NE(out.find("[Screen] scene 10000 is current\n"), std::string::npos) << lines_with(out, "[Screen] scene");
    char placeSound[24];
    std::snprintf(placeSound, sizeof placeSound, " id=%08x ", kCutscenePlaceSound);
    const size_t ended = err.find(kCutsceneEnded), heard = err.find(placeSound);
    ASSERT_NE(heard, std::string::npos) << "the place's sounds never started\n" << lines_with(err, "[sound]");
    EXPECT_GT(heard, ended) << "the place's sounds started before the scene ended";

    // The pad plays again: standing in play (the HUD up) before the walk,
    // the Onions drift right as the captain walks left.
    const auto first_from = [&](int frame) {
        return std::find_if(shots.begin(), shots.end(), [frame](const Shot& s) { return s.frame >= frame; });
    };
    const auto standing = first_from(kCutsceneStanding), afterWalk = first_from(kCutsceneWalked);
    ASSERT_NE(afterWalk, shots.end());
    keep_png(*standing, "cutscene_play_standing");
    keep_png(*afterWalk, "cutscene_play_walked");
    EXPECT_GT(hud::pie_share(standing->picture), 0.1) << "the scene still held play, frame " << standing->frame;
    const CutsceneBounds stood = cutscene_bounds(standing->picture, cutscene_onion),
                         walked = cutscene_bounds(afterWalk->picture, cutscene_onion);
    ASSERT_FALSE(stood.empty() || walked.empty()) << "no Onion in sight";
    EXPECT_GT((walked.middleX() - stood.middleX()) / double(afterWalk->picture.width), kCutsceneWalkDrift)
        << "the Onions at " << stood.middleX() << " in frame " << standing->frame << ", at " << walked.middleX()
        << " in frame " << afterWalk->frame;

    // The first area's own steps then play as after the test boot's start:
    // the squad of twenty, one more with the plucked Zibbi, one fewer with
    // the thrown one, and all back after the whistle, every one after the
    // scene's end.
    EXPECT_TRUE(first_area_steps_follow(out, "[story] cutscene x01_gamestart ends"))
        << lines_with(out, "[Brimwater] ") << lines_with(out, "[story]");
}

// A plain day past the first: the first area on day 2 (the longing preset's
// story) starts with the course-in, a few frames of its own script (laid
// over the disc's, whose window would hold it, in this installation), and as it
// ends (the Zibbi supply after it, where a colour has no Zibbi) the day's
// own music starts: the course's main sequence, started by the game, not by
// the test boot, which starts it only on a new game's first day.
TEST_F(SampleDiscCutscene, ThePlainSecondDaysCourseInEndsIntoTheDaysMusic) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    lay_over_assets(inst, {sample_short_course_in_file()});
    PlayOptions options;
    options.frames = kSecondDayFrames;
    options.padScript = "";
    options.scene = SceneSize::Small;
    options.dumps = FrameDumps::None;
    options.env = {{"BRIMWATER_BOOT", "0"}, {"BRIMWATER_STORY_STATE", "longing"}};
    const GameRun run = play(tmp, inst, "cutscene-second-day", options);
    const std::string& out = run.result.out;
    const std::string& err = run.result.err;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_NE(out.find("(day 2, "), std::string::npos) << lines_with(out, "[story state]");
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
    EXPECT_NE(run.disc_log.find("found /user/Dorrit/movie/s00_coursein/demo.szs\n"), std::string::npos) << run.disc_log;
    // The course-in played its own script, then the supply; the day's music
    // sounds only after them (the story record's music line names the
    // audible sequence without "(silent)"), started by the game's own flow.
    EXPECT_EQ(lines_with(err, "[MoviePlayer]"), "[MoviePlayer] s00_coursein ended after " +
                                                    std::to_string(sample_course_in::kShortScriptFrames) +
                                                    " frames\n[MoviePlayer] s13_zibbet_supply ended after " +
                                                    std::to_string(sample_supply::kScriptFrames) + " frames\n");
    const std::string story = lines_with(out, "[story]");
    EXPECT_TRUE(in_order(
        story, {"[story] cutscene s00_coursein ends (played to its end, frame " +
                    std::to_string(sample_course_in::kShortScriptFrames) + ",",
                "[story] cutscene s13_zibbet_supply ends (played to its end,", "[story] music: n_tutorial.bms, "}))
        << story;
    const std::string beforeEnd = story.substr(0, story.find("[story] cutscene s00_coursein ends"));
    EXPECT_EQ(beforeEnd.find("[story] music: n_tutorial.bms, "), std::string::npos) << story;
    EXPECT_EQ(lines_with(out, "the stage's music started"), "") << "the test boot started the music";
}

// The area boot's own day-start scene, the course-in on the shared disc:
// its camera pans across the Onion, its script starts the Red Onion's sound
// and a spark of its own effects, its window opens at one second on the
// sample message and holds the scene until A; then the scene runs out and
// hands play back, the spark gone with it, the HUD up and the stage's music
// on.
TEST_F(SampleDiscCutscene, TheAreaBootsCourseInPansAcrossTheOnionAndHoldsOnItsWindowUntilA) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    fs::create_directories(kOutput);
    const fs::path capture = kOutput / "course-in-sound-capture.raw";
    PlayOptions options;
    options.frames = kCourseInRunFrames;
    options.padScript = std::to_string(kCutsceneFirstA) + ":A," + first_area_steps(kCourseInStepsLater);
    options.env = {
        {"BRIMWATER_BOOT", "0"},       {"SDL_AUDIODRIVER", "disk"},   {"SDL_DISKAUDIOFILE", capture.string()},
        {"ZIBBET_SOUND_TRACE", "1"},   {"BRIMWATER_LOG_SCENES", "1"}, {"BRIMWATER_LOG_SQUAD", "1"},
        {"BRIMWATER_LOG_WHISTLE", "1"}};
    const GameRun run = play(tmp, inst, "course-in", options);
    const std::string& out = run.result.out;
    const std::string& err = run.result.err;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
    EXPECT_NE(run.disc_log.find(std::string("found /") + sample_course_in::kDiscPath + "\n"), std::string::npos)
        << run.disc_log;
    const std::string scene = sample_course_in::kFolder;
    const std::string ended =
        "[MoviePlayer] " + scene + " ended after " + std::to_string(sample_course_in::kScriptFrames) + " frames\n";
    EXPECT_NE(err.find(ended), std::string::npos) << lines_with(err, "[MoviePlayer]");
    EXPECT_NE(out.find("[story] cutscene " + scene + " ends (played to its end, frame " +
                       std::to_string(sample_course_in::kScriptFrames)),
              std::string::npos)
        << lines_with(out, "[story]");

    // The script's sound is heard: after the boot's greeting the trace's
    // first sound that is no stream (the music the scenes start beside it)
    // is the scene's sound at the Red Onion, a third of a second into the
    // scene, before any of the area's own sounds, and the disk driver's
    // capture sounds after the greeting with the sample disc's tone at the
    // bank's pitch.
    const std::vector<TracedStart> starts = traced_starts(err);
    ASSERT_GE(starts.size(), 2u) << lines_with(err, "[sound]");
    EXPECT_EQ(starts[0].id, kGreetingStream) << lines_with(err, "[sound]");
    const auto firstSound = std::find_if(starts.begin() + 1, starts.end(),
                                         [](const TracedStart& t) { return (t.id & kStreamMark) != kStreamMark; });
    ASSERT_NE(firstSound, starts.end()) << lines_with(err, "[sound]");
    EXPECT_EQ(firstSound->id, sample_course_in::kSound) << lines_with(err, "[sound]");
    const std::vector<int16_t> samples = read_capture(capture.string());
    const size_t greeting = first_steady_tone(samples, kGreetingHz);
    ASSERT_LT(greeting, samples.size() / 2) << "no greeting in the capture";
    EXPECT_LT(first_steady_tone(samples, kSampleToneHz, greeting + kSampleGreetingFrames), samples.size() / 2)
        << "nothing sounds after the greeting";

    const std::vector<Shot> shots = read_shots(run.dumps, kCourseInRunFrames);
    ASSERT_FALSE(shots.empty());
    const auto shows_window = [](const Shot& s) {
        return share(s.picture, cutscene_window_plate) >= kCutsceneWindowShare;
    };
    const auto opened = std::find_if(shots.begin(), shots.end(), shows_window);
    ASSERT_NE(opened, shots.end()) << "no frame shows the message window";
    keep_png(*opened, "course_in_window_opens");
    EXPECT_LT(opened->frame, kCutsceneFirstA) << "the window opened only after A was pressed";
    const Shot* held = nullptr;
    for (auto s = opened; s != shots.end() && s->frame <= kCutsceneFirstA; ++s) {
        EXPECT_TRUE(shows_window(*s)) << "the window went before A, frame " << s->frame;
        held = &*s;
    }
    ASSERT_TRUE(held);
    keep_png(*held, "course_in_window_held");
    // The script's spark burns where the camera looks while the window holds
    // the scene, and is gone once the scene has ended.
    const auto spark = [](const Px& c) { return near(c, sample_course_in::kSparkColour, 12); };
    EXPECT_GT(share(held->picture, spark), kCourseInSparkShare) << "no spark in the held scene, frame " << held->frame;
    EXPECT_EQ(share(shots.back().picture, spark), 0.0) << "the spark outlived the scene, frame " << shots.back().frame;
    EXPECT_TRUE(cutscene_window_reads_message(held->picture))
        << "no \"Hello Zibbet\" in the held window, frame " << held->frame;
    EXPECT_EQ(hud::pie_share(held->picture), 0.0) << "the HUD over the scene, frame " << held->frame;
    const auto closed =
        std::find_if(opened, shots.end(), [&](const Shot& s) { return s.frame > kCutsceneFirstA && !shows_window(s); });
    ASSERT_NE(closed, shots.end()) << "the window stayed after A";

    // The pan: the Red Onion, in sight as the window opens, has drifted
    // right from where the scene first showed it (the camera's target moves
    // toward +x, to the left of a camera looking along +z), and in the
    // script's last second the target has swept on past it: the scene,
    // still without the HUD, shows the course without the Red Onion, carried
    // out of the picture on the right.
    const auto red_onion = [](const Px& c) { return near(c, sample_colours::kSceneRedOnion, 8); };
    const Shot* first = nullptr;
    const Shot* before = nullptr;
    for (auto s = shots.begin(); s != opened; ++s)
        if (!cutscene_bounds(s->picture, red_onion).empty()) (first ? before : first) = &*s;
    ASSERT_TRUE(first && before) << "fewer than two scene frames before the window show the Red Onion";
    keep_png(*first, "course_in_first_sight");
    keep_png(*before, "course_in_before_window");
    const CutsceneBounds seen = cutscene_bounds(first->picture, red_onion),
                         was = cutscene_bounds(before->picture, red_onion);
    EXPECT_GT(was.middleX() - seen.middleX(), kCourseInPan * before->picture.width)
        << "the Red Onion at " << seen.middleX() << " in frame " << first->frame << ", at " << was.middleX()
        << " in frame " << before->frame;
    const Shot* last = nullptr;
    for (auto s = closed; s != shots.end() && s->frame <= closed->frame + kCourseInLastSecond; ++s) last = &*s;
    ASSERT_TRUE(last);
    keep_png(*last, "course_in_last_second");
    EXPECT_EQ(hud::pie_share(last->picture), 0.0) << "play, not the scene, in frame " << last->frame;
    EXPECT_GT(share(last->picture, [](const Px& c) { return c[0] + c[1] + c[2] > kCourseInLit; }), 0.5)
        << "a dark picture in frame " << last->frame;
    EXPECT_TRUE(cutscene_bounds(last->picture, red_onion).empty())
        << "the Red Onion still in sight at the pan's end, frame " << last->frame;

    // Play after the scene: the HUD's life pie and face, and the stage's
    // music started only once the scene has ended.
    const Shot& play = shots.back();
    keep_png(play, "course_in_play_after");
    EXPECT_GT(hud::pie_share(play.picture), 0.1) << "no life pie after the scene, frame " << play.frame;
    EXPECT_GT(hud::face_share(play.picture), 0.02) << "no captain's face after the scene, frame " << play.frame;
    EXPECT_TRUE(
        in_order(out, {"[story] cutscene " + scene + " ends", "[Brimwater] test boot: the stage's music started"}))
        << lines_with(out, "[story]") << lines_with(out, "music");
    // The first area's own steps then play, waiting for the scene's end
    // and the supply after it.
    EXPECT_TRUE(first_area_steps_follow(out, "[story] cutscene " + scene + " ends"))
        << lines_with(out, "[Brimwater] ") << lines_with(out, "[story]");
}
