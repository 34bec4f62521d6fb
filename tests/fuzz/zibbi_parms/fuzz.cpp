// Fuzz target of the Zibbi parameter set as its file is read: the input is
// the file, in a stream bounded by its length, read as text and then as a
// binary set. A cut or damaged file must end the read with the values read so
// far; the real assertion sink stays, so any stop is a finding.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Game/ZibbiParms.h"
#include "Stream.h"
#include "tests/support/fuzz_quiet.h"

namespace {

void readAs(std::vector<uint8_t>& bytes, uint32_t mode) {
    RamStream stream(bytes.data(), int(bytes.size()));
    stream.mode = mode;
    stream.tabDepth = 0;
    Game::ZibbiParms parms;
    parms.readChecked(stream);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20)) return 0;
    // A private copy: the stream may only see the input's own bytes.
    std::vector<uint8_t> bytes(data, data + size);
    readAs(bytes, STREAM_MODE_TEXT);
    readAs(bytes, STREAM_MODE_BINARY);
    return 0;
}
