/*
 * Tests material and shape packets and the display lists they draw from, with graphics calls going
 * to a recorder and the renderer's hooks to fakes. A material writes its blocks into a swap
 * display list; a material packet calls its list and then draws the shape packets added to it, and
 * the tests check the bytes written or the calls recorded. The globals q3dSys and q3dDraw, the
 * recorder and the fakes outlive a single test, so the fixture resets them before each one.
 * Display list buffers are released by hand at the end of a test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "QSystem/Q3D/GDBase.h"
#include "QSystem/Q3D/Q3DColorBlock.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DPEBlock.h"
#include "QSystem/Q3D/Q3DPacket.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/Q3D/Q3DShapeMtx.h"
#include "QSystem/Q3D/Q3DSwapDisplayList.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/Q3D/Q3DTevBlock.h"
#include "QSystem/Q3D/Q3DTexGenBlock.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/QSystem/Q3D/hooks/modes.h"
#include "tests/support/fakes/include/QSystem/Q3D/hooks/vr_render.h"
#include "tests/support/gx_recorder.h"

namespace {

using gxrec::Fn;

void freeList(Q3DSwapDisplayList& l) {
    // A single list has front and back on the same buffer, so back is deleted only when it
    // differs; otherwise the buffer would be freed twice. The alignment of 32 has to be the one
    // the buffers were allocated with.
    if (l.back != l.front) ::operator delete[](l.back, std::align_val_t(32));
    ::operator delete[](l.front, std::align_val_t(32));
    // With both pointers null, a second call deletes nothing.
    l.front = l.back = nullptr;
}

// A material with a block of every kind, freed with it.
struct Material {
    Q3DMaterial m;
    explicit Material(int tevStages = 1) {
        m.initialize();
        m.colorBlock = Q3DMaterial::createColorBlock(0);
        m.texGenBlock = Q3DMaterial::createTexGenBlock(0);
        m.tevBlock = Q3DMaterial::createTevBlock(tevStages);
        m.indBlock = Q3DMaterial::createIndBlock(0);
        m.peBlock = Q3DMaterial::createPEBlock(0, 1);
        // The trailer test needs a non-zero count here: it finds the end of the list by stripping
        // zero bytes, and a count of 0 would be stripped along with the padding.
        m.texGenBlock->setGeneratorCount(uint32_t(1));
        m.tevBlock->setStageCount(uint8_t(tevStages));
    }
    ~Material() {
        delete m.colorBlock;
        delete m.texGenBlock;
        delete m.tevBlock;
        delete m.indBlock;
        delete m.peBlock;
        // Just some tests make a shared list. Its buffers go first, while the object holding their
        // pointers still exists.
        if (m.sharedDisplayList) freeList(*m.sharedDisplayList);
        delete m.sharedDisplayList;
    }
};

class Q3DPacketTest : public testing::Test {
protected:
    void SetUp() override {
        // Tests store addresses of their own local models in the fakes, so these must be cleared
        // before another test draws.
        zbtest::fake::reset_all();
        gxrec::reset();
        q3dDraw = Q3DDrawMemory{};
        q3dSys.flags = 0;
        // A test may leave this pointing at a packet on its finished stack frame; makeDisplayList
        // would then write through it.
        q3dSys.currentMatPacket = nullptr;
    }
};

} // namespace

TEST_F(Q3DPacketTest, MaterialListEndsWithTheTwoRegisterLoads) {
    Material mat;
    ASSERT_EQ(mat.m.newSingleSharedDisplayList(mat.m.countDisplayListSize()), 0);
    EXPECT_EQ(mat.m.newSingleSharedDisplayList(64), 0) << "a second list is not made";
    mat.m.makeSharedDisplayList();
    const Q3DSwapDisplayList& l = *mat.m.sharedDisplayList;
    ASSERT_GT(l.size, 9u);
    EXPECT_EQ(l.size % 32, 0u);
    uint32_t end = l.size;
    while (end > 0 && l.front[end - 1] == 0) end--;
    // The generator count is 1: the last non-zero byte is the count.
    std::vector<uint8_t> tail(l.front + end - 9, l.front + end);
    // One register load: command 0x10, a length field of 0 for a single word, address 0x103f, then
    // the 32-bit value 1, all big-endian.
    EXPECT_EQ(tail, (std::vector<uint8_t>{0x10, 0x00, 0x00, 0x10, 0x3f, 0x00, 0x00, 0x00, 0x01}));
    EXPECT_LE(l.size, mat.m.countDisplayListSize());
}

TEST_F(Q3DPacketTest, SizeCountsTheTrailerAndTheLargestTevOutput) {
    Material sixteen(16);
    // The blocks' reports stay as they are; the count adds the 28 bytes of
    // the general mode and the two loads, and the TEV block's largest output.
    EXPECT_EQ(sixteen.m.tevBlock->getDisplayListSize(), 1000u);
    // The TEV block reports 1000 but is counted as 1100. The indirect block is absent from the
    // sum, so the equality also requires that it adds nothing.
    uint32_t blocks = sixteen.m.colorBlock->getDisplayListSize() + sixteen.m.texGenBlock->getDisplayListSize() +
                      sixteen.m.peBlock->getDisplayListSize() + 1100 + 28;
    EXPECT_EQ(sixteen.m.countDisplayListSize(), (blocks + 31) / 32 * 32);
    ASSERT_EQ(sixteen.m.newSingleSharedDisplayList(sixteen.m.countDisplayListSize()), 0);
    sixteen.m.makeSharedDisplayList();
    EXPECT_LE(sixteen.m.sharedDisplayList->size, sixteen.m.countDisplayListSize());
}

TEST_F(Q3DPacketTest, ChangeAndReset) {
    Material base, mat;
    base.m.materialMode = 4;
    base.m.stateWord = 7;
    mat.m.baseMaterial = &base.m;
    mat.m.diffId = 0x10002;
    mat.m.reset();
    EXPECT_EQ(mat.m.materialMode, 1u) << "reset of an unchanged material does nothing";
    mat.m.change();
    mat.m.change();
    // change() sets bit 31, turning 0x10002 into 0x80010002. reset() acts only when that bit is
    // set: it clears it and takes the mode and state word back from the base material.
    EXPECT_EQ(mat.m.diffId, 0x80010002u) << "twice is once";
    mat.m.reset();
    EXPECT_EQ(mat.m.diffId, 0x10002u);
    EXPECT_EQ(mat.m.materialMode, 4u);
    EXPECT_EQ(mat.m.stateWord, 7u);
    mat.m.diffId = 0x40000001;
    mat.m.change();
    EXPECT_EQ(mat.m.diffId, 0x40000001u) << "bit 30 is never changed";
}

TEST_F(Q3DPacketTest, LockedPacketsAndIdentities) {
    Material mat;
    mat.m.diffId = 0x30000;
    Q3DMatPacket p;
    Q3DSwapDisplayList list;
    list.allocDouble(2048);
    p.displayList = &list;
    p.flags = Q3DPacket::kLocked;
    // makeDisplayList writes into the list of the current packet, not into one of the material's
    // own, and copies the material's diffId to that packet.
    q3dSys.currentMatPacket = &p;
    mat.m.makeDisplayList();
    EXPECT_EQ(list.size, 0u);
    EXPECT_EQ(p.diffId, -1);
    p.flags = 0;
    mat.m.makeDisplayList();
    EXPECT_GT(list.size, 0u);
    EXPECT_EQ(p.diffId, 0x30000);

    Q3DMatPacket q, r;
    EXPECT_FALSE(q.isSame(&r)) << "-1 never matches";
    q.diffId = r.diffId = 0x30000;
    EXPECT_TRUE(q.isSame(&r));
    // Equal ids are not enough: with bit 31 set, as after change(), two packets never count as the
    // same. The initial -1 has that bit set too.
    q.diffId = r.diffId = int32_t(0x80030000);
    EXPECT_FALSE(q.isSame(&r));
    freeList(list);
}

TEST_F(Q3DPacketTest, SwapListsAndPatches) {
    Q3DSwapDisplayList l;
    l.allocSingle(40);
    // Capacity is rounded up to a multiple of 32, so 40 becomes 64.
    EXPECT_EQ(l.capacity, 64u);
    EXPECT_EQ(l.front, l.back);
    l.beginWrite();
    GDWriteBPReg(0x20, 1);
    // The register load takes 5 bytes, and endWrite pads the list to 32.
    EXPECT_EQ(l.endWrite(), 32u);
    l.makeDouble();
    ASSERT_NE(l.front, l.back);
    EXPECT_EQ(l.back[0], 0x61) << "the new buffer holds a copy";
    uint8_t* back = l.back;
    l.makeDouble();
    EXPECT_EQ(l.back, back) << "a double list is left alone";
    l.beginPatch();
    GDWriteBPReg(0x21, 2);
    // A patch overwrites part of an existing list, so the 5 bytes written here don't become its
    // size.
    EXPECT_EQ(l.endPatch(), 32u) << "the size as it was";
    freeList(l);
}

TEST_F(Q3DPacketTest, DiffListSizes) {
    Material mat(12);
    Q3DShape shape;
    shape.material = &mat.m;
    Q3DShapePacket p;
    p.shape = &shape;
    EXPECT_EQ(p.calcDiffListSize(0), 0u);
    // Any non-zero need is rounded up to 32 bytes; the 80 bytes of the next case become 96.
    EXPECT_EQ(p.calcDiffListSize(0x1), 32u);
    // One TEV stage asked for, the material's 12 counted as 8: 10 x 8.
    EXPECT_EQ(p.calcDiffListSize(0x00100000), 96u);
    // Textures with bit 26: 55 (t + (t + 1) / 2) with t = 8.
    EXPECT_EQ(p.calcDiffListSize(0x04010000), (55u * 12 + 31) / 32 * 32);
    // The call returns 5, not the 0 that successful calls return here, and allocates nothing.
    EXPECT_EQ(p.createTexMatrices(2), 5);
    EXPECT_EQ(p.texMatrices, nullptr);
}

TEST_F(Q3DPacketTest, HiddenShapesAndTheTint) {
    Q3DModel model, other;
    Q3DShape shape;
    Q3DShapePacket p;
    p.shape = &shape;
    p.model = &model;
    p.flags = Q3DPacket::kHidden;
    zbtest::fake::q3d::modes().tinted = &model;
    p.draw();
    EXPECT_EQ(gxrec::calls().size(), 0u) << "a hidden packet of another model draws nothing";

    // The player's hidden parts go into the shadow map when asked.
    zbtest::fake::q3d::vr_render().player_model = &model;
    zbtest::fake::q3d::vr_render().begin_shadow = true;
    // The packet is still flagged hidden; it draws because its model is now the player's and a
    // shadow pass has begun. The flag itself must survive the draw.
    p.draw();
    EXPECT_GT(gxrec::count(Fn::GXWriteFifoU8), 0u) << "the shape drew";
    EXPECT_EQ(zbtest::fake::q3d::vr_render().shadow_ends, 1);
    EXPECT_TRUE(p.isHidden());

    // Clearing the recorder makes the counts below cover the next draw alone.
    gxrec::clear();
    p.flags = 0;
    zbtest::fake::q3d::modes().rgb[0] = 0.5f;
    p.draw();
    ASSERT_EQ(gxrec::count(Fn::GXSetOutTint), 1u);
    EXPECT_EQ(gxrec::find(Fn::GXSetOutTint)->f[0], 0.5f);
    EXPECT_EQ(gxrec::count(Fn::GXResetOutTint), 1u);
    gxrec::clear();
    // The tint still names the first model, so a packet of another model must leave it unset.
    p.model = &other;
    p.draw();
    EXPECT_EQ(gxrec::count(Fn::GXSetOutTint), 0u);
}

TEST_F(Q3DPacketTest, MaterialPacketDrawsItsShapes) {
    Material mat;
    mat.m.materialMode = 2;
    Q3DShape a, b;
    uint8_t setup[192] = {};
    a.vertexSetup = b.vertexSetup = setup;
    Q3DShapePacket pa, pb;
    pa.shape = &a;
    pb.shape = &b;
    pb.flags = Q3DPacket::kHidden;
    Q3DMatPacket mp;
    mp.material = &mat.m;
    // The hidden packet is added along with the visible one, and both share one vertex setup, so
    // the counts below show that neither hiding nor sharing causes an extra call.
    mp.addShapePacket(&pb);
    mp.addShapePacket(&pa);
    Q3DSwapDisplayList own;
    own.allocSingle(32);
    // Nothing is written to this list, so its size is set by hand; the recorder needs only the
    // pointer passed to the call.
    own.size = 32;
    mp.displayList = &own;
    Q3DModel column;
    pa.model = pb.model = &column;
    zbtest::fake::q3d::vr_render().light_column_model = &column;
    mp.draw();
    EXPECT_EQ(q3dSys.materialMode, 2u);
    EXPECT_EQ(zbtest::fake::q3d::vr_render().fade_on, 1);
    EXPECT_EQ(zbtest::fake::q3d::vr_render().fade_off, 1);
    // Its own list, the shared setup once, then only the visible shape.
    size_t ownCalls = 0, setups = 0;
    for (const gxrec::Call& c : gxrec::calls()) {
        if (c.fn != Fn::GXCallDisplayList) continue;
        if (c.p == own.front) ownCalls++;
        if (c.p == setup) setups++;
    }
    EXPECT_EQ(ownCalls, 1u);
    EXPECT_EQ(setups, 1u);
    // The remembered setup is dropped after the draw, so a later packet can't skip its own setup
    // call on the strength of an old pointer.
    EXPECT_EQ(q3dDraw.lastVertexSetup, nullptr);
    freeList(own);
}

TEST_F(Q3DPacketTest, TraceFrameNamesEveryMaterialPacketDrawn) {
    Material mat;
    Q3DShape shape;
    uint8_t setup[192] = {};
    shape.vertexSetup = setup;
    Q3DShapePacket sp;
    sp.shape = &shape;
    Q3DMatPacket mp;
    mp.material = &mat.m;
    mp.diffId = 0x20001;
    mp.addShapePacket(&sp);
    Q3DSwapDisplayList own;
    own.allocSingle(32);
    own.size = 32;
    mp.displayList = &own;

    testing::internal::CaptureStdout();
    mp.draw();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no trace outside the frame it names";

    gxrec::setQ3dTraceFrame(true);
    testing::internal::CaptureStdout();
    mp.draw();
    const std::string out = testing::internal::GetCapturedStdout();
    char expected[256];
    // The flag is diffId as eight hex digits. dl0 and dl1 print the same address because the list
    // is single. The literal (nil) is how glibc prints a null %p, so the match depends on that
    // library.
    std::snprintf(expected, sizeof expected,
                  "[Q3Dtrace] MatPacket %p mat=%p flag=00020001 dlobj=%p dl0=%p dl1=%p size=32 shape=%p tex=(nil)\n",
                  static_cast<void*>(&mp), static_cast<void*>(&mat.m), static_cast<void*>(&own),
                  static_cast<void*>(own.front), static_cast<void*>(own.back), static_cast<void*>(&shape));
    EXPECT_EQ(out, expected);
    freeList(own);
}
