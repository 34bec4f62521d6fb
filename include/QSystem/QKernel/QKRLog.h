// Log lines of the kernel's loaders, and the stop for library functions that
// nothing may call.
#pragma once

// The formatted text (it carries its own bracketed tag) and a line end go to
// standard output in one write, flushed at once (text past 510 bytes is cut).
void QKRLogf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes "[PC Port] unimplemented (unused in original) function reached: "
// and the full signature to standard error, then aborts.
[[noreturn]] void QKRUnimplemented(const char* signature);
