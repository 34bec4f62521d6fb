// The texture-coordinate block of a 3D material: its generators and up to
// eight texture matrices. Each frame the material asks it to compute the
// matrices from the view matrix and the joint's model matrix (by each
// matrix's mapping mode) and to fill in the matrix register of every
// generator; on a display-list build it writes the matrices and generator
// words and remembers where the matrices start, so that they can be
// rewritten in place (patch).
//
// The texture matrices belong to the model's material data: the block only
// points at them.
#pragma once

#include <cstdint>

#include "QSystem/Q3D/Q3DTexGen.h"
#include "QSystem/Q3D/Q3DTypes.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"

class Q3DTexMatrix;

class Q3DTexGenBlock {
public:
    virtual void reset(Q3DTexGenBlock* other) { (void)other; }
    virtual void calc(const pc_mtx34 model) { (void)model; }
    virtual void calcDiff(const pc_mtx34 model) { (void)model; }
    virtual void calcPost(const pc_mtx34 model) { (void)model; }
    virtual void calcDiffPost() {}
    virtual void load() {}
    virtual void patch() {}
    virtual void diff(uint32_t flags) { (void)flags; }
    virtual void diffMatrices() {}
    virtual void diffGenerators() {}
    virtual uint32_t getDisplayListSize() const { return 0; }
    virtual uint32_t getKind() const { return Q3DKindCode("TGNL"); }
    virtual void setGeneratorCount(const uint32_t* count) { (void)count; }
    virtual void setGeneratorCount(uint32_t count) { (void)count; }
    virtual uint32_t getGeneratorCount() const { return 0; }
    // Copies function, source and matrix id; the matrix register is kept.
    virtual void setGenerator(uint32_t index, const Q3DTexCoordGen& gen) { (void)index, (void)gen; }
    virtual Q3DTexCoordGen* getGenerator(uint32_t index) { return (void)index, nullptr; }
    virtual void setMatrix(uint32_t index, Q3DTexMatrix* matrix) { (void)index, (void)matrix; }
    virtual Q3DTexMatrix* getMatrix(uint32_t index) { return (void)index, nullptr; }
    virtual void setNbtScale(const Q3DNbtScale& scale) { (void)scale; }
    virtual Q3DNbtScale* getNbtScale() { return nullptr; }
    virtual uint32_t getMatrixOffset() const { return 0; }
    virtual void setMatrixOffset(uint32_t offset) { (void)offset; }
    virtual ~Q3DTexGenBlock() = default;
};

class Q3DTexGenBlockNull : public Q3DTexGenBlock {};

// Eight generators and eight matrices; for precompiled lists, so its load
// writes nothing, while its patch rewrites every matrix it holds.
class Q3DTexGenBlockPatched : public Q3DTexGenBlock {
public:
    Q3DTexGenBlockPatched();

    void reset(Q3DTexGenBlock* other) override;
    void calc(const pc_mtx34 model) override;
    void calcDiff(const pc_mtx34 model) override;
    void calcPost(const pc_mtx34 model) override;
    void calcDiffPost() override;
    void patch() override;
    void diff(uint32_t flags) override;
    void diffMatrices() override;
    void diffGenerators() override;
    uint32_t getDisplayListSize() const override { return 424; }
    uint32_t getKind() const override { return Q3DKindCode("TGPT"); }
    void setGeneratorCount(const uint32_t* count) override { setGeneratorCount(*count); }
    // At most eight generators exist.
    void setGeneratorCount(uint32_t count) override { mGenCount = count > 8 ? 8 : count; }
    uint32_t getGeneratorCount() const override { return mGenCount; }
    void setGenerator(uint32_t index, const Q3DTexCoordGen& gen) override;
    Q3DTexCoordGen* getGenerator(uint32_t index) override { return &mGen[index]; }
    void setMatrix(uint32_t index, Q3DTexMatrix* matrix) override { mMatrix[index] = matrix; }
    Q3DTexMatrix* getMatrix(uint32_t index) override { return mMatrix[index]; }
    uint32_t getMatrixOffset() const override { return uint32_t(mMatrixOffset); }
    void setMatrixOffset(uint32_t offset) override { mMatrixOffset = int32_t(offset); }

protected:
    // Matrix slots that load, patch and reset use: 8, or 4 for the
    // four-matrix block.
    virtual uint32_t matrixSlots() const { return 8; }
    // Load's matrices: slots below matrixSlots() whose generator does not use
    // the identity matrix.
    void writeLoadedMatrices() const;
    void resetCommon(Q3DTexGenBlock* other);

    uint32_t mGenCount;
    Q3DTexCoordGen mGen[8];
    Q3DTexMatrix* mMatrix[8];
    int32_t mMatrixOffset;
};

// The patched block's fields and a normal-binormal-tangent scale; its load
// writes the matrices and the generator words.
class Q3DTexGenBlockBasic : public Q3DTexGenBlockPatched {
public:
    Q3DTexGenBlockBasic();

    void reset(Q3DTexGenBlock* other) override;
    void load() override;
    void patch() override;
    uint32_t getDisplayListSize() const override { return 498; }
    uint32_t getKind() const override { return Q3DKindCode("TGBC"); }
    void setNbtScale(const Q3DNbtScale& scale) override { mNbtScale = scale; }
    Q3DNbtScale* getNbtScale() override { return &mNbtScale; }

protected:
    Q3DNbtScale mNbtScale;
};

// As the basic block, with load, patch and reset limited to matrices 0-3.
class Q3DTexGenBlock4 : public Q3DTexGenBlockBasic {
public:
    uint32_t getDisplayListSize() const override { return 254; }
    uint32_t getKind() const override { return Q3DKindCode("TGB4"); }

protected:
    uint32_t matrixSlots() const override { return 4; }
};
