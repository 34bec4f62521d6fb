// A crash of the installed game, as a player's would be: the test crash
// (ZIBBET_TEST_CRASH) faults soon after the start; the report, the dump and
// the next start's marker are left beside the game, the program
// SAPPHEL_LAUNCHER names (here a script that writes down its arguments) is
// handed the report, and the next start tells of the crash and clears the
// marker (an area's test boot, as a developer's next run would be).
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_run.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;
namespace fs = std::filesystem;

namespace {

class SampleDiscCrash : public TempDirTest {};

// The first line of a file, or empty.
std::string firstLine(const fs::path& file) {
    const std::string text = TempDir::read(file);
    return text.substr(0, text.find('\n'));
}

// The recording script writes its arguments once it runs, which is after the
// crashed game is gone: it is waited for, a bounded number of looks.
std::string awaitFile(const fs::path& file) {
    for (int look = 0; look < 200 && !fs::exists(file); ++look)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return TempDir::read(file);
}

} // namespace

TEST_F(SampleDiscCrash, ATestCrashLeavesItsReportAndTheNextStartTellsOfIt) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    const fs::path said = tmp / "launcher-arguments.txt";
    const fs::path recorder = tmp / "record-arguments.sh";
    writeFile(recorder, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + said.string() + ".partial'\nmv '" + said.string() +
                            ".partial' '" + said.string() + "'\n");
    fs::permissions(recorder, fs::perms::owner_all);

    PlayOptions crash;
    crash.frames = 600;
    crash.padScript.clear();
    crash.scene = SceneSize::Small;
    // The sanitizers of a test build leave the faults to the game's own
    // handling.
    crash.env = {{"ZIBBET_TEST_CRASH", "0"},
                 {"SAPPHEL_LAUNCHER", recorder.string()},
                 {"ASAN_OPTIONS", "handle_segv=0:handle_abort=0:detect_leaks=0"}};
    const GameRun crashed = play(tmp, inst, "crash", crash);
    EXPECT_FALSE(crashed.result.exited_with(0)) << crashed.result.out;
    EXPECT_NE(crashed.result.out.find("[crash] test: crashing on purpose (av)"), std::string::npos)
        << crashed.result.out;

    const std::string report = TempDir::read(inst / "zibbet2_crash.log");
    EXPECT_EQ(firstLine(inst / "zibbet2_crash.log"), "Project Brimwater 2 crashed - sorry about that.") << report;
    EXPECT_NE(report.find("What happened: an access violation (signal 11, code 1), writing address 0x8"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("=== end backtrace ==="), std::string::npos) << report;
    EXPECT_NE(report.find("[crash] test: crashing on purpose (av)"), std::string::npos) << report;
    EXPECT_EQ(report.find((tmp / "home").string()), std::string::npos) << report;
    EXPECT_TRUE(fs::exists(inst / "zibbet2_crash.unseen"));
    EXPECT_EQ(firstLine(inst / "zibbet2_crash.dmp"), "ZIBBET2-DUMP 1");
    const std::string log = TempDir::read(inst / "game-log.txt");
    EXPECT_NE(log.find("[crash] zibbet2_crash.log and zibbet2_crash.dmp written beside the game (nothing was sent "
                       "anywhere)"),
              std::string::npos)
        << log;
    EXPECT_EQ(awaitFile(said), "--crash-report\n" + (inst / "zibbet2_crash.log").string() + "\n");

    PlayOptions again;
    again.frames = 60;
    again.padScript.clear();
    again.scene = SceneSize::Small;
    again.env = {{"BRIMWATER_BOOT", "0"}};
    const GameRun next = play(tmp, inst, "after-crash", again);
    EXPECT_TRUE(next.result.exited_with(0)) << next.result.out << next.result.err;
    EXPECT_NE(next.result.out.find("[crash] the last run crashed: zibbet2_crash.log and game-log-previous.txt are "
                                   "beside the game"),
              std::string::npos)
        << next.result.out;
    EXPECT_FALSE(fs::exists(inst / "zibbet2_crash.unseen"));
    EXPECT_NE(TempDir::read(inst / "game-log-previous.txt").find("[crash] test: crashing on purpose (av)"),
              std::string::npos);
}
