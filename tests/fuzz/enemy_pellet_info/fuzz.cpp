// Fuzz target of the pellet drop settings reader: the first byte chooses text
// or binary, the rest is the stream, bounded by its length. The reader must
// end every input by itself (the real assertion sink stays: a stop is a
// finding).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Game/Enemies/EnemyBase.h"
#include "Stream.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size == 0 || size > (1u << 16)) return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    RamStream stream(bytes.empty() ? nullptr : bytes.data(), int(bytes.size()));
    stream.mode = (data[0] & 1) ? STREAM_MODE_TEXT : STREAM_MODE_BINARY;
    Game::EnemyPelletInfo info;
    info.read(stream);
    volatile float sum = info.dropChance + float(info.color + info.size + info.minPellets + info.maxPellets);
    (void)sum;
    return 0;
}
