// The recording fake: calls are kept in order with their arguments, and the
// queries answer as the translator does on this host.
#include <gtest/gtest.h>

#include "tests/support/gx_recorder.h"

namespace {

// Draws through the fake's GX entry points, then reads the records back through gxrec to pin down
// argument layout, call order and query results. The recorder's state is shared by the whole
// program rather than held in the fixture, so SetUp resets it before each test. That reset also
// restores the default scissor and turns keeping back on, which lets a test end with either one
// changed.
class GxRecorder : public ::testing::Test {
protected:
    void SetUp() override { gxrec::reset(); }
};

TEST_F(GxRecorder, KeepsCallsInOrderWithTheirArguments) {
    GXBegin(GX_PRIM_QUADS, GX_VTXFMT0, 4);
    GXPosition3f(1.0f, 2.0f, 3.0f);
    GXColor4u8(255, 128, 0, 64);
    GXSetTevColor(GX_TEVREG0, GXColor{1, 2, 3, 4});
    GXEnd();

    std::vector<gxrec::Fn> seq = gxrec::sequence();
    ASSERT_EQ(seq.size(), 5u);
    EXPECT_EQ(seq[0], gxrec::Fn::GXBegin);
    EXPECT_EQ(seq[4], gxrec::Fn::GXEnd);
    const gxrec::Call* begin = gxrec::find(gxrec::Fn::GXBegin);
    ASSERT_NE(begin, nullptr);
    EXPECT_EQ(begin->ni, 3);
    // GX_PRIM_QUADS has the value 0x80; the vertex format takes i[1], which puts the vertex count
    // in i[2].
    EXPECT_EQ(begin->i[0], 0x80);
    EXPECT_EQ(begin->i[2], 4);
    const gxrec::Call* pos = gxrec::last(gxrec::Fn::GXPosition3f);
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(pos->nf, 3);
    EXPECT_FLOAT_EQ(pos->f[2], 3.0f);
    const gxrec::Call* color = gxrec::find(gxrec::Fn::GXSetTevColor);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->i[0], 1);
    // The register fills i[0] and the colour's bytes follow in i[1] to i[4], so this 4 is the
    // alpha.
    EXPECT_EQ(color->i[4], 4);
    EXPECT_EQ(gxrec::count(gxrec::Fn::GXColor4u8), 1u);
    // nth counts from 0, so 1 asks for a second GXColor4u8 after a single call and gets null.
    EXPECT_EQ(gxrec::find(gxrec::Fn::GXColor4u8, 1), nullptr);
    EXPECT_STREQ(gxrec::name(gxrec::Fn::GXSetTevColor), "GXSetTevColor");
    // GXGetNumXfbLines ends the entry-point list, so a name table out of step with the enum would
    // show here.
    EXPECT_STREQ(gxrec::name(gxrec::Fn::GXGetNumXfbLines), "GXGetNumXfbLines");
}

TEST_F(GxRecorder, KeepsMatricesRowByRow) {
    const float m[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    GXLoadPositionMatrix(m, 3);
    const float tex[2][4] = {{1, 0, 0, 0.5f}, {0, 1, 0, 0.25f}};
    GXLoadTexMatrix(reinterpret_cast<const float(*)[4]>(tex), GX_TEXMTX0, GX_MTX_2x4);

    const gxrec::Call* pos = gxrec::find(gxrec::Fn::GXLoadPositionMatrix);
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(pos->i[0], 3);
    EXPECT_EQ(pos->nf, 12);
    EXPECT_FLOAT_EQ(pos->f[11], 12.0f);
    // p holds the caller's own address, while the values are read from f.
    EXPECT_EQ(pos->p, static_cast<const void*>(m));
    const gxrec::Call* t = gxrec::find(gxrec::Fn::GXLoadTexMatrix);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->nf, 8); // two rows only: nothing read past the caller's matrix
}

TEST_F(GxRecorder, AnswersTheQueries) {
    // The nines differ from the expected defaults, so a query that wrote nothing would fail.
    uint32_t x = 9, y = 9, w = 9, h = 9;
    GXGetScissor(&x, &y, &w, &h);
    EXPECT_EQ(w, 640u);
    EXPECT_EQ(h, 480u);
    GXSetScissor(10, 20, 300, 200);
    GXGetScissor(&x, &y, &w, &h);
    EXPECT_EQ(x, 10u);
    EXPECT_EQ(h, 200u);

    EXPECT_FLOAT_EQ(GXGetYScaleFactor(480, 528), 1.1f);
    // A zero source height gives a scale of 1 instead of a division by zero.
    EXPECT_FLOAT_EQ(GXGetYScaleFactor(0, 528), 1.0f);
    EXPECT_EQ(GXGetNumXfbLines(480, 1.0f), 480u);
    // 1000 lines at 1.1 would be 1100, but the result stops at 1024.
    EXPECT_EQ(GXGetXfbLineCount(1000, 1.1f), 1024u);
    EXPECT_EQ(GXSetDisplayCopyYScale(2.0f), 0u);

    EXPECT_EQ(GXGetTextureBufferSize(640, 480, 6, 0, 0), 1228800u);
    // Sizes round up to whole 8x4 tiles of 32 bytes: 10x10 becomes 16x12, which is 192 bytes.
    EXPECT_EQ(GXGetTextureBufferSize(10, 10, 1, 0, 0), 192u);
    // With mipmaps on, the last argument limits the number of levels, so 0 levels take 0 bytes.
    EXPECT_EQ(GXGetTextureBufferSize(10, 10, 1, 1, 0), 0u);
    // The chain 8x4, 4x2, 2x1, 1x1 takes one 32-byte tile per level, 128 in all; it ends at 1x1
    // though 8 levels are allowed.
    EXPECT_EQ(GXGetTextureBufferSize(8, 4, 1, 1, 8), 128u);

    uint8_t flags[5] = {7, 7, 7, 7, 7};
    GXGetGpuStatus(&flags[0], &flags[1], &flags[2], &flags[3], &flags[4]);
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[1], 0);
    EXPECT_EQ(flags[2], 1);
    EXPECT_EQ(flags[3], 1);
    EXPECT_EQ(flags[4], 0);
    GXGetGpuStatus(nullptr, nullptr, &flags[2], nullptr, nullptr); // only given outputs are written
    uint32_t counters[4] = {5, 5, 5, 5};
    GXGetFifoCounters(&counters[0], nullptr, &counters[2], &counters[3]);
    EXPECT_EQ(counters[0], 0u);
    // Null was passed for this counter, so it keeps its starting 5.
    EXPECT_EQ(counters[1], 5u);
    EXPECT_EQ(counters[3], 0u);

    EXPECT_EQ(GXSetDrawSyncCallback([](uint16_t) {}), nullptr);
    EXPECT_EQ(GXSetDrawDoneCallback([] {}), nullptr);
    EXPECT_NE(GXInit(nullptr, 0), nullptr);
}

TEST_F(GxRecorder, ResetForgetsCallsAndAnswers) {
    GXSetScissor(1, 2, 3, 4);
    gxrec::reset();
    EXPECT_TRUE(gxrec::calls().empty());
    uint32_t w = 0;
    GXGetScissor(nullptr, nullptr, &w, nullptr);
    EXPECT_EQ(w, 640u);
}

// Keeping nothing drops the records, matrices too, while the queries go on
// answering from what the calls set; a reset keeps calls again.
TEST_F(GxRecorder, KeepingNothingDropsTheCallsButNotTheAnswers) {
    GXBegin(GX_PRIM_QUADS, GX_VTXFMT0, 4);
    gxrec::keep(gxrec::Keeping::Nothing);
    GXPosition3f(1.0f, 2.0f, 3.0f);
    const float m[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    GXLoadPositionMatrix(m, GX_PNMTX0);
    GXSetScissor(10, 20, 300, 200);
    uint32_t h = 0;
    GXGetScissor(nullptr, nullptr, nullptr, &h);
    EXPECT_EQ(h, 200u);
    // GXBegin came before the switch, and keep(Nothing) does not erase what is already recorded.
    EXPECT_EQ(gxrec::sequence(), std::vector<gxrec::Fn>{gxrec::Fn::GXBegin});

    gxrec::keep(gxrec::Keeping::Calls);
    GXEnd();
    EXPECT_EQ(gxrec::sequence(), (std::vector<gxrec::Fn>{gxrec::Fn::GXBegin, gxrec::Fn::GXEnd}));
    gxrec::keep(gxrec::Keeping::Nothing);
    gxrec::reset();
    GXEnd();
    // The count is 1 because reset dropped the earlier GXEnd and restored keeping; without the
    // latter it would be 0.
    EXPECT_EQ(gxrec::count(gxrec::Fn::GXEnd), 1u);
}

} // namespace
