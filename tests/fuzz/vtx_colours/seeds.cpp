// Writes the seed corpus of the vertex-colour walk's harness into the folder
// given as the only argument (layout in fuzz.cpp): strips and fans of 16-bit
// indices, an 8-bit shape, a list cut inside a strip, a count past the end,
// an unknown command and an index past the positions.
#include <cstdint>
#include <vector>

#include "tests/support/seed_folder.h"
#include "tests/support/vtx_colour_model.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

namespace {

std::vector<uint8_t> seed(uint8_t positions, uint8_t colours, bool eightBit, const std::vector<uint8_t>& a,
                          const std::vector<uint8_t>& b) {
    const uint8_t type = eightBit ? 2 : 3;
    std::vector<uint8_t> out{uint8_t(positions - 1), colours, 2, uint8_t(a.size()), 9, type, 11, type};
    out.insert(out.end(), a.begin(), a.end());
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

} // namespace

ZB_SEED_WRITER(vtx_colours, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const auto strip = vtxColourList({false, {{0x98, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}}}, {0}});
    const auto fan = vtxColourList({false, {{0xA0, {{4, 4}, {0, 1}, {5, 5}}}}, {}});
    folder.put("strip_fan.bin", seed(8, 8, false, strip, fan));
    folder.put("eight_bit.bin", seed(8, 8, true, vtxColourList({true, {{0x98, {{0, 0}, {1, 1}, {2, 2}}}}, {}}), {}));
    folder.put("cut.bin", seed(8, 8, false, std::vector<uint8_t>(strip.begin(), strip.begin() + 9), {}));
    folder.put("count_past_end.bin", seed(8, 8, false, {0x98, 0x40, 0x00, 0x00, 0x01}, {}));
    folder.put("unknown_command.bin",
               seed(8, 8, false, vtxColourList({false, {{0x90, {{0, 0}, {1, 1}, {2, 2}}}}, {}}), {}));
    folder.put("index_past.bin", seed(3, 8, false, vtxColourList({false, {{0x98, {{0, 0}, {9, 1}, {2, 2}}}}, {}}), {}));
    return 0;
}
