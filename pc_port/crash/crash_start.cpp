/*
 * Runs the start-up of the crash module once: it sets the clock, stores the version and commit
 * texts, and derives the paths beside the program before anything uses them. With the paths in
 * place it starts the game log, then the crash handling, then reports a crash of the last run, and
 * finally arms the test crash if one was asked for. What it learns is kept in one startup record
 * and in the shared crash state; an empty path there means that file is not available.
 */
#include "pc_port/crash/crash_start.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <thread>
#include <unistd.h>

#include <SDL.h>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/crash/crash_report.h"
#include "pc_port/crash/crash_shared.h"
#include "pc_port/crash/gamelog.h"
#include "pc_port/crash/gamelog_excerpt.h"
#include "pc_port/crash/gamelog_scrub.h"
#include "pc_port/host/hooks/crash.h"

namespace {

CrashStartup g_startup;
// With its NUL this fills the 16 bytes of `test_kind`; a longer kind is cut.
constexpr size_t kKindChars = 15;
constexpr double kMsPerSecond = 1000.0;

// Only the first character counts, so "0" and "01" both switch a feature off, while an unset or
// empty variable leaves it on.
bool starts_with_zero(const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] == '0';
}

// Null and empty texts become "?", and a text over 63 characters is cut to leave room for the NUL.
void keep_text(char (&field)[64], const char* text) {
    std::snprintf(field, sizeof field, "%s", (text && text[0]) ? text : "?");
}

// "/opt/game/run" gives "/opt/game", and a bare "run" gives ".". For "/run" the result is empty,
// which still works because callers put a '/' after it.
std::string folder_of(const std::string& program) {
    size_t slash = program.rfind('/');
    if (slash == std::string::npos) return ".";
    return program.substr(0, slash);
}

// A path that does not fit is left out with a line saying so: a cut path
// would name some other file.
void form_path(char (&out)[PATH_MAX], const std::string& folder, const char* name) {
    std::string path = folder + "/" + name;
    // The `>=` counts the NUL: a path exactly as long as the array would lose its end. The emptied
    // path is what later code tests before using the file.
    if (path.size() >= sizeof out) {
        out[0] = 0;
        std::printf("[crash] the path of %s beside the game is too long: no %s this run\n", name, name);
        return;
    }
    std::memcpy(out, path.c_str(), path.size() + 1);
}

// "2.5,throw" sets a delay of 2.5 seconds and the kind "throw"; "3" alone keeps the default kind.
// A negative delay leaves the test crash off.
void read_test_crash() {
    const char* v = std::getenv("ZIBBET_TEST_CRASH");
    if (!v) return;
    g_startup.test_delay_s = std::strtod(v, nullptr);
    if (const char* comma = std::strchr(v, ',')) std::snprintf(g_startup.test_kind, kKindChars + 1, "%s", comma + 1);
}

void set_up_crash_handling() {
    zbcrash::CrashState& s = zbcrash::crash_state();
    zbcrash::crash_start_dump_thread();
    const char* launcher = std::getenv("SAPPHEL_LAUNCHER");
    // A launcher path that is too long is ignored as a whole, not shortened.
    if (launcher && std::strlen(launcher) < zbcrash::kLauncherChars)
        std::snprintf(s.launcher, sizeof s.launcher, "%s", launcher);
    zbcrash::crash_install_full();
}

bool notice_hidden() {
    return pc_env_switch_now("ZIBBET_TEST_HIDDEN", PcEnvRule::NonEmptyFirstNotZero) ||
           std::getenv("ZIBBET_VR_SCRIPT") != nullptr;
}

// The box blocks until it is closed, so it gets a detached thread and start-up goes on. The text
// is captured by value because the local is gone by then. If no thread can be made, the game
// simply runs without the notice.
void start_notice() {
    std::string text = crash_notice_text(g_startup.folder);
    try {
        std::thread([text] {
            pc_set_thread_uses_malloc(true);
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Project Brimwater 2", text.c_str(), nullptr);
        }).detach();
        g_startup.notice_started = true;
    } catch (const std::system_error&) {}
}

void tell_of_last_crash() {
    const char* marker = zbcrash::crash_state().marker_path;
    if (!marker[0] || access(marker, F_OK) != 0) return;
    // Removing the marker first makes this a one-time message: the next start stays quiet unless
    // another crash leaves a new marker.
    unlink(marker);
    g_startup.last_run_crashed = true;
    std::printf(
        "[crash] the last run crashed: zibbet2_crash.log and game-log-previous.txt are beside the game "
        "(nothing was sent anywhere; F1 > Data > Copy the Log copies the report)\n");
    if (!notice_hidden()) start_notice();
}

// "throw" ends the process because the exception leaves its thread uncaught. Any kind other than
// "abort" and "throw", the default included, takes the bad write below.
[[noreturn]] void crash_on_purpose(const char* kind) {
    if (std::strcmp(kind, "abort") == 0) std::abort();
    if (std::strcmp(kind, "throw") == 0) throw std::runtime_error("a test crash nothing catches");
    // Through a volatile value, so that no compiler sees the bad address.
    volatile uintptr_t invalid = 8;
    *reinterpret_cast<volatile int*>(invalid) = 0;
    // Keeps the promise of `[[noreturn]]` should the write above ever return.
    std::abort();
}

void start_test_crash() {
    double delay = g_startup.test_delay_s;
    std::thread([delay] {
        pc_set_thread_uses_malloc(true);
        crash_sleep_ms(unsigned(delay * kMsPerSecond));
        std::printf("[crash] test: crashing on purpose (%s)\n", g_startup.test_kind);
        std::fflush(stdout);
        crash_on_purpose(g_startup.test_kind);
    }).detach();
}

} // namespace

const CrashStartup& crash_startup() { return g_startup; }

std::string crash_notice_text(const std::string& folder) {
    return "Project Brimwater 2 crashed last time. Sorry about that.\n\nA report is beside the game:\n" + folder +
           "/zibbet2_crash.log\n\nNothing was sent anywhere. To help fix it, open the settings (F1), go to Data and "
           "press Copy the Log, then paste it into your bug report.";
}

void crash_gamelog_init(const char* version, const char* commit, const std::string& program_path) {
    // A second call does nothing, even when the first one stopped early for want of a usable path.
    if (g_startup.started) return;
    g_startup.started = true;
    PcHostHeapScope heap;
    // The echo of the game log and the launcher's start write to pipes whose
    // reader may be gone: a failed write is an error code, not the end.
    signal(SIGPIPE, SIG_IGN);
    crash_clock_init();
    zbcrash::CrashState& s = zbcrash::crash_state();
    s.start_ms = crash_clock_ms();
    keep_text(s.version, version);
    keep_text(s.commit, commit);
    gamelog_scrub_init();
    // Without a usable path the clock and the texts are still set, but there is no log, crash
    // handling, notice or test crash.
    if (program_path.empty() || program_path.size() >= PATH_MAX) return;

    g_startup.folder = folder_of(program_path);
    g_startup.folder_text = g_startup.folder + "/";
    form_path(s.report_path, g_startup.folder, kCrashReportName);
    form_path(s.report_temporary_path, g_startup.folder, kCrashReportTemporaryName);
    form_path(s.marker_path, g_startup.folder, kCrashMarkerName);
    form_path(s.dump_path, g_startup.folder, kCrashDumpName);
    form_path(s.dump_temporary_path, g_startup.folder, kCrashDumpTemporaryName);
    // What a run stopped while writing its report or dump left: never either.
    for (const char* left : {s.report_temporary_path, s.dump_temporary_path})
        if (left[0]) unlink(left);
    form_path(s.log_path, g_startup.folder, kGameLogName);
    read_test_crash();
    std::printf("[Brimwater 2] %s, commit %s, %s\n", kCrashVersionString, s.commit, kCrashPlatform);

    // The log starts before the last crash is told of, so that message is captured too, and by
    // then the last run's log already has the name the message gives.
    if (!starts_with_zero("ZIBBET_GAME_LOG")) gamelog_start(g_startup.folder, s.commit);
    if (!starts_with_zero("ZIBBET_CRASH_REPORT")) set_up_crash_handling();
    tell_of_last_crash();
    if (g_startup.test_delay_s >= 0) start_test_crash();
    gamelog_start_excerpt_test();
}

void crashlog_start(const char* version, const char* build_id) {
    crash_gamelog_init(version, build_id, pcplat::executable_path().string());
}
