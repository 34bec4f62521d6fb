// Writes the seed corpus of the loads into auxiliary RAM: a plain file, its
// Yaz0 and Yay0 forms, the Yaz0 form cut short, one whose header claims 4 GiB,
// and loads with an offset and a length limit.
#include <string>
#include <vector>

#include "tests/support/fuzz_parts.h"
#include "tests/support/seed_folder.h"
#include "tests/support/yaz_writer.h"
#include "tests/support/seed_writer.h"

namespace {

std::string seed(uint8_t expand, uint16_t offset, uint16_t limit, const std::vector<uint8_t>& file) {
    return zbfuzz::PartsWriter().byte(expand).u16(offset).u16(limit).rest(std::string(file.begin(), file.end())).str();
}

} // namespace

ZB_SEED_WRITER(dvd_to_aram, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    std::vector<uint8_t> plain(3000);
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = uint8_t(i * 7 + i / 100);
    const std::vector<uint8_t> szs = zbtest::yaz0_compress(plain);
    folder.put("plain.bin", seed(0, 0, 0, plain));
    folder.put("yaz0.bin", seed(1, 0, 0, szs));
    folder.put("yaz0-offset.bin", seed(1, 1000, 0, szs));
    folder.put("yaz0-limit.bin", seed(1, 0, 512, szs));
    folder.put("yay0.bin", seed(1, 0, 0, zbtest::yay0_compress(plain)));
    std::vector<uint8_t> cut = szs;
    cut.resize(cut.size() / 3);
    folder.put("yaz0-cut.bin", seed(1, 0, 0, cut));
    std::vector<uint8_t> huge = szs;
    huge[4] = huge[5] = huge[6] = huge[7] = 0xFF;
    folder.put("yaz0-huge.bin", seed(1, 0, 0, huge));
    return 0;
}
