// Writes the seed corpus of the console decoder harness: one small image of
// each decodable format, an indexed one with its palette, and undecodable
// codes.
#include <vector>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

namespace {

// format, width - 1 (9 bits), height - 1 (9 bits), palette entries, then the
// palette and the image.
std::vector<uint8_t> seed(uint8_t format, uint16_t w, uint16_t h, uint8_t entries, size_t image_bytes) {
    std::vector<uint8_t> s = {format,         uint8_t(w - 1),        uint8_t((w - 1) >> 8),
                              uint8_t(h - 1), uint8_t((h - 1) >> 8), entries};
    for (size_t i = 0; i < size_t(entries) * 2 + image_bytes; ++i) s.push_back(uint8_t(i * 37 + format));
    return s;
}

} // namespace

ZB_SEED_WRITER(texture_decode, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    folder.put("int4-9x9.bin", seed(0, 9, 9, 0, 128));
    folder.put("int8.bin", seed(1, 8, 4, 0, 32));
    folder.put("ia4.bin", seed(2, 8, 4, 0, 32));
    folder.put("ia8.bin", seed(3, 4, 4, 0, 32));
    folder.put("rgb565.bin", seed(4, 5, 7, 0, 128));
    folder.put("rgb5a3.bin", seed(5, 4, 4, 0, 32));
    folder.put("rgba8.bin", seed(6, 6, 5, 0, 256));
    folder.put("ci4.bin", seed(8, 8, 8, 16, 32));
    folder.put("ci8.bin", seed(9, 8, 4, 200, 32));
    folder.put("ci14.bin", seed(10, 4, 4, 255, 32));
    folder.put("bc1-tiled.bin", seed(14, 16, 8, 0, 64));
    folder.put("depth16.bin", seed(19, 4, 4, 0, 32));
    folder.put("code7.bin", seed(7, 4, 4, 0, 32));
    folder.put("short.bin", seed(6, 64, 64, 0, 100));
    return 0;
}
