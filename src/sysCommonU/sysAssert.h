// Fatal checks of the shared types: assertions and entries that nothing may call.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// Prints "[PC Port] unimplemented (unused in original) function reached: %s\n"
// with the signature to standard error and aborts.
[[noreturn]] inline void sysUnimplemented(const char* signature) {
    std::fprintf(stderr, "[PC Port] unimplemented (unused in original) function reached: %s\n", signature);
    std::fflush(stderr);
    std::abort();
}

// The assertion sink: the message with its source and line, then abort.
[[noreturn]] inline void sysPanic(const char* file, int line, const char* fmt, ...) {
    char msg[255];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(msg, sizeof msg, fmt, ap);
    va_end(ap);
    std::fprintf(stderr, "[PC Port] PANIC: %s in \"%s\" on line %d\n", msg, file, line);
    std::fflush(stderr);
    std::fprintf(stdout, "[PC Port] PANIC: %s in \"%s\" on line %d\n", msg, file, line);
    std::fflush(stdout);
    std::abort();
}
