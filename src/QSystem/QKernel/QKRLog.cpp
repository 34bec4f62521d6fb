#include "QSystem/QKernel/QKRLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void QKRLogf(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void QKRUnimplemented(const char* signature) {
    std::fprintf(stderr, "[PC Port] unimplemented (unused in original) function reached: %s\n", signature);
    std::fflush(stderr);
    std::abort();
}
