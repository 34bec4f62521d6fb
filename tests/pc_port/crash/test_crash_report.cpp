/*
 * Makes the game's crash handling run for real in child processes, then judges from the parent
 * what is left: how the child ended, what it printed, and which report, marker, dump and log files
 * lie in the folder. A child from run_self enters the same case again and takes its is_child()
 * branch; one from run_forked runs the given lambda. Both find the parent's folder through one
 * environment variable. The kill cases first run a write to its end to count its steps, then
 * repeat it with a SIGKILL at chosen steps and compare the files with those of the run before.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc_port/crash/crash_report.h"
#include "pc_port/crash/crash_start.h"
#include "pc_port/crash/gamelog.h"
#include "pc_port/host/hooks/crash.h"
#include "tests/pc_port/crash/gamelog_fixture.h"

namespace fs = std::filesystem;
using namespace zbtest;
using namespace crashtest;

namespace {

// Set by the fixture's options() and read back by childDir() in the child, so that both processes
// work on one folder.
constexpr const char* kDirVar = "ZBTEST_CRASH_DIR";

// An unset variable gives an empty string, since a std::string must not be built from a null
// pointer.
std::string childDir() {
    const char* d = std::getenv(kDirVar);
    return d ? d : "";
}

// The game started from a folder of the test's own.
void startGame() {
    // Unbuffered, because a crash ends the process without flushing stdio: text without a newline,
    // as some cases print, would otherwise never leave the buffer.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // The path serves for its folder: the log, report, marker and dump are looked for beside this
    // name.
    crash_gamelog_init("1.0.4", "abcd1234", childDir() + "/zibbet2_pc");
}

// pause() returns whenever a signal handler has returned, hence the loop. The crash asked for
// through ZIBBET_TEST_CRASH is what ends the process.
[[noreturn]] void waitForTheEnd() {
    for (;;) pause();
}

// The parent's side of each case: the folder under test, the child's environment, and readers for
// what the child left.
class CrashReport : public ::testing::Test {
protected:
    // A run of the case as the crashing game works in the parent's folder
    // and ends without unwinding: the folder it made of its own goes now.
    void SetUp() override {
        if (is_child()) fs::remove_all(dir.path());
    }
    // In a run_self child this is another folder, already removed by SetUp, so child branches must
    // go through childDir() and not use this member.
    TempDir dir;
    // Builds the child's environment from a fixed base, with the caller's variables laid over it
    // last so that they win.
    ChildOptions options(std::map<std::string, std::string> env = {}) {
        ChildOptions o;
        leaveFaultsToTheGame(o);
        o.env[kDirVar] = dir.path().string();
        // The user is called bob for the child, so a test can look for that name in the output to
        // see whether scrubbing missed it.
        o.env["HOME"] = "/home/bob";
        o.env["USER"] = "bob";
        o.env["ZIBBET_TEST_HIDDEN"] = "1";
        o.timeout_ms = 30000;
        // Values inherited from the shell that runs the tests could start a real launcher or
        // switch the log or the report off.
        o.unset_env = {"SAPPHEL_LAUNCHER", "ZIBBET_TEST_CRASH", "ZIBBET_GAME_LOG", "ZIBBET_CRASH_REPORT"};
        for (auto& [k, v] : env) {
            o.env[k] = v;
            // A variable the caller gives must leave the unset list, or it would be both set and
            // unset. With {"ZIBBET_GAME_LOG", "0"} the list keeps the other three names.
            std::erase(o.unset_env, k);
        }
        return o;
    }
    std::string read(const char* name) const { return TempDir::read(dir / name); }
    bool exists(const char* name) const { return fs::exists(dir / name); }
    // A launcher that writes down what it was given.
    std::string recordingLauncher() const {
        // The arguments are written one to a line into a .tmp file, which is then renamed to
        // .args. The parent polls for .args, so it can't read a half-written list.
        fs::path script = dir.write("launcher.sh",
                                    "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.tmp\"\nmv \"$0.tmp\" "
                                    "\"$0.args\"\n");
        fs::permissions(script, fs::perms::owner_all);
        return script.string();
    }
    // The launcher runs apart from the crashed game, which need not wait for it.
    std::string launcherArgs(const std::string& launcher) const {
        fs::path args = launcher + ".args";
        // Waits at most 2000 x 5 ms, which is 10 seconds plus overhead, then reads whatever is
        // there, so a launcher that never started fails the comparison instead of hanging the
        // test.
        for (int i = 0; i < 2000 && !fs::exists(args); ++i) usleep(5000);
        return TempDir::read(args);
    }
};

TEST_F(CrashReport, TestCrashesLeaveReportMarkerDumpAndStartTheLauncher) {
    if (is_child()) {
        startGame();
        waitForTheEnd();
    }
    // `value` goes into ZIBBET_TEST_CRASH, `kind` must come back in the log line about crashing on
    // purpose, and `what` must begin the report's ninth line. `by_signal` tells a death by SIGSEGV
    // from an exit with code 3.
    struct Case {
        const char* value;
        const char* kind;
        const char* what;
        bool by_signal;
    };
    const Case cases[] = {
        {"0", "av", "What happened: an access violation (signal 11, code 1), writing address 0x8 in test_crash+0x",
         true},
        // The seconds into the game are the start-up's as well as the test
        // crash's delay: a loaded machine starts slower, so they are not
        // compared.
        {"2,abort", "abort", "What happened: abort() was called (the game stopped itself: a failed check), ", false},
        {"1,throw", "throw", "What happened: std::terminate (an error nothing caught), ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::string launcher = recordingLauncher();
        // The script has the same name in each round, so an argument list left by the round before
        // would satisfy launcherArgs() at once.
        fs::remove(launcher + ".args");
        ChildResult r = run_self("CrashReport.TestCrashesLeaveReportMarkerDumpAndStartTheLauncher",
                                 options({{"ZIBBET_TEST_CRASH", c.value}, {"SAPPHEL_LAUNCHER", launcher}}));
        if (c.by_signal)
            EXPECT_TRUE(r.signaled && r.signal == SIGSEGV) << r.status << r.err;
        else
            EXPECT_TRUE(r.exited_with(3)) << r.status << r.err;

        std::string report = read("zibbet2_crash.log");
        auto lines = splitLines(report);
        // An assertion that stops the test, because the fixed indexes below, up to 13, would
        // otherwise read past the end of a short report.
        ASSERT_GT(lines.size(), 30u) << report;
        EXPECT_EQ(lines[0], "Project Brimwater 2 crashed - sorry about that.");
        // rfind(text, 0) can match only at position 0, so this means "starts with"; the rest of
        // the line varies from run to run.
        EXPECT_EQ(lines[8].rfind(c.what, 0), 0u) << lines[8];
        if (!c.by_signal) {
            EXPECT_TRUE(std::regex_search(lines[8], std::regex(R"(, \d+ s into the game\.$)"))) << lines[8];
        }
        EXPECT_EQ(lines[9],
                  "Version: Project Brimwater 2 0.1.0 preview (Open Sapphel 1.0.4 base), commit abcd1234, "
                  "Linux x86-64");
        EXPECT_TRUE(std::regex_match(
            lines[11],
            std::regex(R"(When: \d{4}-\d\d-\d\d \d\d:\d\d:\d\d \(this computer's time\), process \d+, thread \d+)")))
            << lines[11];
        EXPECT_EQ(lines[13], "--- For the developers ---");
        EXPECT_NE(report.find("\nversion: 1.0.4 (commit abcd1234)\nplatform: Linux x86-64\n"), std::string::npos);
        // Both ways round: the bad write must name its address, and an abort or an uncaught
        // exception, which has none, must not show such a line.
        EXPECT_EQ(report.find("write address = 0x8\n") != std::string::npos, c.by_signal);
        EXPECT_TRUE(std::regex_search(report, std::regex(R"(\n  #0  abs=0x[0-9a-f]{16} rel=0x[0-9a-f]{10,}  \S+\n)")))
            << report;
        EXPECT_NE(report.find("\n=== end backtrace ===\nMinidump: zibbet2_crash.dmp, beside this file"),
                  std::string::npos);
        std::string tail_head = "--- The last 200 lines of the game's log (game-log.txt) ---\n";
        size_t tail = report.find(tail_head);
        ASSERT_NE(tail, std::string::npos);
        // The search starts at the tail's heading, so the line has to come from the copied log and
        // not from an earlier part of the report.
        EXPECT_NE(report.find(std::string("[crash] test: crashing on purpose (") + c.kind + ")\n", tail),
                  std::string::npos);
        EXPECT_EQ(lines.back(),
                  "crash and can hold anything the game had loaded, such as file paths: send it only if "
                  "we ask for it.");
        // HOME and USER both hold this name, so a single hit means that something personal got
        // through the scrubbing.
        EXPECT_EQ(report.find("bob"), std::string::npos);

        EXPECT_TRUE(exists("zibbet2_crash.unseen"));
        std::string dump = read("zibbet2_crash.dmp");
        EXPECT_EQ(dump.rfind("ZIBBET2-DUMP 1\nsignal: ", 0), 0u);
        EXPECT_NE(dump.find("\nmaps:\n"), std::string::npos);
        EXPECT_NE(dump.find("\nend of maps\nstack: 0x"), std::string::npos);
        std::string log = read("game-log.txt");
        EXPECT_NE(log.find("[crash] the game crashed: "), std::string::npos) << log;
        EXPECT_NE(log.find("[crash] zibbet2_crash.log and zibbet2_crash.dmp written beside the game (nothing was "
                           "sent anywhere)\n"),
                  std::string::npos)
            << log;
        EXPECT_EQ(launcherArgs(launcher), "--crash-report\n" + (dir / "zibbet2_crash.log").string() + "\n");
        // Removed so that the next round's check for the marker speaks of its own crash, and so
        // that its start does not find an earlier one to tell of.
        fs::remove(dir / "zibbet2_crash.unseen");
    }
}

// The marker alone decides: a start that finds it tells of the crash and removes it, and a second
// start with the same options says nothing.
TEST_F(CrashReport, TheNextStartTellsOfTheCrashOnce) {
    if (is_child()) {
        startGame();
        std::printf("|notice=%d crashed=%d|", crash_startup().notice_started, crash_startup().last_run_crashed);
        std::exit(0);
    }
    // `notice` is whether a notice is started, apart from the printed line, which is expected in
    // each row. ZIBBET_TEST_HIDDEN=1 holds the notice back, and so does a set ZIBBET_VR_SCRIPT
    // even with ZIBBET_TEST_HIDDEN=0. The last row shows that the line still comes with the log
    // and the report switched off.
    struct Case {
        std::map<std::string, std::string> env;
        bool notice;
    };
    const Case cases[] = {
        {{{"ZIBBET_TEST_HIDDEN", "1"}}, false},
        {{{"ZIBBET_TEST_HIDDEN", "0"}}, true},
        {{{"ZIBBET_TEST_HIDDEN", ""}}, true},
        {{{"ZIBBET_TEST_HIDDEN", "0"}, {"ZIBBET_VR_SCRIPT", ""}}, false},
        {{{"ZIBBET_TEST_HIDDEN", "1"}, {"ZIBBET_CRASH_REPORT", "0"}, {"ZIBBET_GAME_LOG", "0"}}, false},
    };
    for (const Case& c : cases) {
        // Written by hand: the marker is all the next start goes by, so no crash has to happen
        // first.
        dir.write("zibbet2_crash.unseen", "");
        ChildOptions o = options(c.env);
        o.unset_env.push_back("DISPLAY"); // a box that is asked for fails at once
        ChildResult r = run_self("CrashReport.TheNextStartTellsOfTheCrashOnce", o);
        EXPECT_NE(r.out.find("[crash] the last run crashed: zibbet2_crash.log and game-log-previous.txt are beside "
                             "the game (nothing was sent anywhere; F1 > Data > Copy the Log copies the report)\n"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find(std::string("|notice=") + (c.notice ? "1" : "0") + " crashed=1|"), std::string::npos)
            << r.out;
        EXPECT_FALSE(exists("zibbet2_crash.unseen"));
        r = run_self("CrashReport.TheNextStartTellsOfTheCrashOnce", o);
        EXPECT_EQ(r.out.find("[crash] the last run crashed"), std::string::npos);
        EXPECT_NE(r.out.find("|notice=0 crashed=0|"), std::string::npos) << r.out;
    }
}

// A fault of the processor's, delivered at once under every sanitizer.
void writeToAddressEight() {
    // Volatile, so that the compiler can't see the constant address and drop or replace the write.
    // Nothing is mapped at address 8, hence SIGSEGV, and the tests look for this same 0x8 in the
    // output.
    volatile uintptr_t invalid = 8;
    *reinterpret_cast<volatile int*>(invalid) = 0;
}
void faultAgain() { writeToAddressEight(); }

// The abort starts the reporting and the hook faults in the middle of it. The child must then die
// by SIGSEGV, not by the usual exit with code 3, and leave neither report nor marker.
TEST_F(CrashReport, ASecondFaultWhileReportingEndsTheProcess) {
    if (is_child()) {
        startGame();
        zbcrash::crash_set_report_hook_for_test(faultAgain);
        std::abort();
    }
    ChildResult r = run_self("CrashReport.ASecondFaultWhileReportingEndsTheProcess", options());
    EXPECT_TRUE(r.signaled && r.signal == SIGSEGV) << r.status << r.err;
    EXPECT_FALSE(exists("zibbet2_crash.log"));
    EXPECT_FALSE(exists("zibbet2_crash.unseen"));
}

// A kill from outside at a step of putting the report in place: the child
// stops itself there, the way SIGKILL would stop it, after `g_stop_at` steps
// (0: never, and the child prints how many steps there were).
int g_stop_at = 0;
// Counts from 1 in each child, as reportStoppedAt() sets it back to 0 before the write.
int g_steps = 0;
void stopAtStep(zbcrash::CrashFile file, zbcrash::ReportStep, size_t) {
    // The file is tested first, so the dump's steps are not counted. The count is raised before it
    // is compared, so a g_stop_at of 0 never matches. SIGKILL can't be caught, so no handler gets
    // to tidy up.
    if (file == zbcrash::CrashFile::Report && ++g_steps == g_stop_at) raise(SIGKILL);
}

// The report of a child whose log (written by the test: the child keeps no
// log of its own) is long enough for many pieces.
int reportStoppedAt(int stop_at) {
    startGame();
    g_stop_at = stop_at;
    g_steps = 0;
    zbcrash::crash_set_report_step_hook_for_test(stopAtStep);
    // Called directly, without a fault, so the process lives on and can print its count of steps
    // afterwards.
    zbcrash::crash_write_report(nullptr, "a test report");
    // Reached only when no step killed the child; the parent takes the number from stderr.
    std::fprintf(stderr, "|steps=%d|", g_steps);
    return 0;
}

// Checks the first and the last line of the text: a report cut anywhere in between lacks its
// ending.
bool isWholeReport(const std::string& text) {
    return text.starts_with("Project Brimwater 2 crashed - sorry about that.\n") &&
           text.ends_with("such as file paths: send it only if we ask for it.\n");
}

// How many kills the next case gives (ZBTEST_CRASH_KILLS; 200 for the full
// figure): each a fork, so ./check's run keeps to a few dozen.
int killCount() {
    // An unset variable, zero, a negative number or text that is no number (atoi gives 0) all fall
    // back to 36.
    const char* v = std::getenv("ZBTEST_CRASH_KILLS");
    return v && std::atoi(v) > 0 ? std::atoi(v) : 36;
}

TEST_F(CrashReport, AKillAtAnyStepOfTheWriteLeavesTheOldOrTheNewReportWhole) {
    std::string log;
    // 200 lines fill the whole tail that a report copies from the log, which makes the report long
    // enough to be written in many pieces.
    for (int i = 0; i < 200; ++i) log += "[12:00:00.000] a line of the session, number " + std::to_string(i) + "\n";
    dir.write("game-log.txt", log);
    // With its own log switched off, the child leaves the prepared game-log.txt as it is.
    const ChildOptions o = options({{"ZIBBET_GAME_LOG", "0"}});
    ChildResult whole = run_forked([] { return reportStoppedAt(0); }, o);
    ASSERT_TRUE(whole.exited_with(0)) << whole.status << whole.err;
    const std::string old_report = read("zibbet2_crash.log");
    ASSERT_TRUE(isWholeReport(old_report)) << old_report;
    EXPECT_FALSE(exists("zibbet2_crash.log.tmp"));
    // 7 is the length of "|steps=", and atoi stops at the closing bar: "|steps=30|" gives 30.
    const int steps = std::atoi(whole.err.substr(whole.err.rfind("|steps=") + 7).c_str());
    ASSERT_GT(steps, 20) << "the report is written in pieces";

    // Every step before the rename keeps the old report; the rename puts the
    // new one, whole, in its place.
    std::string last_report = old_report;
    const int kills = killCount();
    for (int i = 0; i < kills; ++i) {
        // Goes through the steps from 1 and starts again after the last. With 30 steps, i = 29
        // kills at step 30, the rename, and i = 30 at step 1.
        const int stop_at = 1 + i % steps;
        SCOPED_TRACE(stop_at);
        ChildResult r = run_forked([stop_at] { return reportStoppedAt(stop_at); }, o);
        ASSERT_TRUE(r.signaled && r.signal == SIGKILL) << r.status << r.err;
        const std::string report = read("zibbet2_crash.log");
        // The hook runs after a step is done, and the rename is the last one counted. Up to then
        // the new text is only in the .tmp file.
        if (stop_at < steps) {
            EXPECT_EQ(report, last_report);
            EXPECT_FALSE(exists("zibbet2_crash.unseen"));
        } else {
            // Each report names its process and its time, so a new one differs from the one
            // before.
            EXPECT_NE(report, last_report);
            EXPECT_TRUE(isWholeReport(report)) << report;
            EXPECT_FALSE(exists("zibbet2_crash.log.tmp"));
        }
        // After a kill at the rename, the new report is the one that later kills must leave
        // untouched.
        last_report = report;
        // Gone before the next round, whose own check for the marker would otherwise see this one.
        // Removing a file that is not there is no error.
        fs::remove(dir / "zibbet2_crash.unseen");
    }

    // What a kill part-way left is gone at the next start.
    ChildResult cut = run_forked([] { return reportStoppedAt(2); }, o);
    ASSERT_TRUE(cut.signaled && cut.signal == SIGKILL);
    // Makes sure there is a leftover to clear, or the check after the next start would prove
    // nothing.
    ASSERT_TRUE(exists("zibbet2_crash.log.tmp"));
    ChildResult next = run_forked(
        [] {
            startGame();
            return 0;
        },
        o);
    EXPECT_TRUE(next.exited_with(0)) << next.err;
    EXPECT_FALSE(exists("zibbet2_crash.log.tmp"));
    EXPECT_EQ(read("zibbet2_crash.log"), last_report);
}

// The same for the dump, on the dump thread: the child stops itself at the
// first `step` of the dump's write, or at its `piece`th piece (0: never, and
// it prints how many pieces there were). The maps' length, and so the count
// of pieces, is not the same from one run to the next.
struct DumpStop {
    // With these defaults nothing is stopped: the piece count is already 1 when it is first
    // compared, so piece 0 never matches.
    zbcrash::ReportStep step = zbcrash::ReportStep::WrotePiece;
    int piece = 0;
};
DumpStop g_dump_stop;
int g_pieces = 0;
void stopAtDumpStep(zbcrash::CrashFile file, zbcrash::ReportStep step, size_t) {
    if (file != zbcrash::CrashFile::Dump) return;
    // Counted before any return for another step, so that the total is right whatever step the
    // child is to stop at.
    if (step == zbcrash::ReportStep::WrotePiece) ++g_pieces;
    if (step != g_dump_stop.step) return;
    // The opening, the sync and the rename kill when first reached; a piece kills only when its
    // number is the wanted one.
    if (step != zbcrash::ReportStep::WrotePiece || g_pieces == g_dump_stop.piece) raise(SIGKILL);
}

int dumpStoppedAt(DumpStop stop) {
    startGame();
    g_dump_stop = stop;
    g_pieces = 0;
    zbcrash::crash_set_report_step_hook_for_test(stopAtDumpStep);
    zbcrash::crash_write_report(nullptr, "a test report");
    std::fprintf(stderr, "|pieces=%d|", g_pieces);
    return 0;
}

// A whole dump ends with the stack its last text line announces.
bool isWholeDump(const std::string& dump) {
    const std::string stack_line = "\nend of maps\nstack: 0x";
    const size_t at = dump.rfind(stack_line);
    if (!dump.starts_with("ZIBBET2-DUMP 1\nsignal: ") || at == std::string::npos) return false;
    const size_t space = dump.find(' ', at + stack_line.size());
    const size_t end = dump.find('\n', at + stack_line.size());
    // A space found after the newline belongs to the raw bytes, so the line itself holds no size.
    if (space == std::string::npos || end == std::string::npos || space > end) return false;
    const size_t bytes = std::strtoull(dump.c_str() + space + 1, nullptr, 10);
    // The size must be above 0, as strtoull also gives 0 when there is no number and a dump cut
    // right after the line would then pass.
    return bytes > 0 && dump.size() - (end + 1) == bytes;
}

TEST_F(CrashReport, AKillAtAnyStepOfTheDumpLeavesTheOldOrTheNewDumpWhole) {
    using zbcrash::ReportStep;
    const ChildOptions o = options({{"ZIBBET_GAME_LOG", "0"}});
    ChildResult whole = run_forked([] { return dumpStoppedAt({}); }, o);
    ASSERT_TRUE(whole.exited_with(0)) << whole.status << whole.err;
    const std::string old_dump = read("zibbet2_crash.dmp");
    ASSERT_TRUE(isWholeDump(old_dump)) << old_dump.substr(0, 200);
    EXPECT_FALSE(exists("zibbet2_crash.dmp.tmp"));
    // 8 is the length of "|pieces=".
    const int pieces = std::atoi(whole.err.substr(whole.err.rfind("|pieces=") + 8).c_str());
    ASSERT_GT(pieces, 20) << "the dump is written in pieces";

    // The opening, pieces spread over nine tenths of the write (fewer than any
    // run has), the sync and the rename.
    std::vector<DumpStop> stops = {{ReportStep::Opened, 0}};
    const int kills = killCount();
    // Multiplies before dividing, to spread the stops evenly. With 100 pieces and 36 kills, i = 0
    // gives piece 1, i = 1 gives 1 + 90 / 36 = 3, and i = 35 gives 1 + 3150 / 36 = 88.
    for (int i = 0; i < kills; ++i) stops.push_back({ReportStep::WrotePiece, 1 + i * (pieces * 9 / 10) / kills});
    stops.push_back({ReportStep::Synced, 0});
    // Must stay last: each stop before it is compared with old_dump, which the rename replaces.
    stops.push_back({ReportStep::Renamed, 0});
    for (const DumpStop& stop : stops) {
        SCOPED_TRACE(testing::Message() << int(stop.step) << " " << stop.piece);
        ChildResult r = run_forked([stop] { return dumpStoppedAt(stop); }, o);
        ASSERT_TRUE(r.signaled && r.signal == SIGKILL) << r.status << r.err;
        const std::string dump = read("zibbet2_crash.dmp");
        if (stop.step != ReportStep::Renamed) {
            EXPECT_EQ(dump, old_dump);
            continue;
        }
        EXPECT_NE(dump, old_dump);
        EXPECT_TRUE(isWholeDump(dump)) << dump.substr(0, 200);
        EXPECT_FALSE(exists("zibbet2_crash.dmp.tmp"));
    }
    // The dump that the rename put in place is now the one that the cut write below must leave
    // alone.
    const std::string new_dump = read("zibbet2_crash.dmp");

    // What a kill part-way left is gone at the next start.
    ChildResult cut = run_forked([] { return dumpStoppedAt({ReportStep::WrotePiece, 2}); }, o);
    ASSERT_TRUE(cut.signaled && cut.signal == SIGKILL);
    ASSERT_TRUE(exists("zibbet2_crash.dmp.tmp"));
    ChildResult next = run_forked(
        [] {
            startGame();
            return 0;
        },
        o);
    EXPECT_TRUE(next.exited_with(0)) << next.err;
    EXPECT_FALSE(exists("zibbet2_crash.dmp.tmp"));
    EXPECT_EQ(read("zibbet2_crash.dmp"), new_dump);
}

TEST_F(CrashReport, AHeldLogLockSkipsOnlyTheUnfinishedLines) {
    if (is_child()) {
        startGame();
        std::printf("half a line");
        // Lets the log take in the unfinished line before the lock is held, so that there is
        // something to skip.
        gamelog_wait_idle(5000);
        // Never released: the crash handling meets a lock that will not open. It has to go on
        // without the unfinished line and still write the crash line and the report.
        gamelog_state()->lock.lock();
        std::abort();
    }
    ChildResult r = run_self("CrashReport.AHeldLogLockSkipsOnlyTheUnfinishedLines", options());
    EXPECT_TRUE(r.exited_with(3)) << r.status << r.err;
    std::string log = read("game-log.txt");
    EXPECT_EQ(log.find("half a line"), std::string::npos) << log;
    EXPECT_NE(log.find("[crash] the game crashed: abort() was called (the game stopped itself: a failed check)\n"),
              std::string::npos)
        << log;
    EXPECT_TRUE(exists("zibbet2_crash.log"));
}

TEST_F(CrashReport, UnfinishedLinesReachTheLogBeforeTheCrashLine) {
    if (is_child()) {
        startGame();
        // Has no newline, and holds the user's name, so it must reach the log both finished and
        // scrubbed.
        std::printf("half of bob's line");
        gamelog_wait_idle(5000);
        std::abort();
    }
    ChildResult r = run_self("CrashReport.UnfinishedLinesReachTheLogBeforeTheCrashLine", options());
    EXPECT_TRUE(r.exited_with(3)) << r.status << r.err;
    auto lines = splitLines(read("game-log.txt"));
    bool half = false;
    // i + 1 < size() keeps lines[i + 1] in range and, unlike size() - 1, does not wrap round on an
    // empty log.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        // 13 is the length of the "hh:mm:ss.mmm " stamp before each line.
        if (lines[i].size() > 13 && lines[i].substr(13) == "half of <user>'s line") {
            half = true;
            // Found at exactly 13, the crash line begins right after the stamp of the very next
            // line.
            EXPECT_EQ(lines[i + 1].find("[crash] the game crashed: abort()"), 13u);
        }
    }
    EXPECT_TRUE(half) << read("game-log.txt");
}

TEST_F(CrashReport, AReportPastItsBufferIsCut) {
    if (is_child()) {
        startGame();
        std::abort();
    }
    // Scrubbing makes the log's tail longer than the tail that was read.
    std::string log;
    std::string row;
    // A row is 199 x 4 + 1 = 797 bytes, so 200 rows are 159,400. With each "bob" turned into
    // "<user>" a row grows to 199 x 7 + 1 = 1,394 bytes, and the tail to 278,800.
    for (int i = 0; i < 199; ++i) row += "bob ";
    for (int i = 0; i < 200; ++i) log += row + "\n";
    dir.write("game-log.txt", log);
    ChildResult r = run_self("CrashReport.AReportPastItsBufferIsCut", options({{"ZIBBET_GAME_LOG", "0"}}));
    EXPECT_TRUE(r.exited_with(3)) << r.status << r.err;
    // Exactly the buffer's size: the report is filled to its end and cut there, not dropped or
    // written past it.
    EXPECT_EQ(read("zibbet2_crash.log").size(), zbcrash::kReportBytes);
    EXPECT_TRUE(read("game-log.txt") == log) << "a log switched off is left as it was";
}

TEST_F(CrashReport, AFiveLineLogIsTheWholeTailAndNoLogSaysSo) {
    if (is_child()) {
        startGame();
        std::abort();
    }
    // Fewer lines than the heading's 200: all five must follow it directly, with nothing before
    // them.
    dir.write("game-log.txt", "one\ntwo\nthree\nfour\nfive\n");
    ChildResult r =
        run_self("CrashReport.AFiveLineLogIsTheWholeTailAndNoLogSaysSo", options({{"ZIBBET_GAME_LOG", "0"}}));
    EXPECT_TRUE(r.exited_with(3));
    EXPECT_NE(read("zibbet2_crash.log")
                  .find("--- The last 200 lines of the game's log (game-log.txt) ---\none\ntwo\nthree\nfour\nfive\n\n"
                        "Nothing was sent anywhere."),
              std::string::npos);
    // The second child has its log switched off and so makes no new one; its report must say that
    // the file is missing.
    fs::remove(dir / "game-log.txt");
    r = run_self("CrashReport.AFiveLineLogIsTheWholeTailAndNoLogSaysSo", options({{"ZIBBET_GAME_LOG", "0"}}));
    EXPECT_NE(read("zibbet2_crash.log")
                  .find("--- The last 200 lines of the game's log (game-log.txt) ---\n(no game-log.txt)\nNothing"),
              std::string::npos);
}

TEST_F(CrashReport, AFolderThatTakesNoLogStillHandlesCrashes) {
    if (is_child()) {
        startGame();
        std::printf("|log=%d|", gamelog_state() != nullptr);
        std::abort();
    }
    // A plain file stands where the folder should be, so creating anything under it fails with
    // ENOTDIR, which is error 20 on Linux.
    fs::path file = dir.write("game", "");
    ChildOptions o = options();
    o.env[kDirVar] = file.string();
    ChildResult r = run_self("CrashReport.AFolderThatTakesNoLogStillHandlesCrashes", o);
    EXPECT_TRUE(r.exited_with(3)) << r.status << r.err;
    EXPECT_NE(r.out.find("[game-log] cannot write game-log.txt beside the game (error 20): no game log this run\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("|log=0|"), std::string::npos);
    // With no log to take it, the crash line is looked for on stderr.
    EXPECT_NE(r.err.find("[crash] the game crashed: abort() was called"), std::string::npos) << r.err;
}

TEST_F(CrashReport, TheEarlyFilterNamesModulesByTheirBaseNames) {
    if (is_child()) {
        // Only the filter is installed, without startGame(), so the whole account is expected on
        // stderr.
        pcplat::install_crash_filter(crash_filter);
        writeToAddressEight();
        // Reached only if the write did not fault; exit code 0 then fails the parent's check for a
        // signal.
        std::_Exit(0);
    }
    ChildResult r = run_self("CrashReport.TheEarlyFilterNamesModulesByTheirBaseNames", options());
    EXPECT_TRUE(r.signaled && r.signal == SIGSEGV) << r.status;
    EXPECT_NE(r.err.find("\n=== [PC Port] CRASH: signal 11, code 1 at 0x"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("game: Zibbet 2\nversion: 1.0.4 (commit "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\nwrite address = 0x8\nmodule base = 0x"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("=== end backtrace ===\n"), std::string::npos);
    int frames = 0;
    for (const auto& line : splitLines(r.err)) {
        if (line.rfind("  #", 0) != 0) continue;
        ++frames;
        EXPECT_EQ(line.find('/'), std::string::npos) << line;
    }
    // Without this count the loop would also pass on a backtrace with no frames at all.
    EXPECT_GT(frames, 1);
}

TEST(CrashStartup, PathsThatDoNotFitAreLeftOutWhole) {
    // The folder is PATH_MAX - 17 characters long, so with a slash a name of up to 15 characters
    // and the closing zero still fit. "game-log.txt" has 12 and fits; "zibbet2_crash.log" and
    // "zibbet2_crash.dmp" have 17 and the marker's name 20, so they don't.
    std::string folder = "/" + std::string(PATH_MAX - 16 - 2, 'd');
    ChildOptions o;
    o.env["ZIBBET_GAME_LOG"] = "0";
    o.env["ZIBBET_CRASH_REPORT"] = "0";
    ChildResult r = run_forked(
        [&] {
            crash_gamelog_init("1.0.4", "abcd1234", folder + "/zibbet2_pc");
            const zbcrash::CrashState& s = zbcrash::crash_state();
            // One digit each for report, marker, dump and log: "0001" means that only the log's
            // path was kept, and the others are empty, not cut short.
            std::printf("|%d%d%d%d|", s.report_path[0] != 0, s.marker_path[0] != 0, s.dump_path[0] != 0,
                        s.log_path[0] != 0);
            return 0;
        },
        o);
    EXPECT_NE(r.out.find("[crash] the path of zibbet2_crash.unseen beside the game is too long: no "
                         "zibbet2_crash.unseen this run\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("|0001|"), std::string::npos) << r.out;
}

TEST(CrashStartup, AProgramWithoutAFolderIsInTheWorkingFolder) {
    ChildOptions o;
    o.env["ZIBBET_GAME_LOG"] = "0";
    o.env["ZIBBET_CRASH_REPORT"] = "0";
    ChildResult r = run_forked(
        [] {
            // A name without a slash has no folder part, so "." is expected in its place. The
            // version is null here, and the banner still shows 1.0.4.
            crash_gamelog_init(nullptr, "", "zibbet2_pc");
            std::printf("|%s|%s|%s|", crash_startup().folder.c_str(), zbcrash::crash_state().report_path,
                        zbcrash::crash_state().commit);
            return 0;
        },
        o);
    EXPECT_NE(r.out.find("[Brimwater 2] Project Brimwater 2 0.1.0 preview (Open Sapphel 1.0.4 base), commit ?, "
                         "Linux x86-64\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("|.|./zibbet2_crash.log|?|"), std::string::npos) << r.out;
}

} // namespace
