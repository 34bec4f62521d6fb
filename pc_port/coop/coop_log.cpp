/*
 * Prints a printf-style line to standard output and flushes it.
 */
#include "pc_port/coop/coop_log.h"

#include <cstdarg>
#include <cstdio>

void bw_coop_log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}
