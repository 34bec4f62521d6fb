// The surface HUD's sunset warning in the first area: the test boot's clock
// set just before the warning's hour, the warning's word and sun come to
// rest at their panes over play, and the first-sunset cutscene is asked for
// once as the warning ends.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_run.h"
#include "tests/support/sample_disc.h"
#include "tests/support/sample_disc_hud.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;
namespace fs = std::filesystem;

namespace {

// Long enough for the whole warning: the first-sunset cutscene is asked
// for as it ends.
constexpr int kSunsetFrames = 2100;
// Hours: the warning comes at 18.
constexpr const char* kSunsetClock = "17.95";
// The least share of a pane's box in its picture's colour.
constexpr double kSunsetPaneShare = 0.5;

double sunset_share(const Picture& p, float left, float width, const sample_colours::Rgb& colour) {
    using namespace hud_layout;
    return share_in_2d_box(p, left + 4.0f, kHurryY + 4.0f, left + width - 4.0f, kHurryY + kHurrySize - 4.0f,
                           [&](const Px& c) { return near(c, colour, 12); });
}

class SampleDiscSunset : public TempDirTest {};

} // namespace

TEST_F(SampleDiscSunset, TheWarningsWordAndSunComeToTheirPanesAsTheSunSets) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    PlayOptions options;
    options.frames = kSunsetFrames;
    options.padScript = "";
    // The test boot marks every first-time scene seen; the first sunset is
    // set back to unseen.
    options.env = {{"BRIMWATER_BOOT", "0"},
                   {"BRIMWATER_LOG_SCENES", "1"},
                   {"BRIMWATER_TIME", kSunsetClock},
                   {"BRIMWATER_BOOT_DEMOS_OFF", "21"}};
    const GameRun run = play(tmp, inst, "sunset", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    keep_text(out + run.result.err, "sunset_log");
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    std::map<std::string, std::string> lacks = kFirstAreaLacks;
    lacks["/user/Dorrit/movie/g09_first_sunset/demo.szs"] = "the first-sunset cutscene ends at once";
    EXPECT_EQ(missing_beyond(run.disc_log, lacks), std::vector<std::string>{}) << "the sample disc lacks these";
    // The warning asked for the first sunset once, as it ended.
    EXPECT_EQ(count_of(run.result.err, "[MoviePlayer] g09_first_sunset ended"), 1u) << run.result.err;

    using namespace hud_layout;
    const std::vector<Shot> shots = read_shots(run.dumps, kSunsetFrames);
    const Shot* both = nullptr;
    for (const Shot& s : shots)
        if (sunset_share(s.picture, kHurryWordX, kHurryWordWidth, sample_colours::kHurryWord) > kSunsetPaneShare &&
            sunset_share(s.picture, kHurrySunX, kHurrySize, sample_colours::kHurrySun) > kSunsetPaneShare) {
            both = &s;
            break;
        }
    ASSERT_TRUE(both) << "no frame shows the warning's word and sun at their panes";
    keep_png(*both, "sunset_warning");
}
