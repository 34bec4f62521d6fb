/*
 * Drives the launcher's process helpers with small shell scripts written into a temporary folder
 * and compares the output, error text and exit status they hand back. Calls that may end the
 * launcher, or that write to its own output streams, run in a forked child whose exit code and
 * streams are then checked. The system folder is state shared across the process, so tests that
 * move it hold a guard. The time limit tests also measure how long a call took.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "launcher/platform/platform.h"
#include "pc_port/platform/process.h"
#include "tests/launcher/launcher_env.h"

using namespace zibbet::launcher;
using namespace zbtest;
namespace fs = std::filesystem;

namespace {

// Prints each argument in angle brackets, one per line.
constexpr const char* kEchoArgs = "for a in \"$@\"; do printf '<%s>\\n' \"$a\"; done\n";

// Restores the system folder after a test moved it.
struct SystemFolderGuard {
    // Read when the guard is constructed, so the guard has to be declared before the first
    // setSystemFolder call of a test; declared later, it would restore the moved folder.
    fs::path saved = systemFolder();
    ~SystemFolderGuard() { setSystemFolder(saved); }
};

} // namespace

TEST_F(TempDirTest, RunProcessHandsArgumentsOverUnchanged) {
    fs::path prog = writeScript(tmp, "stand-in", kEchoArgs);
    // Each element breaks a different kind of careless hand-over: a blank would split, a closing
    // backslash could swallow a quote, an empty argument could vanish, and a shell in between
    // would expand "*" to file names.
    const std::vector<std::string> args = {"with space", "C:\\Games\\", "", "two\\\\", "quote\"d", "\xC3\xBC", "*"};
    // Both strings start filled to show that success replaces the output but does not touch the
    // error.
    std::string out = "old", error = "untouched";
    ASSERT_TRUE(runProcess(prog, args, tmp.path(), out, error));
    std::string want;
    for (const auto& a : args) want += "<" + a + ">\n";
    EXPECT_EQ(out, want);
    EXPECT_EQ(error, "untouched");
}

TEST_F(TempDirTest, RunProcessRunsInTheWorkingFolder) {
    fs::create_directories(tmp / "work dir");
    std::string out, error;
    ASSERT_TRUE(runProcess(writeScript(tmp, "pwd", "pwd\n"), {}, tmp / "work dir", out, error));
    EXPECT_EQ(out, (tmp / "work dir").string() + "\n");
}

TEST_F(TempDirTest, RunProcessFailures) {
    struct Case {
        // The expected error stands before the expected output here, the reverse of runProcess's
        // own parameter order.
        std::string body;
        std::string error, out;
    };
    // In the last case $$ is the script's own process id, so it dies by the signal and has no exit
    // status to report. What was printed before the failure is still expected in the output.
    const Case cases[] = {
        {"printf partial; exit 1\n", "exit status 1", "partial"},
        {"exit 255\n", "exit status 255", ""},
        {"printf x; kill -9 $$\n", "killed by signal 9", "x"},
    };
    for (const auto& c : cases) {
        // A program that started and failed still replaces the output: the "exit 255" case prints
        // nothing, so "old" has to become empty. Only a failed start, tested below the loop, keeps
        // the former text.
        std::string out = "old", error;
        EXPECT_FALSE(runProcess(writeScript(tmp, "fails", c.body), {}, tmp.path(), out, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(out, c.out);
    }
    // A program that is not there: said so, and the output is left alone.
    std::string out = "keep", error;
    EXPECT_FALSE(runProcess(tmp / "no such program", {}, tmp.path(), out, error));
    EXPECT_EQ(error, "could not start " + (tmp / "no such program").string());
    EXPECT_EQ(out, "keep");
    // A program name alone is not searched along PATH.
    EXPECT_FALSE(runProcess("sh", {"-c", "exit 0"}, tmp.path(), out, error));
    EXPECT_EQ(error, "could not start sh");
}

TEST_F(TempDirTest, RunProcessLeavesStandardErrorToTheLauncher) {
    fs::path prog = writeScript(tmp, "err", "echo 'only on stderr' >&2\n");
    // The script's error stream is inherited rather than captured by runProcess, so the call runs
    // in a forked child where the test can collect that stream.
    auto r = run_forked([&] {
        std::string out = "old", error;
        bool ok = runProcess(prog, {}, tmp.path(), out, error);
        std::printf("%d[%s]", ok, out.c_str());
        return 0;
    });
    // The 1 is runProcess's success, and the empty brackets show that "old" was cleared and that
    // no error text was mixed into the output.
    EXPECT_EQ(r.out, "1[]");
    EXPECT_EQ(r.err, "only on stderr\n");
}

TEST_F(TempDirTest, ExtractWithTarRunsTheSystemFoldersTar) {
    SystemFolderGuard guard;
    fs::path log = tmp / "tar.log";
    // The braces put both pwd and the argument loop under one redirection, so the log holds the
    // working folder first and then each argument in angle brackets.
    writeScript(tmp, "system/bsdtar", "{ pwd; " + std::string(kEchoArgs) + "} > '" + log.string() + "'\n");
    setSystemFolder(tmp / "system");
    fs::create_directories(tmp / "dest");
    // A relative archive path is made absolute; the destination is passed as given.
    ChildOptions inTmp;
    // Only the forked child works in the temporary folder, which is what "update.zip" must be
    // resolved against: the log has to name the archive inside it.
    inTmp.cwd = tmp.path().string();
    auto r = run_forked(
        [&] {
            std::string error;
            return extractWithTar("update.zip", tmp / "dest", error) ? 0 : 1;
        },
        inTmp);
    EXPECT_TRUE(r.exited_with(0));
    EXPECT_EQ(r.out, ""); // the tar's output is not shown
    // The first logged line shows that tar itself runs in the destination. A relative archive name
    // would be looked up there, which is why it has to be absolute by then.
    EXPECT_EQ(TempDir::read(log), (tmp / "dest").string() + "\n<-xf>\n<" + (tmp / "update.zip").string() +
                                      ">\n<-C>\n<" + (tmp / "dest").string() + ">\n");

    std::string error;
    writeScript(tmp, "system/bsdtar", "exit 2\n");
    EXPECT_FALSE(extractWithTar(tmp / "a.zip", tmp / "dest", error));
    EXPECT_EQ(error, "exit status 2");

    // Three states are told apart: a folder without bsdtar gives the install hint, an empty
    // setting gives "no system folder", and a set folder is simply joined with the program's name.
    setSystemFolder(tmp / "empty");
    EXPECT_FALSE(extractWithTar(tmp / "a.zip", tmp / "dest", error));
    EXPECT_EQ(error, "this system has no bsdtar (Debian and Ubuntu: sudo apt install libarchive-tools)");
    setSystemFolder({});
    EXPECT_FALSE(extractWithTar(tmp / "a.zip", tmp / "dest", error));
    EXPECT_EQ(error, "no system folder");
    EXPECT_EQ(systemProgram("curl"), fs::path{});
    setSystemFolder("/usr/bin");
    EXPECT_EQ(systemProgram("curl"), fs::path("/usr/bin/curl"));
}

TEST_F(TempDirTest, ExtractWithTarUnpacksAZip) {
    if (!fs::is_regular_file("/usr/bin/bsdtar")) GTEST_SKIP() << "bsdtar is not installed";
    SystemFolderGuard guard;
    setSystemFolder("/usr/bin");
    tmp.write("src/vr/actions.json", "{}");
    tmp.write("src/README.txt", "read me");
    std::string out, error;
    // Packing from inside "src" stores the names as "vr" and "README.txt", without a leading
    // "src", so they land directly below the destination.
    ASSERT_TRUE(runProcess("/usr/bin/bsdtar",
                           {"--format", "zip", "-cf", (tmp / "pkg.zip").string(), "vr", "README.txt"}, tmp / "src", out,
                           error))
        << error;
    fs::create_directories(tmp / "dest");
    ASSERT_TRUE(extractWithTar(tmp / "pkg.zip", tmp / "dest", error)) << error;
    EXPECT_EQ(TempDir::read(tmp / "dest/vr/actions.json"), "{}");
    EXPECT_EQ(TempDir::read(tmp / "dest/README.txt"), "read me");
}

TEST_F(TempDirTest, StartGameEndsWithTheGamesExitCodeInItsFolder) {
    fs::path game = writeScript(tmp, "inst/zibbet2_pc", "pwd; printf '%s' \"$#\"; exit 7\n");
    // The lambda promises an int but returns none: startGame has to end the process itself on
    // every path, here with the game's exit code 7.
    auto r = runLauncherChild({{"ZIBBET_TEST_HIDDEN", "1"}}, [&]() -> int { startGame(tmp / "inst", game); });
    EXPECT_TRUE(r.exited_with(7));
    // The script prints its working folder and then its argument count, so the 0 shows that the
    // game gets no arguments.
    EXPECT_EQ(r.out, (tmp / "inst").string() + "\n0");
}

TEST_F(TempDirTest, StartGameFailuresReportAndEndWithOne) {
    fs::create_directories(tmp / "inst");
    // The folder exists and only the program is missing, so the failure comes from the start
    // itself. The second half uses a missing folder, which has its own message.
    const fs::path missing = tmp / "inst/zibbet2_pc";
    auto r = runLauncherChild({{"ZIBBET_TEST_HIDDEN", "1"}}, [&]() -> int { startGame(tmp / "inst", missing); });
    EXPECT_TRUE(r.exited_with(1));
    EXPECT_EQ(r.err, "The game could not be started: " + missing.string() +
                         "\n\nThe system says: No such file or directory (2).\n\n"
                         "If an antivirus blocked zibbet2_pc, allow it there and press Play again.\n");
    r = runLauncherChild({{"ZIBBET_TEST_HIDDEN", "1"}},
                         [&]() -> int { startGame(tmp / "gone", tmp / "gone/zibbet2_pc"); });
    EXPECT_TRUE(r.exited_with(1));
    EXPECT_TRUE(r.err.starts_with("The game's folder could not be opened: " + (tmp / "gone").string() + "\n\n"))
        << r.err;
}

TEST_F(TempDirTest, StartDetachedEndsTheLauncherOnlyWhenTheProgramStarted) {
    fs::path done = tmp / "started";
    fs::path prog = writeScript(tmp, "other/ProjectBrimwater2", "pwd > '" + done.string() + "'\n");
    auto r = run_forked([&] {
        startDetached(prog, {});
        // Reached only if startDetached returns, so exit code 3 means "still running" and 0 means
        // the launcher ended itself.
        return 3;
    });
    EXPECT_TRUE(r.exited_with(0));
    // The program outlives the launcher and may not have written yet, so this polls for up to 500
    // times 10 ms, 5 seconds. It waits for content because the shell creates the file before pwd
    // fills it.
    for (int i = 0; i < 500 && TempDir::read(done).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(TempDir::read(done), (tmp / "other").string() + "\n");

    r = run_forked([&] {
        startDetached(tmp / "missing", {"--version"});
        return 3;
    });
    EXPECT_TRUE(r.exited_with(3));
    EXPECT_EQ(r.out + r.err, "");
}

TEST_F(TempDirTest, FileInUseWhileTheProgramRuns) {
    EXPECT_FALSE(isFileInUse(tmp / "missing"));
    fs::path plain = tmp.write("openvr.so", "bytes");
    EXPECT_FALSE(isFileInUse(plain));
    EXPECT_EQ(TempDir::read(plain), "bytes"); // asking does not change the file
    EXPECT_FALSE(isFileInUse(tmp.path()));

    fs::path game = tmp / "zibbet2_pc";
    // A private copy of sleep gives a running program whose file belongs to the test. Its 30
    // seconds outlast the check, and kill ends it early.
    fs::copy_file("/bin/sleep", game);
    pcplat::Process running;
    ASSERT_EQ(running.start(game, {"30"}), 0);
    EXPECT_TRUE(isFileInUse(game));
    running.kill();
    // Sending the kill is not enough: the process must be gone before the file can count as free.
    running.wait();
    EXPECT_FALSE(isFileInUse(game));
}

TEST(SmallPredicates, ProcessIdAndTerminal) {
    EXPECT_EQ(currentProcessId(), std::uint32_t(getpid()));
    auto r = run_forked([] { return stdinIsTerminal() ? 1 : 0; }); // stdin is a pipe there
    EXPECT_TRUE(r.exited_with(0));
    EXPECT_FALSE(platformFallbackTaken());
}

TEST_F(TempDirTest, RunsWithATimeLimitEndTheWholeGroupAtTheLimit) {
    using Clock = std::chrono::steady_clock;
    auto elapsedMs = [](Clock::time_point t0) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
    };
    // Within the limit: the output and the status as without one.
    std::string out, error;
    fs::path quick = writeScript(tmp, "quick", "echo \"in $(pwd)\"; exit 0\n");
    ASSERT_TRUE(runProcessWithin(quick, {}, tmp.path(), 5000, out, error)) << error;
    EXPECT_EQ(out, "in " + tmp.path().string() + "\n");
    EXPECT_FALSE(
        runProcessWithin(writeScript(tmp, "fails", "echo partial; exit 4\n"), {}, tmp.path(), 5000, out, error));
    EXPECT_EQ(error, "exit status 4");
    EXPECT_EQ(out, "partial\n");
    EXPECT_FALSE(runProcessWithin(tmp / "missing", {}, tmp.path(), 5000, out, error));
    EXPECT_EQ(error, "could not start " + (tmp / "missing").string());

    // A program whose child keeps the output open: both end at the limit.
    fs::path hangs = writeScript(tmp, "hangs", "echo started; sleep 30 & sleep 30\n");
    auto t0 = Clock::now();
    EXPECT_FALSE(runProcessWithin(hangs, {}, tmp.path(), 400, out, error));
    EXPECT_LT(elapsedMs(t0), 5000);
    EXPECT_EQ(error, "no answer within 400 ms");
    EXPECT_EQ(out, "started\n");

    // Without capture: the exit code, 1 at the limit, the start's error.
    std::uint32_t code = 99;
    int startError = -1;
    ASSERT_TRUE(runWithTimeLimit(writeScript(tmp, "seven", "exit 7\n"), {}, 5000, code, startError));
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(startError, 0);
    t0 = Clock::now();
    // Reaching the limit still returns true, because the program did start; the code 1 carries the
    // outcome. False is left for a failed start, as with the missing program below.
    ASSERT_TRUE(runWithTimeLimit(hangs, {}, 400, code, startError));
    EXPECT_EQ(code, 1u);
    // The lower bound proves that the limit was waited for, with 10 ms of slack for timing.
    EXPECT_GE(elapsedMs(t0), 390);
    EXPECT_LT(elapsedMs(t0), 5000);
    EXPECT_FALSE(runWithTimeLimit(tmp / "missing", {}, 400, code, startError));
    EXPECT_NE(startError, 0);
}
