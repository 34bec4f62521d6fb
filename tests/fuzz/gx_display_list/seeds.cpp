// Writes the seed corpus of the display-list harness with the display-list
// writer: register loads of every kind, strips that join, indexed vertices
// from arrays inside the block, nested calls, and cut-off lists.
#include <vector>

#include "tests/support/display_list_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

namespace {

// The harness registers its block first: it gets the first side-table address.
constexpr uint32_t kBlock = 0x1E000000;

DisplayListWriter float_positions() {
    DisplayListWriter w;
    w.cp(0x50, 1u << 9).cp(0x60, 0).cp(0x70, 1u | 4u << 1);
    return w;
}

std::vector<uint8_t> cut(const DisplayListWriter& w, size_t drop) {
    std::vector<uint8_t> b = w.bytes();
    b.resize(b.size() > drop ? b.size() - drop : 0);
    return b;
}

} // namespace

ZB_SEED_WRITER(gx_display_list, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;

    DisplayListWriter regs;
    regs.bp(0x40, 0x17)
        .bp(0xFE, 0xFF)
        .bp(0x41, 0x0801)
        .bp(0xC1, 0x3F0000)
        .bp(0xE0, 0x100)
        .bp(0xE1, 0x800000)
        .bp(0x00, 0x4C10)
        .bp(0xF3, 0x3F0080);
    regs.xfFloats(0x000, {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3}).xfFloats(0x400, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    regs.xf(0x1018, {0x41, 0}).xf(0x1040, {0x100}).xf(0x100A, {0xFF00FF00});
    regs.xf(0x600, std::vector<uint32_t>(16, 0x3F800000));
    folder.put("registers.bin", regs.bytes());

    DisplayListWriter strips = float_positions();
    for (int s = 0; s < 2; ++s) {
        strips.primitive(0x98, 0, 4);
        for (int i = 0; i < 4; ++i) strips.xyz(float(i), float(s), 0);
    }
    folder.put("joined-strips.bin", strips.bytes());
    folder.put("cut-strip.bin", cut(strips, 5));

    // Indexed 16-bit positions from an array at the start of the block.
    DisplayListWriter indexed;
    indexed.cp(0x50, 3u << 9 | 2u << 13)
        .cp(0x70, 1u | 3u << 1 | 1u << 14)
        .cp(0xA0, kBlock)
        .cp(0xB0, 6)
        .cp(0xA2, kBlock + 4)
        .cp(0xB2, 4);
    indexed.primitive(0x90, 0, 3).index16(0).u8(1).index16(2).u8(0).index16(700).u8(3);
    folder.put("indexed.bin", indexed.bytes());

    DisplayListWriter nested;
    nested.call(kBlock, 64).bp(0x42, 1).call(kBlock + 9, 0xFFFFFFF0).u8(0x70);
    folder.put("nested.bin", nested.bytes());

    DisplayListWriter textures = float_positions();
    textures.bp(0x64, kBlock >> 5)
        .bp(0x65, 0x400)
        .bp(0x80, 0x35)
        .bp(0x88, 0x903007)
        .bp(0x94, kBlock >> 5)
        .bp(0x98, 0)
        .primitive(0xB8, 0, 1)
        .xyz(0, 0, 0);
    folder.put("texture.bin", textures.bytes());

    DisplayListWriter matrices;
    matrices.cp(0xAC, kBlock).cp(0xBC, 48).xfIndexed(0x20, 0, 12, 0).xfIndexed(0x38, 0x40, 16, 0x600);
    matrices.cp(0x50, 1u | 1u << 9).primitive(0x80, 0, 4).u8(64).xyz(0, 0, 0).u8(3).xyz(1, 0, 0).u8(0);
    folder.put("matrices.bin", matrices.bytes());
    return 0;
}
