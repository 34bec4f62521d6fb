// The draw buffers: the material packets of everything drawn in a frame go
// into buckets, by the buffer's sort type, and are drawn bucket by bucket.
// Sort types: 0 by the material's first texture (packets of the same state
// identifier merge into one element that draws all their shapes), 1 by
// material animation, 2 by view depth (far packets in low buckets), 3 and 4
// as children of a callback packet, 5 unsorted. Draw types: 0 forward, 1
// backward. The material and animation sorts mask keys with the bucket
// count minus one, so they want a power of two.
#pragma once

#include <cstdint>

class Q3DPacket;
class Q3DMatPacket;
class Q3DCallBackPacket;

class Q3DDrawBuffer {
public:
    using EntryFn = int (Q3DDrawBuffer::*)(Q3DMatPacket* packet);
    using DrawFn = void (Q3DDrawBuffer::*)() const;
    static const EntryFn sSortTable[6];
    static const DrawFn sDrawTable[2];

    Q3DDrawBuffer() { initialize(); }

    // 32 buckets (not allocated yet), forward, by material, depths 1 to
    // 10000, no depth matrix or callback packet.
    void initialize();
    // `count` cleared bucket heads from the current heap; 0.
    int allocBuffer(uint32_t count);
    // Every bucket and the callback packet cleared.
    void frameInit();
    void draw() const;

    // The sort routine of the buffer's sort type: 1 when the packet became
    // an element of its own, 0 when it merged into another or was not
    // entered (also before the buckets exist).
    int entry(Q3DMatPacket* packet) { return (this->*sSortTable[sortType < 6 ? sortType : 0])(packet); }
    int entryByMaterial(Q3DMatPacket* packet);
    int entryByMaterialAnm(Q3DMatPacket* packet);
    int entryByDepth(Q3DMatPacket* packet);
    int entryModel(Q3DMatPacket* packet);
    int entryShape(Q3DMatPacket* packet);
    int entryUnsorted(Q3DMatPacket* packet);
    void drawForward() const;
    void drawBackward() const;

    Q3DPacket** buckets;
    uint32_t bucketCount;
    uint32_t drawType;
    uint32_t sortType;
    float zNear;
    float zFar;
    float zStep;
    const float (*depthMatrix)[4];
    Q3DCallBackPacket* callbackPacket;

private:
    void pushFront(uint32_t bucket, Q3DMatPacket* packet);
    // Merges into an equal packet of the bucket; false when there is none.
    bool mergeInto(uint32_t bucket, Q3DMatPacket* packet, bool byAnimation);
};
