// Runs code in a child process and captures what it leaves behind. The console
// host reads its environment switches once, and panics and the quit path end
// the process, so such tests run their subject in a child.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zbtest {

struct ChildResult {
    bool started = false; // false: the program could not be started at all
    bool exited = false;  // ended through exit(); `status` holds the code
    int status = -1;
    bool signaled = false; // ended by a signal; `signal` holds it
    int signal = 0;
    bool timed_out = false; // killed after the time limit
    std::string out;        // standard output
    std::string err;        // standard error

    bool exited_with(int code) const { return exited && status == code; }
    bool aborted() const; // SIGABRT, or the sanitizer runtime's abort path
};

struct ChildOptions {
    std::map<std::string, std::string> env; // set in the child
    std::vector<std::string> unset_env;     // removed in the child
    std::string cwd;                        // empty: the parent's working folder
    std::string stdin_data;                 // fed to the child's standard input
    // Only a guard against a hung child: a loaded machine can slow a
    // software-drawn child well past a minute, and CTest's own limit per test
    // is 300 s, so the guard fires first and the report keeps its output.
    int timeout_ms = 240000;
    // Called with the child's process id and what it wrote so far, each time
    // more output arrived: a test that must act while the program runs (send
    // it a signal at a given line) does it here.
    std::function<void(int pid, const ChildResult& so_far)> on_output;
};

// The process ids of the running children of a process (from /proc), for a
// test that must reach what a program started.
std::vector<int> child_pids(int pid);

// Runs a program with an argument vector (argv[0] is the program path).
ChildResult run_program(const std::vector<std::string>& argv, const ChildOptions& opt = {});

// Runs `fn` in a forked child; its return value is the exit status. The
// child's environment is changed before `fn` runs, so switches that are read
// once see the new values (as long as the parent never read them).
ChildResult run_forked(const std::function<int()>& fn, const ChildOptions& opt = {});

// Runs one GoogleTest case of this same test program in a fresh process:
// `/proc/self/exe --gtest_filter=<test>` with ZBTEST_CHILD=1 set, so the case
// can tell it is the child (see is_child()).
ChildResult run_self(const std::string& gtest_filter, const ChildOptions& opt = {});
// The running case again, in a fresh process: for a case whose switches are
// read once a process, where an earlier case of the program may have read
// them first. The case tells the two runs apart with is_child().
ChildResult run_this_case(const ChildOptions& opt = {});
bool is_child();

// The path of the running program.
std::string self_exe();

} // namespace zbtest
