// Material-driven pictures: pictures whose textures, stages, konst colours,
// channels and blending live in a 2D material. The picture rewrites the
// material's TEV programme as textures come and go, ratios change or a black
// and white mapping is switched on or off, and blends its textures by
// normalised weights.
#pragma once

#include <cstdint>

#include "QSystem/Q2D/Q2DPicture.h"

class Q2DMaterial;
class Q2DTevBlock;

class Q2DPictureEx : public Q2DPicture {
public:
    static constexpr uint32_t kKindPIC2 = 0x50494332; // 'PIC2'
    static constexpr int kMaxExTextures = 8;
    // Sixteen stages and a full indirect block.
    static constexpr uint32_t kDefaultMaterialFlags = 0x1100000;

    Q2DPictureEx();
    Q2DPictureEx(const QUTImageHeader* image, uint32_t materialFlags);
    Q2DPictureEx(uint64_t tag, const Q2DBox& box, const QUTImageHeader* image, uint32_t materialFlags);
    Q2DPictureEx(const char* name, uint32_t materialFlags);
    Q2DPictureEx(uint64_t tag, const Q2DBox& box, const char* name, uint32_t materialFlags);
    // A PIC2 record over the screen's table of `materialCount` materials; an
    // index past the table counts as no material.
    Q2DPictureEx(Q2DPane* parent, QSURandomInputStream& stream, uint32_t screenFlags, Q2DMaterial* materials,
                 uint32_t materialCount);
    ~Q2DPictureEx() override;

    void setCullBack(bool cull) override { setCullMode(cull ? 2 : 0); }
    void setCullMode(uint8_t mode) override;
    void setAlpha(uint8_t alpha) override;
    using Q2DPicture::drawSelf;
    void drawSelf(float x, float y, const pc_mtx34& contextMtx) override;
    bool isUsingImage(const QUTImageHeader* image) const override;
    void rewriteAlpha() override;
    void setColorAnimation(Q2DAnmColor* anm) override;
    void setTexPatternAnimation(Q2DAnmTexPattern* anm) override;
    void setTexSRTAnimation(Q2DAnmTextureSRTKey* anm) override;
    void setTevRegAnimation(Q2DAnmTevRegKey* anm) override;
    void setVisibilityAnimation(Q2DAnmVisibilityFull* anm) override { mVisibilityAnm = anm; }
    // Kept only when it drives at least one corner.
    void setVertexColorAnimation(Q2DAnmVtxColor* anm) override;
    void animationPane(const Q2DAnmTransform* anm) override;

    void initFromImage(const QUTImageHeader* image, const void* paletteResource) override;
    bool prepareTextures(uint8_t count) override;
    bool appendTexture(const QUTImageHeader* image, float ratio) override;
    bool appendTexture(const QUTImageHeader* image, QUTPalette* palette, float ratio) override;
    bool appendTexture(const char* name, float ratio) override;
    bool appendTexture(const char* name, QUTPalette* palette, float ratio) override;
    bool appendTexture(QUTTexture* texture, float ratio) override;
    using Q2DPicture::insertTexture;
    bool insertTexture(const QUTImageHeader* image, QUTPalette* palette, uint8_t pos, float ratio) override;
    bool insertTexture(QUTTexture* texture, uint8_t pos, float ratio) override;
    bool removeTexture(uint8_t pos) override;
    bool removeLastTexture() override;
    bool removeTexture(QUTTexture* texture) override;
    void draw(float x, float y, bool mirrorX, bool mirrorY, bool rotate90) override;
    void draw(float x, float y, uint8_t index, bool mirrorX, bool mirrorY, bool rotate90) override;
    void draw(float x, float y, float width, float height, bool mirrorX, bool mirrorY, bool rotate90) override;
    using Q2DPicture::drawOut;
    void drawOut(float x, float y, float width, float height, float texX, float texY) override;
    void drawOut(const Q2DBox& position, const Q2DBox& texture) override;
    void loadTexture(uint8_t map, uint8_t index) override;
    void loadTexture(uint8_t index) override { loadTexture(index, index); }
    void setBlendColorRatio(float r0, float r1, float r2, float r3, float r4, float r5, float r6, float r7) override;
    void setBlendAlphaRatio(float r0, float r1, float r2, float r3, float r4, float r5, float r6, float r7) override;
    const QUTImageHeader* replaceTexture(const QUTImageHeader* image, uint8_t index) override;
    const QUTImageHeader* replaceTexture(const char* name, uint8_t index) override;
    const QUTImageHeader* replaceTexture(const QUTImageHeader* image, uint8_t index, QUTPalette* palette) override;
    const QUTImageHeader* replaceTexture(const char* name, uint8_t index, QUTPalette* palette) override;
    QUTTexture* getTexture(uint8_t index) const override;
    uint8_t getTextureCount() const override;
    bool setBlack(GXColor black) override;
    bool setWhite(GXColor white) override;
    bool setBlackWhite(GXColor black, GXColor white) override;
    GXColor getBlack() const override;
    GXColor getWhite() const override;
    Q2DMaterial* getMaterial() const override { return mMaterial; }
    void drawFullSet(float x, float y, float width, float height, const pc_mtx34& mtx) override;
    void drawTexCoord(float x, float y, float width, float height, int16_t s0, int16_t t0, int16_t s1, int16_t t1,
                      int16_t s2, int16_t t2, int16_t s3, int16_t t3, const pc_mtx34& mtx) override;
    uint8_t findFreePaletteSlot(uint8_t except) const override;

    uint16_t getMaterialIndex() const { return mMaterialIndex; }
    uint16_t getVisibilityIndex() const { return mVisibilityIndex; }
    uint16_t getVertexColorIndex(int corner) const { return mVertexColorIndex[corner & 3]; }
    Q2DAnmVtxColor* getVertexColorAnimation() const { return mVertexColorAnm; }
    uint8_t getAnimatedCorners() const { return mAnimatedCorners; }
    bool ownsMaterial() const { return mOwnsMaterial != 0; }
    // Whether the block runs a black-to-white mapping stage beyond the
    // standard count for its textures.
    bool hasMappingStage() const;
    float getExColorRatio(int i) const { return mColorRatio8[i & 7]; }
    float getExAlphaRatio(int i) const { return mAlphaRatio8[i & 7]; }

protected:
    void setDefaultsOfEx();
    void makeOwnMaterial(uint32_t flags);
    Q2DTevBlock* block() const;
    // Orders, stages, konst colours and selections for n textures.
    void writeProgramme(uint8_t n, bool mapping);
    void writeKonst(uint8_t n);
    // Keeps the picture's first four ratios in step with the eight here.
    void syncRatios();
    // The insertion both texture forms share: the limits, ratios, generators,
    // matrix records and stage count; `put` hands the texture to the block.
    template <typename Put>
    bool insertWith(uint8_t pos, float ratio, Put put);
    // The corner colours for a material draw, and the channel colour it may
    // set for the draw alpha.
    void materialCornerColors(GXColor out[4]);
    void restoreAfterDirectDraw(bool withMatrix);

    Q2DMaterial* mMaterial = nullptr;
    uint16_t mVisibilityIndex = 0xFFFF;
    uint16_t mMaterialIndex = 0xFFFF;
    uint16_t mVertexColorIndex[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    float mColorRatio8[kMaxExTextures] = {1, 1, 1, 1, 1, 1, 1, 1};
    float mAlphaRatio8[kMaxExTextures] = {1, 1, 1, 1, 1, 1, 1, 1};
    uint8_t mOwnsMaterial = 0;
    Q2DAnmVisibilityFull* mVisibilityAnm = nullptr;
    Q2DAnmVtxColor* mVertexColorAnm = nullptr;
    uint8_t mAnimatedCorners = 0;
};

namespace Halvick {

// Drawn in a tree, it turns colour writes on and alpha writes off for the
// panes drawn after it, and draws nothing itself.
class TGXSetPane : public Q2DPictureEx {
public:
    using Q2DPictureEx::drawSelf;
    using Q2DPictureEx::Q2DPictureEx;
    void drawSelf(float x, float y, const pc_mtx34& contextMtx) override;
};

} // namespace Halvick
