// A crash of the installed game, as a player's would be: the test crash
// (ZIBBET_TEST_CRASH) faults soon after the start; the report, the dump and
// the next start's marker are left beside the game, the program
// SAPPHEL_LAUNCHER names (here a script that writes down its arguments) is
// handed the report, and the next start tells of the crash and clears the
// marker (an area's test boot, as a developer's next run would be).
#include <cerrno>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The recording script writes its arguments into a named pipe once it runs,
// which is after the crashed game is gone. The test opens the pipe's reading
// end before the game starts and reads until the script closes it: it waits
// for the script, not on the clock (the limit only ends a run whose launcher
// never came).
class ArgumentPipe {
public:
    explicit ArgumentPipe(const fs::path& file) {
        if (::mkfifo(file.c_str(), 0600) == 0) fd_ = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    ~ArgumentPipe() {
        if (fd_ >= 0) ::close(fd_);
    }
    ArgumentPipe(const ArgumentPipe&) = delete;
    ArgumentPipe& operator=(const ArgumentPipe&) = delete;
    bool open() const { return fd_ >= 0; }

    // What the writer wrote, once it closed its end.
    std::string readAll() {
        constexpr int kNeverCameMs = 120000;
        std::string text;
        for (;;) {
            pollfd ready{fd_, POLLIN, 0};
            if (::poll(&ready, 1, kNeverCameMs) <= 0) return text;
            char chunk[512];
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n > 0) {
                text.append(chunk, size_t(n));
                continue;
            }
            if (n == 0 || errno != EAGAIN) return text; // the writer closed its end
        }
    }

private:
    int fd_ = -1;
};

} // namespace

TEST_F(SampleDiscCrash, ATestCrashLeavesItsReportAndTheNextStartTellsOfIt) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    const fs::path said = tmp / "launcher-arguments.txt";
    const fs::path recorder = tmp / "record-arguments.sh";
    ArgumentPipe arguments(said);
    ASSERT_TRUE(arguments.open()) << said;
    writeFile(recorder, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + said.string() + "'\n");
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
    EXPECT_EQ(arguments.readAll(), "--crash-report\n" + (inst / "zibbet2_crash.log").string() + "\n");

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
