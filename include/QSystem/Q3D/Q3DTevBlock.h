// The TEV block of a 3D material: which textures go to which texture maps,
// the TEV order of each stage, the stage combiners, the TEV colour
// registers, the konst colours and selections, the swap tables and the
// indirect word of each stage.
//
// On a display-list build the block appends its commands and remembers where
// its texture commands and its colour-register commands begin; later it
// rewrites those parts in place (patch), writes chosen parts into another
// list (diff), turns texture image addresses into texture numbers and back,
// and copies another block's settings (reset).
//
// Kinds by stage capacity: 1, 2, 4, 16, and a patched kind of 8 stages for
// precompiled lists, whose load writes nothing. A stage count above the
// capacity is cut to it when set, so nothing ever runs past the arrays.
#pragma once

#include <cstdint>

#include "QSystem/Q3D/Q3DTypes.h"

// Texture coordinate, texture map and rasterised colour channel of a stage;
// 255 means none.
struct Q3DTevOrder {
    uint8_t coord;
    uint8_t map;
    uint8_t channel;
};

// A stage in the form its two BP loads take: byte 0 the colour-combiner
// register (0xC0 + 2 stage), bytes 1-3 its value; byte 4 the alpha-combiner
// register (0xC1 + 2 stage), bytes 5-7 its value. The register bytes are set
// when the block is built and never change.
//   colour value: D 0-3, C 4-7, B 8-11, A 12-15, bias 16-17, subtract 18,
//                 clamp 19, scale 20-21, output 22-23
//   alpha value:  rasterised swap 0-1, texture swap 2-3, D 4-6, C 7-9,
//                 B 10-12, A 13-15, bias 16-17, subtract 18, clamp 19,
//                 scale 20-21, output 22-23
struct Q3DTevStage {
    uint8_t bytes[8];

    uint32_t colorWord() const;
    uint32_t alphaWord() const;
    // Copies the six value bytes of `other`.
    void setValues(const Q3DTevStage& other);
};

// Rasterised and texture swap-table selection (0-3 each).
struct Q3DTevSwapSel {
    uint8_t ras;
    uint8_t tex;
};

inline constexpr uint16_t kQ3DNoTexture = 0xFFFF;

class Q3DTevBlock {
public:
    Q3DTevBlock() : mTexOffset(0) {}

    virtual void reset(Q3DTevBlock* other) { (void)other; }
    virtual void load() {}
    // Dispatches to the diff parts by the flag bits.
    virtual void diff(uint32_t flags);
    virtual void diffTextures(uint32_t flags) { (void)flags; }
    virtual void diffColorRegisters() {}
    virtual void diffCoordScales() {}
    virtual void diffStages() {}
    virtual void diffIndirectStages() {}
    virtual void patch() {}
    virtual void patchTextures() {}
    virtual void patchColorRegisters() {}
    virtual void patchTexturesAndScales() {}
    virtual void storeTextureIndices() = 0;
    // Rewrites every texture command at the texture offset for the texture
    // number it holds, with the current texture table (all kinds the same).
    virtual void resolveTextureIndices();
    virtual uint32_t getKind() const = 0;
    virtual uint32_t getDisplayListSize() const { return 0; }
    virtual void setTexture(uint32_t index, const uint16_t* texNo) { (void)index, (void)texNo; }
    virtual void setTexture(uint32_t index, uint16_t texNo) { (void)index, (void)texNo; }
    virtual uint16_t getTexture(uint32_t index) const { return (void)index, kQ3DNoTexture; }
    virtual void setOrder(uint32_t index, const Q3DTevOrder* order) { (void)index, (void)order; }
    virtual void setOrder(uint32_t index, Q3DTevOrder order) { (void)index, (void)order; }
    virtual Q3DTevOrder* getOrder(uint32_t index) { return (void)index, nullptr; }
    virtual void setColor(uint32_t index, const GXColorS10& color) { (void)index, (void)color; }
    virtual GXColorS10* getColor(uint32_t index) { return (void)index, nullptr; }
    virtual void setKonstColor(uint32_t index, const GXColor& color) { (void)index, (void)color; }
    virtual GXColor* getKonstColor(uint32_t index) { return (void)index, nullptr; }
    virtual void setKonstColorSel(uint32_t index, const uint8_t* sel) { (void)index, (void)sel; }
    virtual void setKonstColorSel(uint32_t index, uint8_t sel) { (void)index, (void)sel; }
    virtual uint8_t getKonstColorSel(uint32_t index) const { return (void)index, 0; }
    virtual void setKonstAlphaSel(uint32_t index, const uint8_t* sel) { (void)index, (void)sel; }
    virtual void setKonstAlphaSel(uint32_t index, uint8_t sel) { (void)index, (void)sel; }
    virtual uint8_t getKonstAlphaSel(uint32_t index) const { return (void)index, 0; }
    virtual void setStageCount(const uint8_t* count) { (void)count; }
    virtual void setStageCount(uint8_t count) { (void)count; }
    virtual uint8_t getStageCount() const { return 1; }
    virtual void setStage(uint32_t index, const Q3DTevStage* stage) { (void)index, (void)stage; }
    virtual void setStage(uint32_t index, Q3DTevStage stage) { (void)index, (void)stage; }
    virtual Q3DTevStage* getStage(uint32_t index) { return (void)index, nullptr; }
    virtual void setSwapSel(uint32_t index, const Q3DTevSwapSel* sel) { (void)index, (void)sel; }
    // The pair as one value: low byte rasterised, high byte texture.
    virtual void setSwapSel(uint32_t index, uint16_t sel) { (void)index, (void)sel; }
    virtual void setSwapTable(uint32_t index, const uint8_t* table) { (void)index, (void)table; }
    virtual void setSwapTable(uint32_t index, uint8_t table) { (void)index, (void)table; }
    virtual uint8_t* getSwapTable(uint32_t index) { return (void)index, nullptr; }
    virtual void setIndirectStage(uint32_t index, const uint32_t* word) { (void)index, (void)word; }
    virtual void setIndirectStage(uint32_t index, uint32_t word) { (void)index, (void)word; }
    virtual uint32_t* getIndirectStage(uint32_t index) { return (void)index, nullptr; }
    virtual uint32_t getTextureOffset() const { return uint32_t(mTexOffset); }
    virtual uint32_t getColorRegisterOffset() const { return 0; }
    virtual void setTextureOffset(uint32_t offset) { mTexOffset = int32_t(offset); }
    virtual void setColorRegisterOffset(uint32_t offset) { (void)offset; }
    virtual ~Q3DTevBlock() = default;

protected:
    int32_t mTexOffset;
};

class Q3DTevBlockNull : public Q3DTevBlock {
public:
    void storeTextureIndices() override {}
    uint32_t getKind() const override { return Q3DKindCode("TVNL"); }
};

// One stage: texture 0, order 0, stage 0 and its indirect word. Its stage
// count is always 1.
class Q3DTevBlock1 : public Q3DTevBlock {
public:
    Q3DTevBlock1();

    void reset(Q3DTevBlock* other) override;
    void load() override;
    void diffTextures(uint32_t flags) override;
    void diffCoordScales() override;
    void diffStages() override;
    void diffIndirectStages() override;
    void patch() override;
    void patchTextures() override;
    void patchTexturesAndScales() override;
    void storeTextureIndices() override {}
    uint32_t getKind() const override { return Q3DKindCode("TVB1"); }
    uint32_t getDisplayListSize() const override { return 105; }
    void setTexture(uint32_t index, const uint16_t* texNo) override { mTexNo[index] = *texNo; }
    void setTexture(uint32_t index, uint16_t texNo) override { mTexNo[index] = texNo; }
    uint16_t getTexture(uint32_t index) const override { return mTexNo[index]; }
    void setOrder(uint32_t index, const Q3DTevOrder* order) override { mOrder[index] = *order; }
    void setOrder(uint32_t index, Q3DTevOrder order) override { mOrder[index] = order; }
    Q3DTevOrder* getOrder(uint32_t index) override { return &mOrder[index]; }
    void setStage(uint32_t index, const Q3DTevStage* stage) override { mStage[index].setValues(*stage); }
    void setStage(uint32_t index, Q3DTevStage stage) override { mStage[index].setValues(stage); }
    Q3DTevStage* getStage(uint32_t index) override { return &mStage[index]; }
    void setIndirectStage(uint32_t index, const uint32_t* word) override { mIndStage[index] = *word; }
    void setIndirectStage(uint32_t index, uint32_t word) override { mIndStage[index] = word; }
    uint32_t* getIndirectStage(uint32_t index) override { return &mIndStage[index]; }

private:
    void writeOrderAndScale() const;

    uint16_t mTexNo[1];
    Q3DTevOrder mOrder[1];
    Q3DTevStage mStage[1];
    uint32_t mIndStage[1];
};

// The shared body of the 2-, 4- and 16-stage kinds: textures, orders, TEV and
// konst colours, the stage count, stages, konst selections, swap tables and
// indirect words, with a colour-register offset.
template <uint32_t TexCap, uint32_t StageCap>
class Q3DTevBlockStages : public Q3DTevBlock {
public:
    Q3DTevBlockStages();

    void reset(Q3DTevBlock* other) override;
    void load() override;
    void diffTextures(uint32_t flags) override;
    void diffColorRegisters() override;
    void diffCoordScales() override;
    void diffStages() override;
    void diffIndirectStages() override;
    void patch() override;
    void patchTextures() override;
    void patchColorRegisters() override;
    void patchTexturesAndScales() override;
    void setTexture(uint32_t index, const uint16_t* texNo) override { mTexNo[index] = *texNo; }
    void setTexture(uint32_t index, uint16_t texNo) override { mTexNo[index] = texNo; }
    uint16_t getTexture(uint32_t index) const override { return mTexNo[index]; }
    void setOrder(uint32_t index, const Q3DTevOrder* order) override { mOrder[index] = *order; }
    void setOrder(uint32_t index, Q3DTevOrder order) override { mOrder[index] = order; }
    Q3DTevOrder* getOrder(uint32_t index) override { return &mOrder[index]; }
    void setColor(uint32_t index, const GXColorS10& color) override { mColor[index] = color; }
    GXColorS10* getColor(uint32_t index) override { return &mColor[index]; }
    void setKonstColor(uint32_t index, const GXColor& color) override { mKonstColor[index] = color; }
    GXColor* getKonstColor(uint32_t index) override { return &mKonstColor[index]; }
    void setKonstColorSel(uint32_t index, const uint8_t* sel) override { mKonstColorSel[index] = *sel; }
    void setKonstColorSel(uint32_t index, uint8_t sel) override { mKonstColorSel[index] = sel; }
    uint8_t getKonstColorSel(uint32_t index) const override { return mKonstColorSel[index]; }
    void setKonstAlphaSel(uint32_t index, const uint8_t* sel) override { mKonstAlphaSel[index] = *sel; }
    void setKonstAlphaSel(uint32_t index, uint8_t sel) override { mKonstAlphaSel[index] = sel; }
    uint8_t getKonstAlphaSel(uint32_t index) const override { return mKonstAlphaSel[index]; }
    void setStageCount(const uint8_t* count) override { setStageCount(*count); }
    void setStageCount(uint8_t count) override { mStageCount = uint8_t(count > StageCap ? StageCap : count); }
    uint8_t getStageCount() const override { return mStageCount; }
    void setStage(uint32_t index, const Q3DTevStage* stage) override { mStage[index].setValues(*stage); }
    void setStage(uint32_t index, Q3DTevStage stage) override { mStage[index].setValues(stage); }
    Q3DTevStage* getStage(uint32_t index) override { return &mStage[index]; }
    void setSwapSel(uint32_t index, const Q3DTevSwapSel* sel) override;
    void setSwapSel(uint32_t index, uint16_t sel) override;
    void setSwapTable(uint32_t index, const uint8_t* table) override { mSwapTable[index] = *table; }
    void setSwapTable(uint32_t index, uint8_t table) override { mSwapTable[index] = table; }
    uint8_t* getSwapTable(uint32_t index) override { return &mSwapTable[index]; }
    void setIndirectStage(uint32_t index, const uint32_t* word) override { mIndStage[index] = *word; }
    void setIndirectStage(uint32_t index, uint32_t word) override { mIndStage[index] = word; }
    uint32_t* getIndirectStage(uint32_t index) override { return &mIndStage[index]; }
    uint32_t getColorRegisterOffset() const override { return uint32_t(mColorRegOffset); }
    void setColorRegisterOffset(uint32_t offset) override { mColorRegOffset = int32_t(offset); }

protected:
    void writeTextures() const;
    void writeOrdersAndScales() const;
    void writeScales() const;
    void writeColorRegisters() const;
    void writeStage(uint32_t i) const;
    void writeSelections() const;

    uint16_t mTexNo[TexCap];
    Q3DTevOrder mOrder[StageCap];
    GXColorS10 mColor[4];
    uint8_t mStageCount;
    Q3DTevStage mStage[StageCap];
    GXColor mKonstColor[4];
    uint8_t mKonstColorSel[StageCap];
    uint8_t mKonstAlphaSel[StageCap];
    uint8_t mSwapTable[4];
    uint32_t mIndStage[StageCap];
    int32_t mColorRegOffset;
};

class Q3DTevBlock2 : public Q3DTevBlockStages<2, 2> {
public:
    void storeTextureIndices() override {}
    uint32_t getKind() const override { return Q3DKindCode("TVB2"); }
    uint32_t getDisplayListSize() const override { return 335; }
};

class Q3DTevBlock4 : public Q3DTevBlockStages<4, 4> {
public:
    void storeTextureIndices() override {}
    uint32_t getKind() const override { return Q3DKindCode("TVB4"); }
    uint32_t getDisplayListSize() const override { return 580; }
};

class Q3DTevBlock16 : public Q3DTevBlockStages<8, 16> {
public:
    void storeTextureIndices() override;
    uint32_t getKind() const override { return Q3DKindCode("TV16"); }
    uint32_t getDisplayListSize() const override { return 1000; }
};

// Eight stages for a precompiled list: it writes nothing at load, but
// patches, diffs and converts texture numbers like the sixteen-stage kind.
// No konst alpha selections and no swap tables.
class Q3DTevBlockPatched : public Q3DTevBlock {
public:
    Q3DTevBlockPatched();

    void reset(Q3DTevBlock* other) override;
    void diffTextures(uint32_t flags) override;
    void diffColorRegisters() override;
    void diffCoordScales() override;
    void diffStages() override;
    void diffIndirectStages() override;
    void patch() override;
    void patchTextures() override;
    void patchColorRegisters() override;
    void patchTexturesAndScales() override;
    void storeTextureIndices() override;
    uint32_t getKind() const override { return Q3DKindCode("TVPT"); }
    uint32_t getDisplayListSize() const override { return 560; }
    void setTexture(uint32_t index, const uint16_t* texNo) override { mTexNo[index] = *texNo; }
    void setTexture(uint32_t index, uint16_t texNo) override { mTexNo[index] = texNo; }
    uint16_t getTexture(uint32_t index) const override { return mTexNo[index]; }
    void setOrder(uint32_t index, const Q3DTevOrder* order) override { mOrder[index] = *order; }
    void setOrder(uint32_t index, Q3DTevOrder order) override { mOrder[index] = order; }
    Q3DTevOrder* getOrder(uint32_t index) override { return &mOrder[index]; }
    void setColor(uint32_t index, const GXColorS10& color) override { mColor[index] = color; }
    GXColorS10* getColor(uint32_t index) override { return &mColor[index]; }
    void setKonstColor(uint32_t index, const GXColor& color) override { mKonstColor[index] = color; }
    GXColor* getKonstColor(uint32_t index) override { return &mKonstColor[index]; }
    void setKonstColorSel(uint32_t index, const uint8_t* sel) override { mKonstColorSel[index] = *sel; }
    void setKonstColorSel(uint32_t index, uint8_t sel) override { mKonstColorSel[index] = sel; }
    uint8_t getKonstColorSel(uint32_t index) const override { return mKonstColorSel[index]; }
    void setStageCount(const uint8_t* count) override { setStageCount(*count); }
    void setStageCount(uint8_t count) override { mStageCount = uint8_t(count > 8 ? 8 : count); }
    uint8_t getStageCount() const override { return mStageCount; }
    void setStage(uint32_t index, const Q3DTevStage* stage) override { mStage[index].setValues(*stage); }
    void setStage(uint32_t index, Q3DTevStage stage) override { mStage[index].setValues(stage); }
    Q3DTevStage* getStage(uint32_t index) override { return &mStage[index]; }
    void setIndirectStage(uint32_t index, const uint32_t* word) override { mIndStage[index] = *word; }
    void setIndirectStage(uint32_t index, uint32_t word) override { mIndStage[index] = word; }
    uint32_t* getIndirectStage(uint32_t index) override { return &mIndStage[index]; }
    uint32_t getColorRegisterOffset() const override { return uint32_t(mColorRegOffset); }
    void setColorRegisterOffset(uint32_t offset) override { mColorRegOffset = int32_t(offset); }

private:
    uint16_t mTexNo[8];
    Q3DTevOrder mOrder[8];
    Q3DTevStage mStage[8];
    uint32_t mIndStage[8];
    GXColorS10 mColor[4];
    GXColor mKonstColor[4];
    uint8_t mKonstColorSel[8];
    uint8_t mStageCount;
    int32_t mColorRegOffset;
};
