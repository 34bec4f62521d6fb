// The MAT1 material factory: block kinds from stage and texture counts, the
// "none" values of every kind of index, stage and swap packing, indirect
// records by material index, texture slots resolved from the screen's
// texture table, and damaged blocks (short header, offsets past the block,
// an index table that does not fit, counts past the blocks' capacities).
#include <cstdlib>
#include <cstring>
#include <vector>

#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DMaterialFactory.h"
#include "QSystem/Q2D/Q2DScreen.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "tests/src/QSystem/Q2D/q2d_test.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/fakes/include/QSystem/Q2D/hooks/watch.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/scrn_writer.h"
#include "tests/support/timg_writer.h"

using namespace q2dtest;
using zbtest::Mat1Record;
using zbtest::Mat1Writer;
namespace mat1 = zbtest::mat1;

namespace {

// These tests write a MAT1 block with Mat1Writer, run it through Q2DConvertMat1 and
// Q2DMaterialFactory, and read the result back from the getters of the material's blocks. A record
// mostly holds indices into the tables beside it, so a test sets both an index in Mat1Record and
// the entry it points at, and an index left unset means "none". The conversion must come before
// the factory, which works on the converted bytes. The texture test instead loads a whole layout
// through Q2DScreen, because slots are resolved from the screen's table.
class Q2DMaterialFactoryTest : public Q2DTest {};

// A block converted as the screen converts it, and materials made from it.
struct Built {
    std::vector<uint8_t> block;
    std::vector<std::unique_ptr<Q2DMaterial>> materials;
    Q2DMaterial& operator[](size_t i) { return *materials[i]; }
};
// Runs the full path for as many materials as the factory reports. The factory is local and gone
// when this returns, while the block travels with the materials in Built; moving a vector keeps
// its buffer, so the block's address does not change. With textures left null, slots keep their
// numbers but get no image.
Built build(const Mat1Writer& w, uint32_t flags = 0, const Q2DResourceTable* textures = nullptr) {
    Built b{w.build(), {}};
    Q2DConvertMat1(b.block.data(), uint32_t(b.block.size()));
    Q2DMaterialFactory f(b.block.data(), uint32_t(b.block.size()));
    for (uint16_t i = 0; i < f.getMaterialCount(); i++) {
        // Materials are held by pointer, so growth of the vector does not move one that create has
        // already filled.
        b.materials.push_back(std::make_unique<Q2DMaterial>());
        f.create(b.materials.back().get(), i, flags, textures, nullptr, nullptr);
    }
    return b;
}

// Callers add the tables that the record's indices refer to after this returns. A table left out
// makes an index into it count as none.
Mat1Writer oneRecord(const Mat1Record& r) {
    Mat1Writer w;
    w.records = {r};
    return w;
}

// ---- block kinds ----

TEST_F(Q2DMaterialFactoryTest, TheBlockKindFollowsStagesTexturesAndFlags) {
    // The kind is the smallest block that holds the largest of three numbers: the stage count, the
    // texture count and the stages asked for in the flags from bit 16 up. One stage with two
    // textures gives TVB2, and two stages with 0x40000 (4 << 16) give TVB4. 0x1F0000 asks for 31
    // and still ends at the largest kind, TV16.
    struct Case {
        uint8_t stages;
        int textures;
        uint32_t flags;
        uint32_t kind;
    } cases[] = {
        {1, 0, 0, Q2DTevBlock::kTypeTVB1},        {3, 2, 0, Q2DTevBlock::kTypeTVB4},
        {1, 2, 0, Q2DTevBlock::kTypeTVB2},        {6, 0, 0, Q2DTevBlock::kTypeTVB8},
        {1, 0, 0x100000, Q2DTevBlock::kTypeTV16}, {2, 0, 0x40000, Q2DTevBlock::kTypeTVB4},
        {1, 0, 0x1F0000, Q2DTevBlock::kTypeTV16},
    };
    for (const Case& c : cases) {
        Mat1Record r;
        // The record stores index 0; the count itself is entry 0 of TevStageCounts, set below for
        // the case.
        r.u8(mat1::kTevStageCountIndex, 0);
        for (int k = 0; k < c.textures; k++) r.u16(mat1::kTexture, uint16_t(k), size_t(k));
        Mat1Writer w = oneRecord(r);
        // TexNumbers needs an entry for both texture indices in use, since an index past its table
        // would read as none and the slot would not count.
        w.bytes(mat1::TevStageCounts, {c.stages}).u16s(mat1::TexNumbers, {0, 1});
        Built b = build(w, c.flags);
        EXPECT_EQ(b[0].getTevBlock()->getType(), c.kind) << int(c.stages) << " " << c.textures << " " << c.flags;
    }
}

// 0x1100000 joins two requests: 0x100000 asks for 16 stages and 0x1000000 for full indirect data.
// The last case sends the second without the first and must get the plain indirect block.
TEST_F(Q2DMaterialFactoryTest, FlagsAskingForStagesMakeThePermanentBlocksAndFullIndirect) {
    Built plain = build(oneRecord(Mat1Record{}), 0);
    EXPECT_EQ(plain[0].getIndBlock()->getType(), Q2DIndBlock::kTypeIBLN);
    Built full = build(oneRecord(Mat1Record{}), 0x1100000);
    EXPECT_EQ(full[0].getTevBlock()->getType(), Q2DTevBlock::kTypeTV16);
    EXPECT_EQ(full[0].getIndBlock()->getType(), Q2DIndBlock::kTypeIBLF);
    Built noStages = build(oneRecord(Mat1Record{}), 0x1000000);
    EXPECT_EQ(noStages[0].getIndBlock()->getType(), Q2DIndBlock::kTypeIBLN) << "full only for a permanent material";
}

// ---- "none" values ----

TEST_F(Q2DMaterialFactoryTest, EveryNoneIndexTakesItsFixedValue) {
    // The record sets nothing. The flags ask for four stages so that the order of stage 3, read
    // below, lies within the block.
    Built b = build(oneRecord(Mat1Record{}), 0x40000);
    Q2DMaterial& m = b[0];
    EXPECT_EQ(m.getColorBlock()->getCullMode(), 0xFF);
    EXPECT_EQ(m.getColorBlock()->getChannelCount(), 0);
    EXPECT_EQ(m.getColorBlock()->getMatColor(0)->r, 255);
    EXPECT_EQ(m.getColorBlock()->getChannelControl(2), 3);
    EXPECT_EQ(m.getTexGenBlock()->getTexGenNum(), 0u);
    EXPECT_EQ(m.getTexGenBlock()->getTexCoord(7)->mtx, 60);
    EXPECT_EQ(m.getTexGenBlock()->getTexMtxObj(0), nullptr);
    Q2DTevBlock* tev = m.getTevBlock();
    EXPECT_EQ(tev->getTexNumber(0), 0xFFFF);
    EXPECT_EQ(tev->getFontNumber(), 0xFFFF);
    EXPECT_EQ(tev->getTevOrder(3)->texMap, 0xFF);
    const Q2DTevColor* c = tev->getTevColor(1);
    EXPECT_EQ(c->r, 0) << "a TEV colour of none is (0, 0, 0, 0), not the block's white";
    EXPECT_EQ(c->a, 0);
    EXPECT_EQ(tev->getTevKonstColor(2)->g, 255);
    // 0x1B is the selection 0, 1, 2, 3 packed two bits each from the top: 0 * 64 + 1 * 16 + 2 * 4
    // + 3 = 27, which leaves the channels in their order.
    EXPECT_EQ(*tev->getTevSwapTable(3), 0x1B);
    // In the packing used for a real entry, first comparison * 32 + operation * 8 + second
    // comparison, 0xE7 is 7 * 32 + 0 * 8 + 7.
    EXPECT_EQ(m.getPEBlock()->getAlphaComp(), 0xE7);
    EXPECT_EQ(m.getPEBlock()->getBlend()[3], 5);
    EXPECT_EQ(m.getPEBlock()->getDither(), 0);
    EXPECT_EQ(m.getIndex(), 0);
}

// Each table entry differs from the none value of its field, so a field that missed its block
// would show.
TEST_F(Q2DMaterialFactoryTest, RecordFieldsReachTheirBlocks) {
    Mat1Record r;
    // The flag and the vertex alpha are stored in the record as values, while the cull mode is an
    // index: 1 picks the second entry of {0, 2}, giving mode 2.
    r.u8(mat1::kFlag, 4).u8(mat1::kCullIndex, 1).u8(mat1::kChannelCountIndex, 0).u8(mat1::kVertexAlpha, 1);
    // A third argument is the slot within a field that repeats, so this puts channel control entry
    // 0 into slot 1, and the next line puts colour entry 0 into slot 2.
    r.u16(mat1::kMatColor, 0).u16(mat1::kChannelControl, 0, 1).u16(mat1::kTexGen, 0).u16(mat1::kTexMatrix, 0);
    r.u16(mat1::kTevColor, 0, 2).u16(mat1::kKonstColor, 0).u16(mat1::kSwapTable, 0, 1);
    r.u16(mat1::kAlphaCompare, 0).u16(mat1::kBlend, 0).u8(mat1::kDitherIndex, 0);
    Mat1Writer w = oneRecord(r);
    w.u32s(mat1::CullModes, {0, 2}).bytes(mat1::MatColors, {10, 20, 30, 40}).bytes(mat1::ChannelCounts, {1});
    w.bytes(mat1::ChannelControls, {0, 1, 0, 0}).bytes(mat1::TexGens, {0, 1, 30, 0});
    w.texMatrix(1, 0, {0.5f, 0.5f, 0, 2, 2, 90, 0.25f, 0});
    // TEV colours are signed 16-bit values: -5 must come back negative and 0x3FF must not be cut
    // to a byte. Konst colours are plain bytes.
    w.u16s(mat1::TevColors, {uint16_t(-5), 6, 7, 0x3FF}).bytes(mat1::KonstColors, {1, 2, 3, 4});
    // An alpha compare entry is first comparison, first reference, operation, second comparison,
    // second reference. The references 9 and 77 are kept apart from the packed comparisons, which
    // come to 4 * 32 + 1 * 8 + 2 = 138.
    w.bytes(mat1::SwapTables, {3, 2, 1, 0}).bytes(mat1::AlphaCompares, {4, 9, 1, 2, 77, 0, 0, 0});
    w.bytes(mat1::Blends, {2, 1, 0, 3}).bytes(mat1::Dithers, {1});
    Built b = build(w, 0x40000);
    Q2DMaterial& m = b[0];
    EXPECT_EQ(m.getFlag(), 4u);
    EXPECT_EQ(m.getVertexAlpha(), 1);
    EXPECT_EQ(m.getColorBlock()->getCullMode(), 2);
    EXPECT_EQ(m.getColorBlock()->getMatColor(0)->b, 30);
    EXPECT_EQ(m.getColorBlock()->getChannelCount(), 1);
    EXPECT_EQ(m.getColorBlock()->getChannelControl(1), 1);
    EXPECT_EQ(m.getTexGenBlock()->getTexCoord(0)->mtx, 30);
    Q2DTexMtxInfo info;
    m.getTexGenBlock()->getTexMtx(0, info);
    EXPECT_EQ(info.rotation, 90.0f);
    EXPECT_EQ(info.translation[0], 0.25f);
    EXPECT_EQ(m.getTevBlock()->getTevColor(2)->r, -5);
    EXPECT_EQ(m.getTevBlock()->getTevColor(2)->a, 0x3FF);
    EXPECT_EQ(m.getTevBlock()->getTevKonstColor(0)->a, 4);
    EXPECT_EQ(*m.getTevBlock()->getTevSwapTable(1), 3 * 64 + 2 * 16 + 1 * 4 + 0);
    EXPECT_EQ(m.getPEBlock()->getAlphaComp(), 4 * 32 + 1 * 8 + 2);
    EXPECT_EQ(m.getPEBlock()->getRef0(), 9);
    EXPECT_EQ(m.getPEBlock()->getRef1(), 77);
    EXPECT_EQ(m.getPEBlock()->getBlend()[0], 2);
    EXPECT_EQ(m.getPEBlock()->getDither(), 1);
}

// ---- stages ----

TEST_F(Q2DMaterialFactoryTest, StagesPackTheirInputsAndOperations) {
    Mat1Record r;
    // Stage 0 uses entry 0 and stage 1 entry 1. The order is set for stage 0 alone and the swap
    // mode for stage 1 alone, so the other stage of each pair shows the none value.
    r.u8(mat1::kTevStageCountIndex, 0).u16(mat1::kTevStage, 0).u16(mat1::kTevStage, 1, 1);
    r.u16(mat1::kTevOrder, 0).u16(mat1::kSwapMode, 0, 1);
    Mat1Writer w = oneRecord(r);
    w.bytes(mat1::TevStageCounts, {2}).bytes(mat1::TevOrders, {1, 2, 4, 0}).bytes(mat1::SwapModes, {2, 3, 0, 0});
    // colour a b c d, op, bias, scale, clamp, out; alpha the same.
    w.tevStage({1, 2, 3, 4, 0, 1, 2, 1, 3, /**/ 1, 2, 3, 4, 1, 0, 1, 0, 2});
    w.tevStage({15, 8, 10, 15, 9, 0, 2, 1, 1, /**/ 7, 6, 5, 4, 14, 2, 3, 1, 0});
    Built b = build(w, 0);
    Q2DTevBlock* tev = b[0].getTevBlock();
    EXPECT_EQ(tev->getTevStageCount(), 2);
    const Q2DTevStage* s0 = tev->getTevStage(0);
    // Output 3, scale 2, clamp 1, operation 0 and bias 1 pack to 192 + 32 + 8 + 0 + 1 = 233.
    EXPECT_EQ(s0->bytes[1], 3 * 64 + 2 * 16 + 1 * 8 + 0 * 4 + 1);
    // Colour inputs take four bits each, a and b in one byte and c and d in the next.
    EXPECT_EQ(s0->bytes[2], 0x12);
    EXPECT_EQ(s0->bytes[3], 0x34);
    EXPECT_EQ(s0->bytes[5], 2 * 64 + 1 * 16 + 0 * 8 + 1 * 4 + 0);
    // Alpha inputs take three bits each, so c straddles two bytes: for c = 3 the upper bits (3 / 2
    // = 1) end this byte and the low bit opens the next. The low four bits of byte 7 are 0 here
    // because stage 0 has no swap mode.
    EXPECT_EQ(s0->bytes[6], 1 * 32 + 2 * 4 + 3 / 2);
    EXPECT_EQ(s0->bytes[7], (3 & 1) * 128 + 4 * 16);
    // A comparison drops bias and scale: output, (op / 2) & 3, clamp, op & 1, 3.
    const Q2DTevStage* s1 = tev->getTevStage(1);
    // Operation 9 gives (9 / 2) & 3 = 0 and 9 & 1 = 1, so the byte is 64 + 0 + 8 + 4 + 3 = 79. The
    // entry's scale of 2 leaves no trace.
    EXPECT_EQ(s1->bytes[1], 1 * 64 + 0 * 16 + 1 * 8 + 1 * 4 + 3);
    // Operation 14 gives (14 / 2) & 3 = 3 and 14 & 1 = 0, so the byte is 0 + 48 + 8 + 0 + 3 = 59,
    // without the entry's bias 2 and scale 3.
    EXPECT_EQ(s1->bytes[5], 0 * 64 + 3 * 16 + 1 * 8 + 0 * 4 + 3);
    EXPECT_EQ(s1->texSwap(), 3u);
    EXPECT_EQ(s1->rasSwap(), 2u);
    EXPECT_EQ(tev->getTevOrder(0)->channel, 4);
    EXPECT_EQ(tev->getTevOrder(1)->texCoord, 0xFF);
}

// With no stage count in the record, the texture count stands in for it, and no textures still
// give one stage. The count must not exceed the block's capacity, or a loop over the stages would
// run past its arrays.
TEST_F(Q2DMaterialFactoryTest, AStageCountOfNoneStaysWithinOneAndTheBlocksCapacity) {
    struct Case {
        int textures;
        uint8_t count;
    } cases[] = {{0, 1}, {2, 2}, {3, 3}};
    for (const Case& c : cases) {
        Mat1Record r;
        // All slots share entry 0 of TexNumbers; repeated numbers still count as separate
        // textures.
        for (int k = 0; k < c.textures; k++) r.u16(mat1::kTexture, 0, size_t(k));
        Mat1Writer w = oneRecord(r);
        w.u16s(mat1::TexNumbers, {0});
        Built b = build(w, 0);
        const Q2DTevBlock* tev = b[0].getTevBlock();
        EXPECT_EQ(tev->getTevStageCount(), c.count) << c.textures;
        EXPECT_LE(tev->getTevStageCount(), tev->getMaxStageCount());
    }
}

// ---- indirect ----

TEST_F(Q2DMaterialFactoryTest, IndirectRecordsGoByMaterialIndexAndSetTheirStages) {
    Mat1Writer w;
    w.records = {Mat1Record{}};
    // Both materials point at record 0, so a lookup of indirect data by record instead of by
    // material index would give them the same result.
    w.indices = {0, 0};
    w.count = 2;
    w.names = {"a", "b"};
    zbtest::Mat1Indirect none, four;
    none.present = 0;
    four.stages = 4;
    // The six numbers fill two rows of three, so mtx[1][2] is the last one, 6.
    four.matrices[2] = {1, 2, 3, 4, 5, 6};
    four.exponents[2] = -2;
    four.orders[3] = {5, 6};
    four.scales[3] = {2, 3};
    // The values are not packed in the order listed: the fourth (4) goes to bit 16, above the
    // fifth (5) at bit 8 and the sixth (6) at bit 11.
    four.settings[1] = {1, 2, 3, 4, 5, 6, 1, 0, 1};
    w.indirect = {none, four};
    // 0x1100000 is needed for the full indirect block; the matrices, orders and scales are read
    // back from it below.
    Built b = build(w, 0x1100000);
    Q2DIndBlock* i0 = b[0].getIndBlock();
    Q2DIndBlock* i1 = b[1].getIndBlock();
    EXPECT_EQ(i0->getIndStageCount(), 0) << "material 0 has no indirect data, though both use record 0";
    EXPECT_EQ(i1->getIndStageCount(), 4);
    EXPECT_EQ(i1->getIndTexMatrix(2)->mtx[1][2], 6.0f);
    EXPECT_EQ(i1->getIndTexMatrix(2)->scaleExp, -2);
    EXPECT_EQ(i1->getIndTexOrder(3)->texMap, 6);
    EXPECT_EQ(i1->getIndTexCoordScale(3)->scaleT, 3);
    EXPECT_EQ(b[1].getTevBlock()->getIndTevStage(1)->word,
              1u + 2 * 4 + 3 * 16 + 5 * 256 + 6 * 2048 + 4 * 65536 + (1u << 20) + (1u << 22));
    EXPECT_EQ(b[0].getTevBlock()->getIndTevStage(1)->word, 0u);
}

// The count of 9 comes straight from the file, while the indirect records are built for four
// stages, so it must be cut before it is used as a loop bound.
TEST_F(Q2DMaterialFactoryTest, IndirectStageCountsPastFourAreClamped) {
    Mat1Writer w = oneRecord(Mat1Record{});
    w.names = {"a"};
    zbtest::Mat1Indirect many;
    many.stages = 9;
    w.indirect = {many};
    Built b = build(w, 0x1100000);
    EXPECT_EQ(b[0].getIndBlock()->getIndStageCount(), 4);
}

TEST_F(Q2DMaterialFactoryTest, AnIndirectTableRightAfterTheNameTablesHeadIsAbsent) {
    Mat1Writer w = oneRecord(Mat1Record{});
    w.names = {"a"};
    zbtest::Mat1Indirect four;
    four.stages = 2;
    w.indirect = {four};
    std::vector<uint8_t> probe = w.build();
    // The first build exists to learn where the writer puts the name table. Its offset is the
    // big-endian word at byte 20, and the bytes are read before any conversion.
    const uint32_t names = uint32_t(probe[20]) << 24 | uint32_t(probe[21]) << 16 | uint32_t(probe[22]) << 8 | probe[23];
    // The indirect data with its two stages is still in the block, but its offset now points four
    // bytes into the name table, which has to be taken as no indirect table.
    w.offsets = {{mat1::Indirect, names + 4}};
    Built b = build(w, 0x1100000);
    EXPECT_EQ(b[0].getIndBlock()->getIndStageCount(), 0);
}

// ---- damaged blocks ----

TEST_F(Q2DMaterialFactoryTest, DamagedTablesAreAbsentAndReadNothingOutsideTheBlock) {
    Mat1Record r;
    // Colour index 3 has no table in the cases below, and at the end of the test it has one that
    // is too short. Both must give 0.
    r.u8(mat1::kCullIndex, 0).u16(mat1::kTevColor, 3);
    struct Case {
        const char* what;
        std::vector<std::pair<int, uint32_t>> offsets;
        uint16_t count;
    } cases[] = {
        {"cull table past the block", {{mat1::CullModes, 0x7FFFFFF0}}, 0},
        {"record table at the block size", {{mat1::Records, 0xFFFFFFFF}}, 0},
        {"index table too long for the block", {}, 5000},
    };
    for (const Case& c : cases) {
        Mat1Writer w = oneRecord(r);
        w.u32s(mat1::CullModes, {2});
        w.offsets = c.offsets;
        // The vector holds exactly the block, so in a sanitizer build a read outside it is
        // reported. The count is patched into bytes 8 and 9 afterwards, high byte first: 5000 is
        // 0x13, 0x88.
        std::vector<uint8_t> block = w.build();
        // A material count whose index entries run past the block.
        if (c.count) block[8] = uint8_t(c.count >> 8), block[9] = uint8_t(c.count);
        // The conversion meets the damaged offsets and counts first, so it needs the same bounds
        // as the factory.
        Q2DConvertMat1(block.data(), uint32_t(block.size()));
        Q2DMaterialFactory f(block.data(), uint32_t(block.size()));
        Q2DMaterial m;
        // Even without a usable record, create must leave the material with colour and TEV blocks,
        // since the checks below go straight through them.
        f.create(&m, 0, 0, nullptr, nullptr, nullptr);
        // The cull table holds 2, so a 2 here would mean that a damaged table had been followed.
        EXPECT_EQ(m.getColorBlock()->getCullMode(), 0xFF) << c.what;
        EXPECT_EQ(m.getTevBlock()->getTevColor(0)->r, 0) << c.what;
    }
    // An index past its table's end takes the none value.
    Mat1Writer w = oneRecord(r);
    // Four 16-bit values make one colour, so index 3 lies past the end of the table.
    w.u16s(mat1::TevColors, {1, 2, 3, 4});
    Built b = build(w, 0);
    EXPECT_EQ(b[0].getTevBlock()->getTevColor(0)->r, 0);
}

TEST_F(Q2DMaterialFactoryTest, AHeaderOnlyBlockMakesNoMaterials) {
    // The size field says 12 and the count says 9, but the block ends before the table offsets.
    const uint8_t block[12] = {'M', 'A', 'T', '1', 0, 0, 0, 12, 0, 9, 0, 0};
    std::vector<uint8_t> b(block, block + 12);
    Q2DConvertMat1(b.data(), 12);
    // A byte swap of the size on a little-endian host would move the 12 from byte 7 to byte 4.
    EXPECT_EQ(b[7], 12) << "left as read";
    Q2DMaterialFactory f(b.data(), 12);
    EXPECT_EQ(f.getMaterialCount(), 0);
    EXPECT_EQ(f.record(0), nullptr);
}

// ---- textures ----

TEST_F(Q2DMaterialFactoryTest, TextureSlotsTakeTheImagesTheirNumbersName) {
    zbtest::TimgFields tf;
    tf.width = 8, tf.height = 8;
    const std::vector<uint8_t> image = zbtest::write_timg(tf, std::vector<uint8_t>(8 * 8 * 4, 0x40), {});
    zbtest::RarcWriter arcw("arc");
    arcw.root().dir("timg", "TIMG").file("a_btn.bti", image).file("b.bti", image).file("c.bti", image);
    const std::vector<uint8_t> archive = arcw.build();
    // Material 0: textures (A, none, B) with one stage; material 1: a missing
    // first image, then C.
    Mat1Record r0, r1;
    // The value comes before the slot: entry 0 goes to slot 0 and entry 1 to slot 2, leaving slot
    // 1 as none.
    r0.u8(mat1::kTevStageCountIndex, 0).u16(mat1::kTexture, 0, 0).u16(mat1::kTexture, 1, 2);
    r1.u16(mat1::kTexture, 2, 0).u16(mat1::kTexture, 3, 1);
    Mat1Writer w;
    w.records = {r0, r1};
    // TexNumbers maps each index to itself, so the numbers checked below are positions in the TEX1
    // list: 0 a_btn, 1 b, 2 gone, 3 c.
    w.bytes(mat1::TevStageCounts, {1}).u16s(mat1::TexNumbers, {0, 1, 2, 3});
    zbtest::ScrnWriter layout;
    layout.inf1(640, 480, {0, 0, 0, 0});
    // gone.bti is listed here but not put in the archive, which makes the missing image of
    // material 1.
    layout.resources("TEX1", {{2, "a_btn.bti"}, {2, "b.bti"}, {2, "gone.bti"}, {2, "c.bti"}});
    layout.block(w.build()).mark("EXT1");
    const std::vector<uint8_t> bytes = layout.build();
    auto result = heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(2u << 20);
        QKRArchive* arc = mountCopy(archive, root);
        HCHECK(arc != nullptr);
        // HCHECK does not leave the function, so this return keeps the rest from using a null
        // archive.
        if (!arc) return;
        {
            // The inner scope destroys the screen, and with it the materials and their textures,
            // before the archive they were loaded from is unmounted.
            Q2DScreen s;
            QSUMemoryInputStream in(bytes.data(), int32_t(bytes.size()));
            HCHECK(s.private_set(in, 0x40000, arc));
            Q2DTevBlock* t0 = s.getMaterial(0)->getTevBlock();
            HCHECK(t0->getType() == Q2DTevBlock::kTypeTVB4); // flags ask for 4 stages
            HCHECK(t0->getTexture(0) != nullptr);
            HCHECK(t0->getTexture(1) == nullptr);
            HCHECK(t0->getTexNumber(1) == 0xFFFF);
            // b.bti exists, but slot 1 before it is empty, so slot 2 gets no image. Its number 1
            // is kept all the same.
            HCHECK(t0->getTexture(2) == nullptr);
            HCHECK(t0->getTexNumber(2) == 1);
            Q2DTevBlock* t1 = s.getMaterial(1)->getTevBlock();
            HCHECK(t1->getTexture(0) == nullptr);
            HCHECK(t1->getTexture(1) == nullptr); // refused after the empty first slot
            // A failed lookup does not erase the number: both slots still name entries 2 and 3.
            HCHECK(t1->getTexNumber(0) == 2);
            HCHECK(t1->getTexNumber(1) == 3);
            const auto& named = zbtest::fake::q2d::watch().named;
            HCHECK(!named.empty() && named[0].second == "a_btn.bti");
        }
        arc->unmount();
    });
    EXPECT_CHILD_OK(result);
}

} // namespace
