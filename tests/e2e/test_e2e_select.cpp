// The area-select boot on the sample disc: BRIMWATER_BOOT=4 starts the story
// in the area select, past the title and the file select. The world map's
// own screen is not built yet, so the state draws nothing of its own (the
// sample disc has no extras archive for its side bars either): the run
// checks that the boot reaches the state and stays there, no picture.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_run.h"
#include "tests/support/sample_disc.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;

namespace {

// The boot, the story section's start and some seconds in the area select.
constexpr int kSelectFrames = 700;

// What the area select asks for and the disc does not hold.
const std::map<std::string, std::string> kSelectLacks = {
    {"/user/Tervane/aiConstants.txt", "the creatures' constants keep their built-in values"},
    {"user/Tervane/mizu.bti", "the surface water draws without its texture"},
};

class SampleDiscAreaSelect : public TempDirTest {};

} // namespace

TEST_F(SampleDiscAreaSelect, BootFourStartsTheStoryInTheAreaSelect) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;

    PlayOptions options;
    options.frames = kSelectFrames;
    options.padScript = "";
    options.scene = SceneSize::Small;
    options.env = {{"BRIMWATER_BOOT", "4"}};
    const GameRun run = play(tmp, inst, "select", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(lines_with(out, "[Brimwater] test boot"), "[Brimwater] test boot: the area select (BRIMWATER_BOOT=4)\n");
    // The game flow starts the story game, not the title.
    EXPECT_EQ(lines_with(out, "GameFlow::createSection"),
              "[PC Port] GameFlow::createSection flag=2 (SingleGame=2 Challenge=3 Vs=30)\n");
    // The area select's state set itself up, with its side bars' pattern
    // from the extras archive.
    EXPECT_EQ(lines_with(out, "[Brimwater] world map"), "");
    // Nothing chose a course: no course was loaded and no squad came.
    EXPECT_EQ(run.disc_log.find("user/Yovan/sample/defaultgen.txt"), std::string::npos) << run.disc_log;
    EXPECT_EQ(lines_with(out, "[Brimwater] test squad"), "");
    EXPECT_EQ(missing_beyond(run.disc_log, kSelectLacks), std::vector<std::string>{}) << "the sample disc lacks these";
}
