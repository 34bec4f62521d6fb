// Standard output of a fuzz harness goes to /dev/null: the readers under test
// print a line for each input they refuse, which at fuzzing speed is
// gigabytes that nobody reads (and a slower fuzzer). Crashes and sanitizer
// reports go to standard error and stay.
#pragma once

#include <cstdio>

namespace zbfuzz {

// Call first in LLVMFuzzerTestOneInput; only the first call does anything.
inline void quiet_stdout() {
    static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
}

} // namespace zbfuzz
