// The crash report: when the game crashes it leaves "zibbet2_crash.log" (a
// summary for the player, the technical lines with a stack trace, and the
// last 200 lines of the game log, all scrubbed), "zibbet2_crash.dmp" (the
// game's own dump, docs/crash-dump.md), the marker "zibbet2_crash.unseen"
// for the next start, and starts the program SAPPHEL_LAUNCHER names with
// "--crash-report" and the report's path. Nothing is sent anywhere.
//
// Everything here may run inside a fault handler: fixed buffers in static
// storage, write(2), no heap, no stdio.
#pragma once

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <semaphore.h>
#include <ucontext.h>

#include "pc_port/crash/crash_text.h"
#include "pc_port/platform/platform.h"

namespace zbcrash {

inline constexpr size_t kReportBytes = 262144;
inline constexpr size_t kTailBytes = 163840;
inline constexpr size_t kLineBytes = 8188;
inline constexpr int kMaxFrames = 64;
inline constexpr int kTailLines = 200;
inline constexpr size_t kLauncherChars = 1024;
inline constexpr size_t kDumpStackBytes = 256u << 10;
inline constexpr unsigned kDumpWaitMs = 8000;

// The minidump request the crashing thread hands to the parked thread.
struct DumpRequest {
    std::atomic<bool> ready{false}; // the parked thread waits
    sem_t start;
    sem_t done;
    std::atomic<int> result{0};
    int signal_number = 0;
    int code = 0;
    uintptr_t address = 0;
    long thread = 0;
    bool has_context = false;
    ucontext_t context{};
};

struct CrashState {
    char version[64] = "?";
    char commit[64] = "?";
    uint64_t start_ms = 0;
    // Beside the game; an empty path leaves its file out.
    char report_path[PATH_MAX] = "";
    char report_temporary_path[PATH_MAX] = ""; // the report on its way, beside it
    char marker_path[PATH_MAX] = "";
    char dump_path[PATH_MAX] = "";
    char dump_temporary_path[PATH_MAX] = ""; // the dump on its way, beside it
    char log_path[PATH_MAX] = "";
    char launcher[kLauncherChars] = "";
    std::atomic<int> once{0};
    uintptr_t main_stack_low = 0; // 0: unknown
    uintptr_t main_stack_high = 0;
    DumpRequest dump;
};

CrashState& crash_state();

// The full handling: the fault filter, SIGABRT and std::terminate.
void crash_filter(const pcplat::CrashSignal& fault);
void crash_on_abort(int signal_number);
void crash_on_terminate();
void crash_install_full();
// Parks the thread that writes the dump; false when it could not start.
bool crash_start_dump_thread();

// The report itself: `fault` null for an abort or terminate, with `reason`.
void crash_write_report(const pcplat::CrashSignal* fault, const char* reason);

// The stack trace from the fault's instruction (or from here without one).
void crash_append_backtrace(CrashText& out, const ucontext_t* context, const char* line_end);
void crash_format_frame(CrashText& out, int number, uintptr_t address);

// Starts `launcher` with "--crash-report" and `report`, detached, without a
// shell; nothing when the launcher path is empty.
void crash_start_launcher(const char* launcher, const char* report);

// Called at the start of every report, for a test that faults again there.
void crash_set_report_hook_for_test(void (*hook)());

// The steps of putting the report and the dump in place. Each is written in
// pieces of kReportPieceBytes, each one a step, so a test can stop the game
// after any of them and find the old file or the new one whole.
enum class ReportStep { Opened, WrotePiece, Synced, Renamed };
enum class CrashFile { Report, Dump };
inline constexpr size_t kReportPieceBytes = 512;
// Called after each step with the file and the bytes its temporary file holds
// by then (the dump's steps on the dump thread).
void crash_set_report_step_hook_for_test(void (*hook)(CrashFile file, ReportStep step, size_t bytes));

} // namespace zbcrash
