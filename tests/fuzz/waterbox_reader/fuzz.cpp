// Fuzz target: the water-box text reader ("waterbox.txt") and the queries
// over what it made.
#include <cstdint>
#include <vector>

#include "Game/Map/seaMgr.h"
#include "Stream.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    std::vector<uint8_t> bytes(data, data + size);
    RamStream stream(bytes.data(), int(bytes.size()));
    stream.mode = STREAM_MODE_TEXT;
    Game::SeaMgr sea;
    sea.read(stream);
    const Sys::Sphere probe(Vector3f(0, 0, 0), 10);
    sea.findWater(probe);
    sea.findWaterXZ(probe);
    if (sea.boxCount() > 0) sea.boxAt(0)->startDown(-5);
    for (int frame = 0; frame < 4; frame++) sea.update(0.5f);
    return 0;
}
