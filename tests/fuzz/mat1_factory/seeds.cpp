// Writes the seed corpus of the material factory harness (a flags byte, then
// a MAT1 block): materials with every table, with indirect data, without
// tables, and damaged copies (cut short, a table offset past the block, a
// material count past the index table).
#include <vector>

#include "tests/support/scrn_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

namespace {

// Builds the undamaged block that the full, cut, far-offset and many seeds start from. Index
// fields set to 0 pick the first entry of the matching table filled further down, so a new index
// here needs an entry there.
std::vector<uint8_t> every_table() {
    Mat1Record r;
    r.u8(mat1::kCullIndex, 0).u8(mat1::kChannelCountIndex, 0).u8(mat1::kTexGenCountIndex, 0);
    r.u8(mat1::kTevStageCountIndex, 0).u8(mat1::kDitherIndex, 0);
    r.u16(mat1::kMatColor, 0).u16(mat1::kChannelControl, 0).u16(mat1::kTexGen, 0).u16(mat1::kTexMatrix, 0);
    // Two texture slots are used: slot 0 takes entry 0 and slot 1 entry 1 of the texture numbers
    // {0, 1}, both within the harness's two-name table.
    r.u16(mat1::kTexture, 0).u16(mat1::kTexture, 1, 1).u16(mat1::kFont, 0).u16(mat1::kKonstColor, 0);
    r.u16(mat1::kTevOrder, 0).u16(mat1::kTevColor, 0).u16(mat1::kTevStage, 0).u16(mat1::kSwapMode, 0);
    r.u16(mat1::kSwapTable, 0).u16(mat1::kAlphaCompare, 0).u16(mat1::kBlend, 0);
    Mat1Writer m;
    // The second record keeps its defaults, so one block holds both a fully indexed material and
    // one that sets no index here.
    m.records = {r, Mat1Record{}};
    m.names = {"a", "b"};
    Mat1Indirect ind;
    ind.stages = 3;
    m.indirect = {ind, ind};
    m.u32s(mat1::CullModes, {2}).bytes(mat1::MatColors, {1, 2, 3, 4}).bytes(mat1::ChannelCounts, {1});
    m.bytes(mat1::ChannelControls, {0, 1, 0, 0}).bytes(mat1::TexGenCounts, {1}).bytes(mat1::TexGens, {1, 4, 30, 0});
    m.texMatrix(1, 1, {0.5f, 0.5f, 0, 1, 1, 45, 0, 0}).u16s(mat1::TexNumbers, {0, 1}).u16s(mat1::FontNumbers, {1});
    m.bytes(mat1::TevOrders, {0, 0, 4, 0}).u16s(mat1::TevColors, {1, 2, 3, 4}).bytes(mat1::KonstColors, {5, 6, 7, 8});
    m.bytes(mat1::TevStageCounts, {2}).tevStage({15, 8, 10, 15, 9, 0, 2, 1, 0, 7, 4, 5, 7, 0, 0, 0, 1, 0});
    m.bytes(mat1::SwapModes, {1, 2, 0, 0}).bytes(mat1::SwapTables, {0, 1, 2, 3});
    m.bytes(mat1::AlphaCompares, {7, 0, 0, 7, 0, 0, 0, 0}).bytes(mat1::Blends, {1, 4, 5, 5}).bytes(mat1::Dithers, {1});
    return m.build();
}

// The byte is an index that the harness takes modulo 8 into its flag list, not the flags
// themselves: 4 selects 0x1100000. Taking the block by value leaves the caller's copy unshifted.
std::vector<uint8_t> with_flags(uint8_t flags, std::vector<uint8_t> bytes) {
    bytes.insert(bytes.begin(), flags);
    return bytes;
}

} // namespace

ZB_SEED_WRITER(mat1_factory, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const std::vector<uint8_t> full = every_table();
    folder.put("full-0.bin", with_flags(0, full));
    folder.put("full-4.bin", with_flags(4, full));
    Mat1Writer empty;
    // Claims three materials without giving any records or an index table.
    empty.count = 3;
    empty.noIndices = true;
    folder.put("no-tables.bin", with_flags(2, empty.build()));
    std::vector<uint8_t> cut = full;
    cut.resize(cut.size() / 2);
    folder.put("cut.bin", with_flags(1, cut));
    std::vector<uint8_t> far = full;
    // Offsets here count from the block's start, since the selector byte is only prepended
    // afterwards. The table offsets begin at byte 12, four bytes each.
    far[12 + 4 * mat1::TevStages] = 0x40;
    folder.put("far-offset.bin", with_flags(3, far));
    std::vector<uint8_t> many = full;
    // Raises the material count far above the two records present; the harness stops at index 64.
    many[8] = 0x10;
    folder.put("many.bin", with_flags(5, many));
    return 0;
}
