// The harness shape of an item kind's readers chosen by the input's first
// byte: bit 0 picks the text or the binary form, the other bits are the
// harness's own choice of reader; the rest of the input is read from a
// stream bounded by its length. A reader that refuses the input through the
// assertion sink ends that run. Include it from one file of a harness only:
// it brings the throwing assertion sink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Stream.h"
#include "tests/support/fuzz_panic.h"
#include "tests/support/fuzz_quiet.h"

namespace zbfuzz {

// read(choice byte, stream) for inputs of 1 to 4096 bytes.
template <typename Read>
int fuzzSelectedStream(const uint8_t* data, size_t size, Read read) {
    quiet_stdout();
    if (size < 1 || size > 4096) return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    bytes.push_back(0);
    try {
        RamStream in(bytes.data(), int(bytes.size() - 1));
        in.mode = (data[0] & 1) ? STREAM_MODE_TEXT : STREAM_MODE_BINARY;
        in.tabDepth = 0;
        read(data[0], in);
    } catch (const Panic&) {}
    return 0;
}

} // namespace zbfuzz
