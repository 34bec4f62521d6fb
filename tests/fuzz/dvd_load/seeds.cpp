// Writes the seed corpus of the disc-load harness: plain files of sizes on
// and off the 32-byte grid, Yaz0 and Yay0 files written by the test encoders
// (one claiming more than it holds, one cut short), and loads from an offset
// and with a length limit.
#include <string>
#include <vector>

#include "tests/support/fuzz_parts.h"
#include "tests/support/seed_folder.h"
#include "tests/support/yaz_writer.h"
#include "tests/support/seed_writer.h"

using zbfuzz::PartsWriter;

namespace {

std::vector<uint8_t> pattern(size_t n) {
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t((i * 7) ^ (i >> 5));
    return b;
}

// choice: bit 7 set means no offset field; otherwise offset (in 4-byte units)
// follows. Then the length limit, then the file.
std::string seed(uint8_t choice, uint16_t offsetUnits, uint16_t limit, const std::vector<uint8_t>& file) {
    PartsWriter w;
    w.byte(choice);
    if (!(choice & 0x80)) w.u16(offsetUnits);
    w.u16(limit).rest(std::string(file.begin(), file.end()));
    return w.str();
}

} // namespace

ZB_SEED_WRITER(dvd_load, int argc, char** argv) {
    zbtest::SeedFolder seeds;
    if (!seeds.open(argc, argv)) return 2;
    zbtest::Yaz0Writer yaz;
    for (int i = 0; i < 300; ++i) yaz.literal(uint8_t(i * 31));
    for (int i = 0; i < 20; ++i) yaz.ref(300 - uint32_t(i), 100).literal(uint8_t(i));
    const std::vector<uint8_t> szs = yaz.finish();
    const std::vector<uint8_t> szp = zbtest::yay0_compress(yaz.plain());
    std::vector<uint8_t> cut = szs;
    cut.resize(cut.size() / 2);

    seeds.put("plain-100", seed(0x80, 0, 0, pattern(100)));
    seeds.put("plain-limit", seed(0x80 | 2, 0, 40, pattern(256)));
    seeds.put("plain-offset", seed(0, 16, 0, pattern(200)));
    seeds.put("offset-past-end", seed(0, 200, 0, pattern(64)));
    seeds.put("szs", seed(0x80 | 1, 0, 0, szs));
    seeds.put("szs-limit", seed(0x80 | 1, 0, 500, szs));
    seeds.put("szs-claims-more", seed(0x80 | 1, 0, 0, yaz.finish(int64_t(yaz.plain().size()) + 4096)));
    seeds.put("szs-cut", seed(0x80 | 1, 0, 0, cut));
    seeds.put("szp", seed(0x80 | 1, 0, 0, szp));
    seeds.put("szs-at-offset", seed(1, 8, 0, szs));
    seeds.put("empty", seed(0x80 | 1, 0, 64, {}));
    return 0;
}
