// 2D animations: pane transforms, material colours, texture patterns, texture
// coordinate transforms, TEV registers, pane visibility and vertex colours.
// Each animation is made by the animation file reader (Q2DAnmLoader.h) over
// a converted file buffer; it points into that buffer's tables, copies
// nothing, and answers the value of one entry at its current frame. The
// buffer must outlive the animation.
//
// Every table is held with the number of elements the file's block has room
// for, and a lookup that would leave its table answers the channel's default
// instead: a damaged file gives wrong values, never a read past its block.
#pragma once

#include <cstdint>

#include "QSystem/Q2D/Q2DTevBlock.h"
#include "QSystem/Q3D/Q3DAnimation.h"
#include "QSystem/QUtility/QUTNameTab.h"
#include "pc_port/gx/gx.h"

class Q2DScreen;
class QUTPalette;
struct QUTImageHeader;

// The transform an entry of a transform animation has at a frame. Angles are
// 16-bit fractions of a full turn.
struct Q2DTransformInfo {
    float scaleX = 1.0f, scaleY = 1.0f, scaleZ = 1.0f;
    int16_t rotationX = 0, rotationY = 0, rotationZ = 0;
    float translationX = 0.0f, translationY = 0.0f, translationZ = 0.0f;
};

// The texture-coordinate transform of a material's texture matrix.
struct Q2DTexSRTInfo {
    float scaleS = 1.0f, scaleT = 1.0f;
    int16_t rotation = 0;
    float translationS = 0.0f, translationT = 0.0f;
};

// A table of the file: its first element and how many the block holds.
template <typename T>
struct Q2DAnmTable {
    T* data = nullptr;
    uint32_t count = 0;

    explicit operator bool() const { return data != nullptr; }
    // Whether elements [first, first + n) lie in the table.
    bool holds(uint32_t first, uint32_t n) const { return data && uint64_t(first) + n <= count; }
};

// The two lookups every kind is built on. A full track holds one value per
// frame; a key track holds keys that are interpolated (count 0: the default,
// count 1: the single value).
namespace q2danm {
// The value index a full track gives at `frame`, or -1 when the track has
// no value inside its table.
int64_t fullIndex(float frame, const Q3DAnmChannel& track, uint32_t tableCount);
float keyValue(float frame, const Q3DAnmKeyTable& track, const Q2DAnmTable<const float>& values, float none);
float keyValue(float frame, const Q3DAnmKeyTable& track, const Q2DAnmTable<const int16_t>& values, float none);
} // namespace q2danm

class Q2DAnmBase {
public:
    enum Kind : int32_t {
        KindTransform = 0,
        KindColor = 1,
        KindTexPattern = 2,
        KindTexSRT = 4,
        KindTevReg = 5,
        KindVisibility = 6,
        KindVertexColor = 7,
    };
    static constexpr uint16_t kNoMaterial = 0xFFFF;

    explicit Q2DAnmBase(int32_t kind) : mKind(kind) {}
    virtual ~Q2DAnmBase() = default;
    Q2DAnmBase(const Q2DAnmBase&) = delete;
    Q2DAnmBase& operator=(const Q2DAnmBase&) = delete;

    // Rewrites the material index tables in the file buffer with the
    // screen's numbers for the animation's material names (0xFFFF for a name
    // the screen lacks). Nothing without a screen or without its material
    // names.
    virtual void bindMaterials(Q2DScreen*) {}

    int32_t getKind() const { return mKind; }
    float getFrame() const { return mFrame; }
    void setFrame(float frame) { mFrame = frame; }
    int16_t getFrameMax() const { return mFrameMax; }
    uint8_t getLoopMode() const { return mLoopMode; }

    // What the file reader fills.
    uint8_t mLoopMode = 0;
    int16_t mFrameMax = 0;

protected:
    float mFrame = 0.0f;
    int32_t mKind;
};

// A material index table and its names, as the colour, texture pattern,
// texture SRT and TEV register kinds hold them.
struct Q2DAnmMaterialList {
    uint16_t count = 0;
    Q2DAnmTable<uint16_t> ids;
    QUTNameTab names;

    // The screen's material index of entry i; 0xFFFF past the table.
    uint16_t id(uint16_t i) const { return i < count && ids.holds(i, 1) ? ids.data[i] : Q2DAnmBase::kNoMaterial; }
    void bind(Q2DScreen* screen);
};

// ---- transforms ----

class Q2DAnmTransform : public Q2DAnmBase {
public:
    Q2DAnmTransform() : Q2DAnmBase(KindTransform) {}
    // The base form holds no tables: every entry stands still at the identity.
    virtual void getTransform(uint16_t index, Q2DTransformInfo* out) const;

    Q2DAnmTable<const float> mScaleValues;
    Q2DAnmTable<const int16_t> mRotationValues;
    Q2DAnmTable<const float> mTranslationValues;
};

class Q2DAnmTransformFull : public Q2DAnmTransform {
public:
    void getTransform(uint16_t index, Q2DTransformInfo* out) const override;

    uint16_t mPaneCount = 0;
    Q2DAnmTable<const Q3DAnmChannel> mTracks; // nine per entry: per axis scale, rotation, translation
};

class Q2DAnmTransformKey : public Q2DAnmTransform {
public:
    void getTransform(uint16_t index, Q2DTransformInfo* out) const override { calcTransform(mFrame, index, out); }
    virtual void calcTransform(float frame, uint16_t index, Q2DTransformInfo* out) const;

    uint16_t mPaneCount = 0;
    int32_t mRotationShift = 0;
    Q2DAnmTable<const Q3DAnmKeyTable> mTracks; // nine per entry, as the full form
};

// ---- material colours ----

class Q2DAnmColor : public Q2DAnmBase {
public:
    Q2DAnmColor() : Q2DAnmBase(KindColor) {}
    void bindMaterials(Q2DScreen* screen) override { mMaterials.bind(screen); }
    // The colour of material entry `index`; the base form leaves it alone.
    virtual void getColor(uint16_t, GXColor*) const {}

    uint16_t getUpdateMaterialNum() const { return mMaterials.count; }
    uint16_t getUpdateMaterialID(uint16_t i) const { return mMaterials.id(i); }

    uint16_t mValueCounts[4] = {};
    Q2DAnmMaterialList mMaterials;
};

class Q2DAnmColorFull : public Q2DAnmColor {
public:
    void getColor(uint16_t index, GXColor* out) const override;

    Q2DAnmTable<const uint8_t> mValues[4];    // red, green, blue, alpha
    Q2DAnmTable<const Q3DAnmChannel> mTracks; // four per material
};

class Q2DAnmColorKey : public Q2DAnmColor {
public:
    void getColor(uint16_t index, GXColor* out) const override;

    Q2DAnmTable<const int16_t> mValues[4];
    Q2DAnmTable<const Q3DAnmKeyTable> mTracks;
};

// ---- vertex colours ----

class Q2DAnmVtxColor : public Q2DAnmBase {
public:
    Q2DAnmVtxColor() : Q2DAnmBase(KindVertexColor) {}
    // The colour of entry `index` of colour table 0 or 1; the base form
    // leaves it alone.
    virtual void getColor(uint8_t, uint16_t, GXColor*) const {}

    uint16_t getAnmTableNum(uint8_t table) const { return mEntryCounts[table & 1]; }
    // The vertex colour indices entry `index` of a table drives: their count
    // and the first of them; false past the tables.
    bool getVtxColorIndices(uint8_t table, uint16_t index, const uint16_t** first, uint16_t* count) const;
    // The first entry of a table whose index list holds `vertexIndex`, or -1.
    int32_t findEntry(uint8_t table, uint16_t vertexIndex) const;

    uint16_t mEntryCounts[2] = {};
    Q2DAnmTable<const Q3DAnmVtxIndexList> mIndexRecords[2];
    Q2DAnmTable<const uint16_t> mIndexTables[2];
};

class Q2DAnmVtxColorFull : public Q2DAnmVtxColor {
public:
    void getColor(uint8_t table, uint16_t index, GXColor* out) const override;

    Q2DAnmTable<const Q3DAnmChannel> mTracks[2]; // four per entry
    Q2DAnmTable<const uint8_t> mValues[4];
};

class Q2DAnmVtxColorKey : public Q2DAnmVtxColor {
public:
    void getColor(uint8_t table, uint16_t index, GXColor* out) const override;

    Q2DAnmTable<const Q3DAnmKeyTable> mTracks[2];
    Q2DAnmTable<const int16_t> mValues[4];
};

// ---- texture patterns ----

class Q2DAnmTexPattern : public Q2DAnmBase {
public:
    struct Image {
        const QUTImageHeader* image;
        QUTPalette* palette;
    };

    Q2DAnmTexPattern() : Q2DAnmBase(KindTexPattern) {}
    ~Q2DAnmTexPattern() override;
    // Binds the material names and rebuilds the image list from the screen's
    // texture table (only when the screen has one).
    void bindMaterials(Q2DScreen* screen) override;

    // The texture index of material entry `index` at the current frame;
    // also returned (0 for an entry without values).
    uint16_t getTexNumber(uint16_t index, uint16_t* out) const;
    // The image and palette the entry shows now; null without an image list
    // or for a texture index past it.
    const QUTImageHeader* getImage(uint16_t index) const;
    QUTPalette* getPalette(uint16_t index) const;
    // The material's texture slot the entry drives.
    uint8_t getTexSlot(uint16_t index) const;

    uint16_t getUpdateMaterialNum() const { return mMaterials.count; }
    uint16_t getUpdateMaterialID(uint16_t i) const { return mMaterials.id(i); }
    uint16_t getImageCount() const { return mImageCount; }

    Q2DAnmTable<const uint16_t> mValues;
    Q2DAnmTable<const Q3DAnmTexPatternEntry> mTracks;
    uint16_t mValueCount = 0;
    Q2DAnmMaterialList mMaterials;

private:
    void dropImages();
    const Image* currentImage(uint16_t index) const;

    Image* mImages = nullptr;
    uint16_t mImageCount = 0;
};

// ---- texture coordinate transforms ----

class Q2DAnmTextureSRTKey : public Q2DAnmBase {
public:
    // One SRT section of the file: three tracks (scale, rotation,
    // translation) per SRT entry, three SRT entries (axes x, y, z) per
    // material.
    struct Section {
        uint16_t entryCount = 0;
        uint16_t valueCounts[3] = {};
        Q2DAnmTable<const Q3DAnmKeyTable> tracks;
        Q2DAnmTable<const float> scaleValues;
        Q2DAnmTable<const int16_t> rotationValues;
        Q2DAnmTable<const float> translationValues;
        Q2DAnmTable<const uint8_t> texMtxIds;
        Q2DAnmTable<const float> centres; // three per material
        Q2DAnmMaterialList materials;
    };

    Q2DAnmTextureSRTKey() : Q2DAnmBase(KindTexSRT) {}
    void bindMaterials(Q2DScreen* screen) override;

    void getTransform(float frame, uint16_t index, Q2DTexSRTInfo* out) const;
    void getTransform(uint16_t index, Q2DTexSRTInfo* out) const { getTransform(mFrame, index, out); }

    uint16_t getUpdateMaterialNum() const { return uint16_t(mSections[0].entryCount / 3); }
    uint16_t getUpdateMaterialID(uint16_t i) const;
    // The texture matrix of the material that entry i drives (0xFF past the
    // table), and its centre (null past the table).
    uint8_t getUpdateTexMtxID(uint16_t i) const;
    const float* getCentre(uint16_t i) const;
    bool isPostMode() const { return mPostMode; }

    int32_t mRotationShift = 0;
    Section mSections[2];
    bool mPostMode = false;
};

// ---- TEV registers ----

class Q2DAnmTevRegKey : public Q2DAnmBase {
public:
    // The colour registers or the konst registers of the file.
    struct Registers {
        uint16_t count = 0;
        uint16_t valueCounts[4] = {};
        Q2DAnmTable<const Q3DAnmTevRegEntry> tracks;
        Q2DAnmTable<const int16_t> values[4];
        Q2DAnmMaterialList materials;

        // Channel c of entry `index` before clamping: no value, the single
        // stored value, or the interpolated one.
        enum Value { None, Single, Interpolated };
        Value channel(float frame, uint16_t index, int c, float* value, int16_t* single) const;
        uint8_t registerId(uint16_t index) const;
    };

    Q2DAnmTevRegKey() : Q2DAnmBase(KindTevReg) {}
    void bindMaterials(Q2DScreen* screen) override;

    void getColorRegister(uint16_t index, Q2DTevColor* out) const;
    void getKonstRegister(uint16_t index, GXColor* out) const;

    uint16_t getCRegUpdateMaterialNum() const { return mColor.count; }
    uint16_t getCRegUpdateMaterialID(uint16_t i) const { return mColor.materials.id(i); }
    uint16_t getKRegUpdateMaterialNum() const { return mKonst.count; }
    uint16_t getKRegUpdateMaterialID(uint16_t i) const { return mKonst.materials.id(i); }
    // The register an entry feeds (0 past its table).
    uint8_t getColorRegisterId(uint16_t i) const { return mColor.registerId(i); }
    uint8_t getKonstRegisterId(uint16_t i) const { return mKonst.registerId(i); }

    Registers mColor, mKonst;
};

// ---- visibility ----

class Q2DAnmVisibilityFull : public Q2DAnmBase {
public:
    Q2DAnmVisibilityFull() : Q2DAnmBase(KindVisibility) {}
    // The visibility byte of entry `index` (0 hidden); entries without values
    // stay visible.
    uint8_t getVisibility(uint16_t index, uint8_t* out) const;

    uint16_t mEntryCount = 0;
    uint16_t mValueCount = 0;
    Q2DAnmTable<const Q3DAnmChannel> mTracks;
    Q2DAnmTable<const uint8_t> mValues;
};
