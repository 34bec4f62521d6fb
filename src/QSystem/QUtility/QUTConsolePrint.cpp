// The report printer without a debug console: format, write to standard
// output, flush.
#include "QSystem/QUtility/QUTReport.h"

#include <cstdarg>
#include <cstdio>

namespace {

void printReportVa(const char* format, va_list args) {
    char buffer[256];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    std::fputs(buffer, stdout);
    std::fflush(stdout);
}

void printReport(const char* format, ...) __attribute__((format(printf, 1, 2)));
void printReport(const char* format, ...) {
    va_list args;
    va_start(args, format);
    printReportVa(format, args);
    va_end(args);
}

} // namespace

void QUTReportf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    printReportVa(format, args);
    va_end(args);
}

void QUTWarningf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    printReportVa(format, args);
    va_end(args);
}

void QUTReportString(const char* text) { printReport("%s", text); }

void QUTWarningString(const char* text) { printReport("%s", text); }
