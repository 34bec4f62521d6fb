// 2D materials: the whole graphics state a material-driven pane sets before
// it sends its geometry, in five blocks (colour channels, texture-coordinate
// generation, the TEV block, indirect texturing, pixel engine), with optional
// links to the animations that drive it.
#pragma once

#include <cstdint>

#include "QSystem/Q2D/Q2DTevBlock.h"

class Q2DPane;
class Q2DAnmColor;
class Q2DAnmTextureSRTKey;
class Q2DAnmTexPattern;
class Q2DAnmTevRegKey;

class Q2DColorBlock {
public:
    Q2DColorBlock() { initialize(); }
    virtual ~Q2DColorBlock() = default;

    void initialize();
    void load() const;

    // Material colour of colour channel 0 or 1.
    GXColor* getMatColor(uint32_t i) { return &mMatColor[i & 1]; }
    void setMatColor(uint32_t i, GXColor c) { mMatColor[i & 1] = c; }
    uint8_t getChannelCount() const { return mChannelCount; }
    void setChannelCount(uint8_t n) { mChannelCount = n; }
    // In the order colour 0, alpha 0, colour 1, alpha 1; bit 0 set takes the
    // colour from the vertices.
    uint16_t getChannelControl(uint32_t i) const { return mChannelControl[i & 3]; }
    void setChannelControl(uint32_t i, uint16_t v) { mChannelControl[i & 3] = v; }
    uint8_t getCullMode() const { return mCullMode; }
    void setCullMode(uint8_t mode) { mCullMode = mode; }

private:
    GXColor mMatColor[2];
    uint8_t mChannelCount;
    uint16_t mChannelControl[4];
    uint8_t mCullMode;
};

// A texture matrix as described in a layout: how it is loaded and the
// scale-rotate-translate values it is computed from.
struct Q2DTexMtxInfo {
    uint8_t loadType = 1;
    uint8_t calcMode = 1; // 0 or 1; any other value leaves the matrix as it was
    float center[3] = {0.5f, 0.5f, 0.0f};
    float scale[2] = {1.0f, 1.0f};
    float rotation = 0.0f; // degrees
    float translation[2] = {0.0f, 0.0f};
};

class Q2DTexMtx {
public:
    explicit Q2DTexMtx(const Q2DTexMtxInfo& info) : mInfo(info) {}

    void calc();
    void load(uint32_t i) const;
    Q2DTexMtxInfo& getInfo() { return mInfo; }
    const float (*getMtx() const)[4] { return mMtx; }

private:
    Q2DTexMtxInfo mInfo;
    float mMtx[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
};

// One texture-coordinate generator: function, source, matrix id.
struct Q2DTexCoord {
    uint8_t func = 1, src = 4, mtx = 60;
};

class Q2DTexGenBlock {
public:
    static constexpr int kMaxTexMtx = 8;

    Q2DTexGenBlock() { initialize(); }
    virtual ~Q2DTexGenBlock();
    Q2DTexGenBlock(const Q2DTexGenBlock&) = delete;
    Q2DTexGenBlock& operator=(const Q2DTexGenBlock&) = delete;

    void initialize();
    void load() const;

    uint32_t getTexGenNum() const { return mTexGenNum; }
    void setTexGenNum(uint32_t count) { mTexGenNum = count; }
    Q2DTexCoord* getTexCoord(uint32_t i) { return &mTexCoords[i]; }
    void setTexCoord(uint32_t i, const Q2DTexCoord& c) { mTexCoords[i] = c; }
    // Makes the record when absent, then computes its matrix.
    void setTexMtx(uint32_t i, const Q2DTexMtxInfo& info);
    // Writes `out` only when texture matrix i exists.
    void getTexMtx(uint32_t i, Q2DTexMtxInfo& out) const;
    Q2DTexMtx* getTexMtxObj(uint32_t i) const { return mTexMtx[i]; }

private:
    uint32_t mTexGenNum = 0;
    Q2DTexCoord mTexCoords[8];
    Q2DTexMtx* mTexMtx[kMaxTexMtx] = {};
};

// An indirect stage's inputs: texture coordinate, texture map.
struct Q2DIndTexOrder {
    uint8_t texCoord = 0xFF, texMap = 0xFF;
    void load(uint8_t stage) const;
};

struct Q2DIndTexMtx {
    float mtx[2][3] = {{0.5f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}};
    int8_t scaleExp = 1;
    void load(uint8_t i) const;
};

struct Q2DIndTexCoordScale {
    uint8_t scaleS = 0, scaleT = 0;
    void load(uint8_t stage) const;
};

class Q2DIndBlock {
public:
    static constexpr uint32_t kTypeIBLN = 0x49424C4E; // 'IBLN'
    static constexpr uint32_t kTypeIBLF = 0x49424C46; // 'IBLF'

    virtual void initialize() {}
    virtual void load() {}
    virtual uint32_t getType() const = 0;
    virtual void setIndStageCount(uint8_t) {}
    virtual uint8_t getIndStageCount() const { return 0; }
    virtual void setIndTexOrder(uint32_t, const Q2DIndTexOrder&) {}
    virtual Q2DIndTexOrder* getIndTexOrder(uint32_t) { return nullptr; }
    virtual void setIndTexMatrix(uint32_t, const Q2DIndTexMtx&) {}
    virtual Q2DIndTexMtx* getIndTexMatrix(uint32_t) { return nullptr; }
    virtual void setIndTexCoordScale(uint32_t, const Q2DIndTexCoordScale&) {}
    virtual Q2DIndTexCoordScale* getIndTexCoordScale(uint32_t) { return nullptr; }
    virtual ~Q2DIndBlock() = default;
};

class Q2DIndBlockNull final : public Q2DIndBlock {
public:
    uint32_t getType() const override { return kTypeIBLN; }
};

class Q2DIndBlockFull final : public Q2DIndBlock {
public:
    Q2DIndBlockFull() { initialize(); }

    void initialize() override;
    void load() override;
    uint32_t getType() const override { return kTypeIBLF; }
    void setIndStageCount(uint8_t n) override { mStageCount = n; }
    uint8_t getIndStageCount() const override { return mStageCount; }
    void setIndTexOrder(uint32_t i, const Q2DIndTexOrder& v) override { mOrders[i] = v; }
    Q2DIndTexOrder* getIndTexOrder(uint32_t i) override { return &mOrders[i]; }
    void setIndTexMatrix(uint32_t i, const Q2DIndTexMtx& v) override { mMatrices[i] = v; }
    Q2DIndTexMtx* getIndTexMatrix(uint32_t i) override { return &mMatrices[i]; }
    void setIndTexCoordScale(uint32_t i, const Q2DIndTexCoordScale& v) override { mScales[i] = v; }
    Q2DIndTexCoordScale* getIndTexCoordScale(uint32_t i) override { return &mScales[i]; }

private:
    uint8_t mStageCount = 0;
    Q2DIndTexOrder mOrders[4];
    Q2DIndTexMtx mMatrices[3];
    Q2DIndTexCoordScale mScales[4];
};

class Q2DPEBlock {
public:
    Q2DPEBlock() { initialize(); }

    void initialize();
    void load() const;

    // Packed: bits 5-7 comparison 0, 3-4 combine operation, 0-2 comparison 1.
    uint16_t getAlphaComp() const { return mAlphaComp; }
    void setAlphaComp(uint16_t packed, uint8_t ref0, uint8_t ref1);
    uint8_t getRef0() const { return mRef0; }
    uint8_t getRef1() const { return mRef1; }
    // Blend type, source factor, destination factor, logic operation.
    const uint8_t* getBlend() const { return mBlend; }
    void setBlend(uint8_t type, uint8_t src, uint8_t dst, uint8_t logic);
    uint8_t getDither() const { return mDither; }
    void setDither(uint8_t d) { mDither = d; }

private:
    uint16_t mAlphaComp;
    uint8_t mRef0, mRef1;
    uint8_t mBlend[4];
    uint8_t mDither;
};

// Which entries of its bound animations feed this material; 0xFFFF none.
struct Q2DMaterialAnm {
    Q2DAnmColor* color = nullptr;
    Q2DAnmTextureSRTKey* texSRT = nullptr;
    Q2DAnmTexPattern* texPattern = nullptr;
    Q2DAnmTevRegKey* tevReg = nullptr;
    uint16_t colorEntry = 0xFFFF;
    uint16_t texMtxEntry[8];
    uint16_t textureEntry[8];
    uint16_t colorRegEntry[4];
    uint16_t konstRegEntry[4];

    Q2DMaterialAnm();
};

class Q2DMaterial {
public:
    // Bits 16 to 20 of the material flags ask for a TEV stage count, bit 24
    // for a full indirect block.
    static constexpr uint32_t kStageCountMask = 0x1F0000;
    static constexpr uint32_t kFullIndirect = 0x1000000;

    Q2DMaterial() = default;
    explicit Q2DMaterial(uint32_t materialFlags);
    virtual ~Q2DMaterial();
    Q2DMaterial(const Q2DMaterial&) = delete;
    Q2DMaterial& operator=(const Q2DMaterial&) = delete;

    // Sets the graphics state; nothing when the material is disabled.
    void load();
    // Applies the bound animations at their current frames; pattern and
    // register animations need a TEV block.
    void animate();

    // The kind of block for a stage count. Blocks that only live while a
    // layout loads (not permanent) come from the tail of the current heap.
    // Null when the heap has no room.
    static Q2DTevBlock* createTevBlock(int32_t stageCount, bool permanent);
    static Q2DIndBlock* createIndBlock(bool full, bool permanent);

    void makeAnmRecord();
    void setColorAnimation(Q2DAnmColor* anm);
    void setTexSRTAnimation(Q2DAnmTextureSRTKey* anm);
    void setTexPatternAnimation(Q2DAnmTexPattern* anm);
    void setTevRegAnimation(Q2DAnmTevRegKey* anm);
    Q2DMaterialAnm* getAnmRecord() const { return mAnm; }

    Q2DPane* getPane() const { return mPane; }
    void setPane(Q2DPane* pane) { mPane = pane; }
    uint32_t getFlag() const { return mFlag; }
    void setFlag(uint32_t flag) { mFlag = flag; }
    uint16_t getIndex() const { return mIndex; }
    void setIndex(uint16_t index) { mIndex = index; }
    uint8_t getEnable() const { return mEnable; }
    void setEnable(uint8_t enable) { mEnable = enable; }
    uint8_t getVertexAlpha() const { return mVertexAlpha; }
    void setVertexAlpha(uint8_t v) { mVertexAlpha = v; }

    Q2DColorBlock* getColorBlock() { return &mColorBlock; }
    Q2DTexGenBlock* getTexGenBlock() { return &mTexGenBlock; }
    Q2DTevBlock* getTevBlock() const { return mTevBlock; }
    // The alpha of material colour 0, which material-driven panes keep as
    // their own alpha.
    uint8_t getAlpha() { return mColorBlock.getMatColor(0)->a; }
    void setAlpha(uint8_t alpha) { mColorBlock.getMatColor(0)->a = alpha; }
    // Whether the alpha channel takes its material colour from the vertices.
    bool alphaFromVertex() const { return (mColorBlock.getChannelControl(1) & 1u) != 0; }
    Q2DIndBlock* getIndBlock() const { return mIndBlock; }
    Q2DPEBlock* getPEBlock() { return &mPEBlock; }
    // Take the block; a block held before is destroyed.
    void setTevBlock(Q2DTevBlock* block);
    void setIndBlock(Q2DIndBlock* block);

private:
    // The steps of animate, in the order they apply.
    void animateColor();
    void animateTexSRT();
    void animateTexPattern();
    void animateTevRegisters();

    Q2DPane* mPane = nullptr;
    uint32_t mFlag = 1;
    uint16_t mIndex = 0xFFFF;
    uint8_t mEnable = 1;
    uint8_t mVertexAlpha = 0;
    Q2DColorBlock mColorBlock;
    Q2DTexGenBlock mTexGenBlock;
    Q2DTevBlock* mTevBlock = nullptr;
    Q2DIndBlock* mIndBlock = nullptr;
    Q2DPEBlock mPEBlock;
    Q2DMaterialAnm* mAnm = nullptr;
};
