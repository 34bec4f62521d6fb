// The last two blocks of a 3D material. The indirect block sets up indirect
// texturing (stage count, the coordinate and map of each indirect stage, the
// three indirect matrices, the coordinate scales); the pixel-engine block
// what happens to a pixel after the TEV (alpha compare, blending, the depth
// test, whether it runs before texturing, dither and, in its full kind, fog).
// Both write their commands into the current display list.
#pragma once

#include <cstdint>

#include "QSystem/Q3D/Q3DTypes.h"

// ---- indirect ----

struct Q3DIndTexOrder {
    uint8_t coord;
    uint8_t map;
};

struct Q3DIndTexMatrix {
    float matrix[2][3];
    int8_t scaleExp;
};

struct Q3DIndTexCoordScale {
    uint8_t s;
    uint8_t t;
};

class Q3DIndBlock {
public:
    virtual void reset(Q3DIndBlock* other) { (void)other; }
    virtual void diff(uint32_t flags) { (void)flags; }
    virtual void load() {}
    virtual uint32_t getDisplayListSize() const { return 0; }
    virtual uint32_t getKind() const { return Q3DKindCode("IBLN"); }
    virtual void setStageCount(uint8_t count) { (void)count; }
    virtual uint8_t getStageCount() const { return 0; }
    virtual void setOrder(uint32_t index, Q3DIndTexOrder order) { (void)index, (void)order; }
    virtual void setOrder(uint32_t index, const Q3DIndTexOrder* order) { (void)index, (void)order; }
    virtual Q3DIndTexOrder* getOrder(uint32_t index) { return (void)index, nullptr; }
    virtual void setMatrix(uint32_t index, const Q3DIndTexMatrix& matrix) { (void)index, (void)matrix; }
    virtual Q3DIndTexMatrix* getMatrix(uint32_t index) { return (void)index, nullptr; }
    virtual void setCoordScale(uint32_t index, const Q3DIndTexCoordScale& scale) { (void)index, (void)scale; }
    virtual Q3DIndTexCoordScale* getCoordScale(uint32_t index) { return (void)index, nullptr; }
    virtual ~Q3DIndBlock() = default;
};

class Q3DIndBlockNull : public Q3DIndBlock {};

class Q3DIndBlockFull : public Q3DIndBlock {
public:
    Q3DIndBlockFull();

    void reset(Q3DIndBlock* other) override;
    void diff(uint32_t flags) override;
    void load() override;
    uint32_t getDisplayListSize() const override { return 140; }
    uint32_t getKind() const override { return Q3DKindCode("IBLF"); }
    // At most four indirect stages exist.
    void setStageCount(uint8_t count) override { mStageCount = uint8_t(count > 4 ? 4 : count); }
    uint8_t getStageCount() const override { return mStageCount; }
    void setOrder(uint32_t index, Q3DIndTexOrder order) override { mOrder[index] = order; }
    void setOrder(uint32_t index, const Q3DIndTexOrder* order) override { mOrder[index] = *order; }
    Q3DIndTexOrder* getOrder(uint32_t index) override { return &mOrder[index]; }
    void setMatrix(uint32_t index, const Q3DIndTexMatrix& matrix) override { mMatrix[index] = matrix; }
    Q3DIndTexMatrix* getMatrix(uint32_t index) override { return &mMatrix[index]; }
    void setCoordScale(uint32_t index, const Q3DIndTexCoordScale& scale) override { mScale[index] = scale; }
    Q3DIndTexCoordScale* getCoordScale(uint32_t index) override { return &mScale[index]; }

private:
    void writeOrder() const;

    uint8_t mStageCount;
    Q3DIndTexOrder mOrder[4];
    Q3DIndTexMatrix mMatrix[3];
    Q3DIndTexCoordScale mScale[4];
};

// ---- pixel engine ----

// comparison 0 << 5 | operation << 3 | comparison 1 (comparisons 0-7:
// never, less, equal, less-or-equal, greater, not-equal, greater-or-equal,
// always; operations and, or, xor, equivalence), and the two references.
struct Q3DAlphaCompare {
    uint16_t id;
    uint8_t ref0;
    uint8_t ref1;
};

// type 0 none, 1 blend, 2 logic, 3 subtract; the two factors; the logic op.
struct Q3DBlend {
    uint8_t type;
    uint8_t srcFactor;
    uint8_t dstFactor;
    uint8_t logicOp;
};

// The 44-byte fog record of a material table.
struct Q3DFog {
    uint8_t type;
    uint8_t adjEnable;
    uint16_t center;
    float start;
    float end;
    float nearZ;
    float farZ;
    GXColor color;
    uint16_t adjTable[10];
};
static_assert(sizeof(Q3DFog) == 44);

// Construction markers: ids not yet set.
inline constexpr uint16_t kQ3DUnsetId = 0xFFFF;
inline constexpr uint8_t kQ3DUnsetFlag = 0xFF;

class Q3DPEBlock {
public:
    virtual void reset(Q3DPEBlock* other) { (void)other; }
    virtual void load() {}
    virtual void patch() {}
    virtual void diff(uint32_t flags) { (void)flags; }
    virtual void diffFog() {}
    virtual void diffBlendMode() {}
    virtual uint32_t getDisplayListSize() const { return 0; }
    virtual uint32_t getKind() const { return Q3DKindCode("PENL"); }
    virtual void setFog(const Q3DFog& fog) { (void)fog; }
    virtual Q3DFog* getFog() { return nullptr; }
    virtual void setAlphaCompare(const Q3DAlphaCompare& ac) { (void)ac; }
    virtual Q3DAlphaCompare* getAlphaCompare() { return nullptr; }
    virtual void setBlend(const Q3DBlend& blend) { (void)blend; }
    virtual Q3DBlend* getBlend() { return nullptr; }
    virtual void setDepthMode(const uint16_t* id) { (void)id; }
    virtual void setDepthMode(uint16_t id) { (void)id; }
    virtual uint16_t* getDepthMode() { return nullptr; }
    virtual void setDepthCompareEarly(const uint8_t* flag) { (void)flag; }
    virtual void setDepthCompareEarly(uint8_t flag) { (void)flag; }
    virtual uint8_t getDepthCompareEarly() const { return 0; }
    virtual void setDither(const uint8_t* flag) { (void)flag; }
    virtual void setDither(uint8_t flag) { (void)flag; }
    virtual uint8_t getDither() const { return 0; }
    virtual uint32_t getFogOffset() const { return 0; }
    virtual void setFogOffset(uint32_t offset) { (void)offset; }
    virtual ~Q3DPEBlock() = default;
};

class Q3DPEBlockNull : public Q3DPEBlock {};

// The three kinds with fixed settings write 30 constant bytes.
class Q3DPEBlockOpa : public Q3DPEBlock {
public:
    void load() override;
    uint32_t getDisplayListSize() const override { return 30; }
    uint32_t getKind() const override { return Q3DKindCode("PEOP"); }
};

class Q3DPEBlockTexEdge : public Q3DPEBlock {
public:
    void load() override;
    uint32_t getDisplayListSize() const override { return 30; }
    uint32_t getKind() const override { return Q3DKindCode("PEED"); }
};

class Q3DPEBlockXlu : public Q3DPEBlock {
public:
    void load() override;
    uint32_t getDisplayListSize() const override { return 30; }
    uint32_t getKind() const override { return Q3DKindCode("PEXL"); }
};

// Alpha compare, blend, depth mode, depth-before-texture and dither.
class Q3DPEBlockFogOff : public Q3DPEBlock {
public:
    Q3DPEBlockFogOff();

    void reset(Q3DPEBlock* other) override;
    void load() override;
    void diff(uint32_t flags) override;
    void diffBlendMode() override;
    uint32_t getDisplayListSize() const override { return 30; }
    uint32_t getKind() const override { return Q3DKindCode("PEFG"); }
    void setAlphaCompare(const Q3DAlphaCompare& ac) override { mAlphaComp = ac; }
    Q3DAlphaCompare* getAlphaCompare() override { return &mAlphaComp; }
    void setBlend(const Q3DBlend& blend) override { mBlend = blend; }
    Q3DBlend* getBlend() override { return &mBlend; }
    void setDepthMode(const uint16_t* id) override { mDepthMode = *id; }
    void setDepthMode(uint16_t id) override { mDepthMode = id; }
    uint16_t* getDepthMode() override { return &mDepthMode; }
    void setDepthCompareEarly(const uint8_t* flag) override { mDepthEarly = *flag; }
    void setDepthCompareEarly(uint8_t flag) override { mDepthEarly = flag; }
    uint8_t getDepthCompareEarly() const override { return mDepthEarly; }
    void setDither(const uint8_t* flag) override { mDither = *flag; }
    void setDither(uint8_t flag) override { mDither = flag; }
    uint8_t getDither() const override { return mDither; }

protected:
    void writePixelState() const;
    void writeBlendAndDepth() const;
    void copyPixelState(Q3DPEBlock* other);

    Q3DAlphaCompare mAlphaComp;
    Q3DBlend mBlend;
    uint16_t mDepthMode;
    uint8_t mDepthEarly;
    uint8_t mDither;
};

// Fog, then the fog-off block's settings, and where the fog commands lie.
class Q3DPEBlockFull : public Q3DPEBlockFogOff {
public:
    Q3DPEBlockFull();

    void reset(Q3DPEBlock* other) override;
    void load() override;
    void patch() override;
    void diff(uint32_t flags) override;
    void diffFog() override;
    uint32_t getDisplayListSize() const override { return 85; }
    uint32_t getKind() const override { return Q3DKindCode("PEFL"); }
    void setFog(const Q3DFog& fog) override { mFog = fog; }
    Q3DFog* getFog() override { return &mFog; }
    uint32_t getFogOffset() const override { return uint32_t(mFogOffset); }
    void setFogOffset(uint32_t offset) override { mFogOffset = int32_t(offset); }

private:
    void writeFog() const;

    Q3DFog mFog;
    int32_t mFogOffset;
};

// The fog record a new block or a material without a fog entry has.
Q3DFog Q3DDefaultFog();
