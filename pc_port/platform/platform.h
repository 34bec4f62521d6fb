// The small layer in place of the operating system's own services: known
// folders and the program's own path (child processes are in process.h). One
// header; one implementation per operating system (platform_linux.cpp here).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace pcplat {

// The user's home folder ($HOME, else the password database); empty if unknown.
std::filesystem::path home_dir();
// The user's local (per-machine) data folder: $XDG_DATA_HOME, else ~/.local/share.
std::filesystem::path local_data_dir();
// The user's roaming data folder: $XDG_CONFIG_HOME, else ~/.config.
std::filesystem::path roaming_data_dir();
// The user's cache folder: $XDG_CACHE_HOME, else ~/.cache.
std::filesystem::path cache_dir();
// The value of `key` in an XDG user-dirs file: enclosing quotes and backslash
// escapes removed, "$HOME" taken as the home folder, trailing slashes
// removed; empty when the key is absent or its value is neither below $HOME
// nor absolute.
std::filesystem::path xdg_user_dir(const std::filesystem::path& user_dirs_file, const std::filesystem::path& home,
                                   std::string_view key);
// The user's Pictures folder as the desktop's user-dirs file names it
// (XDG_PICTURES_DIR in the roaming data folder's user-dirs.dirs); empty when
// the file names none, or names the home folder itself (a folder the user
// turned off).
std::filesystem::path pictures_dir();
// The folder for temporary files: $TMPDIR, else /tmp.
std::filesystem::path temp_dir();
// The running program's own file, from /proc/self/exe; empty if unknown.
std::filesystem::path executable_path();

// What identifies the person and the machine in a text the user may hand to
// others (a log, a crash report): taken out before such a text is written.
// Each field is empty when unknown.
struct PersonalNames {
    std::string home;     // $HOME as set (not looked up elsewhere)
    std::string user;     // $USER, else $LOGNAME, else the password entry's name
    std::string computer; // the host name as the system reports it
};
PersonalNames personal_names();

// A shared library loaded from exactly this file: a path without a folder is
// refused (null) rather than searched for along the loader's paths. Null with
// `error` set on failure.
void* load_library(const std::filesystem::path& file, std::string& error);
// An entry point of a loaded library by name; null when it has none.
void* library_symbol(void* library, const char* name);
// Unloads a library loaded by load_library; null does nothing.
void unload_library(void* library);

// Writes `size` bytes to `file` (created or truncated) and waits until they
// are on the disk. False on any failure; the file may then be partial.
bool write_file_synced(const std::filesystem::path& file, const void* data, std::size_t size);
// Waits until the folder's entries (a rename into it, a new file) are on the disk.
bool sync_folder(const std::filesystem::path& folder);
// Creates the one folder `folder` with access for the user alone (mode 0700
// from the start). True when it was created; otherwise `error` says why (an
// existing path gives std::errc::file_exists).
bool make_private_dir(const std::filesystem::path& folder, std::error_code& error);

// What one status query (following links) tells about a path: its kind and
// when it, or the list of entries of a folder, last changed. Times are
// nanoseconds since 1970 on the clock of `wall_clock_ns`.
struct FileStamp {
    bool exists = false;
    bool is_directory = false;
    bool is_regular = false;
    int64_t modified_ns = 0; // last change of the contents (a folder: of its entries)
    int64_t changed_ns = 0;  // last change of the contents or the metadata; never set back by tools
    uint64_t device = 0;     // with `file`, names the object itself, not its path
    uint64_t file = 0;
};
// False (with an all-empty stamp) when the path does not exist or cannot be
// asked about.
bool file_stamp(const std::filesystem::path& path, FileStamp& stamp);
// The wall clock that file times are kept on, in nanoseconds since 1970.
int64_t wall_clock_ns();
// Whether `later` is a stamp of the same object as `earlier`, unchanged.
inline bool stamp_unchanged(const FileStamp& earlier, const FileStamp& later) {
    return earlier.exists && later.exists && earlier.device == later.device && earlier.file == later.file &&
           earlier.modified_ns == later.modified_ns && earlier.changed_ns == later.changed_ns;
}
// Whether a listing of a folder stamped `stamp`, made now, may be kept for as
// long as the stamp holds: within one tick of a file system's clock a change
// need not move a folder's times, so only a listing made `settle_ns` or more
// after the folder's last change says what the folder holds.
inline bool listing_can_be_kept(const FileStamp& stamp, int64_t settle_ns) {
    return wall_clock_ns() - std::max(stamp.modified_ns, stamp.changed_ns) >= settle_ns;
}

// ---- process set-up ----

// Standard output goes to a disk file, a pipe or a console (a terminal):
// somewhere a user or a caller reads it.
bool stdout_is_file_pipe_or_console();
// Standard output and standard error reach one place (one file, one pipe, or
// terminals both): a line meant for the player written to both shows twice.
bool stdout_and_stderr_together();
// Lets the process keep at least `count` files open at once (as far as the
// system allows); never lowers the limit.
void raise_open_file_limit(int count);
// Asks for fine-grained timers (1 ms sleeps) and no timer throttling; where
// the system already gives that, nothing happens.
void prefer_precise_timers();

// What the filter learns of a fatal fault: the signal, its code and address
// (si_code, si_addr) and the interrupted thread's register context (a
// ucontext_t; null when the fault came without one).
struct CrashSignal {
    int signal_number;
    int code;
    void* address;
    void* context;
};

// The filter called when the process hits a fatal fault (invalid memory
// access, bus error, illegal instruction, arithmetic fault, trap). It runs
// once, on a stack of its own on the installing thread (so that a stack
// overflow there is still reported), then the fault takes its ordinary
// course (the previous handler, or the default). A later call replaces the
// filter. The stack walker is primed here, outside any handler, since its
// first use loads what it needs.
using CrashFilter = void (*)(const CrashSignal& fault);
void install_crash_filter(CrashFilter filter);

// From here on SIGINT and SIGTERM only raise a flag, which the game's loops
// read to quit their own way; a second one while the flag is up ends the
// process by the signal's default.
void catch_stop_signals();
// The stop signal that arrived (SIGINT or SIGTERM), 0 while none did.
int stop_signal();

// Call once a GL context exists: in sanitizer builds the loaded libraries
// stay mapped until the process ends, so the leak check at exit can read
// their blocks. Nothing in other builds.
void keep_gl_libraries_mapped();

} // namespace pcplat
