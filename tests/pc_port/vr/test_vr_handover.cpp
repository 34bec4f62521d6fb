// The restart hand-over: its text, its argument, what the new copy applies
// (ZIBBET_ names only), the own arguments, and a restart test end to end.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "pc_port/platform/platform.h"
#include "pc_port/vr/vr_handover.h"
#include "tests/pc_port/vr/vr_test_env.h"

namespace {

using zbtest::captureStdout;

// Runs `child` in a forked process whose standard output (and that of any
// copy it starts, which inherits it) comes back here. The child never
// returns into the test.
struct Forked {
    // What arrived on the child's standard output until the last holder of the pipe closed it.
    std::string log;
    bool clean = false; // ended with 0
    // Stays -1 when the pipe or the fork fails; clean stays false then too.
    pid_t pid = -1;
};
template <class F>
Forked runForked(F&& child) {
    Forked run;
    int out[2];
    if (pipe(out) != 0) return run;
    const pid_t pid = fork();
    if (pid < 0) return run;
    if (pid == 0) {
        // The redirection is done on descriptor 1 itself, because that survives an exec and is
        // inherited by a started copy.
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        child();
        // The code is not 0, so a child that falls through is reported as not clean. _exit also
        // skips the exit handlers and buffered output that the fork copied from the test process.
        _exit(3); // not reached when the child starts a copy or execs
    }
    // The parent has to give up its own write end, or the read below would never see the end of
    // the pipe.
    close(out[1]);
    char buffer[4096];
    // Reading comes before waitpid because a child that fills the pipe blocks until someone
    // empties it. The loop also outlasts the first child if a copy it started still holds the
    // pipe, so the copy's output is included.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) run.log.append(buffer, std::size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal is not clean either.
    run.clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.pid = pid;
    return run;
}

class VrHandover : public zbtest::VrTest {
protected:
    void SetUp() override {
        VrTest::SetUp();
        saved_ = bw_vr_handover();
    }
    void TearDown() override {
        // Applying a hand-over really changes the working directory of this process, so it is put
        // back for the tests that follow.
        std::filesystem::current_path(cwd_);
        VrTest::TearDown();
    }
    pcvr::HandoverState saved_;
    // Taken when the fixture is constructed, before a test body can move the process elsewhere.
    const std::filesystem::path cwd_ = std::filesystem::current_path();
};

// The prefix matches in either case and needs its underscore: Zibbet_Fps passes, ZIBBETX and ZIBBE
// do not. The flag adds a check line carrying the given copy number, and that line is not included
// in the count of 2.
TEST_F(VrHandover, TheTextHoldsTheDirectoryAndZibbetVariables) {
    EXPECT_EQ(bw_vr_handover_text("/games/bw", {"HOME=/root", "PATH=/bin"}, false, 1).text, "cwd=/games/bw\n");
    const pcvr::HandoverText t =
        bw_vr_handover_text("/d", {"Zibbet_Fps=60", "ZIBBETX=1", "ZIBBET_VR=emu", "ZIBBE=1"}, true, 42);
    EXPECT_EQ(t.text, "cwd=/d\nenv=Zibbet_Fps=60\nenv=ZIBBET_VR=emu\nenv=ZIBBET_VR_FORWARD_CHECK=sent by copy 42\n");
    EXPECT_EQ(t.variables, 2);
}

// The first value is cut to 5980, so its line is 5994 bytes and the text reaches 6000. The second
// line would bring it to 12004 and is dropped. The third is short but goes as well, since nothing
// is added once a variable has crossed the limit.
TEST_F(VrHandover, TheVariableCrossingTheLimitAndAllAfterItAreDropped) {
    const std::string big(5990, 'x');
    // "cwd=/\n" 6 bytes; each line "env=ZIBBET_A=" + 5990 + "\n" = 6004 bytes.
    const pcvr::HandoverText t =
        bw_vr_handover_text("/", {"ZIBBET_A=" + big.substr(0, 5980), "ZIBBET_B=" + big, "ZIBBET_C=1"}, false, 0);
    EXPECT_EQ(t.variables, 1);
    EXPECT_EQ(t.text.find("ZIBBET_C"), std::string::npos);
    EXPECT_LE(t.text.size(), pcvr::kHandoverLimit);
}

TEST_F(VrHandover, TheArgumentIsLowerCaseHexAndDecodesInEitherCase) {
    EXPECT_EQ(bw_vr_handover_argument("cwd=\n"), "--pcvr-forward=6377643d0a");
    EXPECT_EQ(bw_vr_decode_hex("6377643D0A"), "cwd=\n");
    EXPECT_EQ(bw_vr_decode_hex("41424"), "AB");   // an odd last digit is lost
    EXPECT_EQ(bw_vr_decode_hex("zz").size(), 1u); // bad digits still make a byte
}

// A line is split at its first equals sign after "env=", so the value "a=b" keeps its own. An
// empty name, an entry with no equals sign, a junk line and a blank line leave no name in the
// state.
TEST_F(VrHandover, OnlyZibbetNamesAreApplied) {
    zbtest::EnvSaver env;
    env.unset("ZIBBET_HANDOVER_T1");
    env.unset("SAPPHEL_SAVE_DIR");
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    pcvr::HandoverState state;
    const std::string text = "cwd=" + dir.string() +
                             "\nenv=ZIBBET_HANDOVER_T1=a=b\nenv=SAPPHEL_SAVE_DIR=/evil\nenv==x\nenv=NOEQUALS\n"
                             "junk line\n\n";
    const std::string out = captureStdout([&] { bw_vr_apply_handover_text(text, state); });
    EXPECT_TRUE(state.startedByCopy);
    EXPECT_EQ(state.directory, dir.string());
    // The temporary directory may be reached through a symbolic link. current_path gives the
    // resolved path, while state.directory keeps the text as it was sent.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(dir));
    ASSERT_EQ(state.names, std::vector<std::string>{"ZIBBET_HANDOVER_T1"});
    EXPECT_STREQ(std::getenv("ZIBBET_HANDOVER_T1"), "a=b");
    EXPECT_EQ(std::getenv("SAPPHEL_SAVE_DIR"), nullptr);
    EXPECT_NE(out.find("SAPPHEL_SAVE_DIR is not a ZIBBET_ variable"), std::string::npos);
}

// The state records the directory that was asked for, even though the change to it failed.
TEST_F(VrHandover, AnUnsettableDirectoryLeavesTheOldOne) {
    pcvr::HandoverState state;
    bw_vr_apply_handover_text("cwd=/no/such/folder\n", state);
    EXPECT_EQ(std::filesystem::current_path(), cwd_);
    EXPECT_EQ(state.directory, "/no/such/folder");
}

TEST_F(VrHandover, ArgumentsAfterTheFirstCarryTheHandOver) {
    pcvr::HandoverState state;
    const std::string arg = bw_vr_handover_argument("env=ZIBBET_HANDOVER_T2=1\n");
    bw_vr_apply_handover_arguments({arg, "--other"}, state); // the program's own slot is never read
    EXPECT_FALSE(state.startedByCopy);
    bw_vr_apply_handover_arguments({"game", "--other", arg}, state);
    EXPECT_TRUE(state.startedByCopy);
    EXPECT_EQ(state.names.size(), 1u);
    // The hand-over set this in the real environment of the test process, so it is removed again.
    unsetenv("ZIBBET_HANDOVER_T2");
}

// The program may be quoted and contain spaces, and a tab separates as well as a space does. Just
// the first forward argument is taken out, so a second one stays, and trailing spaces are trimmed.
TEST_F(VrHandover, OwnArgumentsDropTheProgramAndTheFirstForward) {
    struct Case {
        const char* line;
        const char* own;
    } const cases[] = {
        {"game", ""},
        {"\"C:\\a b\\game.exe\"  --x 1", "--x 1"},
        {"game\t--x --pcvr-forward=00ff --y", "--x --y"},
        {"game --pcvr-forward=0a", ""},
        {"game --a --pcvr-forward=1 --pcvr-forward=2", "--a --pcvr-forward=2"},
        {"game --a   ", "--a"},
    };
    for (const Case& c : cases) EXPECT_EQ(bw_vr_own_arguments_of(c.line), c.own) << c.line;
    // An argument with a space is quoted so that it stays whole, and an empty one so that it does
    // not vanish from the line; a plain one is left bare.
    EXPECT_EQ(bw_vr_command_line({"a b", "c", ""}), "\"a b\" c \"\"");
}

// After a reset the process does not count as started by a copy, so the report prints nothing and
// returns true.
TEST_F(VrHandover, TheReportNamesWhatCameAlong) {
    bw_vr_handover_reset_for_tests();
    EXPECT_EQ(captureStdout([] { EXPECT_TRUE(bw_vr_handover_report()); }), "");
}

TEST_F(VrHandover, AnElevatedSteamIsOnlySimulatedHere) {
    env_.set("ZIBBET_VR_TEST_OPENVR", "x");
    env_.set("ZIBBET_VR_TEST_ELEVATED", "1");
    EXPECT_EQ(bw_vr_find_elevated_steam(), "steam.exe");
    env_.unset("ZIBBET_VR_TEST_ELEVATED");
    EXPECT_EQ(bw_vr_find_elevated_steam(), "");
    // Looking up this process by its id must agree with the direct question. A negative id names
    // no single process and gives -1, neither yes nor no.
    EXPECT_EQ(bw_vr_is_elevated(int(getpid())), bw_vr_is_elevated_self());
    EXPECT_EQ(bw_vr_is_elevated(-5), -1);
}

// The line lists the real, effective, saved and file system ids in that order. Real 1000 with
// effective 0 is elevated, real 0 with effective 1000 is not. When the second number can't be read
// the answer is -1.
TEST(VrElevation, TheStatusTextsUidLineDecides) {
    const struct {
        const char* text;
        int answer;
    } cases[] = {
        {"Name:\tvrserver\nUid:\t1000\t0\t0\t0\n", 1}, // the effective id counts
        {"Uid:\t0\t1000\t1000\t1000\n", 0},
        {"Name:\tsteam\nState:\tS\n", -1}, // no Uid line
        {"Uid:\tnone\n", -1},
        {"Uid:\t5\n", -1}, // one id only
        {"", -1},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        EXPECT_EQ(bw_vr_elevated_from_status(in), c.answer) << c.text;
    }
}

// The scripted dialog answers "admin" on each turn, and with no restart verb set each attempt ends
// in a "no restart" line. The same answer would repeat for ever without a limit; after four turns
// the check gives up and returns false.
TEST_F(VrHandover, TheQuestionLoopAsksAtMostFourTimes) {
    env_.set("ZIBBET_VR_TEST_OPENVR", "x");
    env_.set("ZIBBET_VR_TEST_ELEVATED", "1");
    env_.set("ZIBBET_VR_TEST_DIALOG", "admin");
    env_.unset("ZIBBET_VR_TEST_RESTART_VERB");
    bw_vr_handover_reset_for_tests();
    const std::string out = captureStdout([] { EXPECT_FALSE(bw_vr_elevated_steam_check(false)); });
    std::size_t turns = 0;
    for (std::size_t at = out.find("[VR] no restart: "); at != std::string::npos;
         at = out.find("[VR] no restart: ", at + 1))
        ++turns;
    EXPECT_EQ(turns, 4u);
    EXPECT_NE(out.find("SteamVR runs as administrator (steam.exe) and the game does not; playing flat"),
              std::string::npos);
    // The flag changes how the refusal ends: "not reconnecting" takes the place of playing flat.
    EXPECT_NE(captureStdout([] { bw_vr_elevated_steam_check(true); }).find("not reconnecting"), std::string::npos);
}

// The new copy of the restart test lands here too: it only reports.
TEST(VrHandoverRestart, ACopyCarriesTheDirectoryAndTheCheck) {
    // The new copy is started with the same filter, so it enters this test again and must stop
    // here. Its report is false, with the check variable handed over; in VrHandoverReport, where
    // no variable is handed over, it is true.
    if (bw_vr_handover().startedByCopy) {
        EXPECT_FALSE(bw_vr_handover_report());
        return;
    }
    // A copy that missed its hand-over must not start another one.
    ASSERT_EQ(std::getenv("ZIBBET_VR_FORWARD_CHECK"), nullptr);
    // The process id in the name keeps test runs going on at the same time apart. Ids can come
    // round again, so an old result file is removed before the run.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vr_restart_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::remove(dir / "vr_restart_test.txt");
    const Forked run = runForked([&] {
        // The first copy: it restarts itself into a new one.
        std::filesystem::current_path(dir);
        setenv("ZIBBET_VR_TEST_RESTART_VERB", "1", 1);
        setenv("ZIBBET_TEST_HIDDEN", "1", 1);
        // These become the new copy's arguments, limiting it to this one test instead of the whole
        // suite. They are looked for again in the "args=" line below.
        bw_vr_set_arguments_for_tests({"test_vr", "--gtest_filter=VrHandoverRestart.*"});
        bw_vr_restart_elevated();
    });
    const std::string& log = run.log;
    EXPECT_TRUE(run.clean) << log;
    // The result file is looked for in the handed-over directory, so finding its text there also
    // shows that the copy worked in that directory.
    std::ifstream in(dir / "vr_restart_test.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("cwd=" + dir.string() + "\n"), std::string::npos) << log;
    // The number sent is the id of the forked child, which is the copy that restarted itself, and
    // not that of this test process.
    EXPECT_NE(
        text.find("ZIBBET_VR_FORWARD_CHECK=sent by copy " + std::to_string(run.pid) + " | SDL_getenv: sent by copy"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("args=--gtest_filter=VrHandoverRestart.*\n"), std::string::npos) << text;
    EXPECT_NE(log.find("(TEST: verb \"open\", no UAC prompt)"), std::string::npos);
    EXPECT_NE(log.find("[VR] started by another copy of the game: directory " + dir.string()), std::string::npos);
    std::filesystem::remove_all(dir);
}

// A copy handed no ZIBBET_ variables reports the count 0 and nothing after
// it; the copy runs this same case and only reports.
TEST(VrHandoverReport, ACopyHandedNoVariablesCountsNone) {
    if (bw_vr_handover().startedByCopy) {
        EXPECT_TRUE(bw_vr_handover_report());
        return;
    }
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vr_report_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // With no variables and the check turned off, the text is the directory line alone.
    const pcvr::HandoverText handover = bw_vr_handover_text(dir.string(), {}, false, long(getpid()));
    ASSERT_EQ(handover.text, "cwd=" + dir.string() + "\n");
    const std::string program = pcplat::executable_path().string();
    const std::string filter = "--gtest_filter=VrHandoverReport.*";
    const std::string forward = bw_vr_handover_argument(handover.text);
    const Forked run = runForked([&] {
        // execv passes the current environment on, so a verb left set here would reach the copy
        // without being part of the hand-over.
        unsetenv("ZIBBET_VR_TEST_RESTART_VERB");
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(filter.c_str()),
                        const_cast<char*>(forward.c_str()), nullptr};
        // On success the program is replaced under the same process id, with its output still
        // going to the pipe. execv returns only on failure, and runForked then ends the child with
        // 3.
        execv(argv[0], argv);
    });
    EXPECT_TRUE(run.clean) << run.log;
    // The line break straight after the elevated answer is part of the search, so a list of names
    // following the count of 0 would make it fail. An unknown elevation, -1, is expected to read
    // "no".
    const std::string line = "[VR] started by another copy of the game: directory " + dir.string() +
                             "; 0 variable(s); elevated: " + (bw_vr_is_elevated_self() == 1 ? "yes" : "no") + "\n";
    EXPECT_NE(run.log.find(line), std::string::npos) << run.log;
    std::filesystem::remove_all(dir);
}

} // namespace
