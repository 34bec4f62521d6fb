// The draw state's graphics API setup, run on the recording fake: default
// state, per-draw reset, texture-cache regions and the FIFO writers.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/Q3D/Q3DFifo.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "tests/support/gx_recorder.h"

using gxrec::Fn;

namespace {

// The draw state and the recorder are global. Starting each test from fresh ones keeps flags,
// region counts and calls of one test from reaching the next.
class DrawStateSetup : public ::testing::Test {
protected:
    void SetUp() override {
        q3dSys = Q3DSys();
        gxrec::reset();
    }
    void TearDown() override { q3dSys = Q3DSys(); }
};

// The loop binds by reference because the addresses of the recorder's own entries are kept. Use
// the result before the recorder is cleared or takes more calls.
std::vector<const gxrec::Call*> callsOf(Fn fn) {
    std::vector<const gxrec::Call*> out;
    for (const gxrec::Call& c : gxrec::calls()) {
        if (c.fn == fn) out.push_back(&c);
    }
    return out;
}

// The values the FIFO received, as (width, value) pairs.
std::vector<std::pair<int, uint32_t>> fifoWrites() {
    // Keeps the recorded order and the width of each write, so a right value sent at the wrong
    // width still fails the comparison.
    std::vector<std::pair<int, uint32_t>> out;
    for (const gxrec::Call& c : gxrec::calls()) {
        if (c.fn == Fn::GXWriteFifoU8) out.push_back({8, uint32_t(c.i[0])});
        if (c.fn == Fn::GXWriteFifoU16) out.push_back({16, uint32_t(c.i[0])});
        if (c.fn == Fn::GXWriteFifoU32) out.push_back({32, uint32_t(c.i[0])});
    }
    return out;
}

// Copies the bit pattern, since floats reach the FIFO as plain 32-bit words.
uint32_t bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

TEST_F(DrawStateSetup, InitDrawState) {
    Q3DSys::initDrawState();
    std::vector<Fn> seq = gxrec::sequence();
    ASSERT_FALSE(seq.empty());
    EXPECT_EQ(seq.front(), Fn::GXInvalidateVertexCache);
    const gxrec::Call* blend = gxrec::find(Fn::GXSetBlendMode);
    ASSERT_NE(blend, nullptr);
    // The recorder splits arguments by kind: integers in i, floats in f and a pointer in p. Each
    // is numbered within its own kind.
    EXPECT_EQ(std::vector<int64_t>(blend->i, blend->i + 4), (std::vector<int64_t>{1, 4, 5, 5}));
    // Every TEV colour register, register 0 included, starts white.
    auto signedColors = callsOf(Fn::GXSetTevColorSigned);
    ASSERT_EQ(signedColors.size(), 4u);
    for (int reg = 0; reg < 4; reg++) {
        EXPECT_EQ(signedColors[reg]->i[0], reg);
        EXPECT_EQ(signedColors[reg]->i[1], 255);
    }
    // Texture matrices 30, 33, ..., 57 as identities.
    auto texMatrices = callsOf(Fn::GXLoadTexMatrix);
    // Ten matrices at steps of 3 end at 30 + 9 * 3 = 57. In the row-major 3x4 matrix, f[5] is on
    // the diagonal and f[3] is the first row's translation.
    ASSERT_EQ(texMatrices.size(), 10u);
    EXPECT_EQ(texMatrices[0]->i[0], 30);
    EXPECT_EQ(texMatrices[9]->i[0], 57);
    EXPECT_EQ(texMatrices[9]->f[5], 1.0f);
    EXPECT_EQ(texMatrices[9]->f[3], 0.0f);
    // The library's default texture (4x4, format 3, clamped) on all eight maps.
    const gxrec::Call* init = gxrec::find(Fn::GXInitTexObj);
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(std::vector<int64_t>(init->i + 1, init->i + 7), (std::vector<int64_t>{4, 4, 3, 0, 0, 0}));
    auto loads = callsOf(Fn::GXLoadTexObj);
    ASSERT_EQ(loads.size(), 8u);
    for (int map = 0; map < 8; map++) {
        EXPECT_EQ(loads[map]->i[0], map);
        // The same object pointer in every load shows that one texture object serves all the maps.
        EXPECT_EQ(loads[map]->p, init->p);
    }
    // Generators: (i, 2x4, texture coordinate i, identity, no normalising, post identity).
    auto gens = callsOf(Fn::GXSetTexCoordGen);
    ASSERT_EQ(gens.size(), 8u);
    // The source of generator 7 is 11, because GX numbers its texture coordinate sources from 4: 4
    // + 7.
    EXPECT_EQ(std::vector<int64_t>(gens[7]->i, gens[7]->i + 6), (std::vector<int64_t>{7, 1, 11, 60, 0, 125}));
    EXPECT_EQ(callsOf(Fn::GXSetTevOrder).size(), 16u);
    EXPECT_EQ(callsOf(Fn::GXSetTevIndirect).size(), 16u);
    EXPECT_EQ(callsOf(Fn::GXSetTevColorInputs).size(), 16u);
    auto swaps = callsOf(Fn::GXSetTevSwapTable);
    ASSERT_EQ(swaps.size(), 4u);
    // Table 2 feeds green (1) to red, green and blue and leaves alpha (3) in place.
    EXPECT_EQ(std::vector<int64_t>(swaps[2]->i, swaps[2]->i + 5), (std::vector<int64_t>{2, 1, 1, 1, 3}));
    auto formats = callsOf(Fn::GXSetVertexAttrFormat);
    ASSERT_EQ(formats.size(), 12u);
    // The last format is for attribute 20, which is texture coordinate 7 in GX numbering.
    EXPECT_EQ(std::vector<int64_t>(formats[11]->i, formats[11]->i + 5), (std::vector<int64_t>{0, 20, 1, 3, 7}));
    // It ends with the texture-cache regions of mode 0.
    EXPECT_EQ(callsOf(Fn::GXInitTextureCacheRegion).size(), 8u);
    EXPECT_EQ(q3dSys.texCacheRegionCount, 8u);
}

TEST_F(DrawStateSetup, ReinitLeavesTevRegisterZero) {
    Q3DSys::reinitDrawState();
    EXPECT_EQ(gxrec::count(Fn::GXSetTevColorSigned), 0u);
    auto colors = callsOf(Fn::GXSetTevColor);
    ASSERT_EQ(colors.size(), 3u);
    // The three calls go to registers 1, 2 and 3, so whatever register 0 holds survives a reinit.
    for (int k = 0; k < 3; k++) EXPECT_EQ(colors[k]->i[0], k + 1);
    // The parts in order: general, channels, generators, textures, TEV,
    // indirect, pixel.
    std::vector<Fn> seq = gxrec::sequence();
    EXPECT_EQ(seq.front(), Fn::GXSetColorChannelCount);
    EXPECT_EQ(seq.back(), Fn::GXSetZCompareLocation);
    EXPECT_EQ(gxrec::count(Fn::GXLoadTexObj), 8u);
    EXPECT_EQ(gxrec::count(Fn::GXSetTevDirect), 16u);
    EXPECT_EQ(gxrec::count(Fn::GXSetTevKonstColorSel), 16u);
    const gxrec::Call* ctl = gxrec::find(Fn::GXSetChannelControl);
    EXPECT_EQ(std::vector<int64_t>(ctl->i, ctl->i + 7), (std::vector<int64_t>{4, 0, 0, 1, 0, 0, 2}));
    const gxrec::Call* blend = gxrec::find(Fn::GXSetBlendMode);
    EXPECT_EQ(std::vector<int64_t>(blend->i, blend->i + 4), (std::vector<int64_t>{0, 4, 5, 0}));
    // The second argument picks the call by its zero-based position, so this is the fourth order
    // call.
    const gxrec::Call* order = gxrec::find(Fn::GXSetIndTexOrder, 3);
    EXPECT_EQ(std::vector<int64_t>(order->i, order->i + 3), (std::vector<int64_t>{3, 3, 3}));
    // Empties the record so that the check below sees only what reinitNothing does.
    gxrec::clear();
    Q3DSys::reinitNothing();
    EXPECT_TRUE(gxrec::calls().empty());
}

TEST_F(DrawStateSetup, TexCacheRegions) {
    q3dSys.setTexCacheRegions(2); // one region of 0x80000 bytes
    EXPECT_EQ(q3dSys.texCacheRegionCount, 1u);
    auto regions = callsOf(Fn::GXInitTextureCacheRegion);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(std::vector<int64_t>(regions[0]->i, regions[0]->i + 5), (std::vector<int64_t>{0, 0, 2, 0x80000, 2}));
    EXPECT_EQ(regions[0]->p, &q3dSys.texCacheRegions[0]);
    // Size code 2 + 3 = 5 in bits 15-17 and 18-20.
    const uint32_t size = 5u << 15 | 5u << 18;
    // Each register takes a command byte 0x61 and then a word with the register number in its top
    // byte. Addresses are stored in units of 32 bytes, so the odd half at 0x80000 becomes 0x4000.
    EXPECT_EQ(fifoWrites(), (std::vector<std::pair<int, uint32_t>>{
                                {8, 0x61}, {32, 0x8Cu << 24 | size}, {8, 0x61}, {32, 0x90u << 24 | 0x4000 | size}}));

    gxrec::clear();
    q3dSys.flags = Q3DSys::kInterleavedTexCache;
    q3dSys.setTexCacheRegions(1); // four regions of 0x20000; the odd ones swapped
    regions = callsOf(Fn::GXInitTextureCacheRegion);
    ASSERT_EQ(regions.size(), 4u);
    // Region 1 would start at 1 * 0x20000. Swapping puts its even half 0x80000 higher, at 0xA0000,
    // and its odd half at 0x20000. Region 2 keeps its even half at 2 * 0x20000.
    EXPECT_EQ(regions[1]->i[1], 0x20000 + 0x80000);
    EXPECT_EQ(regions[1]->i[3], 0x20000);
    EXPECT_EQ(regions[2]->i[1], 0x40000);
    // Region 1's odd half lies at 0x20000: its register is written too;
    // region 3's odd address 0x60000 as well.
    EXPECT_EQ(fifoWrites().size(), 16u);

    gxrec::clear();
    q3dSys.setTexCacheRegions(3); // not a layout: nothing changes
    EXPECT_TRUE(gxrec::calls().empty());
    // The count of the last valid layout, 4, stays in force.
    EXPECT_EQ(q3dSys.texCacheRegionCount, 4u);
}

TEST_F(DrawStateSetup, FifoCacheRegionSkipsTheOddHalf) {
    Q3DFifoSetTexCacheRegion(5, 0x1000, 0, 0x2000, 3);   // odd size code 3
    Q3DFifoSetTexCacheRegion(6, 0x1000, 0, 0x100000, 0); // odd address above 0xFFFFF
    auto w = fifoWrites();
    // Two writes per call, so only the even half's register is sent for each region. Entries 1 and
    // 3 are the data words.
    ASSERT_EQ(w.size(), 4u);
    // Address 0x1000 / 32 gives 0x80, and size code 0 + 3 = 3 fills both size fields. Region 5
    // uses register 0xAD, so the registers do not simply run on from region 0's 0x8C.
    EXPECT_EQ(w[1].second, 0xADu << 24 | 0x80 | 3u << 15 | 3u << 18);
    EXPECT_EQ(w[3].second >> 24, 0xAEu);
}

TEST_F(DrawStateSetup, FifoMatrixLoads) {
    pc_mtx34 m;
    for (int r = 0; r < 3; r++) {
        // Gives the elements the distinct values 1 to 12, so a value in the stream tells which
        // element was written there.
        for (int c = 0; c < 4; c++) m[r][c] = float(1 + r * 4 + c);
    }
    Q3DFifoLoadPositionMatrix(m, 3);
    auto w = fifoWrites();
    // Three header writes come before the data: the command byte, the word count less one (12 - 1
    // = 11) and the destination, 4 words per row for matrix 3 giving 3 * 4 = 12.
    ASSERT_EQ(w.size(), 3u + 12);
    EXPECT_EQ(w[0], (std::pair<int, uint32_t>{8, 0x10}));
    EXPECT_EQ(w[1], (std::pair<int, uint32_t>{16, 11}));
    EXPECT_EQ(w[2], (std::pair<int, uint32_t>{16, 12}));
    EXPECT_EQ(w[3 + 7].second, bits(8.0f));

    gxrec::clear();
    Q3DFifoLoadNormalMatrix(m, 2);
    w = fifoWrites();
    ASSERT_EQ(w.size(), 3u + 9);
    // Normal matrices start at 0x400 and matrix index 2 adds 2 * 3 = 6.
    EXPECT_EQ(w[2].second, 0x406u);
    // Only three elements of each row are sent. The fourth value is therefore 5, not the
    // translation 4.
    EXPECT_EQ(w[3 + 3].second, bits(5.0f)); // row 1 starts with element (1, 0)

    gxrec::clear();
    Q3DFifoLoadRotationAsPositionMatrix(m, 1);
    w = fifoWrites();
    ASSERT_EQ(w.size(), 3u + 12);
    // A position matrix still needs twelve words, so each row's fourth column is filled in.
    EXPECT_EQ(w[3 + 3].second, 0u); // the translation goes in as 0
    EXPECT_EQ(w[3 + 4].second, bits(5.0f));

    const float m3[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    gxrec::clear();
    Q3DFifoLoadNormalMatrix3x3(m3, 0);
    Q3DFifoLoadRotation3x3AsPositionMatrix(m3, 0);
    w = fifoWrites();
    // Both loads are in one record. The normal matrix takes 3 + 9 = 12 writes, so the position
    // matrix's header starts at index 12 and its data at 15.
    ASSERT_EQ(w.size(), 12u + 15);
    EXPECT_EQ(w[3 + 8].second, bits(9.0f));
    EXPECT_EQ(w[12 + 3 + 11].second, 0u);
    // Element 10 is row 2, column 2 of the 3x4 layout, the last value of m3. Element 11 after it
    // is the zero translation.
    EXPECT_EQ(w[12 + 3 + 10].second, bits(9.0f));
}

} // namespace
