// The run rules' and cheats' hooks in play on the sample disc's first area:
// the recording's HUD toggle and the unlock cheats' first day.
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

class SampleDiscRules : public TempDirTest {
protected:
    // The first area's test boot, in the scene's small size, from a fresh
    // installation whose settings file holds `settings`.
    GameRun playFirstArea(const std::string& name, const std::string& settings, const std::string& padScript,
                          FrameDumps dumps) {
        const fs::path inst = tmp / "games/Project Brimwater 2";
        const ChildResult installed = install_sample_disc(tmp, inst);
        EXPECT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
        writeFile(inst / "zibbet_settings.conf", settings);
        PlayOptions options;
        options.playFrame = kAreaPlayFrame;
        options.frames = kRulesFrames;
        options.padScript = padScript;
        options.scene = SceneSize::Small;
        options.dumps = dumps;
        options.env = {{"BRIMWATER_BOOT", "0"}};
        return play(tmp, inst, name, options);
    }
};

} // namespace

// With debugKeys on in the settings file, Ctrl+1 from the input script
// (held over six frames, as a press is) hides the HUD once. The HUD shows
// its life pie before it; no picture after it does.
TEST_F(SampleDiscRules, CtrlOneWithTheDebugKeysOnHidesTheHudForRecording) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const std::string ctrlOne =
        std::to_string(kCtrlOneAt) + ":k" + std::to_string(kLeftCtrl) + "k" + std::to_string(kDigitOne);
    const GameRun run = playFirstArea("rules-hud", "debugKeys = 1\n", ctrlOne, FrameDumps::Kept);
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(run.result.out, "PANIC"), "");
    EXPECT_EQ(lines_with(run.result.err, "[RECORD]"), "[RECORD] HUD hidden\n") << "one toggle for one press";
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
    // The first area started as a player starts it (the launcher's game on
    // the disc as installed, the course-in played) asks for no file the
    // disc does not hold, whatever the lists above allow.
    EXPECT_EQ(lines_with(run.disc_log, "missing "), "") << "the sample disc lacks these files";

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

// The unlock cheats switched on in the settings file on the first day: the
// play tick's poll says once that they wait for the end of day 1, and the
// tutorial's day plays as it is.
TEST_F(SampleDiscRules, TheUnlockCheatsWaitForTheEndOfTheFirstDay) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const GameRun run = playFirstArea("rules-cheats", "unlockZones = 1\nallOnions = 1\n", "", FrameDumps::None);
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(run.result.out, "PANIC"), "");
    EXPECT_EQ(lines_with(run.result.out, "[Brimwater] cheats"),
              "[Brimwater] cheats: Unlock All Zones / All Onions wait for the end of day 1 (its tutorial plays as it "
              "is)\n");
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
}
