/*
 * Turns a fault signal, an abort or an uncaught C++ error into a scrubbed text report, a marker
 * for the next start, a dump and a launched helper program. The three entry points meet in
 * crash_write_report, where a one-time latch lets a single report through, which is why the static
 * buffers need no lock. The crashing thread builds and places the report itself, then hands the
 * dump to a thread parked beforehand and waits for it a limited time. Paths and version strings
 * come from the shared state, so they must be filled in before a crash.
 */
#include "pc_port/crash/crash_report.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/crash/crash_shared.h"
#include "pc_port/crash/gamelog.h"
#include "pc_port/crash/gamelog_scrub.h"

namespace zbcrash {
namespace {

CrashState g_state;
std::atomic<void (*)()> g_report_hook{nullptr};
std::atomic<void (*)(CrashFile, ReportStep, size_t)> g_step_hook{nullptr};

// Static because a handler may run on a small or nearly used up stack. A full tail of 163840 bytes
// leaves 98304 of the report's 262144 for the other sections.
char g_report[kReportBytes];
char g_tail[kTailBytes];
char g_line[kLineBytes];

// The project's site, where players send reports (a build setting shared
// with the launcher).
constexpr const char* kReportSite = "https://" BRIMWATER2_SITE_HOST "/";
constexpr const char* kAbortReason = "abort() was called (the game stopped itself: a failed check)";
constexpr const char* kTerminateReason = "std::terminate (an error nothing caught)";
constexpr int kExitAfterAbort = 3;
constexpr uintptr_t kPageBytes = 4096;
constexpr uintptr_t kStackGapBytes = 1u << 20;
constexpr size_t kDumpThreadStack = 0x10000;
constexpr unsigned kIdleWaitMs = 500;
constexpr int kPageFaultWriteBit = 2; // bit 1 of the page fault's error code

// ---- what happened ----

uintptr_t instruction_of(const ucontext_t* uc) { return uc ? uintptr_t(uc->uc_mcontext.gregs[REG_RIP]) : 0; }
// An x86 page fault error code of 6 has bit 1 set and means a write; 4 does not and means a read.
// Without a context the answer is false, so the access is worded as a read.
bool fault_was_write(const ucontext_t* uc) { return uc && (uc->uc_mcontext.gregs[REG_ERR] & kPageFaultWriteBit) != 0; }

// Tells a stack overflow from an ordinary bad access by where the address lies: from 1 MiB below
// the lowest stack address up to the end of the first page above it. With a low end of 0x10000000,
// addresses 0x0ff00000 to 0x10000fff count.
bool in_main_stack_gap(uintptr_t address) {
    const CrashState& s = g_state;
    // 0 means the stack's bounds could not be read; without this test, small addresses such as a
    // null pointer would pass as overflows.
    if (s.main_stack_low == 0) return false;
    return address < s.main_stack_low + kPageBytes && address + kStackGapBytes >= s.main_stack_low;
}

// The signal number picks the group and the code narrows it. The results are string literals, so
// nothing has to be built or freed in a handler.
const char* fault_name(const pcplat::CrashSignal& f) {
    switch (f.signal_number) {
    case SIGSEGV: return in_main_stack_gap(uintptr_t(f.address)) ? "a stack overflow" : "an access violation";
    case SIGBUS: return f.code == BUS_ADRALN ? "misaligned data" : "an in-page error (a file or disk read failed)";
    case SIGILL:
        return (f.code == ILL_PRVOPC || f.code == ILL_PRVREG) ? "a privileged instruction" : "an illegal instruction";
    case SIGFPE:
        if (f.code == FPE_INTDIV) return "an integer divide by zero";
        if (f.code == FPE_FLTDIV) return "a float divide by zero";
        if (f.code == FPE_FLTINV || f.code == FPE_FLTOVF || f.code == FPE_FLTUND || f.code == FPE_FLTRES)
            return "an invalid float operation";
        return "an exception";
    case SIGTRAP: return "a breakpoint";
    default: return "an exception";
    }
}

bool is_access_fault(const pcplat::CrashSignal& f) { return f.signal_number == SIGSEGV; }

void add_signal_and_code(CrashText& t, const pcplat::CrashSignal& f) {
    crash_text_add(t, "signal ");
    crash_text_add_dec(t, unsigned(f.signal_number));
    crash_text_add(t, ", code ");
    crash_text_add_signed(t, f.code);
}

// A null `f` means abort or terminate, where `reason` is the whole text. For a fault, the text is
// the name, the signal and code, and for SIGSEGV also the kind of access and its address.
void add_reason(CrashText& t, const pcplat::CrashSignal* f, const char* reason) {
    if (!f) {
        crash_text_add(t, reason ? reason : "the game stopped itself");
        return;
    }
    const auto* uc = static_cast<const ucontext_t*>(f->context);
    crash_text_add(t, fault_name(*f));
    crash_text_add(t, " (");
    add_signal_and_code(t, *f);
    crash_text_add(t, ")");
    if (!is_access_fault(*f)) return;
    uintptr_t address = uintptr_t(f->address);
    // When the bad address is the instruction pointer itself, the fetch failed, as after a call
    // through a null function pointer, where both are 0. The test of `uc` matters because
    // instruction_of gives 0 without a context, and a plain null read would then be worded as
    // executing.
    if (uc && address == instruction_of(uc))
        crash_text_add(t, ", executing address ");
    else
        crash_text_add(t, fault_was_write(uc) ? ", writing address " : ", reading address ");
    crash_text_add(t, "0x");
    crash_text_add_hex(t, address);
}

// Writes module name plus offset, which stays the same between runs although the load address
// moves: base 0x555555554000 and address 0x555555556a10 give "+0x2a10". An address outside every
// loaded module is written as it is.
void add_location(CrashText& t, uintptr_t address) {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(address), &info) && info.dli_fbase) {
        crash_text_add(t, info.dli_fname ? crash_base_name(info.dli_fname) : "?");
        crash_text_add(t, "+0x");
        crash_text_add_hex(t, address - uintptr_t(info.dli_fbase));
        return;
    }
    crash_text_add(t, "0x");
    crash_text_add_hex(t, address);
}

// Looks up one of the program's own functions, so the base found is that of the module holding
// this code.
uintptr_t program_base() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&crash_write_report), &info)) return uintptr_t(info.dli_fbase);
    return 0;
}

// ---- the game log's part ----

void flush_unfinished_lines() {
    // Writes out text the game had printed without a line end yet; otherwise the last words before
    // the crash would be missing from the log and from the report's tail.
    GameLogState* log = gamelog_state();
    if (!log) return;
    gamelog_wait_idle(kIdleWaitMs);
    // Fetched again because the wait gives other threads up to 500 ms in which the log's state can
    // change.
    log = gamelog_state();
    // A blocking lock could hang the report for good if its holder is stopped. When the lock is
    // taken, the unfinished lines are given up.
    if (!log || log->file.load() < 0 || !log->lock.try_lock()) return;
    for (LogCapture& c : log->capture) {
        if (c.unfinished.empty()) continue;
        CrashText t(g_line);
        // A time prefix belongs only at the start of a line; in the other case the text continues
        // a line that already has its beginning.
        if (c.at_line_start.load()) {
            char prefix[kTimePrefixChars + 1];
            crash_time_prefix(prefix);
            crash_text_add(t, prefix);
        }
        // The scrubbed text goes straight behind the prefix, limited to the room left in the
        // buffer, and the returned count moves the length along.
        t.length +=
            gamelog_scrub_fixed(c.unfinished.data(), c.unfinished.size(), t.data + t.length, t.capacity - t.length);
        crash_text_add_char(t, '\n');
        c.unfinished.clear(); // keeps its memory: no heap call in here
        crash_write_all(log->file.load(), t.data, t.length);
    }
    log->lock.unlock();
}

void log_crash_line(const char* reason_text, const char* location) {
    char line[600];
    CrashText t(line);
    crash_text_add(t, "[crash] the game crashed: ");
    crash_text_add(t, reason_text);
    // The location is empty for abort and terminate, which carry no fault context.
    if (location[0]) {
        crash_text_add(t, " at ");
        crash_text_add(t, location);
    }
    gamelog_write_line_now(crash_text_c_str(t));
}

// The log's last lines: what follows the 200th line end from the end (one in
// the very last byte does not count), out of the last 160 KiB.
size_t read_log_tail(const char* path, size_t& start) {
    start = 0;
    if (!path[0]) return 0;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat st {};
    size_t n = 0;
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
        // A log of 200000 bytes is read from offset 36160; one of up to 163840 bytes is read from
        // its start.
        off_t from = st.st_size > off_t(kTailBytes) ? st.st_size - off_t(kTailBytes) : 0;
        while (n < kTailBytes) {
            ssize_t r = pread(fd, g_tail + n, kTailBytes - n, from + off_t(n));
            if (r < 0 && errno == EINTR) continue;
            // A result of 0 ends the loop too, since the file may have become shorter after fstat.
            // Whatever was read by then is still used.
            if (r <= 0) break;
            n += size_t(r);
        }
    }
    close(fd);
    int seen = 0;
    // The loop's decrement comes before its body, so the scan begins at the byte before the last:
    // with n of 10, index 8 is looked at first. With n of 0 it does not run, and with fewer than
    // 200 line ends `start` stays 0.
    for (size_t i = n >= 1 ? n - 1 : 0; i-- > 0;) {
        if (g_tail[i] == '\n' && ++seen == kTailLines) {
            start = i + 1;
            break;
        }
    }
    return n;
}

// ---- the report ----

void line(CrashText& t, const char* text) {
    crash_text_add(t, text);
    crash_text_add_char(t, '\n');
}

void add_summary(CrashText& t, const char* reason_text, const char* location) {
    line(t, "Project Brimwater 2 crashed - sorry about that.");
    line(t, "");
    line(t, "This report stays on this computer: nothing was sent anywhere. To help fix the crash, send it to us.");
    line(t, "Easiest: start the game again, open the settings (F1, or hold the left Y button for a second in the");
    line(t, "headset), go to Data and press Copy the Log: it copies this report, your user and computer names taken");
    line(t, "out, ready to paste. Or attach this file and game-log-previous.txt (beside it) to your bug report.");
    crash_text_add(t, "Where to send it: ");
    line(t, kReportSite);
    line(t, "");
    crash_text_add(t, "What happened: ");
    crash_text_add(t, reason_text);
    if (location[0]) {
        crash_text_add(t, " in ");
        crash_text_add(t, location);
    }
    crash_text_add(t, ", ");
    // Whole seconds, rounded down: 5999 ms is shown as 5.
    crash_text_add_dec(t, (crash_clock_ms() - g_state.start_ms) / 1000);
    line(t, " s into the game.");
    crash_text_add(t, "Version: ");
    crash_text_add(t, kCrashVersionString);
    crash_text_add(t, ", commit ");
    crash_text_add(t, g_state.commit);
    crash_text_add(t, ", ");
    line(t, kCrashPlatform);
    line(t, "");
    CrashClock now = crash_clock_local();
    crash_text_add(t, "When: ");
    crash_text_add_date(t, now);
    crash_text_add_char(t, ' ');
    crash_text_add_time(t, now);
    crash_text_add(t, " (this computer's time), process ");
    crash_text_add_dec(t, unsigned(getpid()));
    crash_text_add(t, ", thread ");
    crash_text_add_dec(t, uint64_t(syscall(SYS_gettid)));
    line(t, "");
    line(t, "");
}

// Both branches write the same "CRASH:" heading, with the signal for a fault and with the reason
// otherwise. With `f` null, `uc` is null too, so the backtrace starts from this code instead of a
// faulting instruction.
void add_developer_lines(CrashText& t, const pcplat::CrashSignal* f, const char* reason) {
    const auto* uc = f ? static_cast<const ucontext_t*>(f->context) : nullptr;
    line(t, "--- For the developers ---");
    if (f) {
        crash_text_add(t, "=== [PC Port] CRASH: ");
        add_signal_and_code(t, *f);
        crash_text_add(t, " at 0x");
        crash_text_add_hex(t, uc ? instruction_of(uc) : uintptr_t(f->address));
        line(t, " ===");
    } else {
        crash_text_add(t, "=== [PC Port] CRASH: ");
        crash_text_add(t, reason ? reason : "?");
        line(t, " ===");
    }
    line(t, "game: Zibbet 2 (Project Brimwater 2 0.1.0 preview)");
    crash_text_add(t, "version: ");
    crash_text_add(t, g_state.version);
    crash_text_add(t, " (commit ");
    crash_text_add(t, g_state.commit);
    line(t, ")");
    crash_text_add(t, "platform: ");
    line(t, kCrashPlatform);
    if (f && is_access_fault(*f)) {
        crash_text_add(t, fault_was_write(uc) ? "write" : "read");
        crash_text_add(t, " address = 0x");
        crash_text_add_hex(t, uintptr_t(f->address));
        crash_text_add_char(t, '\n');
    }
    crash_text_add(t, "module base = 0x");
    crash_text_add_hex(t, program_base());
    line(t, "  (rel: nm -C / addr2line -Cfe zibbet2_pc, the unstripped copy)");
    crash_append_backtrace(t, uc, "\n");
    line(t, "=== end backtrace ===");
    // The dump is requested after the report is in place, so its outcome is not known here; the
    // line can go only by whether the dump thread was started.
    if (g_state.dump.ready.load())
        line(t,
             "Minidump: zibbet2_crash.dmp, beside this file (the game's own format: registers, memory map and "
             "stack; written after this report)");
    else
        line(t, "Minidump: none (the dump thread could not be started)");
    line(t, "");
}

void add_log_tail(CrashText& t) {
    line(t, "--- The last 200 lines of the game's log (game-log.txt) ---");
    size_t start = 0;
    size_t n = read_log_tail(g_state.log_path, start);
    if (n == 0) {
        line(t, "(no game-log.txt)");
        return;
    }
    // The raw tail is scrubbed on its way into the report, so the unscrubbed bytes stay in g_tail
    // and are not written out from there.
    t.length += gamelog_scrub_fixed(g_tail + start, n - start, t.data + t.length, t.capacity - t.length);
    crash_text_add_char(t, '\n');
}

void add_closing(CrashText& t) {
    line(t, "Nothing was sent anywhere. Your user name, home folder and computer name were taken out of this");
    line(t,
         "report; have a look before you send it. The minidump (the game's own format) is part of the game's "
         "memory at the");
    line(t, "crash and can hold anything the game had loaded, such as file paths: send it only if we ask for it.");
}

// Writes in place without a temporary name. It serves for the marker, which has no contents: with
// `n` of 0 the file is still created, and its existence is the message.
void write_file(const char* path, const char* bytes, size_t n) {
    if (!path[0]) return;
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_DSYNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    crash_write_all(fd, bytes, n);
    close(fd);
}

void step_done(CrashFile file, ReportStep step, size_t bytes) {
    // The hook is loaded once into a local, so a change between the test and the call cannot lead
    // to a call through null.
    if (auto hook = g_step_hook.load()) hook(file, step, bytes);
}

// A file on its way to its temporary name: what it holds so far.
struct PieceWriter {
    // Borrowed: replace_file opens the descriptor and closes it after the contents are written.
    int fd;
    CrashFile file;
    size_t written = 0;

    // Splits the bytes so that each step reports at most 512 new ones: 1300 bytes go as 512, 512
    // and 276, with totals of 512, 1024 and 1300. A short write ends it with false; `n` of 0
    // succeeds without a step.
    bool put(const char* bytes, size_t n) {
        for (size_t done = 0; done < n;) {
            const size_t piece = n - done < kReportPieceBytes ? n - done : kReportPieceBytes;
            if (crash_write_all(fd, bytes + done, piece) != piece) return false;
            done += piece;
            written += piece;
            step_done(file, ReportStep::WrotePiece, written);
        }
        return true;
    }
};

// The rename is only on the disk once the folder's entries are.
void sync_folder_of(const char* path) {
    char folder[PATH_MAX] = ".";
    const char* slash = strrchr(path, '/');
    if (slash) {
        // "/a.log" keeps the slash itself as its folder, "/home/a.log" gives "/home", and a name
        // without a slash leaves ".".
        const size_t n = slash == path ? 1 : size_t(slash - path);
        if (n >= sizeof folder) return;
        std::memcpy(folder, path, n);
        folder[n] = 0;
    }
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// The new file goes to its temporary name, onto the disk, and then over the
// old one in one rename: a writer stopped at any moment (a second fault, a
// kill, a full disk) leaves the old file or the new one, never a cut one.
// The same steps as the game's other records, without their heap: `write`
// puts the contents through the PieceWriter it is given and says whether all
// of it went.
template <class Write>
bool replace_file(const char* path, const char* temporary, CrashFile file, Write write) {
    // The temporary name must be on the same file system as the final one, or the rename fails. An
    // empty path switches the file off.
    if (!path[0] || !temporary[0]) return false;
    PieceWriter out{open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644), file};
    if (out.fd < 0) return false;
    step_done(file, ReportStep::Opened, 0);
    bool ok = write(out);
    // The calls stand before `&& ok` so that they run even after a failed write; the other way
    // round, a failure would skip the close and leak the descriptor.
    ok = fsync(out.fd) == 0 && ok;
    ok = close(out.fd) == 0 && ok;
    if (ok) step_done(file, ReportStep::Synced, out.written);
    // No removal of the old file first: a rename that fails must leave it.
    if (!ok || rename(temporary, path) != 0) {
        unlink(temporary);
        return false;
    }
    // The new file is already under its name here, so a folder that cannot be synced does not turn
    // the result into a failure.
    sync_folder_of(path);
    step_done(file, ReportStep::Renamed, out.written);
    return true;
}

// ---- the dump ----

bool request_dump(const pcplat::CrashSignal* f) {
    // Fills the request, wakes the parked thread and waits. The fields are plain variables, so
    // they must all be written before sem_post, which makes them visible to the other thread. An
    // abort or terminate is recorded as SIGABRT with code and address 0.
    DumpRequest& d = g_state.dump;
    if (!d.ready.load()) return false;
    d.signal_number = f ? f->signal_number : SIGABRT;
    d.code = f ? f->code : 0;
    d.address = f ? uintptr_t(f->address) : 0;
    d.thread = long(syscall(SYS_gettid));
    // The dump thread works from a copy of the registers, not from the handler's frame. Without a
    // fault context, getcontext takes this thread's present registers, and dump_header labels them
    // accordingly.
    d.has_context = f && f->context;
    if (d.has_context)
        std::memcpy(&d.context, f->context, sizeof d.context);
    else
        getcontext(&d.context);
    d.result.store(0);
    sem_post(&d.start);
    timespec until{};
    // sem_timedwait takes an absolute time on this clock, so retrying after EINTR does not stretch
    // the 8 seconds. On a timeout the result is still the 0 stored above, unless the thread
    // finished just then.
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += kDumpWaitMs / 1000;
    while (sem_timedwait(&d.done, &until) != 0) {
        if (errno != EINTR) break;
    }
    return d.result.load() != 0;
}

// The order is that of the gregs array, since dump_header pairs name and value by index.
const char* const kRegisterNames[NGREG] = {"r8",  "r9",  "r10",    "r11", "r12",    "r13",     "r14", "r15",
                                           "rdi", "rsi", "rbp",    "rbx", "rdx",    "rax",     "rcx", "rsp",
                                           "rip", "efl", "csgsfs", "err", "trapno", "oldmask", "cr2"};

// Used only by the dump thread. The stack copy alone is 256 KiB, more than the 64 KiB the thread
// asks for as its own stack. The text buffer serves the header first and the stack line later,
// after the header has been written out.
char g_dump_text[8192];
char g_dump_stack[kDumpStackBytes];
char g_dump_maps[4096];

bool dump_header(PieceWriter& out, const DumpRequest& d) {
    CrashText t(g_dump_text);
    line(t, "ZIBBET2-DUMP 1");
    crash_text_add(t, "signal: ");
    crash_text_add_dec(t, unsigned(d.signal_number));
    crash_text_add(t, "\ncode: ");
    crash_text_add_signed(t, d.code);
    crash_text_add(t, "\naddress: 0x");
    crash_text_add_hex(t, d.address);
    crash_text_add(t, "\nthread: ");
    crash_text_add_dec(t, uint64_t(d.thread));
    line(t, "");
    line(t, d.has_context ? "registers: at the fault" : "registers: of the reporting thread");
    for (int i = 0; i < NGREG; ++i) {
        crash_text_add(t, kRegisterNames[i]);
        crash_text_add(t, " 0x");
        crash_text_add_hex(t, uint64_t(d.context.uc_mcontext.gregs[i]), 16);
        crash_text_add_char(t, '\n');
    }
    line(t, "maps:");
    return out.put(t.data, t.length);
}

// Maps that cannot be read leave the section empty; a write that fails ends
// the dump.
bool dump_maps(PieceWriter& out) {
    bool ok = true;
    int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps >= 0) {
        while (ok) {
            ssize_t r = read(maps, g_dump_maps, sizeof g_dump_maps);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            ok = out.put(g_dump_maps, size_t(r));
        }
        close(maps);
    }
    // The maps section has no length in front, so this line marks where it ends and the stack line
    // begins.
    static const char kEnd[] = "end of maps\n";
    return ok && out.put(kEnd, sizeof kEnd - 1);
}

// The stack from the stack pointer up, as far as it is mapped: the system
// copies it and stops at the first page that is not there.
bool dump_stack(PieceWriter& out, const DumpRequest& d) {
    // The crashed thread is waiting in request_dump meanwhile, which keeps the stack being copied
    // in place.
    uintptr_t sp = uintptr_t(d.context.uc_mcontext.gregs[REG_RSP]);
    iovec local{g_dump_stack, sizeof g_dump_stack};
    iovec remote{reinterpret_cast<void*>(sp), sizeof g_dump_stack};
    ssize_t got = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
    // A failed copy returns -1 and counts as 0 bytes; the dump then ends with a stack line of
    // length 0 and is still valid.
    size_t n = got > 0 ? size_t(got) : 0;
    CrashText t(g_dump_text);
    crash_text_add(t, "stack: 0x");
    crash_text_add_hex(t, sp);
    crash_text_add_char(t, ' ');
    crash_text_add_dec(t, n);
    crash_text_add_char(t, '\n');
    // The line with the address and count goes first, because the raw bytes after it can be
    // delimited only by that count.
    return out.put(t.data, t.length) && out.put(g_dump_stack, n);
}

// Started ahead of time so that no thread has to be created inside a handler. It serves one
// request and ends, which is enough because the latch allows one report.
void* dump_thread(void*) {
    pc_set_thread_uses_malloc(true);
    DumpRequest& d = g_state.dump;
    while (sem_wait(&d.start) != 0) {}
    const bool written =
        replace_file(g_state.dump_path, g_state.dump_temporary_path, CrashFile::Dump, [](PieceWriter& out) {
            return dump_header(out, g_state.dump) && dump_maps(out) && dump_stack(out, g_state.dump);
        });
    // Stored before the post, so the waiting thread finds the outcome when it wakes.
    d.result.store(written ? 1 : 0);
    sem_post(&d.done);
    return nullptr;
}

} // namespace

CrashState& crash_state() { return g_state; }

void crash_set_report_hook_for_test(void (*hook)()) { g_report_hook.store(hook); }

void crash_set_report_step_hook_for_test(void (*hook)(CrashFile, ReportStep, size_t)) { g_step_hook.store(hook); }

// Without a module the name is "?" and rel equals abs; otherwise rel is the offset from the
// module's base, which is what nm and addr2line work with.
void crash_format_frame(CrashText& out, int number, uintptr_t address) {
    Dl_info info{};
    const char* name = "?";
    uintptr_t rel = address;
    if (dladdr(reinterpret_cast<void*>(address), &info) && info.dli_fbase) {
        if (info.dli_fname && info.dli_fname[0]) name = crash_base_name(info.dli_fname);
        rel = address - uintptr_t(info.dli_fbase);
    }
    crash_text_add(out, "  #");
    crash_text_add_dec_left(out, unsigned(number), 2);
    crash_text_add(out, " abs=0x");
    crash_text_add_hex(out, address, 16);
    crash_text_add(out, " rel=0x");
    crash_text_add_hex(out, rel, 10);
    crash_text_add(out, "  ");
    crash_text_add(out, name);
}

void crash_append_backtrace(CrashText& out, const ucontext_t* context, const char* line_end) {
    // The 8 extra entries make up for handler frames that are skipped, so up to 64 useful ones can
    // still be printed.
    void* frames[kMaxFrames + 8];
    int n = backtrace(frames, kMaxFrames + 8);
    // From a fault, the walk begins at the faulting instruction: the
    // handler's own frames before it are left out.
    int first = 0;
    // If the faulting instruction is at index 3, frame 3 is printed as number 0. With no context
    // or no match, `first` stays 0 and the whole walk is printed.
    if (uintptr_t ip = instruction_of(context)) {
        for (int i = 0; i < n; ++i) {
            if (uintptr_t(frames[i]) == ip) {
                first = i;
                break;
            }
        }
    }
    for (int i = first, number = 0; i < n && number < kMaxFrames; ++i, ++number) {
        crash_format_frame(out, number, uintptr_t(frames[i]));
        crash_text_add(out, line_end);
    }
}

void crash_write_report(const pcplat::CrashSignal* fault, const char* reason) {
    // A second fault, abort or terminate during the report returns here instead of starting over
    // in the same buffers.
    if (g_state.once.exchange(1) != 0) return;
    pc_set_thread_uses_malloc(true);
    // Runs after the latch is set, so a fault raised in the hook meets the return above.
    if (auto hook = g_report_hook.load()) hook();
    const auto* uc = fault ? static_cast<const ucontext_t*>(fault->context) : nullptr;

    char location[256];
    CrashText loc(location);
    if (uc) add_location(loc, instruction_of(uc));
    // Ends the text in place: `location` is read below as a plain string and has to be an empty
    // one when there is no context.
    crash_text_c_str(loc);
    char reason_text[256];
    CrashText why(reason_text);
    add_reason(why, fault, reason);
    crash_text_c_str(why);

    // The order matters: the game's own unfinished text, then the crash line, and only then the
    // report, whose log tail reads both back from the file.
    flush_unfinished_lines();
    log_crash_line(reason_text, location);

    CrashText report(g_report);
    add_summary(report, reason_text, location);
    add_developer_lines(report, fault, reason);
    add_log_tail(report);
    add_closing(report);
    // The marker only for a report that is in place: the next start offers it.
    if (replace_file(g_state.report_path, g_state.report_temporary_path, CrashFile::Report,
                     [&report](PieceWriter& out) { return out.put(report.data, report.length); }))
        write_file(g_state.marker_path, "", 0);

    // Comes after the report because it can take 8 seconds or fail, and the report should not
    // depend on it.
    bool dumped = request_dump(fault);
    gamelog_write_line_now(dumped ? "[crash] zibbet2_crash.log and zibbet2_crash.dmp written beside the game (nothing "
                                    "was sent anywhere)"
                                  : "[crash] zibbet2_crash.log written beside the game (no minidump; nothing was sent "
                                    "anywhere)");
    crash_start_launcher(g_state.launcher, g_state.report_path);
}

void crash_filter(const pcplat::CrashSignal& fault) { crash_write_report(&fault, nullptr); }

// _exit skips exit handlers and static destructors, which would run on the state of a game that
// has just failed. The process ends with status 3 rather than by the signal.
void crash_on_abort(int) {
    crash_write_report(nullptr, kAbortReason);
    _exit(kExitAfterAbort);
}

// A terminate handler must not return. Leaving through _exit also means std::terminate's usual
// abort, and with it SIGABRT, is not reached.
void crash_on_terminate() {
    crash_write_report(nullptr, kTerminateReason);
    _exit(kExitAfterAbort);
}

void crash_start_launcher(const char* launcher, const char* report) {
    if (!launcher || !launcher[0]) return;
    // The raw system call: the library's fork runs its fork handlers, which
    // take locks the crashed thread may hold.
    long pid = syscall(SYS_fork);
    // The parent leaves here, and so does a failed fork with -1; only the child goes on.
    if (pid != 0) return;
    sigset_t none;
    // The mask in force inside a handler would survive execv and leave the launcher with signals
    // blocked.
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    setsid();
    // An ignored signal stays ignored across execv, so the default is put back for the launcher.
    signal(SIGPIPE, SIG_DFL);
    // Closes everything but the standard streams, so the launcher does not hold the game's files
    // open. Where the system lacks close_range, the loop covers descriptors 3 to 4095.
    if (syscall(SYS_close_range, 3u, ~0u, 0u) != 0) {
        for (int fd = 3; fd < 4096; ++fd) close(fd);
    }
    char* const argv[] = {const_cast<char*>(launcher), const_cast<char*>("--crash-report"), const_cast<char*>(report),
                          nullptr};
    execv(launcher, argv);
    // Reached only if execv fails; the child must end here rather than return into a copy of the
    // crashed game.
    _exit(127);
}

// Must be called on the main thread, since the calling thread's stack is recorded as the main one.
// If its bounds cannot be read, the low end stays 0 and overflows are reported as access
// violations.
void crash_install_full() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* low = nullptr;
        size_t size = 0;
        if (pthread_attr_getstack(&attr, &low, &size) == 0) {
            g_state.main_stack_low = uintptr_t(low);
            g_state.main_stack_high = uintptr_t(low) + size;
        }
        pthread_attr_destroy(&attr);
    }
    pcplat::install_crash_filter(crash_filter);
    struct sigaction sa {};
    sa.sa_handler = crash_on_abort;
    // Runs the handler on the alternate signal stack where the thread has one, so it does not
    // depend on room on the normal stack.
    sa.sa_flags = SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGABRT, &sa, nullptr);
    std::set_terminate(crash_on_terminate);
}

bool crash_start_dump_thread() {
    DumpRequest& d = g_state.dump;
    // The semaphores must exist before the thread that waits on them.
    if (sem_init(&d.start, 0, 0) != 0 || sem_init(&d.done, 0, 0) != 0) return false;
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    size_t stack = kDumpThreadStack;
    // pthread_attr_setstacksize refuses sizes below the system's minimum, so the 64 KiB are raised
    // to it where it is larger.
    if (stack < size_t(PTHREAD_STACK_MIN)) stack = size_t(PTHREAD_STACK_MIN);
    pthread_attr_setstacksize(&attr, stack);
    // Nobody joins this thread, so it is detached and frees its resources itself when it ends.
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    bool ok = pthread_create(&thread, &attr, dump_thread, nullptr) == 0;
    pthread_attr_destroy(&attr);
    // Set last: request_dump hands over work only when this is true, and returns at once instead
    // of waiting when the thread could not be created.
    d.ready.store(ok);
    return ok;
}

} // namespace zbcrash
