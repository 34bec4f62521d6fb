// Fuzz target of the cave entrance's generator entry: the first byte
// chooses the text or binary form (bit 0) and the entry's version "0000",
// "0001" or "0002" (bits 1 and 2); the rest is read from a stream bounded
// by its length.
#include <cstddef>
#include <cstdint>

#include "Game/Items/ItemCave.h"
#include "ID32.h"
#include "tests/support/fuzz_selected_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return zbfuzz::fuzzSelectedStream(data, size, [](uint8_t choice, Stream& in) {
        static Game::ItemCave::Mgr* const caves = new Game::ItemCave::Mgr;
        static const uint32_t kVersions[] = {makeID32("0000"), makeID32("0001"), makeID32("0002"), makeID32("0002")};
        Game::ItemCave::GenCaveParm parm;
        caves->generatorRead(in, &parm, kVersions[(choice >> 1) & 3]);
    });
}
