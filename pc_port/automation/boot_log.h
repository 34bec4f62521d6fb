// The developer automation's log lines: printed to standard output and
// flushed at once, so a test script reading the output sees each line as it
// happens, also when the program is stopped right after.
#pragma once

void boot_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
