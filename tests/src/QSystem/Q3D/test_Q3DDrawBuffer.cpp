// Draw buffers: the sort routines, their buckets and the draw orders.
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "QSystem/Q3D/Q3DDrawBuffer.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DMaterialAnm.h"
#include "QSystem/Q3D/Q3DPacket.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/Q3D/Q3DTevBlock.h"
#include "QSystem/Q3D/Q3DTexture.h"

namespace {

// Sets the sort type first and then allocates the buckets. The destructor frees them with the
// 32-byte aligned array delete, so they have to come from the matching aligned new.
struct Buffer : Q3DDrawBuffer {
    Buffer(uint32_t sort, uint32_t count = 32) {
        sortType = sort;
        allocBuffer(count);
    }
    ~Buffer() { ::operator delete[](buckets, std::align_val_t(32)); }
    // Follows the next links from the head, so the result has list order and a packet put in at
    // the front comes first.
    std::vector<Q3DPacket*> bucket(uint32_t b) const {
        std::vector<Q3DPacket*> out;
        for (Q3DPacket* p = buckets[b]; p; p = p->next) out.push_back(p);
        return out;
    }
    // Gives the lowest bucket whose list holds p, or -1 when none does.
    int firstBucketWith(const Q3DPacket* p) const {
        for (uint32_t b = 0; b < bucketCount; b++) {
            for (Q3DPacket* q = buckets[b]; q; q = q->next) {
                if (q == p) return int(b);
            }
        }
        return -1;
    }
};

// A material packet with its own shape packet.
struct Packet {
    // The material packet's list points at the shape beside it, so a copied Packet would still
    // refer to the source's shape.
    Q3DMatPacket mat;
    Q3DShapePacket shape;
    explicit Packet(int32_t diffId = 5) {
        mat.diffId = diffId;
        mat.shapePackets = &shape;
    }
    std::vector<Q3DShapePacket*> shapes() const {
        std::vector<Q3DShapePacket*> out;
        // The cast holds because only shape packets are chained from shapePackets.
        for (Q3DPacket* p = mat.shapePackets; p; p = p->next) out.push_back(static_cast<Q3DShapePacket*>(p));
        return out;
    }
};

// Records the order packets are drawn in.
std::vector<const Q3DPacket*> gDrawn;
struct Recorded : Q3DMatPacket {
    void draw() override { gDrawn.push_back(this); }
};

} // namespace

TEST(Q3DDrawBuffer, DefaultsAndDepthBuckets) {
    Q3DDrawBuffer plain;
    EXPECT_EQ(plain.bucketCount, 32u);
    EXPECT_EQ(plain.buckets, nullptr);
    EXPECT_FLOAT_EQ(plain.zStep, 312.46875f);
    Packet lonely;
    EXPECT_EQ(plain.entry(&lonely.mat), 0) << "no buckets yet";

    Buffer b(2);
    pc_mtx_identity(q3dSys.viewMatrix);
    // With a step of 312.46875, depth 1000 is about 3.2 steps away: three whole steps down from
    // bucket 31 gives 28. Depth 300 is less than one step and stays in 31. 9800 is 31 whole steps
    // and reaches 0, and depths outside the range are held at the end buckets.
    const std::pair<float, int> cases[] = {{1000, 28}, {300, 31}, {9800, 0}, {20000, 0}, {-5, 31}};
    for (auto [depth, bucket] : cases) {
        pc_mtx34 d;
        pc_mtx_identity(d);
        d[2][3] = -depth; // the view looks down -z
        b.depthMatrix = d;
        Packet p;
        EXPECT_EQ(b.entry(&p.mat), 1);
        EXPECT_EQ(b.firstBucketWith(&p.mat), bucket) << depth;
        // Resets the buffer before p goes out of scope. A leftover link would dangle, and the next
        // p may get the same address and be found in an old bucket.
        b.frameInit();
    }
}

TEST(Q3DDrawBuffer, EqualStateIdentifiersMergeAndChangedMaterialsDoNot) {
    Buffer b(0);
    Q3DMaterial m;
    m.initialize();
    m.tevBlock = Q3DMaterial::createTevBlock(1);
    Packet first(7), second(7), other(8), changed(-3);
    for (Packet* p : {&first, &second, &other, &changed}) p->mat.material = &m;
    q3dSys.textureTable = nullptr;
    EXPECT_EQ(b.entry(&first.mat), 1);
    // A result of 0 means the packet itself was not linked: its shape went to the front of the
    // first packet's list instead.
    EXPECT_EQ(b.entry(&second.mat), 0);
    EXPECT_EQ(first.shapes(), (std::vector<Q3DShapePacket*>{&second.shape, &first.shape}));
    EXPECT_EQ(b.entry(&other.mat), 1);
    EXPECT_EQ(b.entry(&changed.mat), 1);
    // New packets go in at the head, so the latest comes first. The second packet is absent
    // because only its shape was taken.
    EXPECT_EQ(b.bucket(0), (std::vector<Q3DPacket*>{&changed.mat, &other.mat, &first.mat}));
    Packet changedToo(-3);
    EXPECT_EQ(b.entry(&changedToo.mat), 1) << "negative identifiers never merge";
    delete m.tevBlock;
}

TEST(Q3DDrawBuffer, TheMaterialSortKeysOnTheFirstTexturesImage) {
    Buffer b(0);
    alignas(32) Q3DTexHeader headers[2] = {};
    headers[1].imageOffset = 32 * 5;
    Q3DTexture table(2, headers);
    q3dSys.textureTable = &table;
    Q3DMaterial m;
    m.initialize();
    m.tevBlock = Q3DMaterial::createTevBlock(1);
    m.tevBlock->setTexture(0, uint16_t(1));
    Packet p;
    p.mat.material = &m;
    b.entry(&p.mat);
    // The image offset counts from its own header, so 32 * 5 bytes move the key on by 5. The low
    // five bits then choose among the 32 buckets.
    const uintptr_t key = (reinterpret_cast<uintptr_t>(&headers[1]) + 32 * 5) / 32;
    EXPECT_EQ(b.firstBucketWith(&p.mat), int(key & 31));
    // The table is local to this test, so the global pointer must not outlive it.
    q3dSys.textureTable = nullptr;
    delete m.tevBlock;
}

TEST(Q3DDrawBuffer, TheAnimationSortMergesPacketsOfOneAnimationSet) {
    Buffer b(1);
    Q3DMaterialAnm set;
    Packet a(1), c(2), none(3);
    // The identifiers 1 and 2 differ, so only the shared set pointer can cause the merge.
    a.mat.materialAnm = c.mat.materialAnm = &set;
    EXPECT_EQ(b.entry(&a.mat), 1);
    EXPECT_EQ(b.entry(&c.mat), 0);
    EXPECT_EQ(a.shapes().size(), 2u);
    EXPECT_EQ(b.entry(&none.mat), 1) << "no animation set: by material";
}

TEST(Q3DDrawBuffer, CallbackPacketsTakePacketsOrShapes) {
    Q3DCallBackPacket cb;
    Buffer model(3), shape(4);
    Packet p, q;
    // Without a callback packet there is nothing to link to, and entry returns 0.
    EXPECT_EQ(model.entry(&p.mat), 0);
    model.callbackPacket = &cb;
    EXPECT_EQ(model.entry(&p.mat), 1);
    EXPECT_EQ(cb.firstChild, &p.mat);
    shape.callbackPacket = &cb;
    EXPECT_EQ(shape.entry(&q.mat), 1);
    // The same callback packet already holds p's material packet, so the shape has been put in
    // front of it.
    EXPECT_EQ(cb.firstChild, &q.shape);
    model.frameInit();
    EXPECT_EQ(model.callbackPacket, nullptr);
}

TEST(Q3DDrawBuffer, BackwardDrawsNearPacketsFirst) {
    Buffer b(2);
    b.drawType = 1;
    pc_mtx_identity(q3dSys.viewMatrix);
    Recorded nearPacket, farPacket;
    pc_mtx34 nearM, farM;
    pc_mtx_identity(nearM);
    pc_mtx_identity(farM);
    nearM[2][3] = -100;
    farM[2][3] = -5000;
    b.depthMatrix = farM;
    b.entry(&farPacket);
    b.depthMatrix = nearM;
    b.entry(&nearPacket);
    gDrawn.clear();
    // At depth 100 the near packet is in bucket 31, and the far one is about sixteen steps lower.
    // Draw type 1 therefore takes high buckets first and type 0 low ones. Drawing leaves the lists
    // filled, which lets the second draw reuse them.
    b.draw();
    EXPECT_EQ(gDrawn, (std::vector<const Q3DPacket*>{&nearPacket, &farPacket}));
    gDrawn.clear();
    b.drawType = 0;
    b.draw();
    EXPECT_EQ(gDrawn, (std::vector<const Q3DPacket*>{&farPacket, &nearPacket}));
    Buffer unsorted(5);
    // The packet has one next link and is still listed in b, so b must not be walked after this.
    unsorted.entry(&farPacket);
    EXPECT_EQ(unsorted.bucket(0), (std::vector<Q3DPacket*>{&farPacket}));
}
