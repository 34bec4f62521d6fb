// The particle resource archive (".qpc"), converted to host order in place
// and read into resources whose block wrappers point into the buffer, and the
// resource manager that owns the resources and textures of one archive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "QSystem/QUtility/QUTTexture.h"

class QKRHeap;
class QPAFieldBase;
class QPABaseParticle;
class QPABaseEmitter;
struct QPAWorkRecord;

// A host-order value at a byte offset of a converted block (blocks follow
// each other at any byte, so every read goes through memcpy).
template <class T>
inline T qpaRead(const std::uint8_t* base, std::size_t offset) {
    T value;
    std::memcpy(&value, base + offset, sizeof value);
    return value;
}

// A float of the data truncated toward zero, held to the int range (NaN: 0),
// so that no value of an archive makes a conversion undefined.
inline int qpaTrunc(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483520.0f) return 2147483647;
    if (v <= -2147483648.0f) return -2147483647 - 1;
    return int(v);
}

struct QPAColor {
    std::uint8_t r, g, b, a;
};

// The step functions of the calculation lists, chosen once per resource.
using QPAEmitterStep = void (*)(QPAWorkRecord* work);
using QPAParticleStep = void (*)(QPAWorkRecord* work, QPABaseParticle* particle);

// Fills the work record's volume output (position, centre and axis
// directions) for one particle.
using QPAVolumeFunc = void (*)(QPAWorkRecord* work);

// "BEM1": emitter dynamics.
struct QPAEmitterBlock {
    static constexpr std::uint32_t kSize = 0x79;
    enum Flag : std::uint32_t {
        kRadialSpread = 1u << 0,
        kFixedInterval = 1u << 1,
        kScaleVelocity = 1u << 2,
        kParentsFollow = 1u << 3,
        kChildrenFollow = 1u << 4,
    };
    enum Volume : std::uint32_t { kCube, kSphere, kCylinder, kTorus, kPoint, kCircle, kLine, kVolumeCount };

    const std::uint8_t* mData = nullptr;
    QPAVolumeFunc mVolume = nullptr;

    std::uint32_t flags() const { return qpaRead<std::uint32_t>(mData, 0x08); }
    std::uint32_t userValue() const { return qpaRead<std::uint32_t>(mData, 0x0C); }
    float f(std::size_t offset) const { return qpaRead<float>(mData, offset); }
    std::int16_t s16(std::size_t offset) const { return qpaRead<std::int16_t>(mData, offset); }
    std::uint32_t volumeKind() const { return (flags() >> 8) & 7; }
    float speedRandomRatio() const { return f(0x48); }
    float rateRandomRatio() const { return f(0x50); }
    float lifetimeRandomRatio() const { return f(0x54); }
    float momentRandomRatio() const { return f(0x64); }
    std::int16_t startFrame() const { return s16(0x70); }
    std::int16_t divisionNumber() const { return s16(0x76); }

    // Emission of one tick (rate, fixed interval, rate step).
    void create(QPAWorkRecord* work) const;
};

// "BSP1": base shape, colours and texture animation.
struct QPABaseShapeBlock {
    static constexpr std::uint32_t kSize = 0x34;
    enum Flag : std::uint32_t {
        kColorPerEmitter = 1u << 12,
        kTexturePerEmitter = 1u << 14,
        kTexCoordAnim = 1u << 24,
    };
    enum AnimKind : std::uint8_t { kClamp, kLoop, kBackAndForth, kByLife, kRandom };

    const std::uint8_t* mData = nullptr;
    const float* mTexCoordAnim = nullptr;       // ten values, or null
    const std::uint8_t* mTextureAnim = nullptr; // texture index table, or null
    QPAColor* mPrimaryTable = nullptr;          // animation length + 1 colours, or null
    QPAColor* mEnvTable = nullptr;

    std::uint32_t flags() const { return qpaRead<std::uint32_t>(mData, 0x08); }
    float baseSizeX() const { return qpaRead<float>(mData, 0x10); }
    float baseSizeY() const { return qpaRead<float>(mData, 0x14); }
    std::uint16_t primaryKeyOffset() const { return qpaRead<std::uint16_t>(mData, 0x0C); }
    std::uint16_t envKeyOffset() const { return qpaRead<std::uint16_t>(mData, 0x0E); }
    std::uint8_t textureAnimBits() const { return mData[0x1E]; }
    bool textureAnimated() const { return (textureAnimBits() & 1) != 0; }
    std::uint8_t textureAnimKind() const { return (textureAnimBits() >> 2) & 7; }
    std::uint8_t textureAnimCount() const { return mData[0x1F]; }
    std::uint8_t textureIndex() const { return mData[0x20]; }
    std::uint8_t colorBits() const { return mData[0x21]; }
    bool primaryAnimated() const { return (colorBits() & 0x02) != 0; }
    bool envAnimated() const { return (colorBits() & 0x08) != 0; }
    std::uint8_t colorAnimKind() const { return (colorBits() >> 4) & 7; }
    std::uint8_t primaryKeyCount() const { return mData[0x22]; }
    std::uint8_t envKeyCount() const { return mData[0x23]; }
    std::uint16_t colorAnimLength() const { return qpaRead<std::uint16_t>(mData, 0x24); }
    QPAColor primaryColor() const { return qpaRead<QPAColor>(mData, 0x26); }
    QPAColor envColor() const { return qpaRead<QPAColor>(mData, 0x2A); }
    std::uint8_t animRandomRange() const { return mData[0x2E]; }
    std::uint8_t colorRandomMask() const { return mData[0x2F]; }
    std::uint8_t textureRandomMask() const { return mData[0x30]; }

    // Expands colour keys (u16 frame, R, G, B, A) into one colour per frame
    // 0..lastFrame; null for a negative last frame or no keys.
    static QPAColor* makeColorTable(const std::uint8_t* keys, int keyCount, int lastFrame, QKRHeap* heap);
};

// "ESP1": scale, alpha and rotation animation.
struct QPAExtraShapeBlock {
    static constexpr std::uint32_t kSize = 0x60;
    enum Flag : std::uint32_t {
        kScaleAnim = 1u << 0,
        kScaleXY = 1u << 1,
        kAlphaAnim = 1u << 16,
        kAlphaFlicker = 1u << 17,
        kRotation = 1u << 24,
    };

    const std::uint8_t* mData = nullptr;
    float mAlphaInSlope = 1.0f;
    float mAlphaOutSlope = 1.0f;
    float mScaleInSlopeX = 1.0f;
    float mScaleInSlopeY = 1.0f;
    float mScaleOutSlopeX = 1.0f;
    float mScaleOutSlopeY = 1.0f;

    std::uint32_t flags() const { return qpaRead<std::uint32_t>(mData, 0x08); }
    float f(std::size_t offset) const { return qpaRead<float>(mData, offset); }
    std::uint32_t scaleKindX() const { return (flags() >> 8) & 3; }
    std::uint32_t scaleKindY() const { return (flags() >> 10) & 3; }
    std::uint32_t pivotX() const { return (flags() >> 12) & 3; }
    std::uint32_t pivotY() const { return (flags() >> 14) & 3; }
    float scaleInEnd() const { return f(0x0C); }
    float scaleOutStart() const { return f(0x10); }
    float scaleInStartX() const { return f(0x14); }
    float scaleInStartY() const { return f(0x1C); }
    float scaleRandomRatio() const { return f(0x24); }
    std::uint16_t cycleX() const { return qpaRead<std::uint16_t>(mData, 0x28); }
    std::uint16_t cycleY() const { return qpaRead<std::uint16_t>(mData, 0x2A); }
    float alphaInEnd() const { return f(0x2C); }
    float alphaOutStart() const { return f(0x30); }
    float alphaInStart() const { return f(0x34); }
    float alphaBase() const { return f(0x38); }
    float flickerCycle() const { return f(0x40); }
    float flickerRandomRatio() const { return f(0x44); }
    float flickerAmplitude() const { return f(0x48); }
    float initialAngle() const { return f(0x4C); }
    float angleRandom() const { return f(0x50); }
    float rotationSpeed() const { return f(0x54); }
    float rotationSpeedRandomRatio() const { return f(0x58); }
    float directionThreshold() const { return f(0x5C); }

    void computeSlopes();
};

// "SSP1": the child shape.
struct QPAChildBlock {
    static constexpr std::uint32_t kSize = 0x48;
    enum Flag : std::uint32_t {
        kInheritScale = 1u << 16,
        kInheritAlpha = 1u << 17,
        kInheritColor = 1u << 18,
        kFieldsApply = 1u << 21,
        kScaleOut = 1u << 22,
        kAlphaOut = 1u << 23,
        kRotation = 1u << 24,
    };

    const std::uint8_t* mData = nullptr;

    std::uint32_t flags() const { return qpaRead<std::uint32_t>(mData, 0x08); }
    float f(std::size_t offset) const { return qpaRead<float>(mData, offset); }
    float positionRandom() const { return f(0x0C); }
    float baseSpeed() const { return f(0x10); }
    float speedRandomRatio() const { return f(0x14); }
    float velocityInherit() const { return f(0x18); }
    float gravity() const { return f(0x1C); }
    float scaleInherit() const { return f(0x28); }
    float alphaInherit() const { return f(0x2C); }
    float colorInherit() const { return f(0x30); }
    QPAColor primaryColor() const { return qpaRead<QPAColor>(mData, 0x34); }
    QPAColor envColor() const { return qpaRead<QPAColor>(mData, 0x38); }
    float timing() const { return f(0x3C); }
    std::int16_t lifetime() const { return qpaRead<std::int16_t>(mData, 0x40); }
    std::int16_t count() const { return qpaRead<std::int16_t>(mData, 0x42); }
    std::uint8_t step() const { return mData[0x44]; }
    std::uint8_t textureIndex() const { return mData[0x45]; }
    std::int16_t rotationSpeed() const { return qpaRead<std::int16_t>(mData, 0x46); }
};

// "ETX1": indirect and second textures (read by the drawing).
struct QPAExtraTextureBlock {
    static constexpr std::uint32_t kSize = 0x27;
    enum Flag : std::uint32_t {
        kIndirect = 1u << 0,
        kSecond = 1u << 8,
    };
    std::uint32_t flags() const { return qpaRead<std::uint32_t>(mData, 0x08); }
    // Row r, column c of the indirect texture's 2x3 matrix.
    float indirectMatrix(std::size_t r, std::size_t c) const { return qpaRead<float>(mData, 0x0C + 4 * (3 * r + c)); }
    std::int8_t indirectScaleExp() const { return std::int8_t(mData[0x24]); }
    std::uint8_t indirectTexture() const { return mData[0x25]; }
    std::uint8_t secondTexture() const { return mData[0x26]; }
    const std::uint8_t* mData = nullptr;
};

// "FLD1": one field.
struct QPAFieldBlock {
    static constexpr std::uint32_t kSize = 0x41;
    enum Flag : std::uint32_t {
        kDirectionAsGiven = 1u << 17,
        kAirSpeedLimit = 1u << 18,
        kZeroBeforeEnter = 1u << 19,
        kZeroFromDisappear = 1u << 20,
        kFadeIn = 1u << 21,
        kFadeOut = 1u << 22,
        kFadeBits = kZeroBeforeEnter | kZeroFromDisappear | kFadeIn | kFadeOut,
    };

    // The kinds of field; an archive's kinds 9-15 have no field object.
    enum Kind : std::uint8_t {
        kGravity = 0,
        kAir = 1,
        kMagnet = 2,
        kNewton = 3,
        kVortex = 4,
        kRandom = 5,
        kDrag = 6,
        kConvection = 7,
        kSpin = 8,
    };

    const std::uint8_t* mData = nullptr;
    QPAFieldBase* mField = nullptr; // null for a kind without a field
    std::uint8_t mFieldKind = 0;    // the kind mField was made for
    std::uint32_t mFlags = 0;       // copy of the flags, read for every particle
    float mFadeInFactor = 1.0f;
    float mFadeOutFactor = 1.0f;
    float mPosition[3] = {};
    float mDirection[3] = {};
    float mMagnitude = 0.0f;

    std::uint32_t flags() const { return qpaRead<std::uint32_t>(mData, 0x08); }
    std::uint32_t kind() const { return flags() & 0xF; }
    std::uint32_t addTarget() const { return (flags() >> 8) & 3; }
    float f(std::size_t offset) const { return qpaRead<float>(mData, offset); }
    float param2() const { return f(0x28); }
    float param3() const { return f(0x2C); }
    float fadeInEnd() const { return f(0x30); }
    float fadeOutStart() const { return f(0x34); }
    float enterTime() const { return f(0x38); }
    float disappearTime() const { return f(0x3C); }
    std::uint8_t cycle() const { return mData[0x40]; }

    // Fade factors, the value copies and the field object of the kind.
    void init(QKRHeap* heap);
    // The copies of flags, position, direction and magnitude, from the block.
    void refresh();
};

// "KFA1": one key curve over an emitter value.
struct QPAKeyBlock {
    static constexpr std::uint32_t kSize = 0x0C;
    enum Target : std::uint8_t {
        kRate = 0,
        kVolumeSize = 1,
        kVolumeMinRadius = 3,
        kLifetime = 4,
        kSpeedFromCentre = 6,
        kSpeedFromAxis = 7,
        kSpeedAlongDirection = 8,
        kSpread = 9,
        kParticleScale = 10,
    };

    const std::uint8_t* mData = nullptr;
    const std::uint8_t* mKeys = nullptr; // count keys of four floats

    std::uint8_t target() const { return mData[0x08]; }
    std::uint8_t keyCount() const { return mData[0x09]; }
    bool loops() const { return mData[0x0B] != 0; }

    float calc(float time) const;
    static float evalCurve(float time, int keyCount, const std::uint8_t* keys);
};

// What the particle steps read of the shape blocks, copied out by
// QPAResource::init: a step that runs for every particle of every tick reads
// this record of its resource instead of walking to the block's bytes.
struct QPAStepValues {
    // "ESP1" scale animation, X then Y.
    float scaleInEnd = 0.0f;
    float scaleOutStart = 0.0f;
    float scaleInStart[2] = {};
    float scaleInSlope[2] = {};
    float scaleOutSlope[2] = {};
    std::uint16_t scaleCycle[2] = {};
    std::uint8_t scaleKind[2] = {};
    // "ESP1" alpha animation and flicker.
    float alphaInEnd = 0.0f;
    float alphaOutStart = 0.0f;
    float alphaInStart = 0.0f;
    float alphaBase = 0.0f;
    float alphaInSlope = 0.0f;
    float alphaOutSlope = 0.0f;
    float flickerCycle = 0.0f;
    float flickerAmplitude = 0.0f;
    // "BSP1" colour and texture animation.
    const QPAColor* primaryTable = nullptr;
    const QPAColor* envTable = nullptr;
    const std::uint8_t* textureTable = nullptr;
    std::uint16_t colorLength = 0;
    std::uint8_t colorKind = 0;
    std::uint8_t colorRandomMask = 0;
    std::uint8_t textureKind = 0;
    std::uint8_t textureCount = 0;
    std::uint8_t textureRandomMask = 0;
};

// One resource: its blocks and the step lists chosen for them.
class QPAResource {
public:
    enum List : int {
        kEmitterCalc,
        kParentDrawEmitter,
        kChildDrawEmitter,
        kParticleCalc,
        kParticleDraw,
        kChildCalc,
        kChildDraw,
        kListCount,
    };

    // Chooses the steps of the calculation lists once for the blocks held.
    void init(QKRHeap* heap);
    // One emitter tick; true when the emitter is done.
    bool calc(QPAWorkRecord* work, QPABaseEmitter* emitter);
    void calcKeys(QPAWorkRecord* work);
    void calcWorkData(QPAWorkRecord* work);
    // Every field of the resource on one particle (defined in QPAField.h).
    inline void calcFields(QPAWorkRecord* work, QPABaseParticle* particle);
    // Inline: they run for every particle of every tick.
    void runParticleCalcList(QPAWorkRecord* work, QPABaseParticle* particle) {
        for (int i = mListLengths[kParticleCalc] - 1; i >= 0; --i) mParticleCalcList[i](work, particle);
    }
    void runChildCalcList(QPAWorkRecord* work, QPABaseParticle* particle) {
        for (int i = mListLengths[kChildCalc] - 1; i >= 0; --i) mChildCalcList[i](work, particle);
    }

    // The three calculation lists are chosen here; the four draw lists stay
    // empty until the drawing chooses its steps.
    QPAEmitterStep* mEmitterCalcList = nullptr;
    void** mParentDrawEmitterList = nullptr;
    void** mChildDrawEmitterList = nullptr;
    QPAParticleStep* mParticleCalcList = nullptr;
    void** mParticleDrawList = nullptr;
    QPAParticleStep* mChildCalcList = nullptr;
    void** mChildDrawList = nullptr;
    QPABaseShapeBlock* mBaseShape = nullptr;
    QPAExtraShapeBlock* mExtraShape = nullptr;
    QPAChildBlock* mChild = nullptr;
    QPAExtraTextureBlock* mExtraTexture = nullptr;
    QPAEmitterBlock* mEmitter = nullptr;
    QPAFieldBlock** mFields = nullptr;
    QPAKeyBlock** mKeys = nullptr;
    const std::uint16_t* mTextureTable = nullptr;
    std::uint16_t mUserIndex = 0;
    std::uint8_t mFieldCount = 0;
    std::uint8_t mKeyCount = 0;
    std::uint8_t mHeaderByte6 = 0;
    std::uint8_t mListLengths[kListCount] = {};
    std::uint8_t mTextureTableCount = 0; // entries of the "TDB1" table held
    std::uint8_t mTextureFault = 0;      // a bad texture index was reported
    QPAStepValues mStepValues;
};

// A texture of the archive: the console texture over the entry's image.
class QPATexture {
public:
    // An entry whose image header lies unaligned is read from a copy made
    // on the heap.
    QPATexture(std::uint8_t* entry, std::uint32_t entrySize, QKRHeap* heap);
    virtual ~QPATexture();

    const char* getName() const { return mName; }
    QUTTexture mTexture;
    std::uint8_t* mEntry;
    char mName[0x15] = {}; // the entry's name, cut to the space it has
};

class QPAResourceManager {
public:
    // Converts the archive of `size` bytes in place (once) and reads it. The
    // buffer must stay alive and writable while the manager lives. `source`
    // (the file's path) names the archive in the lines of what it lacks.
    QPAResourceManager(void* archive, std::uint32_t size, QKRHeap* heap, const char* source = nullptr);

    QPAResource* getResource(std::uint16_t userIndex) const;
    std::uint32_t getResourceUserValue(std::int16_t userIndex) const;
    const QUTImageHeader* swapTexture(const QUTImageHeader* header, const char* name);
    void registerResource(QPAResource* resource);
    void registerTexture(QPATexture* texture);

    QPATexture* getTexture(std::uint16_t index) const { return index < mTextureCount ? mTextures[index] : nullptr; }
    std::uint16_t getResourceCount() const { return mResourceCount; }
    std::uint16_t getTextureCount() const { return mTextureCount; }
    QKRHeap* getHeap() const { return mHeap; }
    const char* getSource() const { return mSource; }

    QKRHeap* mHeap;
    QPAResource** mResources = nullptr;
    QPATexture** mTextures = nullptr;
    std::uint16_t mResourceCapacity = 0;
    std::uint16_t mResourceCount = 0;
    std::uint16_t mTextureCapacity = 0;
    std::uint16_t mTextureCount = 0;
    char mSource[96] = "archive";
};

namespace QPAResourceLoader {
// Converts once, then reads when the archive is (now) in host order.
void load(QPAResourceManager* manager, std::uint8_t* archive, std::uint32_t size);
// Converts the archive to host order in place; false when it is no "QPAC"
// archive. Already converted archives and textures are left as they are.
bool convert(std::uint8_t* archive, std::uint32_t size);
void loadArchive(QPAResourceManager* manager, std::uint8_t* archive, std::uint32_t size);
} // namespace QPAResourceLoader
