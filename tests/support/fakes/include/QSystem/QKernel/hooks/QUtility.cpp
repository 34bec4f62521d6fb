// Fake of include/QSystem/QKernel/hooks/QUtility.h for the kernel's own
// tests: reports go to standard output (flushed), as the utility library
// sends them without a report console, and the panic sink prints its line to
// both streams and aborts.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "QSystem/QKernel/hooks/QUtility.h"

namespace {

void reportVa(const char* format, va_list args) {
    char text[256];
    std::vsnprintf(text, sizeof text, format, args);
    std::fputs(text, stdout);
    std::fflush(stdout);
}

} // namespace

void QUTReportf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    reportVa(format, args);
    va_end(args);
}

void QUTWarningf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    reportVa(format, args);
    va_end(args);
}

void QUTReportString(const char* text) { QUTReportf("%s", text); }
void QUTWarningString(const char* text) { QUTReportf("%s", text); }

void QUTPanicf(const char* file, int line, const char* format, ...) {
    char message[255];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    std::fprintf(stderr, "[PC Port] PANIC: %s in \"%s\" on line %d\n", message, file ? file : "(null)", line);
    std::fflush(stderr);
    std::fprintf(stdout, "[PC Port] PANIC: %s in \"%s\" on line %d\n", message, file ? file : "(null)", line);
    std::fflush(stdout);
    std::abort();
}
