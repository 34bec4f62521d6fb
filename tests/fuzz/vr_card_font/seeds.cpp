// Writes the seed corpus of the card font harness: the system's DejaVu Sans
// whole, cut at its table boundaries and with a table's length pushed past
// the end, and font headers cut short.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pc_port/platform/bytes.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(vr_card_font, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    folder.put("empty.ttf", std::string());
    folder.put("header.ttf", std::string("\0\1\0\0\0\0", 6));
    folder.put("collection.ttf", std::string("ttcf\0\1\0\0\0\0\0\1", 12));
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    const std::vector<uint8_t> font{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (font.size() < 12) return 0; // no system font: the small seeds only
    folder.put("whole.ttf", font);
    const uint16_t tables = pcplat::read_be16(font.data() + 4);
    std::vector<size_t> starts;
    for (uint16_t i = 0; i < tables && 12u + 16u * i + 16u <= font.size(); ++i)
        starts.push_back(pcplat::read_be32(font.data() + 12 + 16 * i + 8));
    std::sort(starts.begin(), starts.end());
    int n = 0;
    for (size_t start : starts) {
        if (start >= font.size()) continue;
        folder.put(("cut" + std::to_string(n++) + ".ttf").c_str(),
                   std::vector<uint8_t>(font.begin(), font.begin() + std::ptrdiff_t(start)));
    }
    std::vector<uint8_t> longTable = font;
    if (longTable.size() > 28) longTable[12 + 12] = 0x7F; // the first table's length
    folder.put("long_table.ttf", longTable);
    return 0;
}
