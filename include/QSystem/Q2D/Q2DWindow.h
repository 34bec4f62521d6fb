// Windows: panes drawn as a frame of four corner images, with edges stretched
// from the corners' inner rows and columns, around a contents area filled with
// a colour gradient or an image. Children are clipped to the contents area,
// and connected text boxes follow the window's size. The material kind draws
// each piece through one of five screen materials.
#pragma once

#include <cstdint>

#include "QSystem/Q2D/Q2DPane.h"

class Q2DMaterial;
class QUTPalette;
class QUTTexture;

// The four frame materials (top-left, top-right, bottom-left, bottom-right)
// and the contents material of a window.
struct Q2DWindowMaterials {
    Q2DMaterial* frame[4] = {};
    Q2DMaterial* contents = nullptr;
};

class Q2DWindow : public Q2DPane {
public:
    static constexpr uint32_t kKindWIN1 = 0x57494E31; // 'WIN1'
    static constexpr uint32_t kKindWIN2 = 0x57494E32; // 'WIN2'
    enum Corner { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

    Q2DWindow();
    // A WIN1 record; the stream is left at the end of its block.
    Q2DWindow(Q2DPane* parent, QSURandomInputStream& stream, QKRArchive* archive);
    // A WIN2 record, plain form: the images are taken over from the
    // materials it names in the screen's table of `materialCount` entries.
    Q2DWindow(Q2DPane* parent, QSURandomInputStream& stream, Q2DMaterial* materials, uint32_t materialCount);
    ~Q2DWindow() override;

    int getTypeID() const override { return TypeWindow; }
    void resize(float width, float height) override;
    void drawSelf(float x, float y) override;
    void drawSelf(float x, float y, const pc_mtx34& contextMtx) override;
    bool isUsingImage(const QUTImageHeader* image) const override;

    virtual void drawInRect(const Q2DBox& rect);
    virtual void drawWithContents(const Q2DBox& rect, const Q2DBox& contents);
    virtual void drawAt(float x, float y, float width, float height);
    virtual bool setBlack(GXColor black);
    virtual bool setWhite(GXColor white);
    virtual bool setBlackWhite(GXColor black, GXColor white);
    virtual GXColor getBlack() const { return mBlack; }
    virtual GXColor getWhite() const { return mWhite; }
    virtual QUTTexture* getFrameTexture(uint8_t frame, uint8_t index) const;
    virtual QUTTexture* getContentsTexture(uint8_t index) const { return index == 0 ? mContents : nullptr; }
    virtual void getMaterials(Q2DWindowMaterials& out) const { out = Q2DWindowMaterials{}; }
    virtual Q2DMaterial* getFrameMaterial(uint8_t) const { return nullptr; }
    virtual Q2DMaterial* getContentsMaterial() const { return nullptr; }
    virtual void drawContents(const Q2DBox& rect);

    // Top-left, top-right, bottom-left, bottom-right.
    void setContentsColor(GXColor topLeft, GXColor topRight, GXColor bottomLeft, GXColor bottomRight);
    const GXColor* getContentsColors() const { return mContentsColors; }
    const Q2DBox& getContentsBox() const { return mContentsBox; }
    int16_t getMinWidth() const { return mMinWidth; }
    int16_t getMinHeight() const { return mMinHeight; }
    uint8_t getMirror() const { return mMirror; }
    uint8_t getReloadMask() const { return mReloadMask; }
    QUTPalette* getPalette() const { return mPalette; }

protected:
    // A frame piece: where it goes, its texture coordinates (0 or 1 at the
    // left/right and top/bottom vertices) and whether its image is loaded.
    struct Piece {
        float x, y, w, h;
        bool s0, s1, t0, t1;
        bool load;
    };

    void readWin1(Q2DPane* parent, QSURandomInputStream& stream, QKRArchive* archive, uint32_t blockEnd);
    struct Win2Fields {
        uint16_t frame[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
        uint16_t visibilityAnm = 0xFFFF, contentsMaterial = 0xFFFF;
        uint16_t vertexColorAnm[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    };
    Win2Fields readWin2(Q2DPane* parent, QSURandomInputStream& stream, uint32_t blockEnd);
    void initInfo();
    bool hasAllCorners() const;
    bool atLeastMinimum(float width, float height) const;
    void drawFrame(const Q2DBox& frame, const Q2DBox& contents);
    void drawFrameTexture(const Piece& piece, QUTTexture* texture);
    void drawContentsTexture(const Q2DBox& rect);
    // The eight pieces in drawing order for a frame with the given corner
    // sizes (width, height per corner).
    void framePieces(const Q2DBox& frame, const float size[4][2], bool materialForm, Piece out[8]) const;
    // The contents colours with their alphas scaled by the draw alpha.
    void scaledContentsColors(GXColor out[4]) const;

    static void setupTev(const QUTTexture* texture, GXColor black, GXColor white);
    static void sendQuad(const Q2DBox& r, const GXColor colors[4], const float* st);
    static void sendFrameQuad(const Piece& p, uint8_t alpha);
    static void setVertexDescription(bool texCoord);

    QUTTexture* mCorners[4] = {};
    QUTTexture* mContents = nullptr;
    Q2DBox mContentsBox;
    QUTPalette* mPalette = nullptr;
    GXColor mContentsColors[4] = {
        {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
    GXColor mWhite = {255, 255, 255, 255};
    GXColor mBlack = {0, 0, 0, 0};
    int16_t mMinWidth = 1, mMinHeight = 1;
    uint8_t mMirror = 0;
    uint8_t mReloadMask = 0;
    // Bits 0-3 the corners, bit 4 the contents: textures the window destroys.
    uint8_t mOwnedTextures = 0x1F;
};

class Q2DWindowEx : public Q2DWindow {
public:
    // A WIN2 record, material form; the load flags are accepted and unused.
    Q2DWindowEx(Q2DPane* parent, QSURandomInputStream& stream, uint32_t loadFlags, Q2DMaterial* materials,
                uint32_t materialCount);
    ~Q2DWindowEx() override;

    void setCullBack(bool cull) override { setCullMode(cull ? 2 : 0); }
    void setCullMode(uint8_t mode) override;
    void setAlpha(uint8_t alpha) override;
    using Q2DWindow::drawSelf;
    void drawSelf(float x, float y, const pc_mtx34& contextMtx) override;
    bool isUsingImage(const QUTImageHeader* image) const override;
    void rewriteAlpha() override;
    void setColorAnimation(Q2DAnmColor* anm) override;
    void setTexPatternAnimation(Q2DAnmTexPattern* anm) override;
    void setTexSRTAnimation(Q2DAnmTextureSRTKey* anm) override;
    void setTevRegAnimation(Q2DAnmTevRegKey* anm) override;
    void setVisibilityAnimation(Q2DAnmVisibilityFull* anm) override { mVisibilityAnm = anm; }
    // Kept only when it drives at least one contents corner.
    void setVertexColorAnimation(Q2DAnmVtxColor* anm) override;
    void animationPane(const Q2DAnmTransform* anm) override;

    void drawInRect(const Q2DBox& rect) override;
    void drawWithContents(const Q2DBox& rect, const Q2DBox& contents) override;
    bool setBlack(GXColor black) override;
    bool setWhite(GXColor white) override;
    bool setBlackWhite(GXColor black, GXColor white) override;
    GXColor getBlack() const override;
    GXColor getWhite() const override;
    QUTTexture* getFrameTexture(uint8_t frame, uint8_t index) const override;
    QUTTexture* getContentsTexture(uint8_t index) const override;
    void getMaterials(Q2DWindowMaterials& out) const override;
    Q2DMaterial* getFrameMaterial(uint8_t index) const override { return index < 4 ? mFrame[index] : nullptr; }
    Q2DMaterial* getContentsMaterial() const override { return mContentsMaterial; }
    void drawContents(const Q2DBox& rect) override;

    uint16_t getFrameMaterialIndex(uint8_t i) const { return mFrameIndex[i & 3]; }
    uint16_t getContentsMaterialIndex() const { return mContentsIndex; }
    uint16_t getVisibilityIndex() const { return mVisibilityIndex; }
    uint16_t getVertexColorIndex(int corner) const { return mVertexColorIndex[corner & 3]; }
    Q2DAnmVtxColor* getVertexColorAnimation() const { return mVertexColorAnm; }
    uint8_t getAnimatedCorners() const { return mAnimatedCorners; }

private:
    bool hasAllFrameBlocks() const;
    // Texture 0 of each frame block, or null when one is missing.
    bool frameTextures(QUTTexture* out[4]) const;
    void initInfoEx();
    void drawFrameEx(const Q2DBox& frame, const Q2DBox& contents);
    void drawFramePiece(const Piece& piece, Q2DMaterial* material);
    template <class Fn>
    void forEachMaterial(Fn fn) const;

    Q2DMaterial* mFrame[4] = {};
    uint16_t mFrameIndex[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    Q2DMaterial* mContentsMaterial = nullptr;
    uint16_t mContentsIndex = 0xFFFF;
    uint16_t mVisibilityIndex = 0xFFFF;
    uint16_t mVertexColorIndex[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    uint8_t mOwnedMaterials = 0;
    Q2DAnmVisibilityFull* mVisibilityAnm = nullptr;
    Q2DAnmVtxColor* mVertexColorAnm = nullptr;
    uint8_t mAnimatedCorners = 0;
};
