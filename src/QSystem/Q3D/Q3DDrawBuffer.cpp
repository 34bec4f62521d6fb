/*
 * Collects material packets in buckets, each a linked list threaded through the packets
 * themselves, and draws them bucket by bucket. An entry function picks the bucket by texture,
 * material animation or depth, uses bucket 0 throughout, or hangs the packet or its shapes on
 * callbackPacket instead. It returns 1 if it linked something and 0 if the packet was merged into
 * another or not taken. frameInit must empty the buckets before a new round of entries, and
 * packets must stay alive until they are drawn.
 */
#include "QSystem/Q3D/Q3DDrawBuffer.h"

#include <cstring>
#include <new>

#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DPacket.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/Q3D/Q3DTevBlock.h"
#include "QSystem/Q3D/Q3DTexture.h"

const Q3DDrawBuffer::EntryFn Q3DDrawBuffer::sSortTable[6] = {
    &Q3DDrawBuffer::entryByMaterial, &Q3DDrawBuffer::entryByMaterialAnm, &Q3DDrawBuffer::entryByDepth,
    &Q3DDrawBuffer::entryModel,      &Q3DDrawBuffer::entryShape,         &Q3DDrawBuffer::entryUnsorted,
};

const Q3DDrawBuffer::DrawFn Q3DDrawBuffer::sDrawTable[2] = {&Q3DDrawBuffer::drawForward, &Q3DDrawBuffer::drawBackward};

namespace {

constexpr uint32_t kDefaultBuckets = 32;

// A packet starts its entry unlinked, and so does the head of its shapes.
void unlink(Q3DMatPacket* p) {
    // Links left from an earlier frame would pull old packets into the new list.
    p->next = nullptr;
    p->firstChild = nullptr;
    if (Q3DPacket* s = p->shapePackets) {
        s->next = nullptr;
        s->firstChild = nullptr;
    }
}

// Texture 0 of the packet's material: the address of its image in the draw
// state's texture table, in 32-byte units; 0 without one.
uintptr_t textureKey(const Q3DMatPacket* p) {
    const Q3DMaterial* m = p->material;
    const uint16_t n = m && m->tevBlock ? m->tevBlock->getTexture(0) : kQ3DNoTexture;
    if (n == kQ3DNoTexture || !q3dSys.textureTable) return 0;
    const Q3DTexHeader* h = q3dSys.textureTable->getHeader(n);
    if (!h) return 0;
    // Texture images are aligned to 32 bytes, so the low five address bits would put them all in
    // one bucket. Addresses 0x1000 and 0x1020 give keys 0x80 and 0x81, which are buckets 0 and 1
    // of 32.
    return reinterpret_cast<uintptr_t>(Q3DTexHeaderData(*h, h->imageOffset)) / 32;
}

} // namespace

void Q3DDrawBuffer::initialize() {
    // With no array yet, the entry functions that need buckets refuse packets until allocBuffer
    // has run.
    buckets = nullptr;
    bucketCount = kDefaultBuckets;
    drawType = 0;
    sortType = 0;
    zNear = 1.0f;
    zFar = 10000.0f;
    zStep = (zFar - zNear) / float(bucketCount);
    depthMatrix = nullptr;
    callbackPacket = nullptr;
}

int Q3DDrawBuffer::allocBuffer(uint32_t count) {
    // The trailing parentheses null all the heads. A count of 0 still gets an array of one, but
    // bucketCount stays 0 and entries are refused.
    buckets = new (std::align_val_t(32)) Q3DPacket*[count ? count : 1]();
    bucketCount = count;
    zStep = (zFar - zNear) / float(count ? count : 1);
    callbackPacket = nullptr;
    return 0;
}

void Q3DDrawBuffer::frameInit() {
    if (buckets) std::memset(buckets, 0, sizeof(Q3DPacket*) * bucketCount);
    callbackPacket = nullptr;
}

void Q3DDrawBuffer::draw() const { (this->*sDrawTable[drawType < 2 ? drawType : 0])(); }

void Q3DDrawBuffer::pushFront(uint32_t bucket, Q3DMatPacket* packet) {
    // The newest packet goes in front, so a bucket is drawn in the reverse order of entry.
    packet->next = buckets[bucket];
    buckets[bucket] = packet;
}

bool Q3DDrawBuffer::mergeInto(uint32_t bucket, Q3DMatPacket* packet, bool byAnimation) {
    for (Q3DPacket* q = buckets[bucket]; q; q = q->next) {
        auto* other = static_cast<Q3DMatPacket*>(q);
        const bool same = byAnimation ? other->materialAnm == packet->materialAnm : other->isSame(packet);
        if (!same) continue;
        // The matching packet takes over the shapes and this packet stays out of the list, so one
        // material packet draws both sets.
        if (packet->shapePackets) other->addShapePacket(packet->shapePackets);
        return true;
    }
    return false;
}

int Q3DDrawBuffer::entryUnsorted(Q3DMatPacket* packet) {
    if (!buckets || !bucketCount) return 0;
    unlink(packet);
    pushFront(0, packet);
    return 1;
}

int Q3DDrawBuffer::entryByDepth(Q3DMatPacket* packet) {
    if (!buckets || !bucketCount) return 0;
    unlink(packet);
    const float(*v)[4] = q3dSys.viewMatrix;
    const float(*d)[4] = depthMatrix;
    const float x = d ? d[0][3] : 0.0f, y = d ? d[1][3] : 0.0f, z0 = d ? d[2][3] : 0.0f;
    // View space looks down negative z, so the sign is flipped to get a distance that grows away
    // from the camera. Without a depth matrix the world origin is measured.
    const float z = -(v[2][0] * x + v[2][1] * y + v[2][2] * z0 + v[2][3]);
    uint32_t bucket;
    // Near packets go to the last bucket and far ones to bucket 0, so drawForward runs from far to
    // near. With the default range and 32 buckets a step is about 312.5, and z = 1000 gives 3
    // steps and bucket 31 - 3 = 28.
    if (z <= zNear + zStep) {
        bucket = bucketCount - 1;
    } else if (z < zFar - zStep) {
        const uint32_t steps = uint32_t(z / zStep);
        // A large zNear can make z / zStep exceed the bucket count; the test keeps the unsigned
        // subtraction from wrapping.
        bucket = steps < bucketCount ? bucketCount - 1 - steps : 0;
    } else {
        bucket = 0;
    }
    pushFront(bucket, packet);
    return 1;
}

int Q3DDrawBuffer::entryByMaterial(Q3DMatPacket* packet) {
    if (!buckets || !bucketCount) return 0;
    unlink(packet);
    // Packets with a negative diffId are never merged; they go straight to bucket 0.
    if (packet->diffId < 0) {
        pushFront(0, packet);
        return 1;
    }
    // The mask reaches each bucket only if bucketCount is a power of two: 32 gives the mask 31.
    const uint32_t bucket = uint32_t(textureKey(packet) & (bucketCount - 1));
    if (mergeInto(bucket, packet, false)) return 0;
    pushFront(bucket, packet);
    return 1;
}

int Q3DDrawBuffer::entryByMaterialAnm(Q3DMatPacket* packet) {
    const uintptr_t key = reinterpret_cast<uintptr_t>(packet->materialAnm);
    if (!key) return entryByMaterial(packet);
    if (!buckets || !bucketCount) return 0;
    unlink(packet);
    // Packets sharing an animation have the same key and so the same bucket, which is why
    // mergeInto needs to search just one.
    const uint32_t bucket = uint32_t(key & (bucketCount - 1));
    if (mergeInto(bucket, packet, true)) return 0;
    pushFront(bucket, packet);
    return 1;
}

int Q3DDrawBuffer::entryModel(Q3DMatPacket* packet) {
    unlink(packet);
    if (!callbackPacket) return 0;
    callbackPacket->addChildPacket(packet);
    return 1;
}

int Q3DDrawBuffer::entryShape(Q3DMatPacket* packet) {
    unlink(packet);
    if (!callbackPacket || !packet->shapePackets) return 0;
    callbackPacket->addChildPacket(packet->shapePackets);
    return 1;
}

void Q3DDrawBuffer::drawForward() const {
    for (uint32_t b = 0; buckets && b < bucketCount; b++) {
        for (Q3DPacket* p = buckets[b]; p; p = p->next) p->draw();
    }
}

void Q3DDrawBuffer::drawBackward() const {
    // The test comes before the decrement, so the body sees bucketCount - 1 down to 0 and the
    // unsigned counter is not used after it wraps.
    for (uint32_t b = bucketCount; buckets && b-- > 0;) {
        for (Q3DPacket* p = buckets[b]; p; p = p->next) p->draw();
    }
}
