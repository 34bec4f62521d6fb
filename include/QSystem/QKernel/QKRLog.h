// One log line of the kernel's loaders: the formatted text (it carries its
// own bracketed tag) and a line end go to standard output, flushed at once.
#pragma once

void QKRLogf(const char* format, ...) __attribute__((format(printf, 1, 2)));
