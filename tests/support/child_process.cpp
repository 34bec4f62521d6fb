/*
 * Runs a program or a function in a child process and gathers its output, errors and way of ending
 * into one ChildResult. run_program executes a new image and run_forked calls a function in a
 * forked copy; both wire three pipes and hand the parent's ends to collect, which pumps them until
 * both outputs close or the deadline passes, then reaps the child. run_self and run_this_case
 * build on run_program to start the test binary again with ZBTEST_CHILD set, which is_child reads
 * on the other side.
 */
#include "tests/support/child_process.h"

#include <cerrno>
#include <map>
#include <string>
#include <vector>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace zbtest {

bool ChildResult::aborted() const {
    if (signaled && signal == SIGABRT) return true;
    // The sanitizer runtime may turn an abort into exit code 1 with a report.
    return exited && status != 0 && err.find("AddressSanitizer") != std::string::npos;
}

std::string self_exe() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    // readlink adds no terminator, so the call above leaves one byte of the buffer free for it. A
    // failure gives an empty path.
    if (n <= 0) return {};
    buf[n] = 0;
    return buf;
}

// Linux lists children per thread, so every task of the process is read. Only direct children are
// found, and a process that is already gone gives an empty list.
std::vector<int> child_pids(int pid) {
    std::vector<int> pids;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return pids;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        FILE* f = std::fopen((tasks + "/" + e->d_name + "/children").c_str(), "r");
        if (!f) continue;
        int child = 0;
        while (std::fscanf(f, "%d", &child) == 1) pids.push_back(child);
        std::fclose(f);
    }
    closedir(dir);
    return pids;
}

bool is_child() {
    const char* v = std::getenv("ZBTEST_CHILD");
    return v && *v == '1';
}

namespace {

// The child's environment, made in the parent: a forked child of a process
// with other threads may only make async-signal-safe calls before it runs
// the program (another thread may hold the allocator's lock at the fork, as
// when two tests' copies start side by side), so `setenv` cannot run there.
std::vector<std::string> child_environment(const ChildOptions& opt) {
    std::map<std::string, std::string> env;
    for (char** e = environ; e && *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        if (eq) env[std::string(*e, size_t(eq - *e))] = eq + 1;
    }
    // Removal comes before setting, so a name in both lists ends up set.
    for (auto& k : opt.unset_env) env.erase(k);
    for (auto& [k, v] : opt.env) env[k] = v;
    std::vector<std::string> out;
    out.reserve(env.size());
    for (auto& [k, v] : env) out.push_back(k + "=" + v);
    return out;
}

void apply_child_setup(const ChildOptions& opt) {
    for (auto& [k, v] : opt.env) setenv(k.c_str(), v.c_str(), 1);
    for (auto& k : opt.unset_env) unsetenv(k.c_str());
    if (!opt.cwd.empty() && chdir(opt.cwd.c_str()) != 0) _exit(126);
}

// Collects the child's output through three pipes and waits for it.
ChildResult collect(pid_t pid, int in_w, int out_r, int err_r, const ChildOptions& opt) {
    ChildResult r;
    r.started = true;
    size_t in_off = 0;
    // With nothing to send, the pipe is closed at once so that the child reads end of file instead
    // of waiting.
    if (opt.stdin_data.empty()) {
        close(in_w);
        in_w = -1;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(opt.timeout_ms);
    while (out_r >= 0 || err_r >= 0) {
        pollfd fds[3];
        int n = 0;
        int idx_out = -1, idx_err = -1, idx_in = -1;
        if (out_r >= 0) {
            fds[n] = {out_r, POLLIN, 0};
            idx_out = n++;
        }
        if (err_r >= 0) {
            fds[n] = {err_r, POLLIN, 0};
            idx_err = n++;
        }
        if (in_w >= 0) {
            fds[n] = {in_w, POLLOUT, 0};
            idx_in = n++;
        }
        // The time left is worked out anew on each pass, so steady output doesn't extend the
        // deadline: with a timeout of 5000 ms and 1200 ms gone, poll waits at most 3800 ms.
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            kill(pid, SIGKILL);
            r.timed_out = true;
            break;
        }
        int pr = poll(fds, n, int(left));
        if (pr < 0 && errno == EINTR) continue;
        if (pr <= 0) continue;
        char buf[65536];
        auto drain = [&](int idx, int& fd, std::string& into) {
            // A hang-up must lead to a read too, as only a read of 0 bytes shows that the pipe is
            // drained and closed.
            if (idx < 0 || !(fds[idx].revents & (POLLIN | POLLHUP | POLLERR))) return;
            ssize_t got = read(fd, buf, sizeof buf);
            if (got > 0)
                into.append(buf, size_t(got));
            else if (got == 0 || errno != EINTR) {
                // fd refers to the caller's out_r or err_r, so the -1 set here takes the pipe out
                // of the next poll and lets the loop end once both are gone. An interrupted read
                // leaves it open for another try.
                close(fd);
                fd = -1;
            }
        };
        const size_t had = r.out.size() + r.err.size();
        drain(idx_out, out_r, r.out);
        drain(idx_err, err_r, r.err);
        // Called only when this pass added bytes, with the result so far; the exit fields aren't
        // filled in yet.
        if (opt.on_output && r.out.size() + r.err.size() != had) opt.on_output(int(pid), r);
        if (idx_in >= 0 && (fds[idx_in].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t put = write(in_w, opt.stdin_data.data() + in_off, opt.stdin_data.size() - in_off);
            if (put > 0) in_off += size_t(put);
            if (put < 0 || in_off >= opt.stdin_data.size()) {
                close(in_w);
                in_w = -1;
            }
        }
    }
    if (in_w >= 0) close(in_w);
    if (out_r >= 0) close(out_r);
    if (err_r >= 0) close(err_r);
    int st = 0;
    while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {}
    if (WIFEXITED(st)) {
        r.exited = true;
        r.status = WEXITSTATUS(st);
    } else if (WIFSIGNALED(st)) {
        r.signaled = true;
        r.signal = WTERMSIG(st);
    }
    return r;
}

struct Pipes {
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    // Close-on-exec keeps these ends out of an executed program; the copies dup2 makes at 0 to 2
    // don't inherit the flag and stay open.
    bool open() { return pipe2(in, O_CLOEXEC) == 0 && pipe2(out, O_CLOEXEC) == 0 && pipe2(err, O_CLOEXEC) == 0; }
    void in_child() {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // A forked child runs on without exec: close every pipe end it does
        // not use, or its standard input never reaches its end.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            if (fd > 2) close(fd);
    }
    // The parent must drop its copies of the child's ends: while it held a write end itself,
    // reading that output would never reach end of file.
    void in_parent() {
        close(in[0]);
        close(out[1]);
        close(err[1]);
    }
};

} // namespace

ChildResult run_program(const std::vector<std::string>& argv, const ChildOptions& opt) {
    ChildResult r;
    if (argv.empty()) return r;
    Pipes p;
    if (!p.open()) return r;
    // Reports a failed execve: success closes the write end through close-on-exec and the parent
    // reads 0 bytes, failure sends errno. A failed chdir sends nothing, so it shows as exit status
    // 126 with started still true.
    int exec_err[2];
    if (pipe2(exec_err, O_CLOEXEC) != 0) return r;
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const std::vector<std::string> environment = child_environment(opt);
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) return r;
    if (pid == 0) {
        p.in_child();
        if (!opt.cwd.empty() && chdir(opt.cwd.c_str()) != 0) _exit(126);
        // execve doesn't search PATH, so the first argument must be a usable path; a relative one
        // is resolved after the chdir.
        execve(args[0], args.data(), envp.data());
        int e = errno;
        ssize_t ignored = write(exec_err[1], &e, sizeof e);
        (void)ignored;
        _exit(127);
    }
    // Must come before the read below, which would otherwise wait forever on the parent's own
    // write end.
    close(exec_err[1]);
    p.in_parent();
    int e = 0;
    bool exec_failed = read(exec_err[0], &e, sizeof e) == sizeof e;
    close(exec_err[0]);
    r = collect(pid, p.in[1], p.out[0], p.err[0], opt);
    if (exec_failed) r.started = false;
    return r;
}

ChildResult run_forked(const std::function<int()>& fn, const ChildOptions& opt) {
    ChildResult r;
    Pipes p;
    if (!p.open()) return r;
    // Text still buffered here would be copied by the fork and printed a second time by the
    // child's own flush.
    fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) return r;
    if (pid == 0) {
        p.in_child();
        apply_child_setup(opt);
        int code = fn();
        // _exit skips stdio flushing as well as exit handlers and static destructors, so the
        // function's buffered output has to be pushed out first.
        fflush(nullptr);
        _exit(code);
    }
    p.in_parent();
    return collect(pid, p.in[1], p.out[0], p.err[0], opt);
}

ChildResult run_self(const std::string& gtest_filter, const ChildOptions& opt) {
    ChildOptions o = opt;
    o.env["ZBTEST_CHILD"] = "1";
    return run_program({self_exe(), "--gtest_filter=" + gtest_filter}, o);
}

// Needs a running test, since current_test_info is null outside one. The same test body runs again
// in the child, so it has to branch on is_child() or it would start copies of itself without end.
ChildResult run_this_case(const ChildOptions& opt) {
    const testing::TestInfo& info = *testing::UnitTest::GetInstance()->current_test_info();
    return run_self(std::string(info.test_suite_name()) + "." + info.name(), opt);
}

} // namespace zbtest
