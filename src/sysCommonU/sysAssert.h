// Entries of the shared types that nothing may call.
#pragma once

#include <cstdio>
#include <cstdlib>

// Prints "[PC Port] unimplemented (unused in original) function reached: %s\n"
// with the signature to standard error and aborts.
[[noreturn]] inline void sysUnimplemented(const char* signature) {
    std::fprintf(stderr, "[PC Port] unimplemented (unused in original) function reached: %s\n", signature);
    std::fflush(stderr);
    std::abort();
}
