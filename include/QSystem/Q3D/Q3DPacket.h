// Draw packets, the units the draw buffers sort and draw. A model instance
// owns a material packet per material and a shape packet per shape; each
// material packet chains the shape packets drawn with its material. Packets
// replay pre-built display lists through the graphics API instead of
// issuing the same state calls every frame.
#pragma once

#include <cstdint>

#include "pc_port/bramlow_stubs/pc_mtx.h"

class Q3DSwapDisplayList;
class Q3DMaterial;
class Q3DMaterialAnm;
class Q3DTexture;
class Q3DShape;
class Q3DMtxBuffer;
class Q3DModel;
class Q3DDrawBuffer;
struct Q3DShapeTexMatrices;

class Q3DPacket {
public:
    static constexpr uint32_t kLocked = 0x1;
    static constexpr uint32_t kHidden = 0x10;

    virtual int enterDrawBuffer(Q3DDrawBuffer* buffer) { return (void)buffer, 1; }
    virtual void draw() {}
    virtual ~Q3DPacket() = default;

    // Links `packet` in front of the first child.
    void addChildPacket(Q3DPacket* packet);
    bool isHidden() const { return flags & kHidden; }

    Q3DPacket* next = nullptr;
    Q3DPacket* firstChild = nullptr;
    uint32_t flags = 0;
};

class Q3DCallBackPacket : public Q3DPacket {
public:
    using Callback = void (*)(Q3DCallBackPacket* packet, int phase);
    // The callback with phase 0, every child, the callback with phase 1.
    void draw() override;

    Callback callback = nullptr;
};

class Q3DDrawPacket : public Q3DPacket {
public:
    void draw() override;
    int createDoubleDisplayList(uint32_t size);
    int createSingleDisplayList(uint32_t size);

    Q3DSwapDisplayList* displayList = nullptr;
    Q3DShapeTexMatrices* texMatrices = nullptr;
};

class Q3DShapePacket;

class Q3DMatPacket : public Q3DDrawPacket {
public:
    // The draw buffer's sort routine for its sort type, with this packet.
    int enterDrawBuffer(Q3DDrawBuffer* buffer) override;
    // The material, then its shapes.
    void draw() override;

    void addShapePacket(Q3DShapePacket* packet);
    // Opens and closes the first shape packet's list, which takes the
    // material's partial rewrites.
    void beginDiff();
    uint32_t endDiff();
    // Equal, non-negative state identifiers draw the same state.
    bool isSame(const Q3DMatPacket* other) const { return diffId >= 0 && diffId == other->diffId; }

    Q3DShapePacket* initShapePacket = nullptr;
    Q3DShapePacket* shapePackets = nullptr;
    Q3DMaterial* material = nullptr;
    int32_t diffId = -1;
    Q3DTexture* texture = nullptr;
    Q3DMaterialAnm* materialAnm = nullptr;

private:
    void trace() const;
};

class Q3DShapePacket : public Q3DDrawPacket {
public:
    void draw() override;
    // The shape without its display list or tint.
    void drawCached();
    // The per-packet state the shape reads before it draws.
    void prepareDraw();
    // Bytes the partial-rewrite list of flag word `flags` needs.
    uint32_t calcDiffListSize(uint32_t flags) const;
    int createDisplayLists(uint32_t flags);
    // Kind 0: a 3x4 and a 4x4 per texture generator of the material; kind 1:
    // eight of each; 5 for any other kind.
    int createTexMatrices(int kind);

    Q3DShape* shape = nullptr;
    Q3DMtxBuffer* mtxBuffer = nullptr;
    const float (*baseMatrix)[4] = nullptr;
    uint32_t diffFlags = 0;
    Q3DModel* model = nullptr;

private:
    void selectTexMatrices() const;
};
