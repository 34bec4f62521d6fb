// Fuzz target of the Zibbi parameter set as its file is read, text and binary.
#include <cstddef>
#include <cstdint>

#include "Game/Zibbi/ZibbiParms.h"
#include "tests/support/fuzz_param_set.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return zbfuzz::fuzzParamSet<Game::ZibbiParms>(data, size);
}
