// Shape matrices: before each matrix group of a shape is drawn, its
// shape-matrix object loads the position, normal and, where asked for,
// texture matrices into the transform unit's slots. Slot s (0-9) is position
// matrix 3s (address 12s), normal matrix 0x400 + 9s, texture matrix 30 + 3s
// and post-transform texture matrix 64 + 3s.
//
// The plain kinds load by index from the matrix arrays the shape set up
// (pipelines 0-3 choose index or the packet's base matrix); the ...ConcatView
// kinds multiply the view in on the processor; the billboard kinds turn the
// matrix toward the eye, and in the headset toward the eye with the world's
// up kept (Q3DVrFacingEnabled).
//
// Also the matrix helpers these loads and the joint calculators share.
#pragma once

#include <cstdint>

#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "QSystem/Q3D/Q3DTypes.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"

class Q3DDrawMtxData;
class Q3DTexGenBlock;

// The per-packet texture-matrix record: per generator a 3x4 and a 4x4.
struct Q3DShapeTexMatrices {
    pc_mtx34* matrices3x4;
    pc_mtx44* matrices4x4;
    uint16_t count;
};

inline constexpr uint16_t kQ3DKeepSlot = 0xFFFF;

// The library-wide memory that shapes and shape matrices share while one
// shape is drawn; main thread only.
struct Q3DDrawMemory {
    const uint8_t* lastVertexSetup = nullptr;
    bool matrixIndicesChanged = false;
    uint32_t pipeline = 0;   // 0-3
    uint32_t texMtxLoad = 0; // a shape's flags & 0xf000
    bool reuseSlots = false; // matrix slots that hold the joint already are not loaded again
    uint16_t slotJoint[10] = {};
    bool nbt = false;
    const uint8_t* scaleFlags = nullptr;
    // The matrix buffer's joint and envelope matrices.
    const pc_mtx34* jointMatrices = nullptr;
    const pc_mtx34* envelopeMatrices = nullptr;
    // The draw-matrix table of the shape being drawn.
    const Q3DDrawMtxData* drawMtxData = nullptr;
    const Q3DShapeTexMatrices* texMatrices = nullptr;
    Q3DTexGenBlock* texGenBlock = nullptr;
    // The packet's view-model matrix for the immediate pipelines.
    const float (*baseMatrix)[4] = nullptr;
};
extern Q3DDrawMemory q3dDraw;

// True when billboards face the headset: the world is drawn for it, this is
// not a B frame, and BRIMWATER_TEST_NO_FACING (read once) is absent.
bool Q3DVrFacingEnabled();

class Q3DShapeMtx {
public:
    explicit Q3DShapeMtx(uint16_t index) : matrixIndex(index) {}
    virtual ~Q3DShapeMtx() = default;
    virtual uint32_t typeTag() const { return Q3DKindCode("SMTX"); }
    virtual uint32_t matrixCount() const { return 1; }
    virtual uint16_t matrixIndexAt(uint32_t i) const { return (void)i, matrixIndex; }
    virtual void load() const;
    // Normal matrix `matrixIndex` of `src` into `dst`, its columns times `scale`.
    virtual void calcNbtScale(const float scale[3], const Q3DMtx33* src, Q3DMtx33* dst) const;

    // Forgets what the ten slots hold.
    static void resetSlotCache();
    // The texture matrices of the current texture-generation block for a
    // slot's position matrix `p`.
    static void loadTexMatrices(const pc_mtx34 p);

    uint16_t matrixIndex;

protected:
    // The position and normal matrix of `slot` by the current pipeline.
    static void loadPipeline(uint32_t slot, uint16_t n);
    static void scaleNbt(Q3DMtx33& dst, const Q3DMtx33& src, const float scale[3]);
};

class Q3DShapeMtxMulti : public Q3DShapeMtx {
public:
    Q3DShapeMtxMulti(uint16_t index, uint16_t n, const uint16_t* list) : Q3DShapeMtx(index), count(n), indices(list) {}
    uint32_t typeTag() const override { return Q3DKindCode("SMML"); }
    uint32_t matrixCount() const override { return count; }
    uint16_t matrixIndexAt(uint32_t i) const override { return indices[i]; }
    void load() const override;
    void calcNbtScale(const float scale[3], const Q3DMtx33* src, Q3DMtx33* dst) const override;

    uint16_t count;
    const uint16_t* indices;
};

class Q3DShapeMtxConcatView : public Q3DShapeMtx {
public:
    using Q3DShapeMtx::Q3DShapeMtx;
    uint32_t typeTag() const override { return Q3DKindCode("SMCV"); }
    void load() const override;
    virtual void unused() const {}
    // The normal (and for load kind 0x2000 the texture) matrix of slot `s`
    // from the view-model matrix `m` of joint or envelope `n`.
    virtual void loadNormal(uint32_t s, uint16_t n, const pc_mtx34 m) const;

protected:
    // The view-concatenating pipeline for `slot` and joint or envelope `n`
    // of the current position-matrix array.
    void loadConcat(uint32_t slot, uint16_t n) const;
    void loadConcatReused(uint32_t slot, uint16_t n) const;
    // The array a draw matrix's kind chooses, made the position-matrix array.
    static const pc_mtx34* useArrayOf(uint16_t drawMatrix);
    static uint16_t indexOf(uint16_t drawMatrix);
};

class Q3DShapeMtxMultiConcatView : public Q3DShapeMtxConcatView {
public:
    Q3DShapeMtxMultiConcatView(uint16_t index, uint16_t n, const uint16_t* list)
        : Q3DShapeMtxConcatView(index), count(n), indices(list) {}
    uint32_t typeTag() const override { return Q3DKindCode("SMMC"); }
    uint32_t matrixCount() const override { return count; }
    uint16_t matrixIndexAt(uint32_t i) const override { return indices[i]; }
    void load() const override;
    void loadNormal(uint32_t s, uint16_t n, const pc_mtx34 m) const override;

    uint16_t count;
    const uint16_t* indices;
};

class Q3DShapeMtxBBoardConcatView : public Q3DShapeMtxConcatView {
public:
    using Q3DShapeMtxConcatView::Q3DShapeMtxConcatView;
    uint32_t typeTag() const override { return Q3DKindCode("SMBB"); }
    void load() const override;
};

class Q3DShapeMtxYBBoardConcatView : public Q3DShapeMtxConcatView {
public:
    using Q3DShapeMtxConcatView::Q3DShapeMtxConcatView;
    uint32_t typeTag() const override { return Q3DKindCode("SMYB"); }
    void load() const override;
};

// ---- matrix helpers ----

// out = the inverse transpose of m's 3x3 (cofactors over the determinant);
// out is left as it was when the determinant is exactly 0.
void Q3DInverseTransposeRotation(const float m[3][4], Q3DMtx33& out);
// In place on a view-space matrix: flat, the 3x3 becomes diag of the column
// lengths; facing, the columns turn toward the eye keeping the world's up.
void Q3DMakeBillboard(pc_mtx34 m);
// The same about the matrix's own Y axis.
void Q3DMakeYBillboard(pc_mtx34 m);
