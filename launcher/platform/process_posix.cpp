// Child programs: the captured run, the archive unpacker, the start in place
// of the launcher and the game start. Programs are started from an argument
// vector, never through a shell.

#include "launcher/platform/platform.h"

#include "launcher/platform/desktop.h"
#include "pc_port/platform/paths.h"
#include "pc_port/platform/process.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace zibbet::launcher {
namespace fs = std::filesystem;
namespace {

std::mutex& systemFolderLock() {
    static std::mutex m;
    return m;
}

fs::path& systemFolderSetting() {
    static fs::path folder = "/usr/bin";
    return folder;
}

} // namespace

fs::path systemFolder() {
    std::lock_guard<std::mutex> lock(systemFolderLock());
    return systemFolderSetting();
}

void setSystemFolder(const fs::path& folder) {
    std::lock_guard<std::mutex> lock(systemFolderLock());
    systemFolderSetting() = folder;
}

fs::path systemProgram(std::string_view name) {
    fs::path folder = systemFolder();
    if (folder.empty()) return {};
    return folder / name;
}

fs::path findConverterTool() {
    const std::string names[] = {programFileName("BramlowTool"), programFileName("bramlow-tool")};
    fs::path beside = executablePath().parent_path();
    for (const auto& name : names) {
        fs::path candidate = beside / name;
        if (pcplat::is_regular_file(candidate)) return candidate;
    }
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string_view rest(path);
    for (;;) {
        size_t sep = rest.find(':');
        std::string_view entry = rest.substr(0, sep);
        if (entry.size() >= 2 && entry.front() == '"' && entry.back() == '"') entry = entry.substr(1, entry.size() - 2);
        if (!entry.empty()) {
            for (const auto& name : names) {
                fs::path candidate = pathFromUtf8(entry) / name;
                if (pcplat::is_regular_file(candidate)) return fs::absolute(candidate);
            }
        }
        if (sep == std::string_view::npos) break;
        rest.remove_prefix(sep + 1);
    }
    return {};
}

bool runProcess(const fs::path& program, const std::vector<std::string>& args, const fs::path& workingFolder,
                std::string& output, std::string& error) {
    pcplat::SpawnOptions options;
    options.working_dir = workingFolder;
    options.capture_stdout = true;
    pcplat::Process child;
    int err = child.start(program, args, options);
    if (err == EMFILE || err == ENFILE) {
        error = "could not make a pipe";
        return false;
    }
    if (err != 0) {
        error = "could not start " + toUtf8(program);
        return false;
    }
    output.clear();
    child.read_stdout(output);
    child.close_stdout();
    child.wait();
    const pcplat::ExitStatus& st = child.status();
    if (st.exited && st.code == 0) return true;
    if (st.signaled)
        error = "killed by signal " + std::to_string(st.signal);
    else
        error = "exit status " + std::to_string(unsigned(st.code));
    return false;
}

namespace {

// Ends a child started in a session of its own, and everything it started,
// and reaps it. Only a child not reaped yet is signalled, so its group id
// cannot belong to another process by then.
void endProcessGroup(pcplat::Process& child) {
    if (!child.wait(0)) ::kill(-child.id(), SIGKILL);
    child.kill();
    child.wait();
}

} // namespace

bool runProcessWithin(const fs::path& program, const std::vector<std::string>& args, const fs::path& workingFolder,
                      int timeLimitMs, std::string& output, std::string& error) {
    pcplat::SpawnOptions options;
    options.working_dir = workingFolder;
    options.capture_stdout = true;
    options.new_session = true; // its group can be ended whole
    pcplat::Process child;
    int err = child.start(program, args, options);
    if (err == EMFILE || err == ENFILE) {
        error = "could not make a pipe";
        return false;
    }
    if (err != 0) {
        error = "could not start " + toUtf8(program);
        return false;
    }
    // The pipe is read beside the wait: a program that writes much and never
    // ends must not block the reader past the limit. Ending the group closes
    // every write end, so the reader always finishes.
    std::string captured;
    std::thread reader([&] { child.read_stdout(captured); });
    bool ended = child.wait(timeLimitMs);
    if (!ended) endProcessGroup(child);
    reader.join();
    child.close_stdout();
    output = std::move(captured);
    if (!ended) {
        error = "no answer within " + std::to_string(timeLimitMs) + " ms";
        return false;
    }
    const pcplat::ExitStatus& st = child.status();
    if (st.exited && st.code == 0) return true;
    if (st.signaled)
        error = "killed by signal " + std::to_string(st.signal);
    else
        error = "exit status " + std::to_string(unsigned(st.code));
    return false;
}

bool runWithTimeLimit(const fs::path& program, const std::vector<std::string>& args, int timeLimitMs,
                      std::uint32_t& exitCode, int& startError) {
    pcplat::SpawnOptions options;
    options.new_session = true;
    pcplat::Process child;
    startError = child.start(program, args, options);
    if (startError != 0) return false;
    if (!child.wait(timeLimitMs)) {
        endProcessGroup(child);
        exitCode = 1;
        return true;
    }
    const pcplat::ExitStatus& st = child.status();
    exitCode = st.exited && st.code >= 0 ? std::uint32_t(st.code) : 1;
    return true;
}

bool extractWithTar(const fs::path& archive, const fs::path& destination, std::string& error) {
    fs::path folder = systemFolder();
    if (folder.empty()) {
        error = "no system folder";
        return false;
    }
    fs::path tar = folder / "bsdtar";
    std::error_code ec;
    if (!fs::is_regular_file(tar, ec)) {
        error = "this system has no bsdtar (Debian and Ubuntu: sudo apt install libarchive-tools)";
        return false;
    }
    fs::path absoluteArchive = fs::absolute(archive, ec);
    if (ec) absoluteArchive = archive;
    std::string discarded;
    return runProcess(tar, {"-xf", toUtf8(absoluteArchive), "-C", toUtf8(destination)}, destination, discarded, error);
}

void startDetached(const fs::path& program, const std::vector<std::string>& args) {
    pcplat::SpawnOptions options;
    options.working_dir = program.parent_path();
    options.new_session = true;
    pcplat::Process child;
    if (child.start(program, args, options) != 0) return;
    child.detach();
    std::fflush(nullptr);
    std::exit(0);
}

namespace {

volatile std::sig_atomic_t g_gameId = 0;
volatile std::sig_atomic_t g_stopPending = 0;

void passStopToGame(int sig) {
    if (g_gameId > 0)
        ::kill(pid_t(g_gameId), sig);
    else
        g_stopPending = sig;
}

// Not SIG_IGN: a handler is reset by the game's exec, an ignored signal
// would stay ignored in the game.
void letGameHaveInterrupt(int) {}

// Ctrl-C reaches the game from the terminal by itself: the launcher stays
// to hand on the game's exit code after the game quit its own way. A
// SIGTERM sent to the launcher alone is passed on, so no game is left
// running without its launcher. Taken before the game starts, so that no
// signal finds the launcher without them.
class GameSignals {
public:
    GameSignals() {
        struct sigaction quiet {
        }, pass{};
        quiet.sa_handler = letGameHaveInterrupt;
        pass.sa_handler = passStopToGame;
        sigemptyset(&quiet.sa_mask);
        sigemptyset(&pass.sa_mask);
        quiet.sa_flags = pass.sa_flags = SA_RESTART; // the wait for the game goes on
        sigaction(SIGINT, &quiet, &oldInt_);
        sigaction(SIGTERM, &pass, &oldTerm_);
    }
    ~GameSignals() {
        g_gameId = 0;
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
    }
    GameSignals(const GameSignals&) = delete;
    GameSignals& operator=(const GameSignals&) = delete;
    void started(const pcplat::Process& game) {
        g_gameId = std::sig_atomic_t(game.id());
        if (g_stopPending) ::kill(game.id(), int(g_stopPending));
    }

private:
    struct sigaction oldInt_ {
    }, oldTerm_{};
};

} // namespace

[[noreturn]] void startGame(const fs::path& gameFolder, const fs::path& gameProgram) {
    if (::chdir(gameFolder.c_str()) != 0) {
        int err = errno;
        gameStartFailed("The game's folder could not be opened: " + toUtf8(gameFolder), std::uint32_t(err));
    }
    std::fflush(nullptr);
    pcplat::Process game;
    pcplat::SpawnOptions options;
    options.working_dir = gameFolder;
    int code = 0;
    {
        GameSignals signals;
        int err = game.start(gameProgram, {}, options);
        if (err != 0) gameStartFailed("The game could not be started: " + toUtf8(gameProgram), std::uint32_t(err));
        signals.started(game);
        game.wait();
        code = game.status().code;
    }
    std::fflush(nullptr);
    std::exit(code < 0 ? 1 : code);
}

std::string gameStartFailedReport(const std::string& what, std::uint32_t code) {
    std::string text = std::system_category().message(int(code));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    if (text.empty()) text = "error";
    return what + "\n\nThe system says: " + text + " (" + std::to_string(code) + ").\n\nIf an antivirus blocked " +
           gameProgramFileName() + ", allow it there and press Play again.";
}

[[noreturn]] void gameStartFailed(const std::string& what, std::uint32_t code) {
    std::string report = gameStartFailedReport(what, code);
    std::fprintf(stderr, "%s\n", report.c_str());
    std::fflush(stderr);
    if (!isHiddenTestRun()) showMessageBox("Project Brimwater 2 could not start", report, true);
    std::fflush(nullptr);
    std::exit(1);
}

bool isFileInUse(const fs::path& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    // A running program cannot be opened for writing (ETXTBSY).
    int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == ETXTBSY || errno == EBUSY;
}

} // namespace zibbet::launcher
