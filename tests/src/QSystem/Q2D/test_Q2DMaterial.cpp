// 2D materials: the blocks made from material flags and on which heap end,
// the calls of each block's load in order, texture matrices, and the
// animation links' start.
#include <cmath>
#include <memory>

#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "tests/src/QSystem/Q2D/q2d_test.h"
#include "tests/src/QSystem/QKernel/heap_child.h"

using namespace q2dtest;
using gxrec::Fn;

namespace {

// Checks 2D materials by recording the GX calls their blocks make and comparing them with what was
// set. The tests build a block or a whole material, run load or calc, and read the result from the
// gxrec recording or from the matrix itself. The recording adds up from load to load, so a test
// that loads twice clears it in between. The heap test runs its body through heaptest::inChild and
// judges the outcome with EXPECT_CHILD_OK.
class Q2DMaterialTest : public Q2DTest {};

TEST_F(Q2DMaterialTest, FlagsChooseTheTevAndIndirectBlocks) {
    // Bits 16 to 20 of the flags give a count, and the TEV block is the smallest listed type that
    // holds it: 0x30000 asks for 3 and gets TVB4, 0x90000 asks for 9 and gets TV16. A count of 0
    // still yields TVB1. Bit 0x1000000 selects IBLF over IBLN independently.
    struct Case {
        uint32_t flags;
        uint32_t tev, ind;
    } cases[] = {
        {0, Q2DTevBlock::kTypeTVB1, Q2DIndBlock::kTypeIBLN},
        {0x1100000, Q2DTevBlock::kTypeTV16, Q2DIndBlock::kTypeIBLF},
        {0x30000, Q2DTevBlock::kTypeTVB4, Q2DIndBlock::kTypeIBLN},
        {0x20000, Q2DTevBlock::kTypeTVB2, Q2DIndBlock::kTypeIBLN},
        {0x1040000, Q2DTevBlock::kTypeTVB4, Q2DIndBlock::kTypeIBLF},
        {0x50000, Q2DTevBlock::kTypeTVB8, Q2DIndBlock::kTypeIBLN},
        {0x90000, Q2DTevBlock::kTypeTV16, Q2DIndBlock::kTypeIBLN},
    };
    for (const Case& c : cases) {
        Q2DMaterial m(c.flags);
        EXPECT_EQ(m.getTevBlock()->getType(), c.tev) << std::hex << c.flags;
        EXPECT_EQ(m.getIndBlock()->getType(), c.ind) << std::hex << c.flags;
        EXPECT_EQ(m.getVertexAlpha(), 1);
    }
    // Without flags there are no blocks at all, unlike flags 0, which still make a TVB1 and an
    // IBLN.
    Q2DMaterial plain;
    EXPECT_EQ(plain.getTevBlock(), nullptr);
    EXPECT_EQ(plain.getIndBlock(), nullptr);
    EXPECT_EQ(plain.getVertexAlpha(), 0);
    EXPECT_EQ(plain.getIndex(), 0xFFFF);
}

TEST_F(Q2DMaterialTest, BlocksDroppedAfterLoadingComeFromTheHeapTail) {
    auto result = heaptest::inChild([] {
        QKRHeap* root = heaptest::makeRoot(1u << 20);
        root->becomeCurrentHeap();
        const uintptr_t start = uintptr_t(root->getStartAddr()), end = uintptr_t(root->getEndAddr());
        // The heap holds next to nothing yet, so a block taken from the head lands below the
        // midpoint and one from the tail above it.
        const uintptr_t middle = start + (end - start) / 2;
        Q2DTevBlock* kept = Q2DMaterial::createTevBlock(4, true);
        Q2DTevBlock* temporary = Q2DMaterial::createTevBlock(4, false);
        Q2DIndBlock* ind = Q2DMaterial::createIndBlock(true, false);
        HCHECK(uintptr_t(kept) < middle);
        HCHECK(uintptr_t(temporary) > middle);
        HCHECK(uintptr_t(ind) > middle);
        HCHECK(uintptr_t(kept) >= start && uintptr_t(temporary) < end);
        delete kept;
        delete temporary;
        delete ind;
    });
    EXPECT_CHILD_OK(result);
}

TEST_F(Q2DMaterialTest, ADisabledMaterialMakesNoCall) {
    Q2DMaterial m(0x1100000);
    m.setEnable(0);
    m.load();
    // The flags give the material both blocks, so an empty recording shows that load stopped
    // early, not that there was nothing to load.
    EXPECT_TRUE(gxrec::calls().empty());
}

TEST_F(Q2DMaterialTest, LoadRunsColourTexGenTevIndirectThenPixelBlocks) {
    Q2DMaterial m(0x1040000);
    m.load();
    const std::vector<Fn> seq = gxrec::sequence();
    // Gives the position of the first recorded call of a function. One that was not recorded gets
    // seq.size(), which sorts after every recorded call.
    const auto at = [&seq](Fn fn) { return std::find(seq.begin(), seq.end(), fn) - seq.begin(); };
    EXPECT_LT(at(Fn::GXSetChannelMaterialColor), at(Fn::GXSetTexCoordGenCount));
    EXPECT_LT(at(Fn::GXSetTexCoordGenCount), at(Fn::GXSetTevOrder));
    EXPECT_LT(at(Fn::GXSetTevIndirect), at(Fn::GXSetIndStageCount));
    EXPECT_LT(at(Fn::GXSetIndStageCount), at(Fn::GXSetAlphaCompare));
    EXPECT_EQ(seq.back(), Fn::GXSetDither);
    const gxrec::Call* ac = gxrec::find(Fn::GXSetAlphaCompare);
    EXPECT_EQ((std::vector<int64_t>{ac->i[0], ac->i[1], ac->i[2], ac->i[3], ac->i[4]}),
              (std::vector<int64_t>{7, 0, 0, 7, 0}));
    const gxrec::Call* blend = gxrec::find(Fn::GXSetBlendMode);
    EXPECT_EQ((std::vector<int64_t>{blend->i[0], blend->i[1], blend->i[2], blend->i[3]}),
              (std::vector<int64_t>{1, 4, 5, 5}));
}

TEST_F(Q2DMaterialTest, ChannelControlsFollowTheChannelCountInChannelOrder) {
    Q2DColorBlock c;
    c.setChannelCount(0);
    c.setCullMode(2);
    c.load();
    EXPECT_EQ(gxrec::count(Fn::GXSetChannelControl), 0u);
    EXPECT_EQ(gxrec::find(Fn::GXSetColorChannelCount)->i[0], 0);
    EXPECT_EQ(gxrec::find(Fn::GXSetCullMode)->i[0], 2);
    gxrec::clear();
    c.setChannelCount(2);
    c.setChannelControl(1, 2); // alpha 0 from the material colour register
    c.load();
    // Two channels give four controls in the order colour 0, alpha 0, colour 1, alpha 1, which are
    // GX ids 0, 2, 1, 3. Control index 1 is thus the second call, with id 2, and the only one
    // whose source is 0.
    const int64_t ids[4] = {0, 2, 1, 3}, sources[4] = {1, 0, 1, 1};
    ASSERT_EQ(gxrec::count(Fn::GXSetChannelControl), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const gxrec::Call* cc = gxrec::find(Fn::GXSetChannelControl, i);
        EXPECT_EQ(cc->i[0], ids[i]);
        EXPECT_EQ(cc->i[3], sources[i]);
        EXPECT_EQ(cc->i[6], 2);
    }
}

TEST_F(Q2DMaterialTest, TextureMatricesLoadWithoutGenerators) {
    Q2DTexGenBlock g;
    g.setTexMtx(5, Q2DTexMtxInfo{});
    g.load();
    EXPECT_EQ(gxrec::find(Fn::GXSetTexCoordGenCount)->i[0], 0);
    EXPECT_EQ(gxrec::count(Fn::GXSetTexCoordGen), 0u);
    ASSERT_EQ(gxrec::count(Fn::GXLoadTexMatrix), 1u);
    // GX numbers texture matrices from 30 in steps of 3 rows, so matrix 5 is 30 + 3 * 5 = 45.
    EXPECT_EQ(gxrec::find(Fn::GXLoadTexMatrix)->i[0], 45);
    gxrec::clear();
    g.setTexGenNum(2);
    g.load();
    const gxrec::Call* gen = gxrec::find(Fn::GXSetTexCoordGen, 1);
    EXPECT_EQ((std::vector<int64_t>{gen->i[0], gen->i[1], gen->i[2], gen->i[3], gen->i[4], gen->i[5]}),
              (std::vector<int64_t>{1, 1, 4, 60, 0, 125}));
    Q2DTexMtxInfo out;
    out.rotation = 33;
    g.getTexMtx(4, out); // absent: not written
    EXPECT_EQ(out.rotation, 33);
}

TEST_F(Q2DMaterialTest, ModeZeroRotatesAboutTheCentre) {
    Q2DTexMtxInfo info;
    info.calcMode = 0;
    info.rotation = 90;
    Q2DTexMtx m(info);
    m.calc();
    // The quarter turn sends (s, t) to (1 - t, s), which leaves the centre (0.5, 0.5) where it is:
    // 1 - 0.5 = 0.5.
    const float expected[2][4] = {{0, -1, 0, 1}, {1, 0, 0, 0}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(m.getMtx()[r][c], expected[r][c], 1e-6) << r << c;
    // Mode 1 with no rotation: a unit matrix around the picture's middle.
    info.calcMode = 1;
    info.rotation = 0;
    info.translation[0] = 0.25f;
    Q2DTexMtx one(info);
    one.calc();
    EXPECT_NEAR(one.getMtx()[0][0], 1.0f, 1e-6);
    EXPECT_NEAR(one.getMtx()[0][3], 0.25f, 1e-6);
    EXPECT_NEAR(one.getMtx()[1][3], 0.0f, 1e-6);
    // Other modes leave the matrix as it was.
    info.calcMode = 2;
    // info still carries the 0.25 translation that mode 1 puts in [0][3], so a 0 there shows that
    // calc did not write it.
    Q2DTexMtx other(info);
    other.calc();
    EXPECT_EQ(other.getMtx()[0][3], 0.0f);
}

TEST_F(Q2DMaterialTest, FullIndirectBlockLoadsWhatItsStageCountUses) {
    Q2DIndBlockFull ind;
    ind.load();
    EXPECT_EQ(gxrec::sequence(), std::vector<Fn>{Fn::GXSetIndStageCount});
    gxrec::clear();
    ind.setIndStageCount(4);
    ind.load();
    // The matrices do not grow with the stage count: four stages still load three, with ids
    // starting at 1, while scales and orders are loaded once per stage.
    EXPECT_EQ(gxrec::count(Fn::GXSetIndTexMatrix), 3u);
    EXPECT_EQ(gxrec::find(Fn::GXSetIndTexMatrix)->i[0], 1);
    EXPECT_EQ(gxrec::count(Fn::GXSetIndTexCoordScale), 4u);
    EXPECT_EQ(gxrec::count(Fn::GXSetIndTexOrder), 4u);
    Q2DIndBlockNull none;
    EXPECT_EQ(none.getIndStageCount(), 0);
    EXPECT_EQ(none.getIndTexMatrix(0), nullptr);
}

TEST_F(Q2DMaterialTest, AnimationLinksStartUnbound) {
    Q2DMaterial m;
    EXPECT_EQ(m.getAnmRecord(), nullptr);
    m.makeAnmRecord();
    const Q2DMaterialAnm* a = m.getAnmRecord();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->colorEntry, 0xFFFF);
    // 0xFFFF has all sixteen bits set, so the AND equals it only when both entries do; an entry of
    // 3 would give 0xFFFF & 3 = 3.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(a->texMtxEntry[i] & a->textureEntry[i], 0xFFFF);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a->colorRegEntry[i] & a->konstRegEntry[i], 0xFFFF);
}

} // namespace
