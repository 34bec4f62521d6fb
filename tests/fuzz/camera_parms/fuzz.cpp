// Fuzz target of the camera parameter file as the camera manager reads it,
// text and binary: the single-view and split-view camera sets, then the
// shake set, from one stream bounded by the input's length. A cut or
// damaged file ends the read with the values read so far; the real
// assertion sink stays, so any stop is a finding.
#include <cstddef>
#include <cstdint>

#include "Game/CameraParms.h"
#include "tests/support/fuzz_param_set.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return zbfuzz::fuzzParamSets<Game::CameraParms, Game::CameraParms, Game::VibrationParms>(data, size);
}
