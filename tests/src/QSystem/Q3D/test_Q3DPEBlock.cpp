// Indirect and pixel-engine blocks: the fixed words, the indirect scale and
// matrix rules, diff, patch, reset and the ids outside the decode tables.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "QSystem/Q3D/Q3DPEBlock.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "tests/support/gd_capture.h"

using zbtest::ListCapture;

namespace {

std::string bp(uint8_t reg, uint32_t value) {
    char b[32];
    std::snprintf(b, sizeof b, "61 %02X %02X %02X %02X", reg, (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    return b;
}

std::string registers(const std::string& hex) {
    // The register byte of every BP load in a list of BP loads.
    std::string out;
    for (size_t i = 3; i < hex.size(); i += 15) out += hex.substr(i, 2) + " ";
    if (!out.empty()) out.pop_back();
    return out;
}

const char* kOpa = "61 F3 3F 00 00 61 FE 00 1F E3 61 41 00 31 00 61 40 00 00 17 61 FE 00 00 40 61 43 00 00 40";
const char* kTexEdge = "61 F3 1E FF 80 61 FE 00 1F E3 61 41 00 31 00 61 40 00 00 17 61 FE 00 00 40 61 43 00 00 00";
const char* kXlu = "61 F3 3F 00 00 61 FE 00 1F E3 61 41 00 34 A1 61 40 00 00 07 61 FE 00 00 40 61 43 00 00 40";

TEST(Q3DIndBlock, StageCountRules) {
    q3dSys = Q3DSys();
    struct Case {
        uint8_t count;
        const char* registers;
    };
    // Matrices (3 registers each) up to three, the scale register 0x25 (and
    // 0x26 only for exactly three stages), four coordinate scales
    // (mask, even, odd), the order and its map mask.
    const std::string scales = "FE 30 31 FE 30 31 FE 30 31 FE 30 31";
    const Case cases[] = {
        {0, ""},
        {1, "06 07 08 25 "},
        {2, "06 07 08 09 0A 0B 25 "},
        {3, "06 07 08 09 0A 0B 0C 0D 0E 25 26 "},
        {4, "06 07 08 09 0A 0B 0C 0D 0E 25 "},
    };
    for (const Case& c : cases) {
        Q3DIndBlockFull b;
        for (uint32_t i = 0; i < 4; i++) b.setOrder(i, Q3DIndTexOrder{0, uint8_t(i)});
        b.setStageCount(c.count);
        ListCapture cap;
        b.load();
        EXPECT_EQ(registers(cap.hex()), std::string(c.registers) + scales + " 27 0F") << int(c.count);
        // The map mask names the maps of the stages in use.
        EXPECT_EQ(cap.hex(cap.size() - 5), bp(0x0F, (1u << c.count) - 1)) << int(c.count);
    }
    Q3DIndBlockFull b;
    b.setStageCount(7); // at most four
    EXPECT_EQ(b.getStageCount(), 4);
}

TEST(Q3DIndBlock, DefaultsDiffAndReset) {
    Q3DIndBlockFull b;
    EXPECT_EQ(b.getKind(), 0x49424C46u);
    EXPECT_EQ(b.getDisplayListSize(), 140u);
    EXPECT_EQ(b.getOrder(1)->map, 255);
    EXPECT_EQ(b.getMatrix(2)->matrix[1][1], 0.5f);
    EXPECT_EQ(b.getMatrix(2)->scaleExp, 1);
    {
        ListCapture cap;
        b.diff(0x4000000);
        EXPECT_EQ(cap.size(), 0u);
        b.diff(0x8000000); // matrix 1, scale 0x25, the scale of order 0, the order
        EXPECT_EQ(registers(cap.hex()), "06 07 08 25 FE 2E 2F 27 0F");
    }
    Q3DIndBlockFull other;
    other.setStageCount(2);
    other.setCoordScale(3, Q3DIndTexCoordScale{4, 5});
    other.setMatrix(1, Q3DIndTexMatrix{{{1, 0, 0}, {0, 1, 0}}, -2});
    b.reset(&other);
    EXPECT_EQ(b.getStageCount(), 2);
    EXPECT_EQ(b.getCoordScale(3)->t, 5);
    EXPECT_EQ(b.getMatrix(1)->scaleExp, -2);
    Q3DIndBlockNull null;
    b.reset(&null); // nothing to copy but the count
    EXPECT_EQ(b.getStageCount(), 0);
    EXPECT_EQ(null.getKind(), 0x49424C4Eu);
}

TEST(Q3DPEBlock, FixedKinds) {
    struct Case {
        std::unique_ptr<Q3DPEBlock> block;
        const char* bytes;
        uint32_t kind;
    };
    Case cases[] = {{std::make_unique<Q3DPEBlockOpa>(), kOpa, 0x50454F50},
                    {std::make_unique<Q3DPEBlockTexEdge>(), kTexEdge, 0x50454544},
                    {std::make_unique<Q3DPEBlockXlu>(), kXlu, 0x5045584C}};
    for (Case& c : cases) {
        ListCapture cap;
        c.block->load();
        EXPECT_EQ(cap.hex(), c.bytes);
        EXPECT_EQ(c.block->getKind(), c.kind);
        EXPECT_EQ(c.block->getDisplayListSize(), 30u);
        c.block->diff(0xFFFFFFFF);
        c.block->patch();
        EXPECT_EQ(cap.size(), 30u);
    }
}

TEST(Q3DPEBlock, FogOffWords) {
    Q3DPEBlockFogOff b;
    b.setAlphaCompare(Q3DAlphaCompare{0xE7, 0, 0});
    b.setBlend(Q3DBlend{1, 4, 5, 5});
    b.setDither(uint8_t(0));
    b.setDepthMode(uint16_t(0x17));
    b.setDepthCompareEarly(uint8_t(1));
    ListCapture cap;
    b.load();
    EXPECT_EQ(cap.hex(), "61 F3 3F 00 00 61 FE 00 1F E7 61 41 00 54 A1 61 40 00 00 17 61 FE 00 00 40 61 43 00 00 40");
    // Other fields: references, the blend types, the depth fields.
    b.setAlphaCompare(Q3DAlphaCompare{uint16_t(4 << 5 | 1 << 3 | 3), 0x80, 0x10});
    b.setBlend(Q3DBlend{3, 1, 2, 15});
    b.setDither(uint8_t(1));
    b.setDepthMode(uint16_t(0 << 4 | 6 << 1 | 0));
    cap.rewind();
    b.load();
    EXPECT_EQ(cap.hex(0, 5), bp(0xF3, 0x80 | 0x10 << 8 | 4 << 16 | 3 << 19 | 1 << 22));
    EXPECT_EQ(cap.hex(10, 20), bp(0x41, 1 | 1 << 2 | 2 << 5 | 1 << 8 | 1 << 11 | 15 << 12) + " " + bp(0x40, 6 << 1));
    b.setBlend(Q3DBlend{2, 0, 0, 0});
    cap.rewind();
    b.load();
    EXPECT_EQ(cap.hex(10, 15), bp(0x41, 2 | 1 << 2));
}

TEST(Q3DPEBlock, UndecodableIdsWriteTheDefaultWords) {
    // A block whose ids were never set (or a material record without an
    // alpha-compare entry): the words of 0xE7 and 0x17, same forms and sizes.
    Q3DPEBlockFull full;
    Q3DPEBlockFogOff off;
    off.setDepthMode(uint16_t(32));
    off.setAlphaCompare(Q3DAlphaCompare{256, 1, 2});
    {
        ListCapture cap;
        full.load(); // the default fog without range adjustment: 30 bytes
        EXPECT_EQ(cap.size(), 60u);
        EXPECT_EQ(cap.hex(30, 35), "61 F3 3F 00 00");
        EXPECT_EQ(cap.hex(45, 50), "61 40 00 00 17");
    }
    {
        ListCapture cap;
        off.load();
        EXPECT_EQ(cap.hex(0, 5), "61 F3 3F 02 01");
        EXPECT_EQ(cap.hex(15, 20), "61 40 00 00 17");
        cap.rewind();
        off.diff(0x20000000);
        EXPECT_EQ(cap.size(), 15u);
        EXPECT_EQ(cap.hex(10), "61 40 00 00 17");
    }
}

TEST(Q3DPEBlock, FullFogPatchAndDiff) {
    Q3DPEBlockFull b;
    EXPECT_EQ(b.getFog()->farZ, 10000.0f);
    EXPECT_EQ(b.getFog()->center, 320);
    Q3DFog fog = *b.getFog();
    fog.adjEnable = 1;
    fog.type = 2;
    b.setFog(fog);
    ListCapture cap;
    GDWrite_u32(0x12345678);
    b.load();
    EXPECT_EQ(cap.size(), 4u + 85);
    EXPECT_EQ(b.getFogOffset(), 4u);
    std::vector<uint8_t> loaded = cap.bytes();
    b.getFog()->color = {1, 2, 3, 0};
    b.patch();
    EXPECT_EQ(cap.size(), 4u + 55);
    EXPECT_EQ(cap.hex(4 + 20, 4 + 25), "61 F2 01 02 03");
    GDSetCurrOffset(4 + 85);
    std::vector<uint8_t> patched = cap.bytes();
    for (size_t i = 4 + 55; i < loaded.size(); i++) EXPECT_EQ(patched[i], loaded[i]) << i;

    struct Case {
        uint32_t flags, bytes;
    };
    for (Case c : {Case{0x10000000, 55}, Case{0x20000000, 15}, Case{0x30000000, 70}, Case{0x1, 0}}) {
        ListCapture diffCap;
        b.diff(c.flags);
        EXPECT_EQ(diffCap.size(), c.bytes) << std::hex << c.flags;
    }
    // The fog-off block has no fog to diff.
    Q3DPEBlockFogOff off;
    ListCapture offCap;
    off.diff(0x10000000);
    EXPECT_EQ(offCap.size(), 0u);
}

TEST(Q3DPEBlock, ResetCopiesOnlyFromBlocksWithPixelState) {
    Q3DPEBlockFogOff off;
    Q3DPEBlockXlu xlu;
    off.reset(&xlu);
    EXPECT_EQ(off.getAlphaCompare()->id, kQ3DUnsetId);
    EXPECT_EQ(*off.getDepthMode(), kQ3DUnsetId);
    EXPECT_EQ(off.getDepthCompareEarly(), kQ3DUnsetFlag);

    Q3DPEBlockFull full;
    full.setAlphaCompare(Q3DAlphaCompare{0x27, 3, 4});
    full.setBlend(Q3DBlend{0, 1, 0, 0});
    full.setDepthMode(uint16_t(0x11));
    full.setDepthCompareEarly(uint8_t(0));
    full.setDither(uint8_t(0));
    full.getFog()->type = 5;
    off.reset(&full);
    EXPECT_EQ(off.getAlphaCompare()->ref1, 4);
    EXPECT_EQ(off.getBlend()->srcFactor, 1);
    EXPECT_EQ(*off.getDepthMode(), 0x11);
    EXPECT_EQ(off.getDepthCompareEarly(), 0);
    EXPECT_EQ(off.getDither(), 1); // never copied

    Q3DPEBlockFull full2;
    full2.reset(&full);
    EXPECT_EQ(full2.getFog()->type, 5);
    full2.reset(&xlu); // no fog, no pixel state: nothing changes
    EXPECT_EQ(full2.getFog()->type, 5);
    EXPECT_EQ(*full2.getDepthMode(), 0x11);
}

TEST(Q3DPEBlockDeath, RoomChecks) {
    Q3DPEBlockOpa opa;
    ListCapture cap(29);
    EXPECT_DEATH(opa.load(), zbtest::overflowPattern(cap.list(), 0));
    Q3DPEBlockFull full;
    ListCapture cap2(84);
    EXPECT_DEATH(full.load(), zbtest::overflowPattern(cap2.list(), 0));
}

} // namespace
