// Child processes: started from an argument vector (never through a shell),
// optionally with their standard output on a pipe, waited for with or without
// a time limit, and ended by force. Shared by the game and the launcher.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pcplat {

struct SpawnOptions {
    std::filesystem::path working_dir; // empty: the caller's current folder
    bool capture_stdout = false;       // the child's standard output goes to a pipe
    bool discard_stdout = false;       // the child's standard output goes to /dev/null (unless captured)
    bool new_session = false;          // the child runs on in a session of its own
};

// How a child ended.
struct ExitStatus {
    bool exited = false;   // ended through exit(); `code` holds its status
    bool signaled = false; // ended by a signal; `signal` holds it
    int code = -1;         // the exit status; 128 + the signal number after a signal
    int signal = 0;
};

class Process {
public:
    Process() = default;
    // A child still running when its Process goes away is killed and reaped,
    // unless it was detached.
    ~Process();
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Starts `program` exactly as given (no search along PATH), with argv[0]
    // set to the program path and `args` after it. Standard input and error
    // are the caller's. Returns 0, or the error number of the failed start.
    int start(const std::filesystem::path& program, const std::vector<std::string>& args,
              const SpawnOptions& options = {});

    bool started() const { return pid_ > 0; }
    int id() const { return pid_; }

    // Reads the captured standard output until the child closes it; appends
    // to `into`. Returns false on a read error.
    bool read_stdout(std::string& into);
    // Closes the read end of the output pipe (the child then gets SIGPIPE on
    // further writes).
    void close_stdout();

    // Waits for the child to end; a negative limit waits without one. True
    // when it has ended (its status is then in status()).
    bool wait(int timeout_ms = -1);
    const ExitStatus& status() const { return status_; }

    // Ends the child at once (SIGKILL). The caller still waits for it.
    void kill();
    // Lets the child run on alone: it is reaped in the background and this
    // object forgets it.
    void detach();

private:
    int pid_ = -1;
    int out_fd_ = -1;
    bool reaped_ = false;
    ExitStatus status_;
};

// The ids of the running processes whose program name (as the system keeps
// it, /proc/<pid>/comm) equals `name` without regard to ASCII case, in
// ascending order; empty when none runs or the list cannot be read.
std::vector<int> processes_named(std::string_view name);
// The same over a folder laid out as /proc (tests give one of their own).
std::vector<int> processes_named_in(const std::filesystem::path& proc, std::string_view name);

// The first regular, executable file called `name` in the folders of PATH;
// empty when there is none. A name holding a "/" is not searched.
std::filesystem::path find_program_on_path(std::string_view name);

} // namespace pcplat
