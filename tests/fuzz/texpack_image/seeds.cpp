// Writes the seed corpus of the pack image harness: DDS files of every
// accepted kind (legacy and extended headers, chains, a short level) and a
// small PNG, each behind its selector byte (0 DDS, 1 PNG).
#include <vector>

#include "tests/support/dds_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

namespace {

std::vector<uint8_t> tagged(uint8_t png, std::vector<uint8_t> file) {
    file.insert(file.begin(), png);
    return file;
}

auto pattern = [](uint32_t level, uint64_t i) { return uint8_t(i * 13 + level); };

// A 2 x 2 RGBA PNG, written once by hand (signature, IHDR, IDAT, IEND).
const std::vector<uint8_t> kPng = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
                                   0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00,
                                   0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x19, 0x49, 0x44, 0x41, 0x54, 0x78,
                                   0x9c, 0x63, 0x60, 0x60, 0x30, 0x3a, 0x91, 0xc2, 0x60, 0x74, 0x92, 0x81, 0x21, 0x05,
                                   0xc8, 0x48, 0x31, 0x3a, 0x09, 0x00, 0x28, 0xbd, 0x05, 0x7b, 0x5b, 0xdc, 0x2e, 0xb5,
                                   0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

} // namespace

ZB_SEED_WRITER(texpack_image, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    folder.put("dxt1.bin", tagged(0, dds::file("DXT1", 12, 9, 3, 8, 0, pattern)));
    folder.put("dxt3.bin", tagged(0, dds::file("DXT3", 8, 8, 4, 16, 0, pattern)));
    folder.put("dxt5.bin", tagged(0, dds::file("DXT5", 5, 3, 0, 16, 0, pattern)));
    folder.put("bc7.bin", tagged(0, dds::file("DX10", 8, 4, 2, 16, 98, pattern)));
    folder.put("bc1-srgb.bin", tagged(0, dds::file("DX10", 4, 4, 1, 8, 72, pattern)));
    folder.put("bgra.bin", tagged(0, dds::file("DX10", 3, 3, 2, 0, 87, pattern)));
    folder.put("rgba.bin", tagged(0, dds::file("DX10", 2, 2, 2, 0, 28, pattern)));
    auto cut = dds::file("DXT1", 16, 16, 5, 8, 0, pattern);
    cut.pop_back();
    folder.put("dxt1-cut.bin", tagged(0, cut));
    folder.put("header-only.bin", tagged(0, dds::header("DXT5", 64, 64, 7)));
    folder.put("png.bin", tagged(1, kPng));
    auto huge_chunk = kPng;
    huge_chunk[33] = 0x6c; // a data chunk claiming 1.8 GB
    folder.put("png-huge-chunk.bin", tagged(1, huge_chunk));
    folder.put("png-cut.bin", tagged(1, std::vector<uint8_t>(kPng.begin(), kPng.begin() + 50)));
    return 0;
}
