// Writes the seed corpus of the world-map pattern harness: a whole pattern,
// a paletted one, the pattern cut inside its image, a header alone, fewer
// bytes than a header and a header whose image lies far past the file.
#include <vector>

#include "tests/support/seed_folder.h"
#include "tests/support/timg_writer.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

ZB_SEED_WRITER(world_map_pattern, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    TimgFields plain;
    const auto whole = write_timg(plain, std::vector<uint8_t>(64, 0xFF));
    folder.put("pattern.bti", whole);
    folder.put("ci8.bti", write_timg(ci8_fields(), std::vector<uint8_t>(64, 3), std::vector<uint16_t>(16, 0x7C00)));
    folder.put("cut.bti", std::vector<uint8_t>(whole.begin(), whole.end() - 8));
    folder.put("header-only.bti", std::vector<uint8_t>(whole.begin(), whole.begin() + 32));
    folder.put("short.bti", std::vector<uint8_t>(whole.begin(), whole.begin() + 12));
    // The image offset, the header's last word (big-endian), far past the
    // file.
    std::vector<uint8_t> far = whole;
    far[28] = 0x7F, far[29] = 0xFF, far[30] = 0xFF, far[31] = 0x00;
    folder.put("far.bti", far);
    return 0;
}
