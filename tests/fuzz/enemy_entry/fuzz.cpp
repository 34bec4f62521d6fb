// Fuzz target of the enemy generator object's entry: the first byte chooses
// the text or binary form (bit 0) and the version (bits 1 to 3: "0000" to
// "0005", then two unknown ones); the rest is read from a stream bounded by
// its length, without enemy or pellet managers.
#include <cstddef>
#include <cstdint>

#include "Game/Enemies/GenObjectEnemy.h"
#include "ID32.h"
#include "tests/support/fuzz_selected_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return zbfuzz::fuzzSelectedStream(data, size, [](uint8_t choice, Stream& in) {
        static const uint32_t kVersions[] = {makeID32("0000"), makeID32("0001"), makeID32("0002"), makeID32("0003"),
                                             makeID32("0004"), makeID32("0005"), makeID32("0006"), makeID32("????")};
        Game::GenObjectEnemy entry;
        entry.version.setID(kVersions[(choice >> 1) & 7]);
        entry.doRead(in);
    });
}
