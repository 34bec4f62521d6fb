// The recording's HUD toggle in play on the sample disc: with debugKeys on
// in the settings file, Ctrl+1 from the input script (held over six frames,
// as a press is) hides the HUD once. The first area's HUD shows its life
// pie before it; no picture after it does.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_run.h"
#include "tests/support/sample_disc.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;

namespace {

constexpr int kRulesFrames = 780;
// The HUD is up well before the squad comes (frame 720).
constexpr int kHudShownFrom = 600;
constexpr int kCtrlOneAt = 700;
constexpr int kLeftCtrl = 224, kDigitOne = 30; // SDL scancodes
constexpr double kHudShown = 0.2;

class SampleDiscRules : public TempDirTest {};

} // namespace

TEST_F(SampleDiscRules, CtrlOneWithTheDebugKeysOnHidesTheHudForRecording) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    writeFile(inst / "zibbet_settings.conf", "debugKeys = 1\n");

    PlayOptions options;
    options.frames = kRulesFrames;
    options.padScript = std::to_string(kCtrlOneAt) + ":k" + std::to_string(kLeftCtrl) + "k" + std::to_string(kDigitOne);
    options.scene = SceneSize::Small;
    options.env = {{"BRIMWATER_BOOT", "0"}};
    const GameRun run = play(tmp, inst, "rules-hud", options);
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(run.result.out, "PANIC"), "");
    EXPECT_EQ(lines_with(run.result.err, "[RECORD]"), "[RECORD] HUD hidden\n") << "one toggle for one press";
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";

    const std::vector<Shot> shots = read_shots(run.dumps, kRulesFrames);
    const Shot* before = first_shot_between(shots, kHudShownFrom, kCtrlOneAt,
                                            [](const Picture& p) { return hud::pie_share(p) > kHudShown; });
    ASSERT_NE(before, nullptr) << "no HUD before Ctrl+1";
    keep_png(*before, "rules-hud-shown");
    const Shot* after = nullptr;
    for (const Shot& s : shots) {
        if (s.frame <= kCtrlOneAt + kDumpEvery) continue;
        EXPECT_EQ(hud::pie_share(s.picture), 0.0) << "frame " << s.frame << ": the life pie after Ctrl+1";
        after = &s;
    }
    ASSERT_NE(after, nullptr) << "no picture after Ctrl+1";
    keep_png(*after, "rules-hud-hidden");
}
