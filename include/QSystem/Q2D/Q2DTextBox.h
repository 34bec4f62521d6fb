// Text boxes: panes that show one string in their box through the text
// printer, wrapped to the box width and aligned by the box's bindings. The
// plain kind draws with its own font and colours; the material kind takes
// its font, black and white and whole graphics state from a screen material.
#pragma once

#include <cstdint>

#include "QSystem/Q2D/Q2DPane.h"

class Q2DMaterial;
class Q2DTevBlock;
class QUTFont;

class Q2DTextBox : public Q2DPane {
public:
    static constexpr uint32_t kKindTBX1 = 0x54425831; // 'TBX1'
    static constexpr uint32_t kKindTBX2 = 0x54425832; // 'TBX2'
    // Screen load flag: text boxes keep no text.
    static constexpr uint32_t kLoadWithoutText = 0x2000000;
    // Binding values: bits 0-1 vertical, 2-3 horizontal.
    static constexpr uint8_t kCentre = 0, kRightOrBottom = 1, kLeftOrTop = 2;

    Q2DTextBox();
    // A TBX1 record; the stream is left at the end of its block.
    Q2DTextBox(Q2DPane* parent, QSURandomInputStream& stream, QKRArchive* archive);
    // A TBX2 record, plain form: font, black and white taken from the
    // material it names in the screen's table of `materialCount` entries.
    Q2DTextBox(Q2DPane* parent, QSURandomInputStream& stream, uint32_t loadFlags, Q2DMaterial* materials,
               uint32_t materialCount);
    // For game code. A buffer size of 0xFFFF sizes the buffer to the text.
    Q2DTextBox(uint64_t tag, const Q2DBox& box, const void* fontResource, const char* text, uint16_t bufferSize,
               uint8_t horizontalBinding, uint8_t verticalBinding);
    ~Q2DTextBox() override;

    int getTypeID() const override { return TypeTextBox; }
    void resize(float width, float height) override;
    bool setConnectParent(bool connect) override;
    void drawSelf(float x, float y) override;
    void drawSelf(float x, float y, const pc_mtx34& contextMtx) override;
    bool isUsingFont(const void* fontResource) const override;

    virtual void drawAt(float x, float y);
    virtual void drawInColumn(float x, float y, float width, uint8_t horizontalBinding);
    // The font stays the caller's.
    virtual void setFont(QUTFont* font);
    virtual QUTFont* getFont() const { return mFont; }
    virtual bool setBlack(GXColor black);
    virtual bool setWhite(GXColor white);
    virtual bool setBlackWhite(GXColor black, GXColor white);
    virtual GXColor getBlack() const { return mBlack; }
    virtual GXColor getWhite() const { return mWhite; }
    virtual Q2DMaterial* getMaterial() const { return nullptr; }

    // Copies the text (at most 65534 characters) without formatting it;
    // answers the characters kept.
    uint16_t setString(const char* text);
    const char* getString() const { return mText; }
    uint16_t getBufferSize() const { return mBufferSize; }
    bool ownsFont() const { return mOwnsFont; }
    bool isConnected() const { return mConnectParent != 0; }
    uint8_t getBinding() const { return mBinding; }
    GXColor getCharColor() const { return mCharColor; }
    GXColor getGradColor() const { return mGradColor; }
    void setCharColor(GXColor c) { mCharColor = c; }
    void setGradColor(GXColor c) { mGradColor = c; }
    float getCharSpacing() const { return mCharSpacing; }
    float getLineSpacing() const { return mLineSpacing; }
    void setCharSpacing(float v) { mCharSpacing = v; }
    void setLineSpacing(float v) { mLineSpacing = v; }
    float getFontWidth() const { return mFontWidth; }
    float getFontHeight() const { return mFontHeight; }
    void setFontSize(float width, float height) { mFontWidth = width, mFontHeight = height; }
    void setOffset(float x, float y) { mOffsetX = x, mOffsetY = y; }

    // The orders of a text material's one- or two-stage programme, written
    // below the block's capacity (windows use the same ones).
    static void setTevOrders(Q2DTevBlock* block, bool twoStages);

protected:
    struct Tbx2Fields {
        uint16_t visibilityAnm = 0xFFFF;
        uint16_t materialIndex = 0xFFFF;
        uint8_t connect = 0;
    };

    void setDefaultsOfTextBox();
    void readTbx1(Q2DPane* parent, QSURandomInputStream& stream, QKRArchive* archive, uint32_t blockEnd);
    Tbx2Fields readTbx2(Q2DPane* parent, QSURandomInputStream& stream, uint32_t loadFlags, uint32_t blockEnd);
    // Up to `length` bytes of text from the record into a buffer of `size`
    // bytes (none for 0), never past the block.
    void readText(QSURandomInputStream& stream, uint32_t blockEnd, int32_t length, uint16_t size);
    void replaceText(const char* text, uint32_t length, uint16_t bufferSize);
    void deleteOwnFont();
    // The texture-coordinate and TEV steps of a plain draw.
    static void setupPlainTev();
    bool parentIsWindow() const;

    QUTFont* mFont = nullptr;
    GXColor mCharColor = {255, 255, 255, 255};
    GXColor mGradColor = {255, 255, 255, 255};
    float mOffsetX = 0.0f, mOffsetY = 0.0f;
    float mCharSpacing = 0.0f;
    float mLineSpacing = 0.0f;
    float mFontWidth = 0.0f, mFontHeight = 0.0f;
    char* mText = nullptr;
    GXColor mWhite = {255, 255, 255, 255};
    GXColor mBlack = {0, 0, 0, 0};
    uint8_t mBinding = kLeftOrTop << 2 | kLeftOrTop;
    bool mOwnsFont = true;
    uint16_t mBufferSize = 0;
};

class Q2DTextBoxEx : public Q2DTextBox {
public:
    // A TBX2 record, material form.
    Q2DTextBoxEx(Q2DPane* parent, QSURandomInputStream& stream, uint32_t loadFlags, Q2DMaterial* materials,
                 uint32_t materialCount);
    ~Q2DTextBoxEx() override;

    void setCullBack(bool cull) override { setCullMode(cull ? 2 : 0); }
    void setCullMode(uint8_t mode) override;
    void setAlpha(uint8_t alpha) override;
    using Q2DTextBox::drawSelf;
    void drawSelf(float x, float y, const pc_mtx34& contextMtx) override;
    bool isUsingFont(const void* fontResource) const override;
    void rewriteAlpha() override;
    void setColorAnimation(Q2DAnmColor* anm) override;
    void setTexPatternAnimation(Q2DAnmTexPattern* anm) override;
    void setTexSRTAnimation(Q2DAnmTextureSRTKey* anm) override;
    void setTevRegAnimation(Q2DAnmTevRegKey* anm) override;
    void setVisibilityAnimation(Q2DAnmVisibilityFull* anm) override { mVisibilityAnm = anm; }
    void animationPane(const Q2DAnmTransform* anm) override;

    void drawAt(float x, float y) override;
    void drawInColumn(float x, float y, float width, uint8_t horizontalBinding) override;
    void setFont(QUTFont* font) override;
    QUTFont* getFont() const override;
    bool setBlack(GXColor black) override;
    bool setWhite(GXColor white) override;
    bool setBlackWhite(GXColor black, GXColor white) override;
    GXColor getBlack() const override;
    GXColor getWhite() const override;
    Q2DMaterial* getMaterial() const override { return mMaterial; }

    uint16_t getMaterialIndex() const { return mMaterialIndex; }
    uint16_t getVisibilityIndex() const { return mVisibilityIndex; }

private:
    Q2DTevBlock* block() const;
    // The text alpha of a material draw and the material colour it may set.
    uint8_t materialAlpha(bool inheritToChannel) const;
    void drawDirect(float x, float y, bool column, float width, uint8_t horizontalBinding);

    Q2DMaterial* mMaterial = nullptr;
    uint16_t mVisibilityIndex = 0xFFFF;
    uint16_t mMaterialIndex = 0xFFFF;
    bool mOwnsMaterial = false;
    Q2DAnmVisibilityFull* mVisibilityAnm = nullptr;
};
