/*
 * Formats with vprintf and flushes; the text must bring its own newline.
 */
#include "pc_port/automation/boot_log.h"

#include <cstdarg>
#include <cstdio>

void boot_log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}
