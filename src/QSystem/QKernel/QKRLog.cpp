#include "QSystem/QKernel/QKRLog.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void QKRLogf(const char* format, ...) {
    // The line and its end go out in one call: stdout is locked per call, so
    // a line written in two could take another thread's text between them.
    char text[512];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(text, sizeof text - 1, format, args);
    va_end(args);
    const size_t length = written < 0 ? 0 : std::min(size_t(written), sizeof text - 2);
    text[length] = '\n';
    std::fwrite(text, 1, length + 1, stdout);
    std::fflush(stdout);
}

void QKRUnimplemented(const char* signature) {
    std::fprintf(stderr, "[PC Port] unimplemented (unused in original) function reached: %s\n", signature);
    std::fflush(stderr);
    std::abort();
}
