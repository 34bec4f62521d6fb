#include "QSystem/QKernel/QKRLog.h"

#include <cstdarg>
#include <cstdio>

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
