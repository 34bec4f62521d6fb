// Fuzz target of an onion, pod or ship generator entry: the first byte
// chooses the text or binary form (bit 0) and the entry's version "0000" or
// "0001" (bit 1); the rest is the entry, read from a stream bounded by its
// length. The record read then chooses its shape.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Game/Items/ItemOnyon.h"
#include "ID32.h"
#include "Stream.h"
#include "tests/support/fuzz_panic.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size < 1 || size > 4096) return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    bytes.push_back(0);
    Game::ItemOnyon::Mgr mgr;
    Game::ItemOnyon::GenOnyonParm parm;
    try {
        RamStream in(bytes.data(), int(bytes.size() - 1));
        in.mode = (data[0] & 1) ? STREAM_MODE_TEXT : STREAM_MODE_BINARY;
        in.endian = 1;
        mgr.generatorRead(in, &parm, (data[0] & 2) ? makeID32("0001") : makeID32("0000"));
        (void)mgr.generatorGetShape(&parm);
    } catch (const zbfuzz::Panic&) {}
    return 0;
}
