// The harness of a game parameter set read from its file: the input is the
// file, in a stream bounded by its length, read as text and then as a binary
// set by a fresh set each time (`Set::readChecked`). A cut or damaged file
// must end the read with the values read so far; the real assertion sink
// stays, so any stop is a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Stream.h"
#include "tests/support/fuzz_quiet.h"

namespace zbfuzz {

template <typename Set>
int fuzzParamSet(const uint8_t* data, size_t size) {
    quiet_stdout();
    if (size > (1u << 20)) return 0;
    // A private copy: the stream may only see the input's own bytes.
    std::vector<uint8_t> bytes(data, data + size);
    for (uint32_t mode : {uint32_t(STREAM_MODE_TEXT), uint32_t(STREAM_MODE_BINARY)}) {
        RamStream stream(bytes.data(), int(bytes.size()));
        stream.mode = mode;
        stream.tabDepth = 0;
        Set parms;
        parms.readChecked(stream);
    }
    return 0;
}

} // namespace zbfuzz
