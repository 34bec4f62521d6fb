// Writes the seed corpus of the block decoder harness: a level of each format
// of the table with enough blocks, one short of them, and BC7 blocks of every
// mode.
#include <vector>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

namespace {

std::vector<uint8_t> level(uint8_t format_index, uint8_t w, uint8_t h, size_t bytes) {
    std::vector<uint8_t> s = {format_index, w, h};
    for (size_t i = 0; i < bytes; ++i) s.push_back(uint8_t(i * 29 + 7));
    return s;
}

} // namespace

ZB_SEED_WRITER(block_decode, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    folder.put("bc1.bin", level(0, 6, 5, 4 * 8));
    folder.put("bc2.bin", level(2, 8, 8, 4 * 16));
    folder.put("bc3.bin", level(4, 4, 4, 16));
    folder.put("bc1-short.bin", level(0, 8, 8, 4 * 8 - 1));
    for (int mode = 0; mode < 8; ++mode) {
        auto s = level(6, 16, 4, 4 * 16 + 64);
        for (int b = 0; b < 4; ++b) s[3 + 16 * b] = uint8_t(1 << mode);
        const char name[] = {'b', 'c', '7', '-', char('0' + mode), '.', 'b', 'i', 'n', 0};
        folder.put(name, s);
    }
    return 0;
}
