// Writes the seed corpus of the disc-peek harness: the head of a plain disc
// image, a CISO copy and WIA and RVZ headers written by the disc fixture
// writer, ids with a byte that is no letter or digit, and files too short
// for their format.
#include <string>
#include <vector>

#include "tests/support/disc_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

ZB_SEED_WRITER(disc_peek, int argc, char** argv) {
    SeedFolder seeds;
    if (!seeds.open(argc, argv)) return 2;
    const std::vector<uint8_t> disc = DiscBuilder().gameId("KRWE5Q").file("a.bin", "abc").image();
    seeds.put("plain", std::vector<uint8_t>(disc.begin(), disc.begin() + 0x440));
    std::vector<uint8_t> ciso = Ciso::fromDisc(disc, 0x8000);
    ciso.resize(std::min<size_t>(ciso.size(), 0x8010));
    seeds.put("ciso", ciso);
    std::vector<uint8_t> wia = compressedCopyHeader("WIA", 0x57058000);
    wia.resize(0x60, 0);
    std::memcpy(wia.data() + 0x58, "KRWP5Q", 6);
    seeds.put("wia", wia);
    std::vector<uint8_t> rvz = compressedCopyHeader("RVZ", 0x57058000);
    seeds.put("rvz-short", rvz);
    seeds.put("bad-id", std::string("KRW-5Q rest"));
    seeds.put("short", std::string("KRW"));
    seeds.put("ciso-short", std::string("CISO\0\x80\0\0", 8));
    return 0;
}
