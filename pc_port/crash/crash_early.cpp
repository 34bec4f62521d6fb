// The filter the entry installs before the command-line tool modes: nothing
// beside it is set up yet (no scrub list, no game folder), so it writes a
// short report to standard error and to "zibbet2_crash.log" in the working
// folder, and names modules by their base names only, since a full path
// would carry the user's home folder into a file meant to be handed on.
#include <atomic>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <ucontext.h>
#include <unistd.h>

#include "pc_port/crash/crash_report.h"
#include "pc_port/host/hooks/crash.h"
#include "pc_port/host/pc_entry.h"

namespace {

std::atomic<int> g_early_once{0};
char g_early_report[16384];

void add_fault_head(CrashText& t, const pcplat::CrashSignal& f, const ucontext_t* uc) {
    crash_text_add(t, "\n=== [PC Port] CRASH: signal ");
    crash_text_add_dec(t, unsigned(f.signal_number));
    crash_text_add(t, ", code ");
    crash_text_add_signed(t, f.code);
    crash_text_add(t, " at 0x");
    crash_text_add_hex(t, uc ? uintptr_t(uc->uc_mcontext.gregs[REG_RIP]) : uintptr_t(f.address));
    crash_text_add(t, " ===\ngame: Zibbet 2\nversion: ");
    crash_text_add(t, pc_entry_version);
    crash_text_add(t, " (commit ");
    crash_text_add(t, pc_entry_build_id());
    crash_text_add(t, ")\nplatform: Linux x86-64\ntime: ");
    CrashClock utc = crash_clock_utc();
    crash_text_add_date(t, utc);
    crash_text_add_char(t, ' ');
    crash_text_add_time(t, utc);
    crash_text_add(t, " UTC\n");
}

void add_access(CrashText& t, const pcplat::CrashSignal& f, const ucontext_t* uc) {
    if (f.signal_number != SIGSEGV) return;
    bool write = uc && (uc->uc_mcontext.gregs[REG_ERR] & 2) != 0;
    crash_text_add(t, write ? "write" : "read");
    crash_text_add(t, " address = 0x");
    crash_text_add_hex(t, uintptr_t(f.address));
    crash_text_add_char(t, '\n');
}

void add_module_base(CrashText& t) {
    Dl_info info{};
    uintptr_t base = 0;
    if (dladdr(reinterpret_cast<void*>(&add_module_base), &info)) base = uintptr_t(info.dli_fbase);
    crash_text_add(t, "module base = 0x");
    crash_text_add_hex(t, base);
    crash_text_add(t, "  (rel: nm -C / addr2line -Cfe zibbet2_pc sin strip)\n");
}

} // namespace

void crash_filter(const pcplat::CrashSignal& fault) {
    if (g_early_once.exchange(1) != 0) return;
    const auto* uc = static_cast<const ucontext_t*>(fault.context);
    CrashText t(g_early_report);
    add_fault_head(t, fault, uc);
    add_access(t, fault, uc);
    add_module_base(t);
    zbcrash::crash_append_backtrace(t, uc, "\n");
    crash_text_add(t, "=== end backtrace ===\n");
    crash_write_all(2, t.data, t.length);
    const char* report = pc_entry_crash_log_path();
    if (report[0]) {
        int fd = open(report, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            crash_write_all(fd, t.data, t.length);
            close(fd);
        }
    }
    zbcrash::crash_start_launcher(pc_entry_launcher_path(), report);
}
