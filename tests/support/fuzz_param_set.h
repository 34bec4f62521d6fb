// The harness of a game parameter set read from its file: the input is the
// file, in a stream bounded by its length, read as text and then as a binary
// set by a fresh set each time (`Set::readChecked`); a file of several sets
// is read by fresh sets in their order. A cut or damaged file
// must end the read with the values read so far; the real assertion sink
// stays, so any stop is a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

#include "Stream.h"
#include "tests/support/fuzz_quiet.h"

namespace zbfuzz {

// The sets read one after the other from the one stream, as a file of
// several sets is read; a set that stops early ends the read.
template <typename... Sets>
int fuzzParamSets(const uint8_t* data, size_t size) {
    quiet_stdout();
    if (size > (1u << 20)) return 0;
    // A private copy: the stream may only see the input's own bytes.
    std::vector<uint8_t> bytes(data, data + size);
    for (uint32_t mode : {uint32_t(STREAM_MODE_TEXT), uint32_t(STREAM_MODE_BINARY)}) {
        RamStream stream(bytes.data(), int(bytes.size()));
        stream.mode = mode;
        stream.tabDepth = 0;
        std::tuple<Sets...> sets;
        std::apply([&stream](auto&... set) { (set.readChecked(stream) && ...); }, sets);
    }
    return 0;
}

template <typename Set>
int fuzzParamSet(const uint8_t* data, size_t size) {
    return fuzzParamSets<Set>(data, size);
}

} // namespace zbfuzz
