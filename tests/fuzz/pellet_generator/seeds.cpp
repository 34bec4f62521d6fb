// Writes the seed corpus of the pellet generator-entry harness: each kind's
// entry in binary and text form, a cut one, a number of a value that is not
// one, and indices past the lists.
#include <string>
#include <vector>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

namespace {

// The selector byte, then the entry: bit 7 text form, the rest the kind
// (0 number, 1 treasure, 2 equipment).
std::vector<uint8_t> entry(uint8_t selector, std::initializer_list<uint8_t> bytes) {
    std::vector<uint8_t> out{selector};
    out.insert(out.end(), bytes);
    return out;
}

std::vector<uint8_t> text(uint8_t selector, const std::string& body) {
    std::vector<uint8_t> out{uint8_t(selector | 0x80)};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

} // namespace

ZB_SEED_WRITER(pellet_generator, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    folder.put("number_binary.bin", entry(0, {2, 10}));
    folder.put("number_text.bin", text(0, "1 20\r\n"));
    folder.put("number_seven.bin", entry(0, {0, 7}));
    folder.put("number_purple.bin", entry(0, {3, 5}));
    folder.put("number_cut.bin", entry(0, {1}));
    folder.put("treasure_binary.bin", entry(1, {0, 1}));
    folder.put("treasure_past_list.bin", entry(1, {0, 9}));
    folder.put("treasure_text.bin", text(1, "1 # code\r\n"));
    folder.put("item_high.bin", entry(2, {0xFF, 0xFF}));
    return 0;
}
