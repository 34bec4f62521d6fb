// The two things most file-reading harnesses start with: a check that stops
// the process when a reader breaks its promise (the fuzzer keeps the input),
// and the process's scratch folder (tests/support/fuzz_scratch.h).
#pragma once

#include <cstdlib>
#include <filesystem>

#include "tests/support/fuzz_scratch.h"

namespace zbfuzz {

inline void check(bool ok) {
    if (!ok) std::abort();
}

// One scratch folder per process, named by the tag of the first call.
inline const std::filesystem::path& scratch(const char* tag) {
    static const ScratchFolder folder(tag);
    return folder.root();
}

} // namespace zbfuzz
