// Fuzz target of the camera parameter file as the camera manager reads it,
// text and binary: the single-view and split-view camera sets, then the
// shake set, from one stream bounded by the input's length. A cut or
// damaged file ends the read with the values read so far; the real
// assertion sink stays, so any stop is a finding.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Game/CameraParms.h"
#include "Stream.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20)) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    for (uint32_t mode : {uint32_t(STREAM_MODE_TEXT), uint32_t(STREAM_MODE_BINARY)}) {
        RamStream stream(bytes.data(), int(bytes.size()));
        stream.mode = mode;
        stream.tabDepth = 0;
        Game::CameraParms single, both;
        Game::VibrationParms shakes;
        if (single.readChecked(stream) && both.readChecked(stream)) shakes.readChecked(stream);
    }
    return 0;
}
