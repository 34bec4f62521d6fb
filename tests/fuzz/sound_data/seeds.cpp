// Writes the seed corpus of the ".bas" harness: two entries, none, one cut
// short, and an already converted copy.
#include <cstdint>
#include <vector>

#include "tests/support/be_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(sound_data, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    zbtest::BeWriter w;
    w.u16(2).u16(5).u32(0);
    for (int e = 0; e < 2; ++e) {
        for (int i = 0; i < 5; ++i) w.u32(uint32_t(e * 100 + i));
        w.zeros(12);
    }
    std::vector<uint8_t> two = w.data();
    folder.put("two.bas", two);
    folder.put("none.bas", std::vector<uint8_t>(two.begin(), two.begin() + 8));
    folder.put("cut.bas", std::vector<uint8_t>(two.begin(), two.end() - 1));
    std::vector<uint8_t> marked = two;
    marked[4] = 0x57, marked[5] = 0x53, marked[6] = 0x43, marked[7] = 0x50;
    folder.put("marked.bas", marked);
    return 0;
}
