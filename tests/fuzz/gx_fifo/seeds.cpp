// Writes the seed corpus of the FIFO harness: register loads split across the
// halves, an XF load too long to hold, stray bytes, and raw vertices (inline
// short positions with colours, and indexed positions from the block).
#include <vector>

#include "tests/support/display_list_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

namespace {

constexpr uint32_t kBlock = 0x1E000000;

// control, count, then both halves of the stream.
std::vector<uint8_t> seed(uint8_t control, uint8_t count, const DisplayListWriter& before,
                          const DisplayListWriter& after) {
    std::vector<uint8_t> s = {control, count};
    const auto& a = before.bytes();
    const auto& b = after.bytes();
    // The harness splits at the middle: pad the shorter half with no-ops.
    const size_t half = a.size() > b.size() ? a.size() : b.size();
    s.insert(s.end(), a.begin(), a.end());
    s.insert(s.end(), half - a.size(), 0x00);
    s.insert(s.end(), b.begin(), b.end());
    s.insert(s.end(), half - b.size(), 0x00);
    return s;
}

} // namespace

ZB_SEED_WRITER(gx_fifo, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;

    DisplayListWriter regs, more;
    regs.bp(0x58, 0x0F).u8(0x48).xf(0x1018, {0xC0, 0x1E}).cp(0x30, 3);
    more.u8(0x00).bp(0xFE, 0xFF).bp(0x41, 0x0801).call(kBlock, 0x1000);
    folder.put("registers.bin", seed(0, 0, regs, more));

    DisplayListWriter longxf, rest;
    longxf.xf(0x000, std::vector<uint32_t>(20, 0x61420000));
    folder.put("long-xf.bin", seed(0, 0, longxf, rest));

    // Inline s16 positions (XYZ) and RGB565 colours, four quad vertices.
    DisplayListWriter desc, verts;
    desc.cp(0x50, 1u << 9 | 1u << 13).cp(0x70, 1u | 3u << 1 | 1u << 13);
    for (int i = 0; i < 4; ++i)
        verts.host<int16_t>(int16_t(i)).host<int16_t>(1).host<int16_t>(0).host<uint16_t>(0xF800);
    folder.put("raw-quad.bin", seed(0x80, 4, desc, verts));

    // Indexed 16-bit positions from the block, with a matrix index each.
    DisplayListWriter idesc, iverts;
    idesc.cp(0x50, 1u | 3u << 9).cp(0x70, 1u | 3u << 1).cp(0xA0, kBlock).cp(0xB0, 6);
    iverts.u8(0).index16(1).u8(64).index16(2).u8(3).index16(900);
    folder.put("raw-indexed.bin", seed(0x90, 3, idesc, iverts));
    return 0;
}
