// Fuzz target of the electric pole pair's payload reader on generator text:
// the first byte chooses the version tag ("0000" or another) and text or
// binary, the rest is the stream, bounded by its length. The reader must end
// every input by itself with a distance it can use (the real assertion sink
// stays: a stop is a finding).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Game/Fauna/Hiba.h"
#include "Stream.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size == 0 || size > (1u << 16)) return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    RamStream stream(bytes.empty() ? nullptr : bytes.data(), int(bytes.size()));
    stream.mode = (data[0] & 1) ? STREAM_MODE_TEXT : STREAM_MODE_BINARY;
    stream.tabDepth = 0;
    const uint32_t version = (data[0] & 2) ? 0x30303031u : Game::ElecHiba::Generator::kVersion;
    Game::ElecHiba::Generator payload;
    const bool read = payload.readPayload(stream, version);
    if (!std::isfinite(payload.distance) || (!read && payload.distance != 100.0f)) std::abort();
    return 0;
}
