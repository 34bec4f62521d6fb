// Writes the seed corpus of the file select's header harness: three heads
// with data, new and damaged files, counts at the 32-bit limit, an unknown
// cave, and the input cut inside the second head. The heads are laid out
// by hand as the save file holds them (bytes 12..63 of a player block,
// little-endian).
#include <cstdint>
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

namespace {

struct Head {
    std::uint8_t broken = 0, flags = 0;
    std::uint32_t saveCounter = 0, day = 0, creatures[5] = {}, money = 0, treasures = 0, cave = 0, floor = 0,
                  playTime = 0;
};

void put32(std::string& bytes, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = char((v >> (8 * i)) & 0xFF);
}

std::string heads(const Head (&h)[3]) {
    std::string bytes(3 * 64, '\0');
    for (size_t i = 0; i < 3; ++i) {
        const size_t b = 64 * i;
        bytes[b + 12] = char(h[i].broken);
        bytes[b + 13] = char(h[i].flags);
        put32(bytes, b + 16, h[i].saveCounter);
        put32(bytes, b + 20, h[i].day);
        for (size_t k = 0; k < 5; ++k) put32(bytes, b + 24 + 4 * k, h[i].creatures[k]);
        put32(bytes, b + 44, h[i].money);
        put32(bytes, b + 48, h[i].treasures);
        put32(bytes, b + 52, h[i].cave);
        put32(bytes, b + 56, h[i].floor);
        put32(bytes, b + 60, h[i].playTime);
    }
    return bytes;
}

} // namespace

ZB_SEED_WRITER(file_select_headers, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    Head h[3];
    h[0].saveCounter = 4;
    h[0].day = 12;
    h[0].creatures[0] = 40;
    h[0].creatures[3] = 3;
    h[0].money = 12345;
    h[0].cave = 0x665F3032; // 'f_02'
    h[0].floor = 3;
    h[0].playTime = 611;
    h[0].flags = 0x30;
    h[1].money = 10000; // an empty file
    h[2].broken = 1;
    folder.put("three.bin", heads(h));
    for (std::uint32_t& c : h[0].creatures) c = 0xFFFFFFFFu;
    h[0].cave = 0x7A7A3939; // not a cave
    h[0].playTime = 0xFFFFFFFFu;
    folder.put("limits.bin", heads(h));
    folder.put("cut.bin", heads(h).substr(0, 100));
    return 0;
}
