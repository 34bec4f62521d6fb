// The draw state's display-list writers: textures by number, texture
// generators, lights and texture matrices; the texture-size records and the
// NBT scale they leave in the draw state.
#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "QSystem/Q3D/Q3DLight.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/Q3D/Q3DTexGen.h"
#include "QSystem/Q3D/Q3DTexLoad.h"
#include "QSystem/Q3D/Q3DTexMatrix.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_texture_table.h"
#include "tests/support/gd_capture.h"

using zbtest::FakeTexture;
using zbtest::FakeTextureTable;
using zbtest::ListCapture;

namespace {

// Spells a BP load as the capture prints it: 0x61, the register, then the low 24 bits of the
// value. bp(0xB6, 0x1234) gives "61 B6 00 12 34"; bits above 24 are dropped.
std::string bp(uint8_t reg, uint32_t value) {
    char b[32];
    std::snprintf(b, sizeof b, "61 %02X %02X %02X %02X", reg, (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    return b;
}

// Every word starts with a space so that the result can follow a command header directly; a caller
// comparing words alone drops the first character.
std::string words(std::initializer_list<uint32_t> ws) {
    std::string s;
    char b[16];
    for (uint32_t w : ws) {
        std::snprintf(b, sizeof b, " %02X %02X %02X %02X", w >> 24, (w >> 16) & 0xFF, (w >> 8) & 0xFF, w & 0xFF);
        s += b;
    }
    return s;
}

// Texture and palette address registers count in units of 32 bytes, hence the shift by 5.
uint32_t phys(const void* p) { return pc_host_to_vt_phys(p) >> 5; }

// Replaces the global draw state before and after each test. Tests store pointers to their own
// local tables and records in it, and these must not outlive the test.
class DrawState : public ::testing::Test {
protected:
    void SetUp() override { q3dSys = Q3DSys(); }
    void TearDown() override { q3dSys = Q3DSys(); }
};

// A texture with a palette of the given number of entries; the count decides how many palette
// blocks are loaded.
FakeTexture paletted(uint16_t entries) {
    FakeTexture t;
    t.format = 9;
    t.palette = true;
    t.paletteFormat = 2;
    t.paletteCount = entries;
    return t;
}

using LoadTexNo = DrawState;

TEST_F(LoadTexNo, PlainTexture) {
    FakeTexture t;
    t.minLod = 8;    // 1.0
    t.maxLod = 80;   // 10.0
    t.lodBias = -50; // -0.5
    t.biasClamp = 1;
    t.maxAniso = 2;
    // The texture under test is entry 1, after a default one, so picking the wrong entry would
    // show.
    FakeTextureTable tex({FakeTexture{}, t});
    q3dSys.textureTable = tex.table();
    ListCapture cap;
    loadTexNo(5, 1);
    // Map 5: registers 0xB5 (address), 0xA9 (attributes), 0xA1 and 0xA5
    // (lookup). Lookup 0: wrap s 1, mag linear, min 1 (code 4), bias -16,
    // anisotropy 2, bias clamp; edge LOD off.
    EXPECT_EQ(cap.hex(), bp(0xB5, phys(tex.image(1))) + " " + bp(0xA9, 0xE07C3F) + " " +
                             bp(0xA1, 0x1 | 0x10 | 4 << 5 | 1 << 8 | 0xF0 << 9 | 2 << 19 | 1 << 21) + " " +
                             bp(0xA5, 16 | 160 << 8));
    EXPECT_EQ(cap.size(), kQ3DTexLoadSize);
    // Loading also leaves the size in the draw state, under the map number and not the texture
    // number.
    EXPECT_EQ(q3dSys.texSize[5].width, 64);
    EXPECT_EQ(q3dSys.texSize[5].height, 32);
}

TEST_F(LoadTexNo, PaletteBlocksBySize) {
    // 16 and 17 entries lie on the two sides of the one-block limit.
    FakeTextureTable tex({paletted(16), paletted(17)});
    q3dSys.textureTable = tex.table();
    for (uint16_t n : {0, 1}) {
        ListCapture cap;
        loadTexNo(2, n);
        ASSERT_EQ(cap.size(), kQ3DTexLoadSize + kQ3DTexPaletteLoadSize);
        // Palette memory 0xF0000 + 0x2000 x map; one block up to 16 entries, else 16.
        uint32_t slot = (0xF4000 - 0x80000) >> 9;
        uint32_t blocks = n == 0 ? 1 : 16;
        // Skips the 20 bytes of the texture itself. The palette part is seven five-byte commands,
        // 35 bytes, with the same pair of commands before and after the load. The palette format,
        // 2, goes in at bit 10 of the last command.
        EXPECT_EQ(cap.hex(20), "61 FE FF FF 00 61 0F 00 00 00 " + bp(0x64, phys(tex.palette(n))) + " " +
                                   bp(0x65, slot | blocks << 10) + " 61 FE FF FF 00 61 0F 00 00 00 " +
                                   bp(0x9A, slot | 2 << 10));
    }
}

TEST_F(LoadTexNo, PaletteNeedsItsWholeRoom) {
    // 20 bytes for the texture and 34 more: the palette's 35 do not fit, so
    // the report comes before any palette byte is written.
    FakeTextureTable tex({paletted(16)});
    q3dSys.textureTable = tex.table();
    ListCapture cap(54);
    // EXPECT_DEATH runs the call in a child process, so the parent's list and draw state stay as
    // they were for the exact fit below.
    EXPECT_DEATH(loadTexNo(0, 0), zbtest::overflowPattern(cap.list(), 20));
    ListCapture exact(55);
    // 20 + 35 = 55 bytes, so the list is filled to its last byte without a report.
    loadTexNo(0, 0);
    EXPECT_EQ(exact.size(), 55u);
}

TEST_F(LoadTexNo, TextureRoomCheckedFirst) {
    FakeTextureTable tex({FakeTexture{}});
    q3dSys.textureTable = tex.table();
    // One byte short of the 20 a texture takes; the report must come with nothing written.
    ListCapture cap(19);
    EXPECT_DEATH(loadTexNo(0, 0), zbtest::overflowPattern(cap.list(), 0));
}

TEST_F(LoadTexNo, NumberOutsideTheTableBindsAnEmptyImage) {
    FakeTextureTable tex({FakeTexture{}});
    q3dSys.textureTable = tex.table();
    ListCapture cap;
    testing::internal::CaptureStdout();
    // The table has one entry, so 7 and 8 are both outside it. Each still writes a full load,
    // which keeps the list length the same as for a real texture.
    loadTexNo(1, 7);
    loadTexNo(1, 8);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(cap.size(), 2 * kQ3DTexLoadSize);
    // The comparison starts after the address command, because the test does not know where the
    // empty image lies. The size fields hold size less one, so an attribute value of 0 means 1 x
    // 1.
    EXPECT_EQ(cap.hex(5, 20), bp(0x89, 0) + " " + bp(0x81, 0) + " " + bp(0x85, 0));
    EXPECT_EQ(q3dSys.texSize[1].width, 1);
    // One line for the first such number only.
    EXPECT_EQ(out, "[PC loadTexNo] texture 7 is not in the texture table (1 textures); map 1 gets an empty image\n");
}

// The switch is read once per process: the case runs again in a fresh one.
TEST(LoadTexNoLog, PrintsEachLoadWhenSwitchedOn) {
    // The same test body runs in both processes. The child does the load and prints the header's
    // address, which the parent cannot know; the parent goes on to start the child and check its
    // output.
    if (zbtest::is_child()) {
        FakeTextureTable tex({FakeTexture{}});
        q3dSys.textureTable = tex.table();
        ListCapture cap;
        loadTexNo(3, 0);
        std::printf("header=%p\n", static_cast<const void*>(tex.header(0)));
        // No fixture restores the state here, and the table is local to this block, so the pointer
        // is cleared before it dangles.
        q3dSys.textureTable = nullptr;
        return;
    }
    zbtest::ChildOptions opt;
    // The variable is set in the child's environment, so it is there before the switch is first
    // read.
    opt.env["ZIBBET_TEXLOG"] = "1";
    auto r = zbtest::run_self("LoadTexNoLog.PrintsEachLoadWhenSwitchedOn", opt);
    ASSERT_TRUE(r.exited_with(0)) << r.err;
    size_t at = r.out.find("header=");
    ASSERT_NE(at, std::string::npos) << r.out;
    // Takes the text between "header=", seven characters, and the end of that line.
    std::string header = r.out.substr(at + 7, r.out.find('\n', at) - at - 7);
    EXPECT_NE(r.out.find("[PC loadTexNo] map=3 idx=0 fmt=14 64x32 wrap=1,0 timg=" + header + "\n"), std::string::npos)
        << r.out;
}

TEST_F(DrawState, TexNoImageAndTextureCommands) {
    ListCapture cap;
    // The address register of map 6 gets the texture number itself, in the place where loadTexNo()
    // puts an address, so the number can be read back from the command.
    Q3DWriteTexNoImage(6, 0x1234);
    EXPECT_EQ(cap.hex(), "61 B6 00 12 34");
    EXPECT_TRUE(Q3DIsTextureCommand(cap.data()));
    EXPECT_EQ(Q3DReadTextureCommandNumber(cap.data()), 0x1234);
    // The opcode is the same in all three, so the register alone decides: 0xBB is the last one
    // accepted and 0xBC the first one past it.
    const uint8_t notTexture[5] = {0x61, 0x28, 0, 0, 0};
    const uint8_t lastTexture[5] = {0x61, 0xBB, 0, 0, 0};
    const uint8_t pastTexture[5] = {0x61, 0xBC, 0, 0, 0};
    EXPECT_FALSE(Q3DIsTextureCommand(notTexture));
    EXPECT_TRUE(Q3DIsTextureCommand(lastTexture));
    EXPECT_FALSE(Q3DIsTextureCommand(pastTexture));
}

TEST_F(DrawState, TexGens) {
    const Q3DTexCoordGen gens[3] = {{1, 4, 60, 0, 60}, {0, 0, 30, 0, 30}, {1, 5, 33, 0, 33}};
    {
        ListCapture cap;
        Q3DWriteTexGens(3, gens);
        // Two XF loads, each with a five-byte header and one word for each generator: 34 bytes for
        // three.
        EXPECT_EQ(cap.size(), 10u + 8 * 3);
        // The source row sits at bit 7: source 4 is row 5, giving 0x280 within 0x5280, and source
        // 5 is row 6, giving 0x300 within 0x5300. The length field is 2 for three words.
        EXPECT_EQ(cap.hex(),
                  "10 00 02 10 40" + words({0x5280, 0x5006, 0x5300}) + " 10 00 02 10 50" + words({61, 61, 61}));
    }
    {
        // Post-transform matrices: 61 for the identity generator, 3i for the others.
        q3dSys.flags = Q3DSys::kPostTexMtx;
        ListCapture cap;
        Q3DWriteTexGens(3, gens);
        // The second load's words begin at 5 + 12 + 5 = 22. Generator 0 uses matrix 60, the
        // identity, and gets 61; generators 1 and 2 get 3 and 6.
        EXPECT_EQ(cap.hex(22), words({61, 3, 6}).substr(1));
    }
    // One byte less than the 34 needed. The room for both loads is checked before the first is
    // written.
    ListCapture shortList(33);
    EXPECT_DEATH(Q3DWriteTexGens(3, gens), zbtest::overflowPattern(shortList.list(), 0));
}

TEST_F(DrawState, LightRecord) {
    Q3DLightRecord light{{1.0f, 2.0f, 3.0f}, {0.0f, -1.0f, 0.0f}, {9, 8, 7, 6}, 1, 0, 0, 1, 0, 0};
    ListCapture cap;
    light.write(3);
    // 17 bytes of position, 29 of attenuation, 9 of colour and 17 of direction. The offsets 17, 46
    // and 55 checked below are the running sums.
    EXPECT_EQ(cap.size(), 72u);
    // Position, attenuation, colour, direction of light 3 (XF 0x630).
    EXPECT_EQ(cap.hex(0, 5), "10 00 02 06 3A");
    EXPECT_EQ(cap.hex(17, 22), "10 00 05 06 34");
    EXPECT_EQ(cap.hex(46, 55), "10 00 00 06 33 09 08 07 06");
    EXPECT_EQ(cap.hex(55, 60), "10 00 02 06 3D");
    ListCapture shortList(71);
    EXPECT_DEATH(light.write(0), zbtest::overflowPattern(shortList.list(), 0));
}

TEST_F(DrawState, NbtScale) {
    Q3DNbtScale on{1, 2.0f, 3.0f, 4.0f};
    q3dSys.setNbtScale(&on);
    // The draw state points into the caller's record instead of copying it, so the record must
    // live as long as the scale is in use. x, y and z are read through it as three consecutive
    // floats.
    ASSERT_EQ(q3dSys.nbtScale, &on.x);
    EXPECT_EQ(q3dSys.nbtScale[2], 4.0f);
    // A zero flag clears the pointer even though the scale values are set.
    Q3DNbtScale off{0, 2.0f, 3.0f, 4.0f};
    q3dSys.setNbtScale(&off);
    EXPECT_EQ(q3dSys.nbtScale, nullptr);
    // Set again first, so that the null call has something to clear.
    q3dSys.setNbtScale(&on);
    q3dSys.setNbtScale(nullptr);
    EXPECT_EQ(q3dSys.nbtScale, nullptr);
}

TEST_F(DrawState, ConstructedState) {
    Q3DSys s;
    EXPECT_EQ(s.flags, 0u);
    EXPECT_EQ(s.drawMode, 1u);
    EXPECT_EQ(s.materialMode, 0u);
    EXPECT_EQ(s.textureTable, nullptr);
    // Sizes start at 1 x 1 and not at zero.
    for (const Q3DTexSizeRecord& t : s.texSize) EXPECT_TRUE(t.width == 1 && t.height == 1);
    EXPECT_EQ(s.viewMatrix[1][1], 1.0f);
    EXPECT_EQ(s.viewMatrix[1][3], 0.0f);
    // Decode tables.
    EXPECT_EQ(s.alphaCompareTable[0xE7][0], 7);
    EXPECT_EQ(s.alphaCompareTable[0xE7][1], 0);
    EXPECT_EQ(s.alphaCompareTable[0xE7][2], 7);
    EXPECT_EQ(s.alphaCompareTable[0x7B][1], 3);
    // Fields of one, three and one bits: 0x17 is 1 011 1, giving 1, 3 and 1.
    EXPECT_EQ(s.depthModeTable[0x17][0], 1);
    EXPECT_EQ(s.depthModeTable[0x17][1], 3);
    EXPECT_EQ(s.depthModeTable[0x17][2], 1);
    EXPECT_EQ(s.depthModeTable[0x07][0], 0);
    EXPECT_EQ(s.depthModeTable[0x07][1], 3);
    const uint8_t want[4] = {0, 1, 2, 3};
    // 0x1B is 00 01 10 11 in binary, two bits for each channel from the top down.
    for (int i = 0; i < 4; i++) EXPECT_EQ(s.swapTable[0x1B][i], want[i]);
    // The third value is the matrix index times 3 plus 30: 10 gives 60 and 1 gives 33.
    EXPECT_EQ(s.texGenTable[10][20][10][2], 60);
    EXPECT_EQ(s.texGenTable[3][7][1][2], 33);
}

// ---- texture matrices ----

void expectMatrix(const pc_mtx34 got, const pc_mtx34 want) {
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 4; c++) EXPECT_NEAR(got[r][c], want[r][c], 1e-5) << r << "," << c;
    }
}

// Scales, translations and effect entries all differ from one another, so a swapped axis or a
// factor left out changes the result.
Q3DTexMatrix withMode(uint8_t mode) {
    Q3DTexMatrix m;
    m.info.mode = mode;
    m.info.srt.scaleU = 2.0f;
    m.info.srt.scaleV = 3.0f;
    m.info.srt.translateU = 0.25f;
    m.info.srt.translateV = -0.5f;
    m.info.centre[0] = 0.5f;
    m.info.centre[1] = 0.5f;
    for (int i = 0; i < 4; i++) m.info.effect[i][i] = float(i + 2); // 2, 3, 4, 5
    m.info.effect[0][3] = 1.0f;
    return m;
}

TEST(Q3DTexMatrix, SrtForms) {
    Q3DTextureSRTInfo srt{2.0f, 3.0f, 0x4000, 0, 0.25f, -0.5f}; // a quarter turn: s = 1, c = 0
    const float centre[3] = {0.5f, 0.5f, 0.0f};
    pc_mtx34 s;
    // The translations come to 1.75 and -1.5: the centre is taken off before scaling and turning,
    // and put back afterwards together with the offset.
    Q3DMakeTexSrt(srt, centre, s);
    // rows (sx c, -sx s, 0, Ts), (sy s, sy c, 0, Tt), (0, 0, 1, 0)
    const pc_mtx34 plain = {
        {0, -2, 0, 2 * 1 * 0.5f - 0 + 0.5f + 0.25f}, {3, 0, 0, -3 * 1 * 0.5f - 0 + 0.5f - 0.5f}, {0, 0, 1, 0}};
    expectMatrix(s, plain);
    Q3DMakeTexSrtProjection(srt, centre, s);
    // The same numbers, but the translation moves to the third column, so it is multiplied by the
    // third coordinate and survives a later projective divide.
    const pc_mtx34 projected = {{0, -2, plain[0][3], 0}, {3, 0, plain[1][3], 0}, {0, 0, 1, 0}};
    expectMatrix(s, projected);
    // This form takes no centre argument; 0.5 is built in. With the quarter turn the translations
    // come to -1.5 and 0.75.
    Q3DMakeTexSrtCentred(srt, s);
    // rows (sx c, sy s, Ts), (-sx s, sy c, Tt)
    const pc_mtx34 centred = {{0, 3, 0, (0.25f - 0.5f) * 0 - (3 - 0.5f - 0.5f) * 1 + 0.5f},
                              {-2, 0, 0, -(0.25f - 0.5f) * 1 - (-0.5f - 0.5f + 3) * 0 + 0.5f},
                              {0, 0, 1, 0}};
    expectMatrix(s, centred);
}

TEST(Q3DTexMatrix, CalcByMode) {
    pc_mtx34 p;
    pc_mtx_translation(p, 10.0f, 20.0f, 30.0f);
    // With a scale as well as a translation, the input matrix gives a different product if the
    // factors are joined in another order.
    p[0][0] = 2.0f;
    // Maps -1..1 to 0..1 with the second axis flipped: -1 goes to 0 on the first axis and to 1 on
    // the second. c2 keeps the offsets in the third column, to go with the projection form.
    const pc_mtx34 c1 = {{0.5f, 0, 0, 0.5f}, {0, -0.5f, 0, 0.5f}, {0, 0, 1, 0}};
    const pc_mtx34 c2 = {{0.5f, 0, 0.5f, 0}, {0, -0.5f, 0.5f, 0}, {0, 0, 1, 0}};
    for (uint8_t mode = 0; mode < 14; mode++) {
        Q3DTexMatrix m = withMode(mode);
        bool sp = mode == 7 || mode == 8 || mode == 9 || mode == 11;
        pc_mtx34 want;
        if (sp) {
            Q3DMakeTexSrtProjection(m.info.srt, m.info.centre, want);
        } else {
            Q3DMakeTexSrt(m.info.srt, m.info.centre, want);
        }
        // The expected matrix is built in a fixed order: SRT, correction, effect matrix, input.
        if (mode == 6 || mode == 10) pc_mtx_concat(want, c1, want);
        if (sp) pc_mtx_concat(want, c2, want);
        if (mode == 2 || mode == 3 || mode == 4 || mode == 5 || (mode >= 8 && mode <= 11)) {
            Q3DMultiply3x4By4x4(want, m.info.effect, want);
        }
        // Modes 0, 4, 12 and 13 ignore the input matrix altogether.
        bool input = mode >= 1 && mode <= 11 && mode != 4;
        pc_mtx34 post;
        // Copied before the input is multiplied in, because calcPost() leaves it out for modes 1,
        // 3, 6, 7 and 9.
        pc_mtx_copy(want, post);
        if (input) pc_mtx_concat(want, p, want);
        m.calc(p);
        expectMatrix(m.result, want);
        // Post-transform: only modes 2, 5, 8, 10 and 11 take the input.
        bool postInput = mode == 2 || mode == 5 || mode == 8 || mode == 10 || mode == 11;
        if (postInput) pc_mtx_concat(post, p, post);
        m.calcPost(p);
        expectMatrix(m.result, post);
    }
}

TEST(Q3DTexMatrix, RecordCopyAndAccessors) {
    uint8_t record[100];
    // Each byte holds its own offset, so a byte copied from the wrong place shows up.
    for (int i = 0; i < 100; i++) record[i] = uint8_t(i);
    Q3DTexMatrix m(record);
    const auto* mine = reinterpret_cast<const uint8_t*>(&m.info);
    EXPECT_EQ(mine[0], 0);
    EXPECT_EQ(mine[1], 1);
    EXPECT_EQ(mine[2], 0); // padding not copied
    EXPECT_EQ(mine[3], 0);
    EXPECT_EQ(mine[4], 4);
    EXPECT_EQ(mine[99], 99);
    // Bytes 0 and 1 of the record, 0 and 1 here, with the second in the high half.
    EXPECT_EQ(m.infoWord(), 0x0100);
    // The top bit selects the centred form and the low bits the mapping mode, so 0x85 is centred
    // mode 5.
    m.info.mode = 0x85;
    EXPECT_TRUE(m.isCentred());
    EXPECT_EQ(m.mappingMode(), 5);
    m.info.mode = 0x05;
    EXPECT_FALSE(m.isCentred());
}

TEST_F(DrawState, TexMatrixWrite) {
    Q3DTexMatrix m;
    for (int r = 0; r < 3; r++) {
        // Each element holds its position in row order, so the eighth word written must be 7.0.
        for (int c = 0; c < 4; c++) m.result[r][c] = float(r * 4 + c);
    }
    {
        ListCapture cap;
        m.write(2); // projection 1: eight words at 120 + 24
        EXPECT_EQ(cap.size(), 37u);
        EXPECT_EQ(cap.hex(0, 5), "10 00 07 00 90");
        EXPECT_EQ(cap.hex(33, 37), "40 E0 00 00"); // 7.0
    }
    {
        m.info.projection = 0;
        ListCapture cap;
        m.write(7);
        EXPECT_EQ(cap.size(), 53u);
        // Without projection all three rows go out: 5 + 12 * 4 = 53 bytes, at 120 + 7 * 12 = 204,
        // or 0xCC.
        EXPECT_EQ(cap.hex(0, 5), "10 00 0B 00 CC");
    }
    {
        q3dSys.flags = Q3DSys::kPostTexMtx;
        // Projection is on again to show that it does not shorten a post-transform load.
        m.info.projection = 1;
        ListCapture cap;
        m.write(1); // post-transform: always 12 words at 0x500 + 12
        EXPECT_EQ(cap.hex(0, 5), "10 00 0B 05 0C");
    }
    // Back to the ordinary path with projection still 1, so the write below is the eight-word one,
    // whose 37 bytes would fit in 52.
    q3dSys.flags = 0;
    ListCapture shortList(52); // 53 asked for, also before an 8-word load
    EXPECT_DEATH(m.write(0), zbtest::overflowPattern(shortList.list(), 0));
}

} // namespace
