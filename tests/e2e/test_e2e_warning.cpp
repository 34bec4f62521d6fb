// The warning screen on the PC: the console's prompt says "press start",
// and under it the window shows which key that is, once a press would leave
// the screen. Untouched, the warning stays up for a minute: a short run sees
// it before and after the prompt appears.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_run.h"
#include "tests/support/sample_disc.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;

// Named, not anonymous: the file may share a unity batch with others.
namespace warning_screen {

constexpr int kWarningFrames = 300;

class SampleDiscWarning : public TempDirTest {};

bool warning_backdrop(const Px& c) { return near(c, sample_colours::kWarning, 12); }
// The Start line's letters, light over the warning's dark blue: the drawn
// font's strokes are thin and their edges soft once scaled, so their ink is
// counted from well below white (the backdrop's red and green stay under 50).
bool letter_ink(const Px& c) { return c[0] > 110 && c[1] > 110; }

// The ink of the Start line's letters in the strip under the console's
// prompt (the overlay's place: from 91.5% of the height, a glyph of 1/28 of
// it), across the middle of the window.
double start_line_ink(const Picture& p) {
    const int top = p.height * 915 / 1000;
    const int bottom = std::min(p.height - 1, top + p.height / 28 * 3 / 2);
    return share_in(p, p.width / 4, top, 3 * p.width / 4, bottom, letter_ink);
}

// The same strip's blue left of the letters (inside the 4:3 picture between
// the window's bars): the warning's own backdrop.
double start_line_blue(const Picture& p) {
    const int top = p.height * 915 / 1000;
    return share_in(p, p.width * 15 / 100, top, p.width * 30 / 100, top + p.height / 28, warning_backdrop);
}

// The window as the player saw it at each dumped frame of the run (the
// overlay's lines are drawn onto the window, beside the game's picture).
std::vector<Shot> window_shots(const GameRun& run, const fs::path& window) {
    std::vector<Shot> shots = read_shots(run.dumps, kWarningFrames);
    for (Shot& shot : shots) {
        char name[32];
        std::snprintf(name, sizeof name, "window_%05d.ppm", shot.frame);
        shot.picture = Picture{};
        if (!readPpm(window / name, shot.picture)) shot.frame = -1;
    }
    std::erase_if(shots, [](const Shot& shot) { return shot.frame < 0; });
    return shots;
}

TEST_F(SampleDiscWarning, UnderThePromptTheWindowNamesTheKeyThatIsStart) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;

    const fs::path window = tmp / "warning-window";
    fs::create_directories(window);
    PlayOptions options;
    options.frames = kWarningFrames;
    options.padScript = ""; // no press: the warning stays
    options.env = {{"ZIBBET_FRAME_DUMP_WINDOW", window.string()}};
    const GameRun run = play(tmp, inst, "warning", options);
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(run.disc_log, "missing "), "");

    const std::vector<Shot> shots = window_shots(run, window);
    ASSERT_FALSE(shots.empty()) << "no window picture kept";
    // The warning, clear, before its prompt: no line yet. Then, with the
    // prompt, the line's letters stand on the warning's blue.
    const Shot* before = first_shot_between(shots, 0, kWarningFrames + 1,
                                            [](const Picture& p) { return share(p, warning_backdrop) > 0.5; });
    ASSERT_TRUE(before) << "no window shows the warning screen";
    EXPECT_EQ(start_line_ink(before->picture), 0.0) << "frame " << before->frame;
    const Shot& last = shots.back();
    ASSERT_GT(share(last.picture, warning_backdrop), 0.5) << "the warning left by itself";
    keep_png(last, "warning_start_line");
    EXPECT_GT(start_line_ink(last.picture), 0.008) << "frame " << last.frame;
    EXPECT_GT(start_line_blue(last.picture), 0.9) << "the line stands on the warning, not on a panel of its own";
}

} // namespace warning_screen
