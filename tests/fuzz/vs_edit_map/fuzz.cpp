// Fuzz target: the reader of the two-player pre-made layout sets and the
// selection of one.
#include <cstdint>
#include <vector>

#include "Game/Cave/RandMapMgr.h"
#include "Stream.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    std::vector<uint8_t> bytes(data, data + size);
    RamStream stream(bytes.data(), int(bytes.size()));
    stream.mode = STREAM_MODE_TEXT;
    Game::Cave::EditMapSet set;
    if (!Game::Cave::readEditMapSet(stream, "fuzz", set)) return 0;
    Game::Cave::selectEditMap(set, int(size % 5) - 2);
    return 0;
}
