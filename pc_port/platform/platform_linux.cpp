/*
 * Answers questions about the user, folders, files and output streams through plain system calls,
 * and takes care of stop and crash signals. Folder lookups try an environment variable first, then
 * a place below the home folder; an empty path tells the caller that nothing was found. The stop
 * handler just leaves a number for the main program to poll. The crash handler hands the fault to
 * one stored filter and then lets the handler that was there before have it, so what it needs is
 * set up at install time.
 */
#include "pc_port/platform/platform.h"

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <execinfo.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace pcplat {

namespace {

// Written by the handler and read by normal code, hence the volatile sig_atomic_t; 0 means no stop
// has been asked for.
volatile std::sig_atomic_t g_stop_signal = 0;

void on_stop_signal(int sig) {
    if (g_stop_signal) {
        // A second signal while the quit has not been reached (a long load,
        // no frames): the signal's own default ends the process.
        std::signal(sig, SIG_DFL);
        // The signal is blocked while its own handler runs, so this one stays pending and takes
        // its default action as the handler returns.
        std::raise(sig);
        return;
    }
    g_stop_signal = sig;
}

} // namespace

void catch_stop_signals() {
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int stop_signal() { return int(g_stop_signal); }
namespace {

// An XDG variable counts only when it holds an absolute path.
std::filesystem::path xdg_or(const char* var, const char* fallback_below_home) {
    // A relative value such as "data" is ignored and the fallback below the home folder is used.
    const char* v = std::getenv(var);
    if (v && v[0] == '/') return v;
    std::filesystem::path home = home_dir();
    if (home.empty()) return {};
    return home / fallback_below_home;
}

} // namespace

std::filesystem::path home_dir() {
    const char* h = std::getenv("HOME");
    if (h && *h) return h;
    // The account record covers a missing or empty HOME. It lives in storage the C library reuses,
    // so the path is built from it at once.
    if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

PersonalNames personal_names() {
    PersonalNames names;
    if (const char* h = std::getenv("HOME")) names.home = h;
    const char* user = std::getenv("USER");
    if (!user || !*user) user = std::getenv("LOGNAME");
    if (user && *user) {
        names.user = user;
    } else if (passwd* pw = getpwuid(getuid()); pw && pw->pw_name) {
        names.user = pw->pw_name;
    }
    char host[256] = {};
    // A name cut to fit may come without its ending zero; offering one byte less than the zeroed
    // buffer keeps the last byte 0.
    if (gethostname(host, sizeof host - 1) == 0) names.computer = host;
    return names;
}

std::filesystem::path local_data_dir() { return xdg_or("XDG_DATA_HOME", ".local/share"); }
std::filesystem::path roaming_data_dir() { return xdg_or("XDG_CONFIG_HOME", ".config"); }
std::filesystem::path cache_dir() { return xdg_or("XDG_CACHE_HOME", ".cache"); }

std::filesystem::path temp_dir() {
    const char* t = std::getenv("TMPDIR");
    if (t && t[0] == '/') return t;
    return "/tmp";
}

std::filesystem::path executable_path() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path{} : p;
}

bool file_stamp(const std::filesystem::path& path, FileStamp& stamp) {
    // Cleared first, so a failed call leaves a default stamp and not the values of an earlier
    // file.
    stamp = FileStamp{};
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    // Widened before the multiplication to keep it in 64 bits: 2 s and 5 ns give 2000000005.
    auto ns = [](const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + int64_t(t.tv_nsec); };
    stamp.exists = true;
    stamp.is_directory = S_ISDIR(st.st_mode);
    stamp.is_regular = S_ISREG(st.st_mode);
    stamp.modified_ns = ns(st.st_mtim);
    stamp.changed_ns = ns(st.st_ctim);
    stamp.device = uint64_t(st.st_dev);
    stamp.file = uint64_t(st.st_ino);
    return true;
}

int64_t wall_clock_ns() {
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return int64_t(t.tv_sec) * 1000000000 + int64_t(t.tv_nsec);
}

bool write_file_synced(const std::filesystem::path& file, const void* data, std::size_t size) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    auto* p = static_cast<const char*>(data);
    bool ok = true;
    // write() may take just part of the data, so the pointer and the size move on by what was
    // accepted. An interrupted call is repeated; another error, or no progress, ends the loop as a
    // failure.
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        size -= std::size_t(n);
    }
    // Success is reported after the data has reached the device; an error that shows up as late as
    // close() counts as a failure too.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    return ok;
}

// Syncing a file does not by itself make its directory entry durable; a new or renamed file needs
// its folder synced as well. An empty path means the current folder.
bool sync_folder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool make_private_dir(const std::filesystem::path& folder, std::error_code& error) {
    // The mode goes to mkdir itself, so the folder is never open to others.
    if (::mkdir(folder.c_str(), S_IRWXU) == 0) {
        error.clear();
        return true;
    }
    error = std::error_code(errno, std::generic_category());
    return false;
}

} // namespace pcplat

namespace pcplat {

bool stdout_is_file_pipe_or_console() {
    int fd = fileno(stdout);
    if (fd < 0) return false;
    if (isatty(fd)) return true;
    struct stat st {};
    if (fstat(fd, &st) != 0) return false;
    return S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode);
}

bool stdout_and_stderr_together() {
    struct stat out {
    }, err{};
    if (fstat(1, &out) != 0 || fstat(2, &err) != 0) return false;
    // The same device and inode mean both streams lead to one file or pipe; two terminals also
    // count as together.
    if (out.st_dev == err.st_dev && out.st_ino == err.st_ino) return true;
    return isatty(1) && isatty(2);
}

void raise_open_file_limit(int count) {
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) != 0) return;
    rlim_t want = rlim_t(count);
    // With a soft limit of 1024, a hard one of 2048 and 4096 wanted, the result is 2048. A soft
    // limit that is already high enough is left alone.
    if (lim.rlim_max != RLIM_INFINITY && want > lim.rlim_max) want = lim.rlim_max;
    if (lim.rlim_cur != RLIM_INFINITY && lim.rlim_cur >= want) return;
    lim.rlim_cur = want;
    setrlimit(RLIMIT_NOFILE, &lim);
}

// Linux sleeps with high-resolution timers and does not throttle them.
void prefer_precise_timers() {}

namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP};
constexpr size_t kFilterStackBytes = 0x10000;
struct sigaction g_previous[sizeof kFaultSignals / sizeof kFaultSignals[0]];
volatile sig_atomic_t g_in_filter = 0;
std::atomic<CrashFilter> g_filter{nullptr};
alignas(16) char g_filter_stack[kFilterStackBytes];

void on_fault(int sig, siginfo_t* info, void* context) {
    for (size_t i = 0; i < sizeof kFaultSignals / sizeof kFaultSignals[0]; ++i) {
        // The previous handlers go back before the filter runs, so a fault inside the filter
        // reaches them and does not come back here.
        if (kFaultSignals[i] == sig) sigaction(sig, &g_previous[i], nullptr);
    }
    CrashFilter filter = g_filter.load();
    // The flag is not cleared again, so the filter runs at most once in the process.
    if (!g_in_filter && filter) {
        g_in_filter = 1;
        CrashSignal fault{sig, info ? info->si_code : 0, info ? info->si_addr : nullptr, context};
        filter(fault);
    }
    // A fault raised by the processor happens again on return and reaches
    // the previous handler; one sent by another process is raised anew.
    if (!info || info->si_code <= 0) raise(sig);
}

// A stack overflow leaves no room for a handler on the ordinary stack. The setting belongs to the
// calling thread.
void use_filter_stack() {
    stack_t st{};
    st.ss_sp = g_filter_stack;
    st.ss_size = sizeof g_filter_stack;
    sigaltstack(&st, nullptr);
}

// The first backtrace() may load a library and allocate memory, which must not happen inside a
// crash handler, so it is done ahead of time.
void prime_stack_walker() {
    void* frames[4];
    backtrace(frames, 4);
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&prime_stack_walker), &info);
}

} // namespace

void install_crash_filter(CrashFilter filter) {
    // Stored before the early return: a later call swaps the filter while the handlers stay as
    // installed.
    g_filter.store(filter);
    static bool installed = false;
    if (installed) return;
    installed = true;
    prime_stack_walker();
    use_filter_stack();
    for (size_t i = 0; i < sizeof kFaultSignals / sizeof kFaultSignals[0]; ++i) {
        struct sigaction sa {};
        sa.sa_sigaction = on_fault;
        sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&sa.sa_mask);
        // Slot i holds the old action of kFaultSignals[i]; on_fault relies on the two arrays
        // sharing their order.
        sigaction(kFaultSignals[i], &sa, &g_previous[i]);
    }
}

} // namespace pcplat
