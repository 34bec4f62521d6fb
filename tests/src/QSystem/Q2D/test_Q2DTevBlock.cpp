// TEV blocks of materials: kinds and capacities, the packed stage and its
// unpacking at load, the registers colours reach, texture insertion and
// removal with ownership and palette slots, preparing, palettes and masks.
#include <memory>

#include "QSystem/Q2D/Q2DTevBlock.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "tests/src/QSystem/Q2D/q2d_test.h"

using namespace q2dtest;
using gxrec::Fn;

namespace {

class Q2DTevBlockTest : public Q2DTest {};

// An indexed image whose palette has `entries` entries (above 256 the
// texture draws it through a large-palette slot).
Image indexedImage(uint16_t entries) {
    // Builds a palette-indexed image of 8 by 8 texels. At one byte each the texels fill 64 bytes
    // after the 32-byte header, so the palette offset must be 32 + 64 = 96. It has to change
    // together with the size.
    Image im(8, 8, true);
    zbtest::TimgFields f;
    f.width = 8, f.height = 8, f.format = 9;
    f.palette_flag = 1, f.palette_count = entries, f.palette_offset = 32 + 64;
    im.bytes = zbtest::write_timg(f, std::vector<uint8_t>(64, 1), std::vector<uint16_t>(entries, 0x7FFF));
    return im;
}

// Compares header addresses, not pixels, so two images with equal content still count as
// different. An empty slot gives false, and so does a prepared texture that has no image yet.
bool shows(const Q2DTevBlock& b, uint32_t slot, const Image& im) {
    const QUTTexture* t = b.getTexture(slot);
    return t && t->getHeader() == im.header();
}

TEST_F(Q2DTevBlockTest, KindsNameTheirTypeStagesAndTextureSlots) {
    // One row per block kind. Stages and texture slots are separate capacities: the largest kind
    // has 16 stages but still 8 texture slots.
    struct Case {
        std::unique_ptr<Q2DTevBlock> block;
        uint32_t type;
        uint8_t stages;
        uint32_t textures;
    };
    Case cases[] = {
        {std::make_unique<Q2DTevBlock1>(), 0x54564231, 1, 1},   {std::make_unique<Q2DTevBlock2>(), 0x54564232, 2, 2},
        {std::make_unique<Q2DTevBlock4>(), 0x54564234, 4, 4},   {std::make_unique<Q2DTevBlock8>(), 0x54564238, 8, 8},
        {std::make_unique<Q2DTevBlock16>(), 0x54563136, 16, 8},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.block->getType(), c.type);
        EXPECT_EQ(c.block->getMaxStageCount(), c.stages);
        EXPECT_TRUE(c.block->prepareTextures(uint8_t(c.textures)));
        EXPECT_NE(c.block->getTexture(c.textures - 1), nullptr);
        // The slot one past the capacity must read as null, because callers probe slots by index.
        EXPECT_EQ(c.block->getTexture(c.textures), nullptr);
        EXPECT_FALSE(c.block->prepareTextures(uint8_t(c.textures + 1)));
        // More stages than the block holds arrive from records: clamped.
        c.block->setTevStageCount(255);
        EXPECT_EQ(c.block->getTevStageCount(), c.stages);
    }
}

TEST_F(Q2DTevBlockTest, AFreshBlockLoadsOneDefaultStage) {
    Q2DTevBlock16 b;
    // Stage 5 is untouched and lies beyond the default stage count, so this shows that every
    // default depends only on the stage's own index: ids 0xCA and 0xCB are 0xC0 + 2 * 5 and that
    // plus one.
    const Q2DTevStage* s = b.getTevStage(5);
    const uint8_t expected[8] = {0xCA, 0x08, 0xAF, 0xF0, 0xCB, 0x08, 0xBF, 0x80};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(s->bytes[i], expected[i]) << i;
    b.load();
    // The block holds 16 stages, yet only the counted ones are sent: one order call for a count of
    // one.
    EXPECT_EQ(gxrec::count(Fn::GXSetTevOrder), 1u);
    const gxrec::Call* order = gxrec::find(Fn::GXSetTevOrder);
    EXPECT_EQ(order->i[1], 0xFF);
    EXPECT_EQ(order->i[2], 0xFF);
    EXPECT_EQ(order->i[3], 0xFF);
    const gxrec::Call* ci = gxrec::find(Fn::GXSetTevColorInputs);
    // Bytes 2 and 3 hold inputs a to d as nibbles, high first: 0xAF gives 10 and 15, 0xF0 gives 15
    // and 0.
    EXPECT_EQ((std::vector<int64_t>{ci->i[1], ci->i[2], ci->i[3], ci->i[4]}), (std::vector<int64_t>{10, 15, 15, 0}));
    const gxrec::Call* ai = gxrec::find(Fn::GXSetTevAlphaInputs);
    // The alpha inputs are three bits each across bytes 6 and 7. 0xBF is 101 111 11, so a is 5, b
    // is 7 and c starts with 11; the top bit of 0x80 completes c to 7, and the next three bits
    // give d as 0.
    EXPECT_EQ((std::vector<int64_t>{ai->i[1], ai->i[2], ai->i[3], ai->i[4]}), (std::vector<int64_t>{5, 7, 7, 0}));
    for (Fn fn : {Fn::GXSetTevColorOp, Fn::GXSetTevAlphaOp}) {
        const gxrec::Call* op = gxrec::find(fn);
        EXPECT_EQ(op->i[1], 0); // add
        EXPECT_EQ(op->i[4], 1); // clamp
        EXPECT_EQ(op->i[5], 0); // previous
    }
    EXPECT_EQ(gxrec::find(Fn::GXSetTevKonstColorSel)->i[1], 0);
    EXPECT_EQ(gxrec::find(Fn::GXSetTevKonstAlphaSel)->i[1], 0);
    // All four swap tables are loaded even for a single stage, and each starts as the identity.
    for (int t = 0; t < 4; ++t) {
        const gxrec::Call* sw = gxrec::find(Fn::GXSetTevSwapTable, size_t(t));
        EXPECT_EQ((std::vector<int64_t>{sw->i[1], sw->i[2], sw->i[3], sw->i[4]}), (std::vector<int64_t>{0, 1, 2, 3}));
    }
    const gxrec::Call* ind = gxrec::find(Fn::GXSetTevIndirect);
    ASSERT_NE(ind, nullptr);
    // Argument 0 is the stage itself; the other nine must all be zero so that a stage without
    // indirect texturing is left unchanged.
    for (int k = 1; k < 10; ++k) EXPECT_EQ(ind->i[k], 0) << k;
    EXPECT_EQ(gxrec::find(Fn::GXSetTevStageCount)->i[0], 1);
}

TEST_F(Q2DTevBlockTest, ColoursReachRegistersOneTwoThreeThenZero) {
    Q2DTevBlock2 b;
    // Each component gets a distinct value, 1 to 16 over the four colours, so a mixed-up colour or
    // component cannot pass unnoticed.
    for (int16_t c = 0; c < 4; ++c)
        b.setTevColor(uint32_t(c),
                      Q2DTevColor{int16_t(4 * c + 1), int16_t(4 * c + 2), int16_t(4 * c + 3), int16_t(4 * c + 4)});
    b.load();
    // Indexed by the block's colour number: colour 0 goes to register 1 and colour 3 to register
    // 0. The loop below also fixes the order of the calls.
    const int64_t regs[4] = {1, 2, 3, 0};
    for (size_t c = 0; c < 4; ++c) {
        const gxrec::Call* call = gxrec::find(Fn::GXSetTevColorSigned, c);
        EXPECT_EQ(call->i[0], regs[c]);
        EXPECT_EQ(call->i[1], int64_t(4 * c + 1));
        EXPECT_EQ(call->i[4], int64_t(4 * c + 4));
    }
}

TEST_F(Q2DTevBlockTest, OperationBytesUnpackIntoOperationBiasScaleClampAndOutput) {
    struct Case {
        uint8_t byte;
        uint32_t op, bias, scale, clamp, out;
    } cases[] = {
        {0x08, 0, 0, 0, 1, 0},  // add, clamp, previous
        {0xE6, 1, 2, 2, 0, 3},  // subtract, -0.5, x4, register 2
        {0x27, 13, 3, 2, 0, 0}, // bias 3: comparison 8 + 2*2 + 1
        {0x73, 14, 3, 3, 0, 1}, // comparison 8 + 2*3 + 0
        {0x1D, 1, 1, 1, 1, 0},  // subtract with +0.5, x2
    };
    // From the low end, the byte holds two bits of bias, one of operation, one of clamp, two of
    // scale and two of output. 0xE6 is 11 10 0 1 10: output 3, scale 2, no clamp, subtract, bias
    // 2. Bias 3 marks a comparison, where scale and the operation bit together select which one;
    // both raw fields are still returned.
    for (const Case& c : cases) {
        const Q2DTevStage::Op o = Q2DTevStage::unpackOp(c.byte);
        EXPECT_EQ(o.op, c.op) << int(c.byte);
        EXPECT_EQ(o.bias, c.bias) << int(c.byte);
        EXPECT_EQ(o.scale, c.scale) << int(c.byte);
        EXPECT_EQ(o.clamp, c.clamp) << int(c.byte);
        EXPECT_EQ(o.out, c.out) << int(c.byte);
    }
}

TEST_F(Q2DTevBlockTest, SetStageKeepsRegisterIdsAndLoadsItsFields) {
    Q2DTevBlock4 b;
    // Stage index 2 is loaded only if the count is at least 3; otherwise the third recorded call
    // looked up below would not exist.
    b.setTevStageCount(3);
    // Bytes 0..7 low to high: ids 0 (ignored), colour op comparison 13,
    // inputs a..d 1, 2, 3, 4; alpha op subtract; alpha a 5, b 6, c 3, d 2;
    // swaps texture 1, rasterised 2.
    const uint8_t bytes[8] = {
        0x00, 0x27, 0x12, 0x34, 0x00, 0x04, uint8_t(5 << 5 | 6 << 2 | 1), uint8_t(1 << 7 | 2 << 4 | 1 << 2 | 2)};
    uint64_t packed = 0;
    // Runs from byte 7 down so that byte 0 ends up in the lowest eight bits, the order setTevStage
    // unpacks.
    for (int i = 7; i >= 0; --i) packed = packed << 8 | bytes[i];
    b.setTevStage(2, packed);
    // The zero ids passed in are replaced by those of the stage: 0xC0 + 2 * 2 = 0xC4 for colour
    // and 0xC5 for alpha. Taking them from the input would address another register.
    EXPECT_EQ(b.getTevStage(2)->bytes[0], 0xC4);
    EXPECT_EQ(b.getTevStage(2)->bytes[4], 0xC5);
    b.load();
    const gxrec::Call* ci = gxrec::find(Fn::GXSetTevColorInputs, 2);
    EXPECT_EQ((std::vector<int64_t>{ci->i[0], ci->i[1], ci->i[2], ci->i[3], ci->i[4]}),
              (std::vector<int64_t>{2, 1, 2, 3, 4}));
    const gxrec::Call* ai = gxrec::find(Fn::GXSetTevAlphaInputs, 2);
    EXPECT_EQ((std::vector<int64_t>{ai->i[1], ai->i[2], ai->i[3], ai->i[4]}), (std::vector<int64_t>{5, 6, 3, 2}));
    EXPECT_EQ(gxrec::find(Fn::GXSetTevColorOp, 2)->i[1], 13);
    EXPECT_EQ(gxrec::find(Fn::GXSetTevAlphaOp, 2)->i[1], 1);
    const gxrec::Call* sw = gxrec::find(Fn::GXSetTevSwapMode, 2);
    EXPECT_EQ(sw->i[1], 2); // rasterised
    EXPECT_EQ(sw->i[2], 1); // texture

    // The argument carries the texture swap in its second byte and the rasterised swap in its
    // lowest. Only the low four bits of byte 7 may change, since the upper four hold the last bit
    // of alpha input c and all of input d.
    b.setTevSwapMode(2, 3u << 8 | 0u);
    EXPECT_EQ(b.getTevStage(2)->bytes[7], uint8_t(1 << 7 | 2 << 4 | 3 << 2));
}

TEST_F(Q2DTevBlockTest, OrdersKonstColoursAndIndirectWordsUnpackAtLoad) {
    Q2DTevBlock2 b;
    b.setTevStageCount(2);
    // Packed low byte first: coordinate 2, map 3, colour channel 4.
    b.setTevOrder(1, 0x040302);
    b.setTevKonstColor(2, 0x11223344);
    b.setTevKonstColorSel(1, 0x1C);
    b.setTevSwapTable(1, 0xE4); // red from alpha, green from blue, ...
    // stage 1, format 2, bias 5, wrap s 3, wrap t 4, matrix 9, add, lod,
    // alpha 2
    b.setIndTevStage(1, 1u | 2u << 2 | 5u << 4 | 3u << 8 | 4u << 11 | 9u << 16 | 1u << 20 | 1u << 21 | 2u << 22);
    b.load();
    const gxrec::Call* order = gxrec::find(Fn::GXSetTevOrder, 1);
    EXPECT_EQ((std::vector<int64_t>{order->i[1], order->i[2], order->i[3]}), (std::vector<int64_t>{2, 3, 4}));
    const gxrec::Call* k = gxrec::find(Fn::GXSetTevKonstColor, 2);
    EXPECT_EQ((std::vector<int64_t>{k->i[1], k->i[2], k->i[3], k->i[4]}),
              (std::vector<int64_t>{0x11, 0x22, 0x33, 0x44}));
    EXPECT_EQ(gxrec::find(Fn::GXSetTevKonstColorSel, 1)->i[1], 0x1C);
    const gxrec::Call* sw = gxrec::find(Fn::GXSetTevSwapTable, 1);
    // 0xE4 is 11 10 01 00 in binary, with red in the top two bits, hence 3, 2, 1, 0.
    EXPECT_EQ((std::vector<int64_t>{sw->i[1], sw->i[2], sw->i[3], sw->i[4]}), (std::vector<int64_t>{3, 2, 1, 0}));
    const gxrec::Call* ind = gxrec::find(Fn::GXSetTevIndirect, 1);
    // The call's arguments do not follow the bit order of the word: the matrix, 9, comes before
    // the two wraps although it is packed above them.
    EXPECT_EQ((std::vector<int64_t>{ind->i[0], ind->i[1], ind->i[2], ind->i[3], ind->i[4], ind->i[5], ind->i[6],
                                    ind->i[7], ind->i[8], ind->i[9]}),
              (std::vector<int64_t>{1, 1, 2, 5, 9, 3, 4, 1, 1, 2}));
}

TEST_F(Q2DTevBlockTest, InsertingStopsAtTheFirstFreeSlot) {
    Image a, b, c, d, e;
    Q2DTevBlock4 block;
    ASSERT_TRUE(block.insertTexture(0, a.header()));
    ASSERT_TRUE(block.insertTexture(1, b.header()));
    // Textures stay contiguous from slot 0, so an insertion may go no further than the first free
    // slot.
    EXPECT_FALSE(block.insertTexture(3, c.header())); // beyond the free slot 2
    EXPECT_EQ(block.getTexture(3), nullptr);
    EXPECT_TRUE(block.insertTexture(2, c.header()));
    EXPECT_TRUE(block.insertTexture(0, d.header())); // moves the others up
    EXPECT_TRUE(shows(block, 0, d) && shows(block, 1, a) && shows(block, 2, b) && shows(block, 3, c));
    // Each texture the block made from a header sets the bit of its slot; four of them give 0x0F.
    EXPECT_EQ(block.getOwnership(), 0x0F);
    // Full: refused, nothing moves.
    EXPECT_FALSE(block.insertTexture(1, e.header()));
    EXPECT_TRUE(shows(block, 0, d) && shows(block, 1, a) && shows(block, 2, b) && shows(block, 3, c));
    EXPECT_FALSE(block.insertTexture(4, e.header()));
    // The cast picks the image header overload, since a bare null would also match the texture
    // pointer one.
    EXPECT_FALSE(block.insertTexture(0, static_cast<const QUTImageHeader*>(nullptr)));
}

TEST_F(Q2DTevBlockTest, APreparedObjectTakesTheImageAndMovesToItsSlot) {
    Image a, b;
    Q2DTevBlock4 block;
    ASSERT_TRUE(block.prepareTextures(3));
    QUTTexture* spare = block.getTexture(0);
    ASSERT_TRUE(block.insertTexture(0, a.header()));
    EXPECT_EQ(block.getTexture(0), spare);
    // Still an empty object. The next insertion at slot 0 fills this one and moves it down, while
    // the object showing the first image moves up to slot 1, so nothing new is allocated.
    QUTTexture* second = block.getTexture(1);
    ASSERT_TRUE(block.insertTexture(0, b.header()));
    EXPECT_EQ(block.getTexture(0), second);
    EXPECT_TRUE(shows(block, 0, b) && shows(block, 1, a));
    EXPECT_EQ(block.getTexNumber(0), 0xFFFF);
}

TEST_F(Q2DTevBlockTest, InsertedObjectsAreNotOwnedAndShiftTheOwnershipBits) {
    Image a;
    auto mine = std::make_unique<QUTTexture>(Image(4, 4).header(), uint8_t(0));
    Q2DTevBlock4 block;
    ASSERT_TRUE(block.insertTexture(0, a.header()));
    ASSERT_TRUE(block.insertTexture(0, mine.get()));
    EXPECT_EQ(block.getTexture(0), mine.get());
    // The owned texture moved from slot 0 to slot 1 and its bit went along, 0x01 to 0x02. Bit 0
    // stays clear because the caller's unique_ptr deletes the inserted object.
    EXPECT_EQ(block.getOwnership(), 0x02);
    Q2DTevBlock1 one;
    EXPECT_TRUE(one.insertTexture(0, mine.get()));
    EXPECT_FALSE(one.insertTexture(0, a.header())); // texture 0 shows an image
    EXPECT_EQ(one.getOwnership(), 0);
}

TEST_F(Q2DTevBlockTest, IndexedImagesTakeTheLowestFreePaletteSlot) {
    Image p0 = indexedImage(16), p1 = indexedImage(16), p2 = indexedImage(16);
    Q2DTevBlock4 block;
    ASSERT_TRUE(block.insertTexture(0, p0.header()));
    ASSERT_TRUE(block.insertTexture(1, p1.header()));
    ASSERT_TRUE(block.insertTexture(2, p2.header()));
    EXPECT_EQ(block.getTexture(0)->getPalette()->getSlot(), 0);
    EXPECT_EQ(block.getTexture(1)->getPalette()->getSlot(), 1);
    EXPECT_EQ(block.getTexture(2)->getPalette()->getSlot(), 2);

    // A texture drawing through large-palette slot 16 counts as using slot 0.
    Image big = indexedImage(300), next = indexedImage(16);
    QUTTexture large(big.header(), uint8_t(0));
    ASSERT_EQ(large.getPalette()->getSlot(), 16);
    Q2DTevBlock2 two;
    ASSERT_TRUE(two.insertTexture(0, &large));
    ASSERT_TRUE(two.setTexture(1, next.header()));
    // Were slot 16 not counted as slot 0, this palette would get slot 0 instead of 1.
    EXPECT_EQ(two.getTexture(1)->getPalette()->getSlot(), 1);
}

TEST_F(Q2DTevBlockTest, RemovingMovesTheNextSlotDown) {
    Image a, b;
    Q2DTevBlock2 block;
    ASSERT_TRUE(block.insertTexture(0, a.header()));
    ASSERT_TRUE(block.insertTexture(1, b.header()));
    block.setTexNumber(1, 7);
    // A palette resource of a 32-byte header and 16 entries of two bytes each, with the entry
    // count in the header.
    const std::vector<uint8_t> tlut = [] {
        std::vector<uint8_t> t(32 + 32, 0);
        t[3] = 16; // 16 entries
        return t;
    }();
    ASSERT_TRUE(block.setPalette(1, tlut.data()));
    QUTPalette* palette = block.getPalette(1);
    // Takes over the object before the removal, so the block must give up its ownership bit first
    // or the texture would be deleted twice.
    std::unique_ptr<QUTTexture> first(block.getTexture(0));
    block.maskTextureOwnership(0x02); // texture 0 is ours now
    ASSERT_TRUE(block.removeTexture(0));
    EXPECT_TRUE(shows(block, 0, b));
    EXPECT_EQ(block.getPalette(0), palette);
    EXPECT_EQ(block.getTexNumber(0), 7);
    // The mask left 0x02, and removing slot 0 shifts that down to 0x01, so the surviving texture
    // is still owned by the block.
    EXPECT_EQ(block.getOwnership(), 0x01);
    EXPECT_EQ(block.getTexture(1), nullptr);
    EXPECT_EQ(block.getPalette(1), nullptr);
    EXPECT_EQ(block.getTexNumber(1), 0xFFFF);
    EXPECT_FALSE(block.removeTexture(2));
}

TEST_F(Q2DTevBlockTest, PreparingFillsOnlyEmptySlots) {
    Image a;
    Q2DTevBlock4 block;
    ASSERT_TRUE(block.insertTexture(0, a.header()));
    EXPECT_TRUE(block.prepareTextures(0));
    EXPECT_EQ(block.getTexture(1), nullptr);
    // The result is false because the block has only four slots, yet the call still fills slots 1
    // to 3, as the checks below show. A false result therefore does not mean that nothing changed.
    EXPECT_FALSE(block.prepareTextures(5));
    EXPECT_TRUE(shows(block, 0, a));
    for (uint32_t i = 1; i < 4; ++i) {
        ASSERT_NE(block.getTexture(i), nullptr);
        EXPECT_EQ(block.getTexture(i)->getHeader(), nullptr);
    }
    EXPECT_EQ(block.getOwnership(), 0x0F);
}

TEST_F(Q2DTevBlockTest, AnExistingPaletteIsRefilledUnderSlotZero) {
    std::vector<uint8_t> tlut(32 + 32, 0);
    tlut[3] = 16;
    Q2DTevBlock4 block;
    ASSERT_TRUE(block.setPalette(1, tlut.data()));
    EXPECT_EQ(block.getPalette(1)->getSlot(), 1);
    QUTPalette* first = block.getPalette(1);
    // The second call refills the same object, so pointers held to it stay valid, but its slot
    // becomes 0 instead of the block slot 1 used at creation.
    ASSERT_TRUE(block.setPalette(1, tlut.data()));
    EXPECT_EQ(block.getPalette(1), first);
    EXPECT_EQ(block.getPalette(1)->getSlot(), 0);
    // Passing null drops the palette and counts as success; only a slot beyond the capacity fails.
    EXPECT_TRUE(block.setPalette(1, nullptr));
    EXPECT_EQ(block.getPalette(1), nullptr);
    EXPECT_FALSE(block.setPalette(4, tlut.data()));
}

TEST_F(Q2DTevBlockTest, MaskedTexturesOutliveTheBlock) {
    Image a, b;
    auto block = std::make_unique<Q2DTevBlock4>();
    ASSERT_TRUE(block->insertTexture(0, a.header()));
    ASSERT_TRUE(block->insertTexture(1, b.header()));
    std::unique_ptr<QUTTexture> kept0(block->getTexture(0)), kept1(block->getTexture(1));
    block->maskTextureOwnership(0xF0);
    // Masking clears ownership only; the block keeps pointing at its textures and goes on using
    // them.
    EXPECT_EQ(block->getTexture(0), kept0.get());
    block.reset(); // under the address sanitizer, a destroyed texture here is a double free
    EXPECT_EQ(kept1->getHeader(), b.header());
}

TEST_F(Q2DTevBlockTest, FontOwnershipLivesInBitSevenOfTheSmallKinds) {
    Q2DTevBlock4 small;
    Q2DTevBlock8 large;
    Image a;
    ASSERT_TRUE(small.insertTexture(0, a.header()));
    // A font the caller keeps is never owned; disowning and masks leave the
    // texture bits alone.
    small.shiftTextureOwnership(0, true);
    // True opens a gap at the slot, moving bit 0 to bit 1 and leaving bit 0 clear; false closes it
    // again, which returns 0x02 to 0x01.
    EXPECT_EQ(small.getOwnership(), 0x02);
    small.shiftTextureOwnership(0, false);
    EXPECT_EQ(small.getOwnership(), 0x01);
    EXPECT_FALSE(small.ownsFont());
    EXPECT_FALSE(small.setFont(static_cast<QUTFont*>(nullptr)));
    large.shiftTextureOwnership(0, true);
    // With eight texture slots, bit 7 belongs to the last texture, so this kind must not read it
    // as font ownership.
    EXPECT_FALSE(large.ownsFont());
}

} // namespace
