// Writes the seed corpus of the kinds' texture header harness into the folder
// given as the only argument: two kinds' headers in file order (a 4x4 image
// right behind its header), one already marked, one cut short, a flat kind
// and a file shorter than a header.
#include <cstdint>
#include <vector>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

namespace {

std::vector<uint8_t> header(uint16_t width, uint32_t imageOffset, uint8_t mark) {
    std::vector<uint8_t> h(32, 0);
    h[2] = uint8_t(width >> 8);
    h[3] = uint8_t(width);
    h[4] = uint8_t(width >> 8);
    h[5] = uint8_t(width);
    h[25] = mark;
    h[28] = uint8_t(imageOffset >> 24);
    h[29] = uint8_t(imageOffset >> 16);
    h[30] = uint8_t(imageOffset >> 8);
    h[31] = uint8_t(imageOffset);
    return h;
}

} // namespace

ZB_SEED_WRITER(kabuto_texture, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    std::vector<uint8_t> two = header(4, 32, 0);
    std::vector<uint8_t> second = header(4, 0x7fffffe0u, 0);
    two.insert(two.end(), second.begin(), second.end());
    folder.put("two_kinds", two);
    folder.put("marked", header(4, 32, 0xA5));
    std::vector<uint8_t> cut = header(4, 32, 0);
    cut.resize(20);
    folder.put("cut", cut);
    // A kind's flat 8x8 image in the compressed format (14), as the treasure
    // bugs' and Tanks' files hold theirs.
    std::vector<uint8_t> flat = header(8, 32, 0);
    flat[0] = 14;
    flat.resize(32 + 32, 0x55);
    folder.put("flat_kind", flat);
    // A file shorter than its header, as a cut-off colour texture is.
    folder.put("short", std::vector<uint8_t>{4, 0, 0, 4, 0, 4, 0, 0});
    return 0;
}
