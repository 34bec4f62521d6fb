// The game program as a player starts it: in an installation it opens its
// window, runs frames until the window is closed and then ends with status 0;
// anywhere else it says to start the launcher and writes nothing.
#include <csignal>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/message_files.h"
#include "tests/support/temp_dir.h"

extern char** environ;

using namespace zbtest;

namespace {

struct GameRun {
    std::string out;
    bool saw_loop = false;
    int status = -1; // exit status, -1 when it did not exit normally
    int signal = 0;
};

// Starts the program, waits until it runs its section loop, asks it to quit
// the way the desktop does when the window goes (SDL turns SIGTERM into the
// same quit event), and collects how it ended.
GameRun start_and_close(const std::vector<std::string>& env_extra) {
    GameRun run;
    // An installation of no disc files but the message manager's, which every
    // start-up loads: the game finds its assets/ folder.
    TempDir installation;
    std::filesystem::create_directories(installation / "assets");
    for (const auto& [path, bytes] : zbtest::message_files::englishFiles())
        writeFile(installation / "assets" / path, bytes);
    int pipe_fd[2];
    if (pipe(pipe_fd) != 0) return run;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addchdir_np(&fa, installation.path().c_str());
    posix_spawn_file_actions_adddup2(&fa, pipe_fd[1], 1);
    posix_spawn_file_actions_addclose(&fa, pipe_fd[0]);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (auto& e : env_extra) env.push_back(e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = ZB_GAME_EXE;
    char* argv[] = {exe.data(), nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(pipe_fd[1]);
    if (rc != 0) {
        close(pipe_fd[0]);
        return run;
    }
    const std::string marker = "GameFlow::run()";
    for (int waited = 0; waited < 60000 && !run.saw_loop;) {
        pollfd p{pipe_fd[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) {
            waited += 100;
            continue;
        }
        char buf[4096];
        ssize_t n = read(pipe_fd[0], buf, sizeof buf);
        if (n <= 0) break;
        run.out.append(buf, size_t(n));
        run.saw_loop = run.out.find(marker) != std::string::npos;
    }
    if (run.saw_loop) usleep(300000); // some frames of the loop
    kill(pid, SIGTERM);
    char buf[4096];
    ssize_t n;
    while ((n = read(pipe_fd[0], buf, sizeof buf)) > 0) run.out.append(buf, size_t(n));
    close(pipe_fd[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    if (WIFEXITED(st)) run.status = WEXITSTATUS(st);
    if (WIFSIGNALED(st)) run.signal = WTERMSIG(st);
    return run;
}

} // namespace

TEST(GameProgram, OpensTheWindowAndQuitsWithStatusZeroWhenClosed) {
    GameRun r = start_and_close({"ZIBBET_TEST_HIDDEN=1", "SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(r.saw_loop) << r.out;
    EXPECT_NE(r.out.find("[PC Port] SDL2 window and GL context initialized successfully "
                         "(1280x720)"),
              std::string::npos);
    EXPECT_EQ(r.status, 0) << "signal " << r.signal << "\n" << r.out;
}

TEST(GameProgram, RunsWithoutAnyAudioDevice) {
    GameRun r = start_and_close({"ZIBBET_TEST_HIDDEN=1", "SDL_AUDIODRIVER=no-such-driver"});
    ASSERT_TRUE(r.saw_loop) << r.out;
    EXPECT_EQ(r.status, 0) << r.out;
}

TEST(GameProgram, AudioSelfTestAndNoDisplay) {
    TempDir installation;
    std::filesystem::create_directories(installation / "assets");
    ChildOptions in_installation;
    in_installation.cwd = installation.path().string();
    ChildResult skip = run_program({ZB_GAME_EXE, "--audio-self-test"}, in_installation);
    EXPECT_TRUE(skip.exited_with(77)) << skip.out << skip.err;
    EXPECT_NE(skip.out.find("[qaudio-test] SKIP"), std::string::npos);

    ChildOptions no_display = in_installation;
    no_display.unset_env = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    ChildResult r = run_program({ZB_GAME_EXE}, no_display);
    EXPECT_TRUE(r.exited_with(1)) << r.out << r.err;
    EXPECT_NE(r.out.find("[PC Port Fatal Error] Could not initialize window/OpenGL!"), std::string::npos);
}

// Outside an installation (a folder without assets/, or with a file of that
// name) the game says in one line to start the launcher, opens no window and
// leaves the folder as it was.
TEST(GameProgram, OutsideAnInstallationItSaysToStartTheLauncher) {
    for (const bool assetsFile : {false, true}) {
        TempDir folder;
        if (assetsFile) writeFile(folder / "assets", "not a folder");
        ChildOptions o;
        o.cwd = folder.path().string();
        o.env = {{"ZIBBET_TEST_HIDDEN", "1"}, {"SDL_AUDIODRIVER", "dummy"}};
        const ChildResult r = run_program({ZB_GAME_EXE}, o);
        EXPECT_TRUE(r.exited_with(1)) << r.out << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "Zibbet 2 plays from an installation, which this folder (" + folder.path().string() +
                             ") is not: start the launcher, ProjectBrimwater2, which installs the game from your "
                             "disc and starts it.\n");
        std::vector<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(folder.path()))
            left.push_back(e.path().filename().string());
        EXPECT_EQ(left, assetsFile ? std::vector<std::string>{"assets"} : std::vector<std::string>{});
    }
}
