// The display-list writer's command forms, byte for byte, and its room checks.
#include <cstring>
#include <functional>
#include <ostream>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "QSystem/Q3D/GDBase.h"
#include "QSystem/Q3D/GDGeometry.h"
#include "QSystem/Q3D/GDIndirect.h"
#include "QSystem/Q3D/GDLight.h"
#include "QSystem/Q3D/GDPixel.h"
#include "QSystem/Q3D/GDTev.h"
#include "QSystem/Q3D/GDTexture.h"
#include "QSystem/Q3D/Q3DRegWriter.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "tests/support/gd_capture.h"

using zbtest::ListCapture;

namespace {

std::string bpHex(uint8_t reg, uint32_t value) {
    char b[32];
    std::snprintf(b, sizeof b, "61 %02X %02X %02X %02X", reg, (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    return b;
}

std::string word(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "%02X %02X %02X %02X", v >> 24, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    return b;
}

TEST(GDList, InitAndPadding) {
    ListCapture cap(64);
    EXPECT_EQ(cap.list().capacity, 64u);
    EXPECT_EQ(cap.list().end, cap.list().begin + 64);
    GDPadCurrentTo32Bytes(); // already aligned: nothing
    EXPECT_EQ(cap.size(), 0u);
    GDWriteBPCmd(0x01020304);
    GDPadCurrentTo32Bytes();
    EXPECT_EQ(cap.size(), 32u);
    EXPECT_EQ(cap.hex(5), ListCapture::toHex(std::vector<uint8_t>(27, 0)));
    GDPadCurrentTo32Bytes();
    EXPECT_EQ(cap.size(), 32u);
}

TEST(GDVertex, DescriptorLists) {
    struct Case {
        std::vector<GDAttrDesc> list;
        std::string bytes;
    };
    const Case cases[] = {
        // An empty list: the position is direct, nothing else is sent.
        {{}, "08 50 00 00 02 00 08 60 00 00 00 00 10 00 00 10 08 00 00 00 00"},
        // Matrix index, texture-matrix index 1, position by 16-bit index,
        // normal, colour 0 by 8-bit index, two texture coordinates; attribute
        // 22 is ignored.
        {{{0, 1}, {2, 1}, {9, 3}, {10, 1}, {11, 2}, {13, 1}, {14, 3}, {22, 2}},
         "08 50 00 00 4E 05 08 60 00 00 00 0D 10 00 00 10 08 00 00 00 25"},
        // Normal with binormal and tangent: normal type 2, two normals; a
        // normal of type 0 changes nothing; colour 1 listed twice counts twice.
        {{{25, 2}, {10, 0}, {12, 1}, {12, 1}}, "08 50 00 00 92 00 08 60 00 00 00 00 10 00 00 10 08 00 00 00 0A"},
    };
    for (const Case& c : cases) {
        ListCapture cap;
        std::vector<GDAttrDesc> list = c.list;
        list.push_back({GD_ATTR_END, 0});
        GDSetVertexDescList(list.data());
        EXPECT_EQ(cap.hex(), c.bytes);
    }
}

TEST(GDVertex, FormatLists) {
    {
        // Defaults alone: counts 1, floats, RGBA8 colours, bit 30 of A and
        // bit 31 of B.
        ListCapture cap;
        GDAttrFormat end{GD_ATTR_END, 0, 0, 0, {}};
        GDSetVertexAttrFormatList(0, &end, false);
        EXPECT_EQ(cap.hex(), "08 70 41 37 70 09 08 80 C8 24 12 09 08 90 04 82 41 20");
    }
    {
        // Format 3: positions s16 with 8 fraction bits, a normal with
        // binormal and tangent under the flag (count bit 1, index-3 bit
        // from count 2), texture 7 as u16 with 15 fraction bits.
        ListCapture cap;
        GDAttrFormat list[] = {{9, 1, 3, 8, {}}, {25, 2, 3, 0, {}}, {20, 1, 2, 15, {}}, {GD_ATTR_END, 0, 0, 0, {}}};
        GDSetVertexAttrFormatList(3, list, true);
        uint32_t a = 0x41377009;
        a = (a & ~0x1FFu) | 1 | 3 << 1 | 8 << 4; // position
        a = (a & ~(0xFu << 9)) | 1 << 9 | 3 << 10;
        a |= 1u << 31;
        uint32_t c = 0x4824120;
        c = (c & ~(0x1FFu << 23)) | 1 << 23 | 2 << 24 | 15u << 27;
        EXPECT_EQ(cap.hex(), "08 73 " + word(a) + " 08 83 C8 24 12 09 08 93 " + word(c));
    }
    {
        // Without the flag a normal count of 2 sets both normal bits too.
        ListCapture cap;
        GDAttrFormat list[] = {{10, 2, 4, 0, {}}, {GD_ATTR_END, 0, 0, 0, {}}};
        GDSetVertexAttrFormatList(0, list, false);
        EXPECT_EQ(cap.hex(0, 6), "08 70 " + word(0x41377009u | 1u << 9 | 1u << 31));
    }
}

TEST(GDVertex, Arrays) {
    ListCapture cap;
    GDSetVertexArrayRaw(9, 0x12345678, 12);
    GDSetVertexArrayRaw(25, 0, 36); // the normal's registers
    EXPECT_EQ(cap.hex(), "08 A0 12 34 56 78 08 B0 00 00 00 0C 08 A1 00 00 00 00 08 B1 00 00 00 24");
    cap.rewind();
    static uint8_t colors[64];
    GDSetVertexArray(11, colors, 4);
    EXPECT_EQ(cap.hex(), "08 A2 " + word(pc_host_to_vt_phys(colors)) + " 08 B2 00 00 00 04");
}

TEST(GDVertex, GeneralMode) {
    ListCapture cap;
    GDSetGenMode(2, 1, 3, 0, 2);
    EXPECT_EQ(cap.hex(), "61 FE 07 FC 3F 61 00 00 48 12");
    // Cull modes none, front, back, all become the codes 0, 2, 1, 3.
    const uint32_t codes[4] = {0, 2, 1, 3};
    for (uint32_t mode = 0; mode < 4; mode++) {
        cap.rewind();
        GDSetGenMode(8, 2, 16, 4, mode);
        EXPECT_EQ(cap.hex(5), bpHex(0x00, 8 | 2 << 4 | 15 << 10 | codes[mode] << 14 | 4 << 16)) << mode;
    }
    cap.rewind();
    GDSetGenModeStageCounts(1, 2, 3);
    EXPECT_EQ(cap.hex(), "61 FE 07 3C 0F " + bpHex(0x00, 1 | 1 << 10 | 3 << 16));
}

TEST(GDLight, MaskAddressesHighestBit) {
    EXPECT_EQ(GDLightIndex(0), 0u);
    EXPECT_EQ(GDLightIndex(1), 0u);
    EXPECT_EQ(GDLightIndex(0x04), 2u);
    EXPECT_EQ(GDLightIndex(0x12), 4u);
    EXPECT_EQ(GDLightIndex(0x80), 7u);
    EXPECT_EQ(GDLightIndex(0x100), 0u);
    ListCapture cap;
    GDSetLightColor(0, {1, 2, 3, 4});
    GDSetLightColor(0x24, {5, 6, 7, 8});
    EXPECT_EQ(cap.hex(), "10 00 00 06 03 01 02 03 04 10 00 00 06 53 05 06 07 08");
}

TEST(GDLight, Parts) {
    ListCapture cap;
    GDSetLightPosition(1 << 1, 1.0f, -2.0f, 0.5f);
    GDSetLightDirection(1 << 1, 0.0f, 0.0f, 1.0f);
    GDSetLightAttenuation(1 << 7, 1.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f);
    EXPECT_EQ(cap.hex(),
              "10 00 02 06 1A 3F 80 00 00 C0 00 00 00 3F 00 00 00 "
              "10 00 02 06 1D 00 00 00 00 00 00 00 00 3F 80 00 00 "
              "10 00 05 06 74 3F 80 00 00 00 00 00 00 00 00 00 00 40 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(cap.size(), 72u - 9u); // the colour's 9 bytes make the 72 of a whole light
}

TEST(GDLight, TexCoordGenWords) {
    struct Case {
        uint32_t func, source, word;
    };
    const Case cases[] = {
        {1, 4, 0x5280},   // 2x4 matrix over texture coordinate 0
        {0, 0, 0x5006},   // 3x4 matrix over the position
        {1, 2, 0x5184},   // binormal
        {1, 3, 0x5204},   // tangent
        {1, 11, 0x5600},  // texture coordinate 7
        {2, 13, 0x1290},  // emboss with light 0 over generated coordinate 1
        {9, 12, 0x38290}, // emboss with light 7
        {10, 19, 0x5120}, // colour strip of colour 0
        {10, 20, 0x5130}, // and of colour 1
        {11, 4, 0x5280},  // functions above 10 add nothing
        {1, 21, 0x5280},  // sources above 20: the base word
        {0, 25, 0x5282},  // which the function still completes
    };
    for (const Case& c : cases) EXPECT_EQ(GDTexCoordGenWord(c.func, c.source), c.word) << c.func << " " << c.source;
    ListCapture cap;
    GDWriteTexCoordGenWord(0, 0);
    EXPECT_EQ(cap.hex(), "00 00 50 06");
}

TEST(GDTexture, CoordScales) {
    ListCapture cap;
    GDSetTexCoordScale(255, 1, 0, 0, 1, 0, 0); // the register number wraps
    EXPECT_EQ(cap.hex(), "61 FE 03 FF FF 61 2E 00 00 00 61 2F 00 00 00");
    cap.rewind();
    GDSetTexCoordScale(2, 64, 1, 0, 32, 0, 1);
    EXPECT_EQ(cap.hex(5), "61 34 01 00 3F 61 35 02 00 1F");
}

TEST(GDTexture, ImageAndLookup) {
    ListCapture cap;
    GDSetTexLookupMode(5, 1, 2, 5, 1, 1.0f, 10.0f, -0.5f, 1, 0, 2);
    EXPECT_EQ(cap.hex(), bpHex(0xA1, 0x31E1D9) + " " + bpHex(0xA5, 0xA010));
    cap.rewind();
    // A minification filter outside 0-5 reads as filter 0; edge LOD on.
    GDSetTexLookupMode(0, 0, 0, 9, 0, 0.0f, 0.0f, 0.0f, 0, 1, 0);
    EXPECT_EQ(cap.hex(0, 5), bpHex(0x80, 0));
    cap.rewind();
    GDSetTexImageAttr(2, 64, 32, 14);
    GDSetTexImagePointerRaw(6, 0x1234);
    GDSetTexTlut(1, 0xF2000, 2);
    EXPECT_EQ(cap.hex(), "61 8A E0 7C 3F 61 B6 00 12 34 61 99 00 0B 90");
    cap.rewind();
    static uint8_t image[64];
    GDSetTexImagePointer(3, image);
    EXPECT_EQ(cap.hex(), bpHex(0x97, pc_host_to_vt_phys(image) >> 5));
}

TEST(GDTexture, PaletteLoad) {
    ListCapture cap;
    static uint8_t palette[64];
    GDLoadTlut(palette, 0xF0000, 16);
    EXPECT_EQ(cap.hex(), "61 FE FF FF 00 61 0F 00 00 00 " + bpHex(0x64, pc_host_to_vt_phys(palette) >> 5) +
                             " 61 65 00 43 80 61 FE FF FF 00 61 0F 00 00 00");
    EXPECT_EQ(cap.size(), 30u);
}

TEST(GDIndirect, Matrices) {
    const float half[2][3] = {{0.5f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}};
    ListCapture cap;
    GDSetIndTexMatrix(2, half, 1); // matrix 1: registers 9-11; exponent 18 spread over three registers
    EXPECT_EQ(cap.hex(), "61 09 80 02 00 61 0A 10 00 00 61 0B 40 00 00");
    const float neg[2][3] = {{-0.5f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.25f}};
    for (uint32_t id : {0u, 4u, 8u, 12u}) { // ids outside 1-3, 5-7, 9-11 select matrix 0
        cap.rewind();
        GDSetIndTexMatrix(id, neg, -17);
        EXPECT_EQ(cap.hex(), "61 06 00 06 00 61 07 00 04 00 61 08 08 00 00") << id;
    }
    cap.rewind();
    GDSetIndTexMatrix(11, half, 1);
    EXPECT_EQ(cap.hex(0, 2), "61 0C");
}

TEST(GDIndirect, ScalesAndOrder) {
    ListCapture cap;
    GDSetIndTexCoordScale(2, 1, 2, 3, 4);
    EXPECT_EQ(cap.hex(), "61 26 00 43 21");
    cap.rewind();
    GDSetIndTexOrder(2, 1, 2, 3, 4, 5, 6, 7, 7);
    EXPECT_EQ(cap.hex(), "61 27 FE E7 0A 61 0F 00 00 14");
    cap.rewind();
    GDSetIndTexOrder(0, 1, 2, 3, 4, 5, 6, 7, 7);
    EXPECT_EQ(cap.hex(5), "61 0F 00 00 00");
}

TEST(GDTev, OrdersAndColors) {
    ListCapture cap;
    GDSetTevOrder(0, 255, 255, 255, 255, 255, 255);
    EXPECT_EQ(cap.hex(), "61 28 38 73 87");
    cap.rewind();
    // A coordinate of 8 or more is 0; a map with bit 0x100 sends no texture.
    GDSetTevOrder(2, 1, 1, 4, 9, 0x101, 5);
    EXPECT_EQ(cap.hex(), "61 29 08 10 49");
    cap.rewind();
    GDSetTevKonstColor(0, {255, 128, 64, 32});
    EXPECT_EQ(cap.hex(), "61 E0 82 00 FF 61 E1 88 00 40");
    cap.rewind();
    GDSetTevColorSigned(1, {-1, 2, 3, 0x3FF});
    EXPECT_EQ(cap.hex(), "61 E2 3F F7 FF 61 E3 00 20 03 61 E3 00 20 03 61 E3 00 20 03");
}

TEST(GDPixel, Fog) {
    ListCapture cap;
    // Far equal to near: a = 0, b = 0.5, shift 1, c = 0.
    GDSetFog(2, 10.0f, 20.0f, 5.0f, 5.0f, {0x11, 0x22, 0x33, 0x44});
    EXPECT_EQ(cap.hex(), "61 EE 00 00 00 61 EF 40 00 0F 61 F0 00 00 01 61 F1 40 00 00 61 F2 11 22 33");
    cap.rewind();
    // near 1, far 2, start 0, end 1: a = 2, b = 2 halved once (shift 2), a / 4.
    GDSetFog(0, 0.0f, 1.0f, 1.0f, 2.0f, {0, 0, 0, 0});
    EXPECT_EQ(cap.hex(0, 15), "61 EE 03 F0 00 61 EF 80 00 1E 61 F0 00 00 02");
    cap.rewind();
    // b below 0.5 is doubled with the shift going down: near -1, far 0.2
    // gives b = 1/6, doubled twice, shift -1.
    GDSetFog(0, 0.0f, 1.0f, -1.0f, 0.2f, {0, 0, 0, 0});
    EXPECT_EQ(cap.hex(10, 15), bpHex(0xF0, 0xFFFFFF));
    cap.rewind();
    // An infinite range takes the flat form.
    GDSetFog(0, 0.0f, 1.0f, 1.0f, std::numeric_limits<float>::infinity(), {0, 0, 0, 0});
    EXPECT_EQ(cap.hex(0, 15), "61 EE 00 00 00 61 EF 40 00 0F 61 F0 00 00 01");
}

TEST(GDPixel, FogRangeAdjust) {
    const uint16_t table[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xFFF};
    ListCapture cap;
    GDSetFogRangeAdjust(1, 320, table);
    EXPECT_EQ(cap.hex(), "61 E9 00 20 01 61 EA 00 40 03 61 EB 00 60 05 61 EC 00 80 07 61 ED FF F0 09 " +
                             bpHex(0xE8, (320 + 342) | 1 << 10));
    cap.rewind();
    GDSetFogRangeAdjust(0, 0, table);
    EXPECT_EQ(cap.hex(), bpHex(0xE8, 342));
}

TEST(Q3DRegWriter, MaterialColorsAndBPCommand) {
    ListCapture cap;
    const GXColor colors[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    Q3DWriteMaterialColors(colors);
    Q3DWriteBPCommand(0x12345678);
    EXPECT_EQ(cap.hex(), "10 00 01 10 0C 01 02 03 04 05 06 07 08 61 12 34 56 78");
}

// ---- room checks ----

struct RoomCase {
    const char* name;
    uint32_t bytes;
    std::function<void()> write;
    // Where the report comes when one byte is missing: 0 for operations that
    // check their whole group first, else the offset of the field that no
    // longer fits.
    uint32_t reportAt;
};

const GDAttrDesc kEmptyDesc[] = {{GD_ATTR_END, 0}};
const GDAttrFormat kEmptyFormat[] = {{GD_ATTR_END, 0, 0, 0, {}}};
const float kMatrix[2][3] = {};

const RoomCase kRoomCases[] = {
    {"GDSetGenMode", 10, [] { GDSetGenMode(1, 1, 1, 0, 2); }, 0},
    {"GDSetGenModeStageCounts", 10, [] { GDSetGenModeStageCounts(1, 1, 0); }, 0},
    {"GDSetVertexAttrFormatList", 18, [] { GDSetVertexAttrFormatList(0, kEmptyFormat, false); }, 0},
    {"GDSetTexCoordScale", 15, [] { GDSetTexCoordScale(0, 1, 0, 0, 1, 0, 0); }, 0},
    {"GDSetTexImagePointerRaw", 5, [] { GDSetTexImagePointerRaw(0, 1); }, 0},
    {"GDSetIndTexMatrix", 15, [] { GDSetIndTexMatrix(1, kMatrix, 0); }, 0},
    {"GDSetIndTexCoordScale", 5, [] { GDSetIndTexCoordScale(0, 0, 0, 0, 0); }, 0},
    {"GDSetIndTexOrder", 10, [] { GDSetIndTexOrder(0, 0, 0, 0, 0, 0, 0, 0, 0); }, 0},
    {"GDSetTevOrder", 5, [] { GDSetTevOrder(0, 0, 0, 0, 0, 0, 0); }, 0},
    {"GDSetTevKonstColor", 10, [] { GDSetTevKonstColor(0, {}); }, 0},
    {"GDSetTevColorSigned", 20, [] { GDSetTevColorSigned(0, {}); }, 0},
    // Field by field: CP 0x50 and CP 0x60 (12 bytes), the XF header (5), then
    // the XF word that no longer fits.
    {"GDSetVertexDescList", 21, [] { GDSetVertexDescList(kEmptyDesc); }, 17},
    // The base field of the second CP load (after 6 + 2 bytes).
    {"GDSetVertexArrayRaw", 12, [] { GDSetVertexArrayRaw(9, 0, 0); }, 8},
    {"Q3DWriteBPCommand", 5, [] { Q3DWriteBPCommand(0); }, 0},
};

// Named in test output by the operation, not by its bytes.
void PrintTo(const RoomCase& c, std::ostream* os) { *os << c.name; }

class GDRoom : public ::testing::TestWithParam<RoomCase> {};

TEST_P(GDRoom, ExactRoomSucceeds) {
    const RoomCase& c = GetParam();
    ListCapture cap(c.bytes);
    c.write();
    EXPECT_EQ(cap.size(), c.bytes);
}

TEST_P(GDRoom, OneByteShortReportsAndAborts) {
    const RoomCase& c = GetParam();
    ListCapture cap(c.bytes - 1);
    EXPECT_DEATH(c.write(), zbtest::overflowPattern(cap.list(), c.reportAt));
}

INSTANTIATE_TEST_SUITE_P(Operations, GDRoom, ::testing::ValuesIn(kRoomCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(GDRoomDeath, PatchOffsetPastTheEndReports) {
    ListCapture cap(32);
    GDSetCurrOffset(40);
    EXPECT_DEATH(GDWrite_u8(0), "GD display list overflow");
}

} // namespace
