// TEV blocks: default lists byte for byte, the stage-count and order rules of
// each kind, texture slots, diff, patch, texture numbers in stored lists,
// reset and the stage-count limit.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/Q3D/Q3DTevBlock.h"
#include "QSystem/Q3D/Q3DTexLoad.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "tests/support/fake_texture_table.h"
#include "tests/support/gd_capture.h"

using zbtest::FakeTexture;
using zbtest::FakeTextureTable;
using zbtest::ListCapture;

namespace {

std::string bp(uint8_t reg, uint32_t value) {
    char b[32];
    std::snprintf(b, sizeof b, "61 %02X %02X %02X %02X", reg, (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    return b;
}

// Coordinate scale of a 1x1 texture (the draw state's default sizes).
std::string unitScale(uint8_t coord) {
    return "61 FE 03 FF FF " + bp(uint8_t(0x30 + 2 * coord), 0) + " " + bp(uint8_t(0x31 + 2 * coord), 0);
}

const std::string kNullOrderPair = "61 28 38 73 87";
const std::string kDefaultCombiners = "61 C0 08 AF F0 61 C1 08 BF 80";

// Selection words for default selections (0x0C, 0x1C) and identity tables.
constexpr uint32_t kSelLow = 0x0 | 1 << 2 | 0x0C << 4 | 0x1C << 9 | 0x0C << 14 | 0x1C << 19;
constexpr uint32_t kSelHigh = 0x2 | 3 << 2 | 0x0C << 4 | 0x1C << 9 | 0x0C << 14 | 0x1C << 19;

class TevBlock : public ::testing::Test {
protected:
    void SetUp() override { q3dSys = Q3DSys(); }
    void TearDown() override { q3dSys = Q3DSys(); }
};

TEST_F(TevBlock, DefaultOneStageList) {
    Q3DTevBlock1 b;
    ListCapture cap;
    b.load();
    // Null order pair, the scale of coordinate 255 (registers 0x2E, 0x2F),
    // the default combiners and indirect word.
    EXPECT_EQ(cap.hex(), kNullOrderPair + " 61 FE 03 FF FF 61 2E 00 00 00 61 2F 00 00 00 " + kDefaultCombiners +
                             " 61 10 00 00 00");
    EXPECT_EQ(cap.size(), 35u);
}

TEST_F(TevBlock, FourStageSelectionRegisters) {
    Q3DTevBlock4 b;
    ListCapture cap;
    b.load();
    // Stage count 1: order pair (0, 1) with both scales (coordinate 255 & 7 = 7).
    std::string want = kNullOrderPair + " " + unitScale(7) + " " + unitScale(7);
    EXPECT_EQ(cap.hex(0, 35), want);
    // The last 40 bytes: one word in 0xF6, 0xF8, 0xFA, 0xFC, another in the odd ones.
    std::string sel;
    for (uint8_t k = 0; k < 4; k++) {
        sel += (k ? " " : "") + bp(uint8_t(0xF6 + 2 * k), kSelLow) + " " + bp(uint8_t(0xF7 + 2 * k), kSelHigh);
    }
    EXPECT_EQ(cap.hex(cap.size() - 40), sel);
    // Colour registers follow the orders: register 1-3 (20 bytes each) and
    // four konst colours (10 each), then one stage (15) and the selections.
    EXPECT_EQ(b.getColorRegisterOffset(), 35u);
    EXPECT_EQ(cap.size(), 35u + 100 + 15 + 40);
}

TEST_F(TevBlock, StageCountAndOrderRules) {
    {
        // Two stages with stage count 1: both orders and scales, stage 0's
        // combiners only.
        Q3DTevBlock2 b;
        b.setStageCount(uint8_t(1));
        b.setOrder(0, Q3DTevOrder{1, 2, 4});
        b.setOrder(1, Q3DTevOrder{9, 3, 5});
        ListCapture cap;
        b.load();
        EXPECT_EQ(cap.hex(0, 5), bp(0x28, (2 | 1 << 3 | 1 << 6) | (3 | 0 | 1 << 6 | 1 << 7) << 12));
        EXPECT_EQ(cap.hex(5, 35), unitScale(1) + " " + unitScale(1)); // 9 & 7
        EXPECT_EQ(cap.size(), 35u + 100 + 15 + 40);
    }
    {
        // Four stages with stage count 3: order pairs (0, 1) and (2, 3),
        // combiners of stages 0-2.
        Q3DTevBlock4 b;
        b.setStageCount(uint8_t(3));
        ListCapture cap;
        b.load();
        EXPECT_EQ(cap.hex(35, 40), "61 29 38 73 87");
        EXPECT_EQ(cap.size(), 70u + 100 + 3 * 15 + 40);
        EXPECT_EQ(cap.hex(170, 185), "61 C0 08 AF F0 61 C1 08 BF 80 61 10 00 00 00");
        EXPECT_EQ(cap.hex(200, 215), "61 C4 08 AF F0 61 C5 08 BF 80 61 12 00 00 00");
    }
}

TEST_F(TevBlock, KindsAndCapacityLimit) {
    std::unique_ptr<Q3DTevBlock> blocks[] = {
        std::make_unique<Q3DTevBlockNull>(), std::make_unique<Q3DTevBlock1>(),  std::make_unique<Q3DTevBlock2>(),
        std::make_unique<Q3DTevBlock4>(),    std::make_unique<Q3DTevBlock16>(), std::make_unique<Q3DTevBlockPatched>()};
    const uint32_t kinds[] = {0x54564E4C, 0x54564231, 0x54564232, 0x54564234, 0x54563136, 0x54565054};
    const uint32_t sizes[] = {0, 105, 335, 580, 1000, 560};
    const uint8_t capacity[] = {1, 1, 2, 4, 16, 8};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(blocks[i]->getKind(), kinds[i]);
        EXPECT_EQ(blocks[i]->getDisplayListSize(), sizes[i]);
        // A count above the capacity (the factory's 255 for "none") is cut to it.
        blocks[i]->setStageCount(uint8_t(255));
        EXPECT_EQ(blocks[i]->getStageCount(), capacity[i]);
    }
    // The null block.
    Q3DTevBlock& null = *blocks[0];
    EXPECT_EQ(null.getTexture(3), kQ3DNoTexture);
    EXPECT_EQ(null.getOrder(0), nullptr);
    EXPECT_EQ(null.getStage(0), nullptr);
    EXPECT_EQ(null.getColor(0), nullptr);
    EXPECT_EQ(null.getSwapTable(0), nullptr);
    // Sixteen stages from a count of 255: every array stays within bounds.
    ListCapture cap;
    blocks[4]->load();
    EXPECT_EQ(cap.size(), 8u * 35 + 100 + 16 * 15 + 40);
}

TEST_F(TevBlock, TextureSlotAfterAnEmptyOne) {
    FakeTextureTable tex({FakeTexture{}, FakeTexture{}});
    q3dSys.textureTable = tex.table();
    Q3DTevBlock4 b;
    b.setTexture(0, uint16_t(0));
    b.setTexture(2, uint16_t(1));
    ListCapture cap;
    b.load();
    // Slot 2 loads into map 2 (register 0x96) directly after slot 0's 20 bytes.
    EXPECT_EQ(cap.hex(0, 5), bp(0x94, pc_host_to_vt_phys(tex.image(0)) >> 5));
    EXPECT_EQ(cap.hex(20, 25), bp(0x96, pc_host_to_vt_phys(tex.image(1)) >> 5));
    EXPECT_EQ(cap.hex(40, 42), "61 28");
    // The scales use the texture last loaded on each order's map.
    Q3DTevBlock1 one;
    one.setOrder(0, Q3DTevOrder{0, 2, 4});
    cap.rewind();
    one.load();
    EXPECT_EQ(cap.hex(5, 20), "61 FE 03 FF FF " + bp(0x30, 63) + " " + bp(0x31, 31));
}

TEST_F(TevBlock, DiffParts) {
    Q3DTevBlock4 b;
    b.setStageCount(uint8_t(2));
    b.setIndirectStage(1, 0x123456u);
    struct Case {
        uint32_t flags;
        uint32_t bytes;
    };
    const Case cases[] = {
        {0x8000000, 0},                 // indirect words only with the stages
        {0x100000, 2 * 10},             // combiners
        {0x100000 | 0x8000000, 2 * 15}, // combiners, then indirect words
        {0x1000000, 100},               // colour registers and konst colours
        {0x4000000, 30},                // scales of the pair below the count
        {0x10000, 0},                   // no textures
    };
    for (const Case& c : cases) {
        ListCapture cap;
        b.diff(c.flags);
        EXPECT_EQ(cap.size(), c.bytes) << std::hex << c.flags;
        if (c.flags == (0x100000 | 0x8000000)) {
            EXPECT_EQ(cap.hex(0, 10), kDefaultCombiners);
            EXPECT_EQ(cap.hex(20, 30), "61 10 00 00 00 61 11 12 34 56");
        }
    }
}

TEST_F(TevBlock, PatchRewritesWhatLoadWrote) {
    FakeTextureTable tex({FakeTexture{}, FakeTexture{}});
    q3dSys.textureTable = tex.table();
    Q3DTevBlock16 b;
    b.setStageCount(uint8_t(3));
    b.setTexture(0, uint16_t(0));
    b.setTexture(1, uint16_t(1));
    ListCapture cap;
    GDWrite_u32(0xDEADBEEF);
    b.load();
    GDWrite_u32(0xFEEDFACE);
    uint32_t end = cap.size();
    std::vector<uint8_t> loaded = cap.bytes();

    // The same settings patched: byte for byte the same list.
    b.patch();
    GDSetCurrOffset(end);
    EXPECT_EQ(cap.bytes(), loaded);

    // New colours: only the colour-register bytes change.
    b.getColor(0)->r = 0x12;
    b.getKonstColor(3)->g = 0x34;
    b.patch();
    EXPECT_EQ(cap.size(), b.getColorRegisterOffset() + 100); // left after the konst colours
    GDSetCurrOffset(end);
    std::vector<uint8_t> patched = cap.bytes();
    int changed = 0;
    for (size_t i = 0; i < loaded.size(); i++) {
        if (loaded[i] == patched[i]) continue;
        changed++;
        EXPECT_GE(i, b.getColorRegisterOffset());
        EXPECT_LT(i, b.getColorRegisterOffset() + 100u);
    }
    EXPECT_GT(changed, 0);
    EXPECT_EQ(cap.hex(end - 4), "FE ED FA CE");

    // Textures and scales from the texture offset.
    b.patchTexturesAndScales();
    EXPECT_EQ(cap.size(), b.getColorRegisterOffset());
}

TEST_F(TevBlock, StoredTextureNumbersResolveBack) {
    FakeTexture pal;
    pal.palette = true;
    pal.paletteCount = 16;
    FakeTextureTable tex({FakeTexture{}, pal, FakeTexture{}});
    q3dSys.textureTable = tex.table();
    Q3DTevBlock16 b;
    b.setTexture(0, uint16_t(1)); // with a palette: 55 bytes
    b.setTexture(3, uint16_t(2)); // after two empty slots
    ListCapture cap;
    GDWrite_u32(0);
    b.load();
    uint32_t end = cap.size();
    std::vector<uint8_t> loaded = cap.bytes();

    b.storeTextureIndices();
    GDSetCurrOffset(end);
    EXPECT_EQ(cap.hex(4, 9), "61 94 00 00 01");
    EXPECT_EQ(cap.hex(4 + 55, 4 + 60), "61 97 00 00 02");
    EXPECT_NE(cap.bytes(), loaded);

    q3dSys.texSize[3] = {1, 1, 0, 0}; // the resolve records the sizes again
    b.resolveTextureIndices();
    EXPECT_EQ(cap.size(), 4u + 55 + 20); // stops at the first order command
    GDSetCurrOffset(end);
    EXPECT_EQ(cap.bytes(), loaded);
    EXPECT_EQ(q3dSys.texSize[3].width, 64);

    // The smaller kinds keep their lists as they are.
    Q3DTevBlock4 four;
    four.setTexture(0, uint16_t(0));
    cap.rewind();
    four.load();
    std::vector<uint8_t> fourList = cap.bytes();
    four.storeTextureIndices();
    EXPECT_EQ(cap.bytes(0, uint32_t(fourList.size())), fourList);
}

TEST_F(TevBlock, ResolveStopsAtTheListEnd) {
    // A list of 41 bytes that holds nothing but stored texture commands: two
    // whole groups fit, and the single byte left is never read as a command.
    FakeTextureTable tex({FakeTexture{}});
    q3dSys.textureTable = tex.table();
    Q3DTevBlockNull null;
    ListCapture cap(41);
    const uint8_t stored[5] = {0x61, 0x94, 0x00, 0x00, 0x00};
    for (int i = 0; i < 41; i++) cap.data()[i] = stored[i % 5];
    null.resolveTextureIndices();
    EXPECT_EQ(cap.size(), 40u);
}

TEST_F(TevBlock, StagesSwapSelectionsAndReset) {
    Q3DTevBlock16 b;
    Q3DTevStage s = {{0, 0x12, 0x34, 0x56, 0, 0x78, 0x9A, 0xBC}};
    b.setStage(5, s);
    // The register bytes stay those of stage 5.
    EXPECT_EQ(b.getStage(5)->colorWord(), 0xCA123456u);
    EXPECT_EQ(b.getStage(5)->alphaWord(), 0xCB789ABCu);
    Q3DTevSwapSel sel{2, 1};
    b.setSwapSel(5, &sel);
    EXPECT_EQ(b.getStage(5)->alphaWord(), 0xCB789AB6u);
    b.setSwapSel(5, uint16_t(0x0301)); // low byte rasterised, high byte texture
    EXPECT_EQ(b.getStage(5)->alphaWord(), 0xCB789ABDu);

    b.setStageCount(uint8_t(6));
    b.setTexture(7, uint16_t(9));
    b.setKonstAlphaSel(15, uint8_t(3));
    b.setSwapTable(2, uint8_t(0xE4));
    b.getColor(3)->a = 77;
    Q3DTevBlock16 copy;
    copy.reset(&b);
    EXPECT_EQ(copy.getStageCount(), 6);
    EXPECT_EQ(copy.getTexture(7), 9);
    EXPECT_EQ(copy.getKonstAlphaSel(15), 3);
    EXPECT_EQ(*copy.getSwapTable(2), 0xE4);
    EXPECT_EQ(copy.getColor(3)->a, 77);
    EXPECT_EQ(copy.getStage(5)->colorWord(), 0xCA123456u);

    // The patched kind copies neither orders nor selections.
    Q3DTevBlockPatched p1, p2;
    p1.setOrder(0, Q3DTevOrder{1, 1, 1});
    p1.setKonstColorSel(0, uint8_t(5));
    p1.setTexture(4, uint16_t(4));
    p2.reset(&p1);
    EXPECT_EQ(p2.getTexture(4), 4);
    EXPECT_EQ(p2.getOrder(0)->coord, 255);
    EXPECT_EQ(p2.getKonstColorSel(0), 0x0C);
}

TEST_F(TevBlock, PatchedKindWritesOnlyWhenPatched) {
    Q3DTevBlockPatched b;
    b.setStageCount(uint8_t(2));
    ListCapture cap;
    b.load();
    EXPECT_EQ(cap.size(), 0u);
    b.setTextureOffset(0);
    b.setColorRegisterOffset(30);
    b.patchTexturesAndScales(); // no textures; the pair (0, 1) with its scales
    EXPECT_EQ(cap.hex(0, 5), kNullOrderPair);
    EXPECT_EQ(cap.size(), 35u);
    b.patch();
    EXPECT_EQ(cap.size(), 130u);
}

TEST_F(TevBlock, LargestSixteenStageListPassesItsEstimate) {
    std::vector<FakeTexture> all(8);
    for (FakeTexture& t : all) {
        t.palette = true;
        t.paletteCount = 256;
    }
    FakeTextureTable tex(all);
    q3dSys.textureTable = tex.table();
    Q3DTevBlock16 b;
    b.setStageCount(uint8_t(16));
    for (uint16_t i = 0; i < 8; i++) b.setTexture(i, i);
    ListCapture cap(2048);
    b.load();
    EXPECT_EQ(cap.size(), 8u * 55 + 8 * 35 + 60 + 40 + 16 * 15 + 40);
    EXPECT_GT(cap.size(), b.getDisplayListSize());
}

TEST(TevBlockDeath, RoomChecks) {
    Q3DTevBlock1 one;
    ListCapture cap(104);
    EXPECT_DEATH(one.load(), zbtest::overflowPattern(cap.list(), 0));
    Q3DTevBlock2 two;
    // Everything up to the stage fits; the stage's 15 bytes do not.
    ListCapture cap2(35 + 100 + 14);
    EXPECT_DEATH(two.load(), zbtest::overflowPattern(cap2.list(), 135));
}

} // namespace
