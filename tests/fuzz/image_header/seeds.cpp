// Writes the seed corpus of the image-header harness: plain, paletted and
// mipmapped images, headers already in host order, and cut copies.
#include <vector>

#include "tests/support/seed_folder.h"
#include "tests/support/timg_writer.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

ZB_SEED_WRITER(image_header, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    TimgFields plain;
    folder.put("rgba8.bti", write_timg(plain, std::vector<uint8_t>(64, 0x7F)));
    const auto paletted = write_timg(ci8_fields(), std::vector<uint8_t>(64, 3), std::vector<uint16_t>(16, 0xF800));
    folder.put("ci8.bti", paletted);
    TimgFields mip;
    mip.format = 0;
    mip.width = mip.height = 16;
    mip.mipmap = 1;
    mip.image_count = 5;
    mip.min_lod = -8;
    mip.lod_bias = -150;
    folder.put("i4-mips.bti", write_timg(mip, std::vector<uint8_t>(200, 0x12)));
    TimgFields host = plain;
    host.mark = 0xA5; // already in host order (a big-endian width of 1024)
    folder.put("marked.bti", write_timg(host, std::vector<uint8_t>(64, 1)));
    auto cut = paletted;
    cut.resize(100);
    folder.put("ci8-cut.bti", cut);
    folder.put("header-only.bti", std::vector<uint8_t>(paletted.begin(), paletted.begin() + 32));
    return 0;
}
