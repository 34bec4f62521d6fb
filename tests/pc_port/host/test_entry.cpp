// The entry function, each case in a fresh process: start-up order and log
// lines, tool modes, the audio self-test skip, a missing display, the kept
// paths, the log file and the crash filter.
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "pc_port/host/pc_entry.h"
#include "tests/pc_port/host/host_test.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;

namespace {

// Runs pc_entry_main with a fake game and checks its log, exit status and side effects. Each test
// has two halves: the parent starts the same test again with run_child() and judges the output and
// status, while the child prepares the fakes, calls enter() and exits with a code the parent
// knows. A fresh process per case matters because the entry function changes process-wide state
// such as streams, signal handling and limits. The fake hooks append to this list, which the child
// prints so the parent can check the order of the calls.
std::vector<std::string> g_steps;

void fake_initialize() {
    // The counters are noted at the moment of the call. Settings must already be loaded once here
    // while VR has not started; VR then starts before the constructor, which notes vr=1.
    g_steps.push_back("initialize settings=" + std::to_string(fake::host::settings().settings_init_calls) +
                      " vr=" + std::to_string(fake::host::vr().vr_starts));
}
void* fake_construct() {
    g_steps.push_back("construct vr=" + std::to_string(fake::host::vr().vr_starts));
    // Static, so the returned pointer stays valid after the function ends. Its value is of no
    // interest, since fake_run ignores its argument.
    static int system_object;
    return &system_object;
}
void* throwing_construct() { throw std::runtime_error("no memory for the system"); }
int fake_run(void*) {
    g_steps.push_back("run");
    // An unusual status, so an exit with 5 can only mean that the run hook was reached and its
    // result was passed on.
    return 5;
}

const pc_game_entry kGame{fake_initialize, fake_construct, fake_run};

// Runs pc_entry_main with these arguments in the child half of a test.
int enter(std::vector<std::string> args, const pc_game_entry& game = kGame) {
    // The pointers refer to the strings in args, which is this function's own copy and so outlives
    // the call. The list ends with a null pointer, as argv does for a real main.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int status = pc_entry_main(int(args.size()), argv.data(), game);
    // Output is flushed here because some children end without the normal exit steps.
    std::fflush(stdout);
    return status;
}

ChildResult run_child(const std::map<std::string, std::string>& env = {}, std::vector<std::string> unset = {},
                      const std::string& cwd = {}) {
    ChildOptions opt;
    opt.env = env;
    // Set after the copy above, which would otherwise wipe it out.
    opt.env["ZIBBET_TEST_HIDDEN"] = "1";
    opt.unset_env = std::move(unset);
    opt.cwd = cwd;
    // The filter is built from the running test's own name, so the child runs exactly this test.
    // This works only from inside a test body, where gtest has a current test.
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    return run_self(std::string(info->test_suite_name()) + "." + info->name(), opt);
}

// The lines of `out` that `want` lists, in order, each found after the last.
void expect_in_order(const std::string& out, const std::vector<std::string>& want) {
    // The search position only moves forward, past the end of each match. Text listed twice must
    // therefore appear twice. A failed ASSERT leaves this helper but not the test that called it.
    size_t at = 0;
    for (const std::string& line : want) {
        size_t found = out.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << out;
        at = found + line.size();
    }
}

} // namespace

class Entry : public HostTest {};

TEST_F(Entry, StartsInOrderAndReturnsTheGameStatus) {
    if (!is_child()) {
        ChildResult r = run_child();
        EXPECT_TRUE(r.exited_with(5)) << r.out << r.err;
        expect_in_order(r.out, {
                                   "╔══════════════════════════════════════════╗\n"
                                   "║   Zibbet 2 - Native PC Port              ║\n"
                                   "╚══════════════════════════════════════════╝\n\n",
                                   "[PC Port] Initializing SDL2 window and GL context...\n",
                                   "[PC Port] Target refresh rate: 60.00 Hz\n",
                                   "[PC Port] SDL2 window and GL context initialized successfully (1280x720)\n",
                                   "[PC Port] Discord rich presence: off in Project Brimwater 2\n",
                                   "[PC Port] System::initialize() (QFW heaps, render mode)...\n",
                                   "[PC Port] Constructing System / GameFlow...\n",
                                   "[PC Port] GameFlow::run() — section loop (boot → title → ...)\n",
                                   "[PC Port] Game exited (status 5).\n",
                                   "steps: initialize settings=1 vr=0|construct vr=1|run|\n",
                                   "crashlog: 1.0.4 hex8\n",
                               });
        return;
    }
    int status = enter({"zibbet2_pc"});
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    // Exit code 90 keeps a missing window or wrong title apart from the game's own status 5.
    if (!w || std::string(SDL_GetWindowTitle(w)) != "Open Sapphel 2") std::exit(90);
    std::string steps;
    for (auto& s : g_steps) steps += s + "|";
    const std::string& build = fake::host::crash().crashlog_build;
    // The build id changes from build to build, so only its form is checked: eight lower-case hex
    // digits. Anything else is printed as it is, which makes the parent's mismatch readable.
    bool hex8 = build.size() == 8 && build.find_first_not_of("0123456789abcdef") == std::string::npos;
    std::printf("steps: %s\ncrashlog: %s %s\n", steps.c_str(), fake::host::crash().crashlog_version.c_str(),
                hex8 ? "hex8" : build.c_str());
    // Input state is reset while SDL still runs, because SDL_Quit shuts down the controller
    // subsystem.
    pc_input_reset_controller_state();
    SDL_Quit();
    std::exit(status);
}

// A tool mode returns its own status, here 3, before the banner is printed and before SDL video
// starts. The limit on open files is already raised by then, so tools profit from it too.
TEST_F(Entry, AToolModeEndsBeforeAnyWindow) {
    if (!is_child()) {
        ChildResult r = run_child();
        EXPECT_TRUE(r.exited_with(3)) << r.out << r.err;
        EXPECT_EQ(r.out.find("Initializing SDL2"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("╔"), std::string::npos);
        EXPECT_NE(r.out.find("no window\n"), std::string::npos);
        EXPECT_NE(r.out.find("files ok\n"), std::string::npos);
        return;
    }
    fake::host::settings().tool_status = 3;
    int status = enter({"zibbet2_pc", "--settings-dump"});
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) std::printf("no window\n");
    rlimit lim{};
    getrlimit(RLIMIT_NOFILE, &lim);
    // The soft limit must reach 2048, or the hard limit on systems that allow less.
    if (lim.rlim_cur >= 2048 || lim.rlim_cur == lim.rlim_max) std::printf("files ok\n");
    std::exit(status);
}

TEST_F(Entry, AudioSelfTestAloneSkipsWith77) {
    if (!is_child()) {
        // ZBTEST_ARGS is read only by the child half below, where it selects the argument list:
        // "1" is the self-test argument alone, "claimed" adds a tool mode, and "2" adds a second
        // argument.
        ChildResult r = run_child({{"ZBTEST_ARGS", "1"}});
        EXPECT_TRUE(r.exited_with(77)) << r.out << r.err;
        EXPECT_NE(r.out.find("[qaudio-test] SKIP: this suite targets Zibbet 1's src/qaudio engine; "
                             "zibbet2_pc plays audio through QSystem QAS/QAI + pc_dsp_host "
                             "(covered by z2_aram_test / z2_envelope_test)\n"),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(r.out.find("╔"), std::string::npos);
        // A tool mode that claims the argument runs instead.
        ChildResult claimed = run_child({{"ZBTEST_ARGS", "claimed"}});
        EXPECT_TRUE(claimed.exited_with(0)) << claimed.out;
        EXPECT_EQ(claimed.out.find("[qaudio-test]"), std::string::npos);
        // With another argument the game starts as usual.
        ChildResult more = run_child({{"ZBTEST_ARGS", "2"}});
        EXPECT_TRUE(more.exited_with(5)) << more.out << more.err;
        EXPECT_EQ(more.out.find("[qaudio-test]"), std::string::npos);
        return;
    }
    // Every run_child call in this test sets the variable; building a string from a null getenv
    // result would be undefined.
    std::string mode = std::getenv("ZBTEST_ARGS");
    // Status 0 counts as a claimed tool mode, not as "no tool".
    if (mode == "claimed") fake::host::settings().tool_status = 0;
    std::vector<std::string> args = {"zibbet2_pc", "--audio-self-test"};
    if (mode == "2") args.push_back("--extra");
    int status = enter(args);
    pc_input_reset_controller_state();
    SDL_Quit();
    std::exit(status);
}

TEST_F(Entry, NoDisplayIsFatalWithStatus1) {
    if (!is_child()) {
        // SDL_VIDEODRIVER is removed as well, since a value inherited from the test environment
        // could pick a driver that needs no display and SDL_Init would succeed.
        ChildResult r = run_child({}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
        EXPECT_TRUE(r.exited_with(1)) << r.out << r.err;
        expect_in_order(r.out,
                        {"[PC Port] Initializing SDL2 window and GL context...\n", "[PC Port Error] SDL_Init failed: ",
                         "[PC Port Fatal Error] Could not initialize window/OpenGL!\n"});
        // The failure ends the program before any game hook runs.
        EXPECT_EQ(r.out.find("System::initialize"), std::string::npos);
        // A driver that cannot make GL windows fails at the window instead.
        ChildResult dummy = run_child({{"SDL_VIDEODRIVER", "dummy"}});
        EXPECT_TRUE(dummy.exited_with(1)) << dummy.out << dummy.err;
        expect_in_order(dummy.out, {"[PC Port Error] SDL_CreateWindow failed: ",
                                    "[PC Port Fatal Error] Could not initialize window/OpenGL!\n"});
        return;
    }
    std::exit(enter({"zibbet2_pc"}));
}

TEST_F(Entry, AnAudioFailureDoesNotStopTheWindow) {
    if (!is_child()) {
        // SDL knows no such driver, so audio cannot start; the window must still open and the game
        // must still return its status 5.
        ChildResult r = run_child({{"SDL_AUDIODRIVER", "no-such-driver"}});
        EXPECT_TRUE(r.exited_with(5)) << r.out << r.err;
        EXPECT_NE(r.out.find("initialized successfully (1280x720)"), std::string::npos) << r.out;
        return;
    }
    int status = enter({"zibbet2_pc"});
    pc_input_reset_controller_state();
    SDL_Quit();
    std::exit(status);
}

TEST_F(Entry, KeepsTheLauncherAndCrashLogPaths) {
    if (!is_child()) {
        TempDir dir;
        // The lengths sit around a limit of 1024 bytes including the terminator: 1023 is kept
        // whole, while 1024 and 5000 give an empty path. A cut-off path would name the wrong
        // program, so nothing is kept instead.
        for (size_t len : {size_t(1023), size_t(1024), size_t(5000)}) {
            ChildResult r = run_child({{"SAPPHEL_LAUNCHER", std::string(len, 'L')}}, {}, dir.path().string());
            EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
            EXPECT_NE(r.out.find("launcher " + std::to_string(len < 1024 ? len : 0) + "\n"), std::string::npos)
                << len << r.out;
            EXPECT_NE(r.out.find("crash log " + dir.path().string() + "/zibbet2_crash.log\n"), std::string::npos)
                << r.out;
        }
        ChildResult unset = run_child({}, {"SAPPHEL_LAUNCHER"});
        EXPECT_NE(unset.out.find("launcher 0\n"), std::string::npos);
        return;
    }
    // The tool mode ends the entry before a window opens, which also shows that both paths are
    // recorded before tool modes are handled.
    fake::host::settings().tool_status = 0;
    enter({"zibbet2_pc"});
    std::printf("launcher %zu\ncrash log %s\n", std::strlen(pc_entry_launcher_path()), pc_entry_crash_log_path());
    std::exit(0);
}

TEST_F(Entry, LogFileOnlyWhenAskedOrUnseen) {
    if (!is_child()) {
        TempDir asked, piped, unseen;
        // With the variable set, the log goes to a file in the working directory even though a
        // pipe is listening, and the pipe gets none of it. Each case has its own directory so that
        // no file is left over from another.
        ChildResult r = run_child({{"ZIBBET2_LOG_TO_FILE", ""}, {"ZBTEST_MODE", "pipe"}}, {}, asked.path().string());
        EXPECT_TRUE(r.exited_with(0)) << r.err;
        EXPECT_EQ(r.out.find("[PC Port]"), std::string::npos) << r.out;
        std::string log = TempDir::read(asked / "zibbet2.log");
        EXPECT_NE(log.find("[PC Port] Initializing SDL2"), std::string::npos) << log;
        EXPECT_NE(log.find("to stderr"), std::string::npos) << log; // standard error follows

        // The variable is removed explicitly in case the test run itself has it. A pipe counts as
        // seen output, so no file is made.
        ChildResult p = run_child({{"ZBTEST_MODE", "pipe"}}, {"ZIBBET2_LOG_TO_FILE"}, piped.path().string());
        EXPECT_TRUE(p.exited_with(0)) << p.err;
        EXPECT_NE(p.out.find("[PC Port] Initializing SDL2"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(piped / "zibbet2.log"));

        // Output going nowhere a user sees (here /dev/null): a log file.
        ChildResult n = run_child({{"ZBTEST_MODE", "null"}}, {"ZIBBET2_LOG_TO_FILE"}, unseen.path().string());
        EXPECT_TRUE(n.exited_with(0)) << n.err;
        EXPECT_NE(TempDir::read(unseen / "zibbet2.log").find("[PC Port] Initializing SDL2"), std::string::npos);
        return;
    }
    // Standard output must already point at /dev/null when the entry function looks at it. Only
    // this stream is redirected, so stdout alone decides. Code 91 marks a failed redirection.
    if (std::string(std::getenv("ZBTEST_MODE")) == "null") {
        if (!std::freopen("/dev/null", "w", stdout)) std::exit(91);
    }
    enter({"zibbet2_pc"});
    std::fprintf(stderr, "to stderr\n");
    pc_input_reset_controller_state();
    SDL_Quit();
    // A null argument flushes every open output stream, so both streams are in the log before the
    // parent reads it.
    std::fflush(nullptr);
    std::exit(0);
}

TEST_F(Entry, AnExceptionFromTheConstructorPropagates) {
    if (!is_child()) {
        ChildResult r = run_child();
        EXPECT_TRUE(r.exited_with(9)) << r.out << r.err;
        EXPECT_NE(r.out.find("[PC Port] Constructing System / GameFlow...\n"), std::string::npos);
        EXPECT_EQ(r.out.find("GameFlow::run()"), std::string::npos);
        return;
    }
    try {
        // Only the constructor is swapped. The log must show that construction began and that run
        // was never reached.
        enter({"zibbet2_pc"}, {fake_initialize, throwing_construct, fake_run});
    } catch (const std::runtime_error&) {
        // _Exit does not flush stdio, and the exception skipped the flush in enter(), so the lines
        // the parent looks for would be lost without this.
        std::fflush(stdout);
        std::_Exit(9);
    }
    // Reached only if the exception was swallowed; 8 differs from the 9 the parent expects.
    std::_Exit(8);
}

TEST_F(Entry, AFatalFaultReachesTheCrashFilter) {
    if (!is_child()) {
        ChildResult r = run_child();
        EXPECT_FALSE(r.exited_with(0)) << r.out << r.err;
        EXPECT_NE(r.err.find("[fake] crash filter"), std::string::npos) << r.err;
        return;
    }
    // The tool mode returns at once, yet the crash filter is already installed by then and stays
    // in place after the return.
    fake::host::settings().tool_status = 0;
    enter({"zibbet2_pc"});
    raise(SIGSEGV);
    // If the handler returned, execution would go on here and end with 0, which the parent
    // rejects.
    std::_Exit(0);
}
