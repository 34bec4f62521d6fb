// The report printer: library messages (heap dumps and warnings, font errors)
// go to the report console when one is set, otherwise to standard output.
#include <cstdarg>
#include <cstdio>

#include "QSystem/QUtility/QUTConsole.h"
#include "QSystem/QUtility/QUTReport.h"

namespace {

constexpr std::size_t kReportBytes = 256;

void printReportVa(const char* format, va_list args) {
    char buffer[kReportBytes];
    QUTConsole* console = QUTConsoleRegistry::getReportConsole();
    if (!console) {
        std::vsnprintf(buffer, sizeof buffer, format, args);
        std::fputs(buffer, stdout);
        std::fflush(stdout);
        return;
    }
    const std::uint32_t output = console->getOutput();
    if (!(output & (QUTConsole::kOutputBuffer | QUTConsole::kOutputReport))) return;
    std::vsnprintf(buffer, sizeof buffer, format, args);
    // The console keeps the text (flag 1) and echoes it to standard output
    // (flag 2) itself.
    console->print(buffer);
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
