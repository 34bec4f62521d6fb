// The area boot's opening scene skipped: a run without sound (ZIBBET_NO_AUDIO)
// presses Start a little after the scene began and before its message
// window opens; the scene ends at once as a skipped one, its window never
// shows (the rest of the script runs out without it), and play goes on; the
// area boot's own course-in skips with B the same way.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_run.h"
#include "tests/support/sample_disc.h"
#include "tests/support/sample_disc_movie.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;
namespace fs = std::filesystem;

namespace {

constexpr int kSkipFrames = 900;
// Start in three short presses between the scene's start (some 550
// retraces in) and its window (some 60 retraces later): one lands while
// the scene plays, the window not yet up; a press before the scene would
// open the pause menu, so none comes earlier.
constexpr const char* kSkipPresses = "570:S,585:S,600:S";
// B in short presses from before the course-in (it starts without a fade,
// some 500 retraces in) until after it began and before its window (some 60
// retraces later): a press still held as it begins keeps the skip from
// arming until it is let go, and the next one skips it.
constexpr const char* kCourseInSkipPresses = "470:B,490:B,510:B,530:B,545:B";
// The share of the picture the window's plate would cover.
constexpr double kSkipWindowShare = 0.02;

bool skip_window_plate(const Px& c) { return near(c, sample_colours::kMessageWindow, 8); }

class SampleDiscCutsceneSkip : public TempDirTest {};

// One skipped scene's run: the presses, the switches, the scene it skips.
struct SkipRun {
    const char* name;
    const char* presses;
    std::map<std::string, std::string> env;
    std::string scene;
};

void expect_skipped_silently(const TempDir& tmp, const SkipRun& c) {
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    PlayOptions options;
    options.frames = kSkipFrames;
    options.padScript = c.presses;
    options.env = c.env;
    options.env["ZIBBET_NO_AUDIO"] = "1";
    const GameRun run = play(tmp, inst, c.name, options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
    EXPECT_NE(out.find("[PC Port] Audio: sound system skipped (ZIBBET_NO_AUDIO)\n"), std::string::npos);

    const std::string& scene = c.scene;
    EXPECT_NE(out.find("[story] cutscene " + scene + " starts"), std::string::npos) << lines_with(out, "[story]");
    EXPECT_NE(out.find("[story] cutscene " + scene + " skipped by the player at frame "), std::string::npos)
        << lines_with(out, "[story]");
    EXPECT_NE(out.find("[story] cutscene " + scene + " ends (skipped"), std::string::npos)
        << lines_with(out, "[story]");

    const std::vector<Shot> shots = read_shots(run.dumps, kSkipFrames);
    ASSERT_FALSE(shots.empty());
    for (const Shot& s : shots) {
        if (share(s.picture, skip_window_plate) < kSkipWindowShare) continue;
        keep_png(s, std::string(c.name) + "_window");
        ADD_FAILURE() << "the skipped scene's window shows in frame " << s.frame;
        break;
    }
    keep_png(shots.back(), std::string(c.name) + "_after");
}

} // namespace

TEST_F(SampleDiscCutsceneSkip, StartSkipsTheOpeningSceneBeforeItsWindowInASilentRun) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    expect_skipped_silently(tmp, {"cutscene_skip",
                                  kSkipPresses,
                                  {{"BRIMWATER_BOOT", "0"}, {"BRIMWATER_BOOT_DEMOS_OFF", "31"}},
                                  sample_cutscene::kFolder});
}

// The area boot's course-in skips by any button: B, pressed as it plays
// and before its window, ends it as a skipped scene.
TEST_F(SampleDiscCutsceneSkip, BSkipsTheAreaBootsCourseInBeforeItsWindowInASilentRun) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    expect_skipped_silently(
        tmp, {"course_in_skip", kCourseInSkipPresses, {{"BRIMWATER_BOOT", "0"}}, sample_course_in::kFolder});
}
