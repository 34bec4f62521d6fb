// Writes the seed corpus of the save-file harness: a fresh file, one with
// saves in blocks, two valid blocks of one file, a file of 0xCD, another
// program's file, and a file cut short; each behind the mode byte the
// harness reads first.
#include <cstdint>
#include <vector>

#include "tests/support/save_image.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using zbtest::SaveImage;

namespace {

std::vector<std::uint8_t> withMode(std::uint8_t mode, const SaveImage& image, std::size_t keep = SaveImage::kSize) {
    std::vector<std::uint8_t> out{mode};
    out.insert(out.end(), image.bytes().begin(), image.bytes().begin() + std::ptrdiff_t(keep));
    return out;
}

} // namespace

ZB_SEED_WRITER(save_file, int argc, char** argv) {
    zbtest::SeedFolder seeds;
    if (!seeds.open(argc, argv)) return 2;
    SaveImage saved = SaveImage::valid();
    SaveImage::Player p;
    p.fileNo = 1;
    p.counter = 3;
    p.money = 500;
    saved.player(2, p);
    p.fileNo = 0;
    saved.player(1, p);
    seeds.put("fresh", withMode(1, SaveImage::fresh()));
    seeds.put("valid", withMode(1, SaveImage::valid()));
    seeds.put("saved", withMode(1 | 8, saved));
    seeds.put("saved_blank_status", withMode(2 | 8, saved));
    seeds.put("duplicate", withMode(1, SaveImage::duplicate(2)));
    seeds.put("filled_cd", withMode(1 | 8, SaveImage::filled(0xCD)));
    seeds.put("foreign", withMode(8, SaveImage::foreign()));
    seeds.put("cut_short", withMode(1, saved, 0x9000));
    seeds.put("cut_padded", withMode(1 | 2 | 4, saved, 0x9000));
    return 0;
}
