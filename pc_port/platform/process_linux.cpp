/*
 * Runs a child process through posix_spawn and keeps its id, the read end of its output pipe and
 * its exit status in one movable object. A child is started, its output read if it was captured,
 * and then waited for; the wait collects the status and marks the child as reaped. That mark
 * decides whether the id may still be signalled or waited for, since the system can give a reaped
 * id to another process. A program can also be looked up along PATH beforehand.
 */
#include "pc_port/platform/process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace pcplat {
namespace {

// Turns the raw wait status into the shell's convention: a child ended by SIGKILL (9) gets code
// 128 + 9 = 137.
ExitStatus decode(int raw) {
    ExitStatus s;
    if (WIFEXITED(raw)) {
        s.exited = true;
        s.code = WEXITSTATUS(raw);
    } else if (WIFSIGNALED(raw)) {
        s.signaled = true;
        s.signal = WTERMSIG(raw);
        s.code = 128 + s.signal;
    }
    return s;
}

// Spawn settings that a child must not inherit from this process: a blocked
// signal mask, and an ignored SIGPIPE.
struct SpawnAttr {
    posix_spawnattr_t attr;
    // Stays false when the init call fails, so the destructor does not destroy an attribute that
    // was not set up.
    bool ok = false;
    explicit SpawnAttr(bool new_session) {
        if (posix_spawnattr_init(&attr) != 0) return;
        ok = true;
        sigset_t none, defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        if (new_session) flags |= POSIX_SPAWN_SETSID;
        posix_spawnattr_setflags(&attr, flags);
    }
    ~SpawnAttr() {
        if (ok) posix_spawnattr_destroy(&attr);
    }
};

struct FileActions {
    posix_spawn_file_actions_t fa;
    bool ok = false;
    FileActions() { ok = posix_spawn_file_actions_init(&fa) == 0; }
    ~FileActions() {
        if (ok) posix_spawn_file_actions_destroy(&fa);
    }
};

} // namespace

Process::~Process() {
    // The kill comes first because wait() has no limit here and would otherwise block until the
    // child ended by itself.
    if (started() && !reaped_) {
        kill();
        wait();
    }
    close_stdout();
}

// The member defaults make this object an empty one first, so the assignment finds no child to
// kill and no pipe to close.
Process::Process(Process&& other) noexcept { *this = std::move(other); }

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        if (started() && !reaped_) {
            kill();
            wait();
        }
        close_stdout();
        pid_ = other.pid_;
        out_fd_ = other.out_fd_;
        reaped_ = other.reaped_;
        status_ = other.status_;
        // The source forgets the child and the pipe; otherwise both objects would kill the one and
        // close the other.
        other.pid_ = -1;
        other.out_fd_ = -1;
        other.reaped_ = false;
    }
    return *this;
}

int Process::start(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const SpawnOptions& options) {
    // The id stays set after the child was waited for, so an object can start another child after
    // detach() or after being moved from.
    if (started()) return EBUSY;
    std::vector<char*> argv;
    std::string prog = program.string();
    argv.push_back(prog.data());
    // posix_spawn wants writable char pointers. The copies own the text until the call is over,
    // and the vector no longer grows once pointers into it are taken.
    std::vector<std::string> copies(args);
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);

    FileActions actions;
    SpawnAttr attr(options.new_session);
    if (!actions.ok || !attr.ok) return ENOMEM;

    int pipe_fds[2] = {-1, -1};
    if (options.capture_stdout) {
        // Both ends close on exec, but the duplicate placed on standard output does not carry that
        // flag, so the child keeps just this one.
        if (pipe2(pipe_fds, O_CLOEXEC) != 0) return errno;
        posix_spawn_file_actions_adddup2(&actions.fa, pipe_fds[1], STDOUT_FILENO);
    } else if (options.discard_stdout) {
        posix_spawn_file_actions_addopen(&actions.fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    // The folder changes before the program is executed, so a relative program path is looked up
    // from the new folder.
    if (!options.working_dir.empty()) posix_spawn_file_actions_addchdir_np(&actions.fa, options.working_dir.c_str());

    pid_t pid = -1;
    int err = posix_spawn(&pid, prog.c_str(), &actions.fa, &attr.attr, argv.data(), environ);
    // The parent's copy of the write end has to go: while it is open, read_stdout() would not see
    // the end of the output.
    if (pipe_fds[1] >= 0) close(pipe_fds[1]);
    if (err != 0) {
        if (pipe_fds[0] >= 0) close(pipe_fds[0]);
        return err;
    }
    pid_ = pid;
    out_fd_ = pipe_fds[0];
    reaped_ = false;
    status_ = {};
    return 0;
}

bool Process::read_stdout(std::string& into) {
    // Without a pipe there is nothing to read, which counts as success.
    if (out_fd_ < 0) return true;
    char buf[4096];
    for (;;) {
        ssize_t got = read(out_fd_, buf, sizeof buf);
        if (got > 0) {
            into.append(buf, size_t(got));
            continue;
        }
        if (got == 0) return true;
        if (errno == EINTR) continue;
        return false;
    }
}

void Process::close_stdout() {
    if (out_fd_ >= 0) close(out_fd_);
    out_fd_ = -1;
}

// A limit of 0 looks once and returns. A negative limit lets waitpid itself block, so the deadline
// below matters just for limited waits.
bool Process::wait(int timeout_ms) {
    if (!started()) return false;
    if (reaped_) return true;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
    for (;;) {
        int raw = 0;
        pid_t r = waitpid(pid_, &raw, timeout_ms < 0 ? 0 : WNOHANG);
        if (r == pid_) {
            status_ = decode(raw);
            reaped_ = true;
            return true;
        }
        if (r < 0) {
            if (errno == EINTR) continue;
            // Nobody to wait for (reaped elsewhere): count it as ended, status unknown.
            status_ = {};
            status_.code = 1;
            reaped_ = true;
            return true;
        }
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        // Short naps up to the deadline: with 12 ms left it sleeps about 5, 5 and 2 ms, looking
        // for the child in between.
        std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(5)));
    }
}

void Process::kill() {
    if (started() && !reaped_) ::kill(pid_, SIGKILL);
}

void Process::detach() {
    if (started() && !reaped_) {
        pid_t pid = pid_;
        // An ended child stays a zombie until somebody waits for it; the thread does that with its
        // own copy of the id, so this object may go away first.
        std::thread([pid] {
            int raw;
            while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {}
        }).detach();
    }
    close_stdout();
    pid_ = -1;
    reaped_ = false;
}

std::filesystem::path find_program_on_path(std::string_view name) {
    if (name.empty() || name.find('/') != std::string_view::npos) return {};
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string_view rest(path);
    while (true) {
        size_t colon = rest.find(':');
        // Without a colon the count is npos and takes the rest of the list. Empty entries are
        // skipped: "/usr/bin::/bin" tries two folders.
        std::string_view dir = rest.substr(0, colon);
        if (!dir.empty()) {
            std::filesystem::path candidate = std::filesystem::path(dir) / name;
            struct stat st;
            if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return {};
}

} // namespace pcplat
