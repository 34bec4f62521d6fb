// Fuzz target of a boss's parameter set as its species file is read: the
// creature group, the common enemy group and the species' own, text and
// binary.
#include <cstddef>
#include <cstdint>

#include "tests/support/boss_harness.h"
#include "tests/support/fuzz_param_set.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return zbfuzz::fuzzParamSet<zbtest::testboss::Parms>(data, size);
}
