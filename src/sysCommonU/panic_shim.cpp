/*
 * Prints fatal errors and optional debug reports; panic() ends the process, pc_os_report()
 * returns.
 */
#include "src/sysCommonU/panic_shim.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace QUTException {

void panic(const char* file, int line, const char* format, ...) {
    // Messages are cut at 254 characters.
    char msg[255];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(msg, sizeof msg, format, ap);
    va_end(ap);
    std::fprintf(stderr, "[PC Port] PANIC: %s in \"%s\" on line %d\n", msg, file, line);
    std::fflush(stderr);
    std::fprintf(stdout, "[PC Port] PANIC: %s in \"%s\" on line %d\n", msg, file, line);
    // abort() need not flush open streams.
    std::fflush(stdout);
    std::abort();
}

} // namespace QUTException

void pc_os_report(const char* format, ...) {
    // The environment is looked up once, on the first call; any value, even an empty one, turns
    // reports on.
    static const bool on = std::getenv("ZIBBET_VERBOSE") != nullptr;
    if (!on) return;
    va_list ap;
    va_start(ap, format);
    std::vprintf(format, ap);
    va_end(ap);
    std::fflush(stdout);
}
