// The TEV block of a 2D material: the textures with their palettes and
// texture numbers, the font of text panes, and the texture-environment
// programme (orders, stages, colour registers, konst colours and selections,
// swap modes and tables, indirect words). Five kinds differ only in capacity.
// Stages, indirect words and swap tables stay in the packed register forms,
// so that a load only extracts fields and makes calls.
#pragma once

#include <cstdint>

#include "pc_port/gx/gx.h"

class QUTTexture;
class QUTPalette;
class QUTFont;
struct QUTImageHeader;

// A TEV colour register: four signed components R, G, B, A.
struct Q2DTevColor {
    int16_t r = 0, g = 0, b = 0, a = 0;

    // Each component cut to its low byte, and each byte widened.
    GXColor toColor() const { return {uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)}; }
    static Q2DTevColor from(GXColor c) { return {c.r, c.g, c.b, c.a}; }
};

// The inputs of one stage: texture coordinate, texture map, colour channel
// (0xFF: none).
struct Q2DTevOrder {
    uint8_t texCoord = 0xFF, texMap = 0xFF, channel = 0xFF;
};

// One stage in the layout of the colour and alpha combiner registers:
// byte 0 register id, 1 colour operation, 2-3 colour inputs a|b, c|d,
// byte 4 register id, 5 alpha operation, 6-7 alpha inputs and swap selections.
struct Q2DTevStage {
    uint8_t bytes[8] = {};

    // An operation byte: bits 7-6 output, 5-4 scale, 3 clamp, 2 subtract,
    // 1-0 bias; bias 3 turns bits 5-4 and 2 into a comparison 8 to 15.
    struct Op {
        uint32_t op, bias, scale, clamp, out;
    };
    static Op unpackOp(uint8_t byte);

    uint32_t colorA() const { return bytes[2] >> 4; }
    uint32_t colorB() const { return bytes[2] & 15u; }
    uint32_t colorC() const { return bytes[3] >> 4; }
    uint32_t colorD() const { return bytes[3] & 15u; }
    uint32_t alphaA() const { return bytes[6] >> 5; }
    uint32_t alphaB() const { return bytes[6] >> 2 & 7u; }
    uint32_t alphaC() const { return (bytes[6] & 3u) << 1 | bytes[7] >> 7; }
    uint32_t alphaD() const { return bytes[7] >> 4 & 7u; }
    uint32_t texSwap() const { return bytes[7] >> 2 & 3u; }
    uint32_t rasSwap() const { return bytes[7] & 3u; }
    Op colorOp() const { return unpackOp(bytes[1]); }
    Op alphaOp() const { return unpackOp(bytes[5]); }

    // Rewrites the inputs with both operations add, no bias, scale 1,
    // into the previous register; the swap selections stay.
    void setInputs(const uint8_t color[4], const uint8_t alpha[4], bool clamp);
};

// The indirect setting of one TEV stage, packed: bits 0-1 indirect stage,
// 2-3 format, 4-6 bias, 8-10 wrap s, 11-13 wrap t, 16-19 matrix, 20 add
// previous, 21 unclamped LOD, 22-23 alpha select.
struct Q2DIndTevStage {
    uint32_t word = 0;
    void load(uint8_t stage) const;
};

class Q2DTevBlock {
public:
    static constexpr uint32_t kTypeTVB1 = 0x54564231; // 'TVB1'
    static constexpr uint32_t kTypeTVB2 = 0x54564232; // 'TVB2'
    static constexpr uint32_t kTypeTVB4 = 0x54564234; // 'TVB4'
    static constexpr uint32_t kTypeTVB8 = 0x54564238; // 'TVB8'
    static constexpr uint32_t kTypeTV16 = 0x54563136; // 'TV16'

    virtual void initialize() {}
    virtual void load() {}
    virtual void loadTexture(uint8_t, uint32_t) {}
    virtual uint32_t getType() const = 0;
    virtual uint8_t getMaxStageCount() const = 0;
    virtual void setTexNumber(uint32_t, uint16_t) {}
    virtual uint16_t getTexNumber(uint32_t) const { return 0xFFFF; }
    virtual void setFontNumber(uint16_t) {}
    virtual uint16_t getFontNumber() const { return 0xFFFF; }
    // Packed: bits 0-7 texture coordinate, 8-15 texture map, 16-23 channel.
    virtual void setTevOrder(uint32_t, uint32_t) {}
    virtual Q2DTevOrder* getTevOrder(uint32_t) { return nullptr; }
    virtual void setTevColor(uint32_t, const Q2DTevColor&) {}
    virtual Q2DTevColor* getTevColor(uint32_t) { return nullptr; }
    // RGBA8 written as 0xRRGGBBAA.
    virtual void setTevKonstColor(uint32_t, uint32_t) {}
    virtual GXColor* getTevKonstColor(uint32_t) { return nullptr; }
    virtual void setTevKonstColorSel(uint32_t, uint8_t) {}
    virtual uint8_t getTevKonstColorSel(uint32_t) const { return 0; }
    virtual void setTevKonstAlphaSel(uint32_t, uint8_t) {}
    virtual uint8_t getTevKonstAlphaSel(uint32_t) const { return 0; }
    virtual void setTevStageCount(uint8_t) {}
    virtual uint8_t getTevStageCount() const { return 1; }
    // Byte 0 of the stage is the low byte of `packed`; the register ids the
    // block wrote (bytes 0 and 4) are kept.
    virtual void setTevStage(uint32_t, uint64_t) {}
    virtual Q2DTevStage* getTevStage(uint32_t) { return nullptr; }
    // Bits 0-7 the rasterised selection, 8-15 the texture selection.
    virtual void setTevSwapMode(uint32_t, uint32_t) {}
    virtual void setTevSwapTable(uint32_t, uint8_t) {}
    virtual uint8_t* getTevSwapTable(uint32_t) { return nullptr; }
    virtual void setIndTevStage(uint32_t, uint32_t) {}
    virtual Q2DIndTevStage* getIndTevStage(uint32_t) { return nullptr; }
    virtual bool insertTexture(uint32_t, const QUTImageHeader*) { return false; }
    virtual bool insertTexture(uint32_t, const QUTImageHeader*, QUTPalette*) { return false; }
    virtual bool insertTexture(uint32_t, QUTTexture*) { return false; }
    virtual bool setTexture(uint32_t, const QUTImageHeader*) { return false; }
    virtual bool setTexture(uint32_t, QUTTexture*) { return false; }
    virtual bool removeTexture(uint32_t) { return false; }
    // A font resource as it lies in memory; the block makes and owns a font
    // over it.
    virtual bool setFont(const void*) { return false; }
    // A font the caller keeps.
    virtual bool setFont(QUTFont*) { return false; }
    // A palette resource as it lies in memory.
    virtual bool setPalette(uint32_t, const void*) { return false; }
    virtual bool prepareTextures(uint8_t) { return false; }
    virtual QUTTexture* getTexture(uint32_t) const { return nullptr; }
    virtual QUTPalette* getPalette(uint32_t) const { return nullptr; }
    virtual QUTFont* getFont() const { return nullptr; }
    virtual void shiftTextureOwnership(uint8_t, bool) {}
    // Bits cleared in the mask give up the block's ownership of those
    // textures.
    virtual void maskTextureOwnership(uint8_t) {}
    virtual void disownFont() {}
    // Whether the block destroys the object in the slot; panes that take a
    // texture over take it only from a block that owns it.
    virtual bool isTextureOwned(uint32_t) const { return false; }
    virtual ~Q2DTevBlock() = 0;

    // The stage every kind starts from, packed for stage `stage`.
    static uint64_t defaultStage(uint32_t stage);
};

// The kinds share one body, parameterised by stage and texture capacity.
template <uint8_t S, uint8_t T, uint32_t Type>
class Q2DTevBlockOf : public Q2DTevBlock {
public:
    static constexpr uint8_t kStages = S;
    static constexpr uint8_t kTextures = T;
    // Kinds 8 and 16 keep the font-owned flag apart; the smaller ones in
    // bit 7 of the ownership byte.
    static constexpr bool kSeparateFontFlag = T == 8;

    Q2DTevBlockOf();
    ~Q2DTevBlockOf() override;
    Q2DTevBlockOf(const Q2DTevBlockOf&) = delete;
    Q2DTevBlockOf& operator=(const Q2DTevBlockOf&) = delete;

    void initialize() override;
    void load() override;
    void loadTexture(uint8_t map, uint32_t slot) override;
    uint32_t getType() const override { return Type; }
    uint8_t getMaxStageCount() const override { return S; }
    void setTexNumber(uint32_t slot, uint16_t n) override { mTexNumbers[slot] = n; }
    uint16_t getTexNumber(uint32_t slot) const override { return mTexNumbers[slot]; }
    void setFontNumber(uint16_t n) override { mFontNumber = n; }
    uint16_t getFontNumber() const override { return mFontNumber; }
    void setTevOrder(uint32_t stage, uint32_t packed) override;
    Q2DTevOrder* getTevOrder(uint32_t stage) override { return &mOrders[stage]; }
    void setTevColor(uint32_t i, const Q2DTevColor& c) override { mColors[i] = c; }
    Q2DTevColor* getTevColor(uint32_t i) override { return &mColors[i]; }
    void setTevKonstColor(uint32_t i, uint32_t rgba) override;
    GXColor* getTevKonstColor(uint32_t i) override { return &mKonstColors[i]; }
    void setTevKonstColorSel(uint32_t stage, uint8_t v) override { mKonstColorSel[stage] = v; }
    uint8_t getTevKonstColorSel(uint32_t stage) const override { return mKonstColorSel[stage]; }
    void setTevKonstAlphaSel(uint32_t stage, uint8_t v) override { mKonstAlphaSel[stage] = v; }
    uint8_t getTevKonstAlphaSel(uint32_t stage) const override { return mKonstAlphaSel[stage]; }
    void setTevStageCount(uint8_t count) override;
    uint8_t getTevStageCount() const override { return S == 1 ? 1 : mStageCount; }
    void setTevStage(uint32_t stage, uint64_t packed) override;
    Q2DTevStage* getTevStage(uint32_t stage) override { return &mStages[stage]; }
    void setTevSwapMode(uint32_t stage, uint32_t packed) override;
    void setTevSwapTable(uint32_t i, uint8_t v) override { mSwapTables[i] = v; }
    uint8_t* getTevSwapTable(uint32_t i) override { return &mSwapTables[i]; }
    void setIndTevStage(uint32_t stage, uint32_t word) override { mIndStages[stage].word = word; }
    Q2DIndTevStage* getIndTevStage(uint32_t stage) override { return &mIndStages[stage]; }
    bool insertTexture(uint32_t slot, const QUTImageHeader* image) override;
    bool insertTexture(uint32_t slot, const QUTImageHeader* image, QUTPalette* palette) override;
    bool insertTexture(uint32_t slot, QUTTexture* texture) override;
    bool setTexture(uint32_t slot, const QUTImageHeader* image) override;
    bool setTexture(uint32_t slot, QUTTexture* texture) override;
    bool removeTexture(uint32_t slot) override;
    bool setFont(const void* resource) override;
    bool setFont(QUTFont* font) override;
    bool setPalette(uint32_t slot, const void* resource) override;
    bool prepareTextures(uint8_t count) override;
    QUTTexture* getTexture(uint32_t slot) const override { return slot < T ? mTextures[slot] : nullptr; }
    QUTPalette* getPalette(uint32_t slot) const override { return slot < T ? mPalettes[slot] : nullptr; }
    QUTFont* getFont() const override { return mFont; }
    void shiftTextureOwnership(uint8_t slot, bool up) override;
    void maskTextureOwnership(uint8_t mask) override { mOwnership = uint8_t(mOwnership & mask); }
    void disownFont() override { setFontOwned(false); }
    bool isTextureOwned(uint32_t slot) const override { return slot < T && ownsTexture(slot); }

    uint8_t getOwnership() const { return mOwnership; }
    bool ownsFont() const { return kSeparateFontFlag ? mFontOwned != 0 : (mOwnership & 0x80) != 0; }

private:
    bool ownsTexture(uint32_t slot) const { return (mOwnership >> slot & 1) != 0; }
    void setOwned(uint32_t slot, bool owned);
    void setFontOwned(bool owned);
    void dropTexture(uint32_t slot);
    void freePalette(uint32_t slot);
    // The lowest free palette slot of the kind's range for a colour-indexed
    // image, looking at the textures of slots [0, last) except `skip`.
    uint8_t choosePaletteSlot(const QUTImageHeader* image, uint32_t last, uint32_t skip, uint8_t range) const;
    // The first slot whose texture is missing or shows no image; T if none.
    uint32_t firstFreeSlot() const;
    void moveEntriesUp(uint32_t from, uint32_t to);
    bool insertImage1(uint32_t slot, const QUTImageHeader* image, QUTPalette* palette);
    bool insertObject1(uint32_t slot, QUTTexture* texture);
    void deleteFont();

    uint16_t mTexNumbers[T];
    uint16_t mFontNumber = 0xFFFF;
    Q2DTevOrder mOrders[S];
    Q2DTevColor mColors[4];
    uint8_t mStageCount = 1;
    Q2DTevStage mStages[S];
    GXColor mKonstColors[4];
    uint8_t mKonstColorSel[S];
    uint8_t mKonstAlphaSel[S];
    uint8_t mSwapTables[4];
    Q2DIndTevStage mIndStages[S];
    QUTTexture* mTextures[T] = {};
    QUTPalette* mPalettes[T] = {};
    QUTFont* mFont = nullptr;
    uint8_t mOwnership = 0;
    uint8_t mFontOwned = 0;
};

class Q2DTevBlock1 final : public Q2DTevBlockOf<1, 1, Q2DTevBlock::kTypeTVB1> {};
class Q2DTevBlock2 final : public Q2DTevBlockOf<2, 2, Q2DTevBlock::kTypeTVB2> {};
class Q2DTevBlock4 final : public Q2DTevBlockOf<4, 4, Q2DTevBlock::kTypeTVB4> {};
class Q2DTevBlock8 final : public Q2DTevBlockOf<8, 8, Q2DTevBlock::kTypeTVB8> {};
class Q2DTevBlock16 final : public Q2DTevBlockOf<16, 8, Q2DTevBlock::kTypeTV16> {};

extern template class Q2DTevBlockOf<1, 1, Q2DTevBlock::kTypeTVB1>;
extern template class Q2DTevBlockOf<2, 2, Q2DTevBlock::kTypeTVB2>;
extern template class Q2DTevBlockOf<4, 4, Q2DTevBlock::kTypeTVB4>;
extern template class Q2DTevBlockOf<8, 8, Q2DTevBlock::kTypeTVB8>;
extern template class Q2DTevBlockOf<16, 8, Q2DTevBlock::kTypeTV16>;
