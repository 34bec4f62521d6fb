// The assertion sink and the debug report as the shared types call them. They
// are defined by the in-house utility library (QUTException::panic) and the
// console host (pc_os_report); the parameter fuzz target defines its own
// throwing sink against this declaration.
#pragma once

namespace QUTException {
[[noreturn]] void panic(const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
}

void pc_os_report(const char* format, ...) __attribute__((format(printf, 1, 2)));
