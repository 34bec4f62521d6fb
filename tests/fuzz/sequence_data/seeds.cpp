// Writes the seed corpus of the sequence harness: notes with lengths and in
// slots, loops, calls, children, register and port commands, interrupts,
// envelopes and texts, and data cut short.
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"
#include "tests/support/seq_builder.h"

namespace {
// Built from the range, not from a C string, so the zero bytes among the commands and operands
// stay in the seed.
std::string seqSeedText(const zbtest::SeqBuilder& s) { return std::string(s.data().begin(), s.data().end()); }
} // namespace

ZB_SEED_WRITER(sequence_data, int argc, char** argv) {
    zbtest::SeedFolder folder;
    // Leaves before the first put, so a folder that can't be opened gets no seeds.
    if (!folder.open(argc, argv)) return 2;

    zbtest::SeqBuilder notes;
    notes.loadReg(6, 0x00f3).tempo(150).timebase(96);
    notes.loopStart(3).note(60, 100, 80, 12).note(67, 90, 50, 6).loopEnd();
    notes.slotNote(72, 2, 100).wait(20).noteOff(2).u8(0x8a).u8(120);
    notes.param(0, 16000, 30).param(3, 0, 10).u8(0xe5).u8(40).wait(48).end();
    folder.put("notes.bms", seqSeedText(notes));

    zbtest::SeqBuilder tree;
    // Both results are kept as patch positions, because the track the children run is not placed
    // until later.
    const uint32_t child = tree.openChild(1, 0);
    const uint32_t other = tree.openChild(2, 1);
    tree.wait(100).u8(0xda).u8(1).wait(50).end();
    const uint32_t body = tree.here();
    tree.loadReg(6, 0x00f5).u8(0xd9).u8(5).bytes({0xdf, 0x03}).u24(0);
    // The u24(0) just written is a three-byte placeholder, so its start lies three bytes back;
    // anything appended before this line would shift the patch onto other bytes.
    const uint32_t handlerAt = tree.here() - 3;
    tree.loopStart(0).note(48, 127, 100, 8).loopEnd();
    const uint32_t handler = tree.here();
    tree.addReg(0, 1).u8(0xe3);
    // Both children are pointed at the same body. The patches must precede the put, which copies
    // the bytes as they stand.
    tree.patch_u24(child, body);
    tree.patch_u24(other, body);
    tree.patch_u24(handlerAt, handler);
    folder.put("children.bms", seqSeedText(tree));

    zbtest::SeqBuilder regs;
    regs.loadReg(4, 0).loadReg(5, 0x20).bytes({0xaa, 0x40, 0x01, 0x23, 0x04, 0x02});
    regs.bytes({0xa9, 0x94, 0x02, 0x07, 0xa9, 0x14, 0x02, 0xfd, 0xa2, 0x02, 0x10});
    regs.compareReg(2, 3);
    const uint32_t sub = regs.call(5);
    regs.bytes({0xb1, 0xcc, 0x40, 0x02, 0x03, 0xcb, 0x02, 0x05, 0xe4, 0x00, 0x00, 0x04});
    regs.u8(0xfb).text("%d %x\\%").u8(1).u8(2).wait(30).end();
    // The subroutine sits after the main track's end, so the call's target is known only here and
    // is patched in below.
    const uint32_t subAt = regs.here();
    regs.bytes({0xd8, 0x00, 0x05, 0x00, 0x05, 0x00, 0x10, 0x40, 0x00, 0x00, 0x20}).ret(0);
    regs.patch_u24(sub, subAt);
    folder.put("registers.bms", seqSeedText(regs));

    zbtest::SeqBuilder cut = notes;
    auto bytes = seqSeedText(cut);
    // The division rounds down: 41 bytes would leave 20.
    folder.put("cut.bms", bytes.substr(0, bytes.size() / 2));
    // The explicit length keeps the four zero bytes; without it the string would stop after the
    // first byte.
    folder.put("endless.bms", std::string("\xc8\x00\x00\x00\x00", 5));
    return 0;
}
