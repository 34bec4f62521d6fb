// Interim declarations of the assertion sink and the debug report until the
// in-house utility library and the console host provide them; the shared
// types call them under their final names.
#pragma once

namespace QUTException {
[[noreturn]] void panic(const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
}

void pc_os_report(const char* format, ...) __attribute__((format(printf, 1, 2)));
