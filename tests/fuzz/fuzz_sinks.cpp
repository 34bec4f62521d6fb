// The assertion sink and the debug report for fuzz programs that compile the
// shared types without the console host: an assertion is a fault the fuzzer
// must see (abort), reports are dropped.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "QSystem/QUtility/QUTException.h"

void QUTException::panic(const char* file, int line, const char* format, ...) {
    std::fprintf(stderr, "[PC Port] PANIC: %s in \"%s\" on line %d\n", format ? format : "", file ? file : "", line);
    std::abort();
}

void pc_os_report(const char*, ...) {}
