/*
 * Records in one shared state object how the crash hooks were called: filter runs are counted, and
 * the start-up strings are kept as copies.
 */
#include "tests/support/fakes/pc_port/host/hooks/crash.h"

#include <unistd.h>

#include "pc_port/host/hooks/crash.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::host {
namespace {
Crash g_crash;
const ResetRegistration g_reset([] { g_crash = Crash{}; });
} // namespace
Crash& crash() { return g_crash; }
} // namespace zbtest::fake::host

using zbtest::fake::host::crash;

void crash_filter(const pcplat::CrashSignal&) {
    ++crash().crash_filter_calls;
    // Runs in a signal handler: write(2) only.
    static const char line[] = "[fake] crash filter\n";
    // One less than sizeof leaves out the terminating null: 20 of the array's 21 bytes are
    // written.
    ssize_t ignored = write(2, line, sizeof line - 1);
    (void)ignored;
}
// A null argument is stored as an empty string.
void crashlog_start(const char* version, const char* build) {
    crash().crashlog_version = version ? version : "";
    crash().crashlog_build = build ? build : "";
}
