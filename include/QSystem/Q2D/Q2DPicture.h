// Pictures: the pane kind that shows images. A picture blends up to four
// textures by per-texture weights, maps the result between a black and a
// white colour, multiplies it by four corner colours and the pane's alpha and
// draws it as one quad, setting up the texture environment itself. Every draw
// offers its first image to the wrist-watch layer, which in VR may put a
// picture of the VR control in place of a console button picture.
#pragma once

#include <cstdint>

#include "QSystem/Q2D/Q2DPane.h"

class QUTTexture;
class QUTPalette;
class Q2DMaterial;

class Q2DPicture : public Q2DPane {
public:
    static constexpr uint32_t kKindPIC1 = 0x50494331; // 'PIC1'
    static constexpr int kMaxTextures = 4;
    // Distinct replacement images the button hook may hand out in a run.
    static constexpr int kReplacementSlots = 128;

    Q2DPicture();
    explicit Q2DPicture(const QUTImageHeader* image);
    explicit Q2DPicture(const char* name);
    explicit Q2DPicture(QUTTexture* texture);
    Q2DPicture(uint64_t tag, const Q2DBox& box);
    // A PIC1 record; the stream is left at the end of its block.
    Q2DPicture(Q2DPane* parent, QSURandomInputStream& stream, QKRArchive* archive);
    // A PIC2 record: textures, black and white and ratios come from the
    // material it names in the screen's table of `materialCount` materials.
    // An index past the table counts as no material.
    Q2DPicture(Q2DPane* parent, QSURandomInputStream& stream, Q2DMaterial* materials, uint32_t materialCount);
    ~Q2DPicture() override;

    int getTypeID() const override { return TypePicture; }
    void drawSelf(float x, float y) override;
    void drawSelf(float x, float y, const pc_mtx34& contextMtx) override;
    bool isUsingImage(const QUTImageHeader* image) const override;

    virtual void initFromImage(const QUTImageHeader* image, const void* paletteResource);
    virtual bool prepareTextures(uint8_t count);
    virtual bool appendTexture(const QUTImageHeader* image, float ratio);
    virtual bool appendTexture(const QUTImageHeader* image, QUTPalette* palette, float ratio);
    virtual bool appendTexture(const char* name, float ratio);
    virtual bool appendTexture(const char* name, QUTPalette* palette, float ratio);
    virtual bool appendTexture(QUTTexture* texture, float ratio);
    virtual bool prependTexture(const QUTImageHeader* image, float ratio);
    virtual bool prependTexture(const QUTImageHeader* image, QUTPalette* palette, float ratio);
    virtual bool prependTexture(const char* name, float ratio);
    virtual bool prependTexture(const char* name, QUTPalette* palette, float ratio);
    virtual bool prependTexture(QUTTexture* texture, float ratio);
    virtual bool insertTexture(const QUTImageHeader* image, uint8_t pos, float ratio);
    virtual bool insertTexture(const QUTImageHeader* image, QUTPalette* palette, uint8_t pos, float ratio);
    virtual bool insertTexture(const char* name, uint8_t pos, float ratio);
    virtual bool insertTexture(const char* name, QUTPalette* palette, uint8_t pos, float ratio);
    virtual bool insertTexture(QUTTexture* texture, uint8_t pos, float ratio);
    virtual bool removeTexture(uint8_t pos);
    virtual bool removeLastTexture();
    virtual bool removeTexture(QUTTexture* texture);
    virtual void draw(float x, float y, bool mirrorX, bool mirrorY, bool rotate90);
    virtual void draw(float x, float y, uint8_t index, bool mirrorX, bool mirrorY, bool rotate90);
    virtual void draw(float x, float y, float width, float height, bool mirrorX, bool mirrorY, bool rotate90);
    virtual void drawOut(float x, float y, float width, float height, float texX, float texY);
    virtual void drawOut(float x, float y, float width, float height, float texX, float texY, float texWidth,
                         float texHeight);
    virtual void drawOut(const Q2DBox& position, const Q2DBox& texture);
    virtual void loadTexture(uint8_t map, uint8_t index);
    virtual void loadTexture(uint8_t index);
    virtual void setBlendRatio(float r0, float r1, float r2, float r3, float r4, float r5, float r6, float r7);
    virtual void setBlendColorRatio(float r0, float r1, float r2, float r3, float r4, float r5, float r6, float r7);
    virtual void setBlendAlphaRatio(float r0, float r1, float r2, float r3, float r4, float r5, float r6, float r7);
    virtual const QUTImageHeader* replaceTexture(const QUTImageHeader* image, uint8_t index);
    virtual const QUTImageHeader* replaceTexture(const char* name, uint8_t index);
    virtual const QUTImageHeader* replaceTexture(const QUTImageHeader* image, uint8_t index, QUTPalette* palette);
    virtual const QUTImageHeader* replaceTexture(const char* name, uint8_t index, QUTPalette* palette);
    virtual QUTTexture* getTexture(uint8_t index) const;
    virtual uint8_t getTextureCount() const { return mTextureCount; }
    virtual bool setBlack(GXColor black);
    virtual bool setWhite(GXColor white);
    virtual bool setBlackWhite(GXColor black, GXColor white);
    virtual GXColor getBlack() const { return mBlack; }
    virtual GXColor getWhite() const { return mWhite; }
    virtual Q2DMaterial* getMaterial() const { return nullptr; }
    virtual void drawFullSet(float x, float y, float width, float height, const pc_mtx34& mtx);
    virtual void drawTexCoord(float x, float y, float width, float height, int16_t s0, int16_t t0, int16_t s1,
                              int16_t t1, int16_t s2, int16_t t2, int16_t s3, int16_t t3, const pc_mtx34& mtx);
    virtual uint8_t findFreePaletteSlot(uint8_t except) const;

    // Corners top-left, top-right, bottom-left, bottom-right as (s, t) pairs
    // with 8 fraction bits; the copy is safe from an overlapping source.
    void setTexCoords(const int16_t coords[8]);
    const int16_t* getTexCoords() const { return mTexCoords; }
    // Binding bits: 0 bottom, 1 top, 2 right, 3 left edge bound; mirror bits:
    // 0 vertical, 1 horizontal. Writes the picture's own coordinates when
    // `out` is null.
    void calcTexCoords(const QUTTexture* texture, uint8_t binding, uint8_t mirror, bool rotate90,
                       int16_t* out = nullptr);
    void setCornerColor(GXColor topLeft, GXColor topRight, GXColor bottomLeft, GXColor bottomRight);
    void setCornerColor(GXColor all) { setCornerColor(all, all, all, all); }
    const GXColor* getCornerColors() const { return mCornerColors; }
    float getColorRatio(int i) const { return mColorRatio[i & 3]; }
    float getAlphaRatio(int i) const { return mAlphaRatio[i & 3]; }
    const uint8_t* getColorKonst() const { return mColorKonst; }
    const uint8_t* getAlphaKonst() const { return mAlphaKonst; }
    uint8_t getOwnedMask() const { return mOwned; }
    QUTPalette* getPalette() const { return mPalette; }
    void updateBlendKonst();

    // Forgets the replacement images the button hook handed out (tests).
    static void resetReplacementTable();

protected:
    int16_t* wideTexCoords() override { return mTexCoords; }
    const GXColor* wideCornerColors() const override { return mCornerColors; }

    void setDefaultsOfPicture();
    void readPic1(Q2DPane* parent, QSURandomInputStream& stream, QKRArchive* archive, uint32_t blockEnd);
    // The PIC2 record's fields after its pane block; the material index.
    // The visibility and four vertex colour animation indices go to the
    // outputs given.
    uint16_t readPic2(Q2DPane* parent, QSURandomInputStream& stream, uint32_t blockEnd,
                      uint16_t* visibilityAnm = nullptr, uint16_t* vertexColorAnm = nullptr);
    void takeFromMaterial(Q2DMaterial* material);
    void setupTev();
    void bindButtonReplacement(const QUTTexture* texture, float x, float y, float width, float height);
    // The corner colours scaled by the draw alpha.
    void getCornerColors(GXColor out[4]) const;
    // The shared first steps of every draw: textures, the button hook, the
    // generator count, the corner colours and the TEV stages.
    void beginDraw(float x, float y, float width, float height, GXColor corners[4]);
    void placeAtImageSize();
    bool fillTexture(QUTTexture* texture, const QUTImageHeader* image, QUTPalette* palette);
    void makeRoomAt(uint8_t pos);

    QUTTexture* mTextures[kMaxTextures] = {};
    uint8_t mTextureCount = 0;
    uint8_t mOwned = 0;
    int16_t mTexCoords[8] = {0, 0, 256, 0, 0, 256, 256, 256};
    float mColorRatio[kMaxTextures] = {1, 1, 1, 1};
    float mAlphaRatio[kMaxTextures] = {1, 1, 1, 1};
    QUTPalette* mPalette = nullptr;
    GXColor mWhite = {255, 255, 255, 255};
    GXColor mBlack = {0, 0, 0, 0};
    GXColor mCornerColors[4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
    uint8_t mColorKonst[4] = {};
    uint8_t mAlphaKonst[4] = {};
};
