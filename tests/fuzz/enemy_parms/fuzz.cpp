// Fuzz target of the general enemy parameters as a species file is read,
// text and binary.
#include <cstddef>
#include <cstdint>

#include "Game/EnemyParmsBase.h"
#include "tests/support/fuzz_param_set.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return zbfuzz::fuzzParamSet<Game::EnemyParmsBase>(data, size);
}
