// The 3D animations: joint transforms, cluster weights, material colours,
// TEV register colours, texture matrices, texture numbers, vertex colours and
// shape visibility. Each animation points into a loaded animation file (see
// Q3DAnmLoader.h) and evaluates at its current frame, which its owner sets;
// evaluation reads nothing but the animation and writes only its result.
//
// Full animations hold one value per frame; key animations hold key frames
// with tangents. A table the loader could not place inside its block is null
// and evaluates as absent (the defaults of a track without keys).
#pragma once

#include <cstdint>

#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DKeyInterpolate.h"
#include "QSystem/Q3D/Q3DTexMatrix.h"
#include "QSystem/QUtility/QUTNameTab.h"
#include "pc_port/gx/gx.h"

class Q3DModelData;
class Q3DMatColorAnm;
class Q3DTexNoAnm;
class Q3DTexMtxAnm;
class Q3DTevColorAnm;
class Q3DTevKColorAnm;

// A channel of a full-frame table: `count` values from value `index` on.
struct Q3DAnmChannel {
    uint16_t count;
    uint16_t index;
};
static_assert(sizeof(Q3DAnmChannel) == 4);
static_assert(sizeof(Q3DAnmKeyTable) == 6);

// A texture-pattern entry: a channel, then bytes this library does not read.
struct Q3DAnmTexPatternEntry {
    uint16_t count;
    uint16_t index;
    uint8_t unused[2];
    uint16_t unused2;
};
static_assert(sizeof(Q3DAnmTexPatternEntry) == 8);

// A TEV register entry: red, green, blue and alpha tracks, then the register
// the entry drives.
struct Q3DAnmTevRegEntry {
    Q3DAnmKeyTable tracks[4];
    uint8_t reg;
    uint8_t reserved[3];
};
static_assert(sizeof(Q3DAnmTevRegEntry) == 28);

// A vertex-colour entry's vertices: `count` indices from index `first` of
// the block's vertex index data.
struct Q3DAnmVtxIndexList {
    uint16_t count;
    uint16_t first;
};
static_assert(sizeof(Q3DAnmVtxIndexList) == 4);

// Quaternions of the joint-transform blends: exact half angles, rotation
// about x, then y, then z (angles 0x10000 a turn).
pc_quat q3dEulerToQuat(int16_t x, int16_t y, int16_t z);
// Spherical blend from a to b by t; nearly equal (or opposite) quaternions
// blend linearly. Normalised unless nearly zero.
pc_quat q3dQuatSlerp(const pc_quat& a, const pc_quat& b, float t);
// The three angles (x roll, y pitch, z yaw) of a quaternion, rounded.
void q3dQuatToEuler(const pc_quat& q, int16_t* x, int16_t* y, int16_t* z);

class Q3DAnmBase {
public:
    // Play modes of the frame controller.
    enum { kOnce = 0, kOnceReset = 1, kRepeat = 2, kMirrorOnce = 3, kMirrorRepeat = 4 };

    virtual ~Q3DAnmBase() = default;
    virtual int getKind() const = 0;

    float getFrame() const { return frame; }
    void setFrame(float f) { frame = f; }
    int16_t getFrameMax() const { return frameMax; }

    uint8_t playMode = 0;
    int16_t frameMax = 0; // the end frame
    float frame = 0.0f;
};

class Q3DAnmTransform : public Q3DAnmBase {
public:
    int getKind() const override { return 0; }
    // The joint's transform at the current frame.
    virtual void getValue(uint16_t joint, Q3DTransformInfo* out) const { (void)joint, (void)out; }
};

class Q3DAnmTransformFull : public Q3DAnmTransform {
public:
    int getKind() const override { return 9; }
    // Between frames, scales and translations follow a monotone cubic and
    // rotations a spherical blend, so the pose moves smoothly at any rate.
    void getValue(uint16_t joint, Q3DTransformInfo* out) const override;

    const float* scaleValues = nullptr;
    const int16_t* rotationValues = nullptr;
    const float* translationValues = nullptr;
    uint16_t jointCount = 0;
    const Q3DAnmChannel* jointTable = nullptr; // nine per joint: sx rx tx sy ry ty sz rz tz
};

class Q3DAnmTransformKey : public Q3DAnmTransform {
public:
    int getKind() const override { return 8; }
    void getValue(uint16_t joint, Q3DTransformInfo* out) const override { calcTransform(frame, joint, out); }
    void calcTransform(float f, uint16_t joint, Q3DTransformInfo* out) const;

    const float* scaleValues = nullptr;
    const int16_t* rotationValues = nullptr;
    const float* translationValues = nullptr;
    uint32_t rotationShift = 0;
    uint16_t jointCount = 0;
    const Q3DAnmKeyTable* jointTable = nullptr; // nine per joint, as the full form
};

class Q3DAnmColor : public Q3DAnmBase {
public:
    int getKind() const override { return 1; }
    // Material entry `entry`'s colour at the current frame (nothing here).
    virtual void getValue(uint16_t entry, GXColor* out) const { (void)entry, (void)out; }
    // Every entry's material index in `data` (0xffff when it has none).
    void resolveMaterialIds(const Q3DModelData* data);
    // One slot per entry, on, driven by this animation; new[] from the
    // current heap.
    Q3DMatColorAnm* createAnmSlots();
    uint16_t getAnmMaterialCount() const { return anmMaterialCount; }
    uint16_t getMaterialId(uint16_t i) const { return materialIds && i < anmMaterialCount ? materialIds[i] : 0xffff; }

    uint16_t valueCount[4] = {}; // red, green, blue, alpha
    uint16_t anmMaterialCount = 0;
    uint16_t* materialIds = nullptr; // in the file, filled by resolveMaterialIds
    QUTNameTab nameTab;
};

class Q3DAnmColorFull : public Q3DAnmColor {
public:
    int getKind() const override { return 10; }
    void getValue(uint16_t entry, GXColor* out) const override;

    const uint8_t* values[4] = {};
    const Q3DAnmChannel* table = nullptr; // four per material
};

class Q3DAnmColorKey : public Q3DAnmColor {
public:
    int getKind() const override { return 11; }
    void getValue(uint16_t entry, GXColor* out) const override;

    const int16_t* values[4] = {};
    const Q3DAnmKeyTable* table = nullptr; // four per material
};

class Q3DAnmCluster : public Q3DAnmBase {
public:
    // Cluster key `index`'s weight at the current frame.
    virtual float getValue(uint16_t index) const { return (void)index, 1.0f; }
};

class Q3DAnmClusterFull : public Q3DAnmCluster {
public:
    int getKind() const override { return 12; }
    float getValue(uint16_t index) const override;

    const float* weights = nullptr;
    const Q3DAnmChannel* table = nullptr;
};

class Q3DAnmClusterKey : public Q3DAnmCluster {
public:
    int getKind() const override { return 13; }
    float getValue(uint16_t index) const override;

    const float* weights = nullptr;
    const Q3DAnmKeyTable* table = nullptr;
};

class Q3DAnmVtxColor : public Q3DAnmBase {
public:
    // Entry `entry` of colour kind `kind` (0 or 1) at the current frame
    // (nothing here).
    virtual void getValue(uint8_t kind, uint16_t entry, GXColor* out) const { (void)kind, (void)entry, (void)out; }

    uint16_t getEntryCount(uint8_t kind) const { return entryCount[kind & 1]; }
    // The vertex-colour indices entry `entry` of `kind` writes; 0 when its
    // list is absent.
    uint16_t getVertexCount(uint8_t kind, uint16_t entry) const;
    const uint16_t* getVertexIndices(uint8_t kind, uint16_t entry) const;

    uint16_t entryCount[2] = {};
    const Q3DAnmVtxIndexList* vertexLists[2] = {};
    const uint16_t* vertexIndices[2] = {};
};

class Q3DAnmVtxColorFull : public Q3DAnmVtxColor {
public:
    int getKind() const override { return 14; }
    void getValue(uint8_t kind, uint16_t entry, GXColor* out) const override;

    const Q3DAnmChannel* tables[2] = {}; // four per entry
    const uint8_t* values[4] = {};
};

class Q3DAnmVtxColorKey : public Q3DAnmVtxColor {
public:
    int getKind() const override { return 15; }
    void getValue(uint8_t kind, uint16_t entry, GXColor* out) const override;

    const Q3DAnmKeyTable* tables[2] = {}; // four per entry
    const int16_t* values[4] = {};
};

class Q3DAnmTexPattern : public Q3DAnmBase {
public:
    int getKind() const override { return 2; }
    // Entry `entry`'s texture number at the current frame (truncated).
    uint16_t getTexNo(uint16_t entry, uint16_t* out) const;
    void resolveMaterialIds(const Q3DModelData* data);
    Q3DTexNoAnm* createAnmSlots();
    uint16_t getAnmMaterialCount() const { return anmMaterialCount; }
    uint16_t getMaterialId(uint16_t i) const { return materialIds && i < anmMaterialCount ? materialIds[i] : 0xffff; }

    const uint16_t* texNumbers = nullptr;
    const Q3DAnmTexPatternEntry* table = nullptr;
    uint16_t valueCount = 0;
    uint16_t anmMaterialCount = 0;
    uint16_t* materialIds = nullptr;
    QUTNameTab nameTab;
};

class Q3DAnmTextureSRTKey : public Q3DAnmBase {
public:
    // One of the block's two sets of texture-matrix tracks; only the first
    // drives materials.
    struct Set {
        uint16_t trackGroupCount = 0; // three per texture matrix
        uint16_t scaleCount = 0, rotationCount = 0, translationCount = 0;
        const Q3DAnmKeyTable* table = nullptr; // nine per texture matrix
        const float* scaleValues = nullptr;
        const int16_t* rotationValues = nullptr;
        const float* translationValues = nullptr;
        const uint8_t* texMtxIds = nullptr; // 255: none
        uint16_t* materialIds = nullptr;
        QUTNameTab nameTab;
        const float* centres = nullptr; // three per texture matrix
    };

    int getKind() const override { return 4; }
    // Entry `entry`'s scale U and V, rotation W and translation U and V at
    // frame `f`.
    void calcTransform(float f, uint16_t entry, Q3DTextureSRTInfo* out) const;
    void resolveMaterialIds(const Q3DModelData* data);
    Q3DTexMtxAnm* createAnmSlots();

    uint16_t getEntryCount() const { return uint16_t(sets[0].trackGroupCount / 3); }
    uint16_t getMaterialId(uint16_t i) const {
        return sets[0].materialIds && i < getEntryCount() ? sets[0].materialIds[i] : 0xffff;
    }
    uint8_t getTexMtxId(uint16_t i) const { return sets[0].texMtxIds ? sets[0].texMtxIds[i] : 255; }
    const float* getCentre(uint16_t i) const { return sets[0].centres ? sets[0].centres + 3 * i : nullptr; }

    uint32_t rotationShift = 0;
    Set sets[2];
    uint32_t texMtxMode = 0; // 1: the alternate convention bit of the matrices it drives
};

class Q3DAnmTevRegKey : public Q3DAnmBase {
public:
    // The colour registers' and the konst colours' tables.
    struct Regs {
        uint16_t count = 0;
        uint16_t valueCount[4] = {};
        const Q3DAnmTevRegEntry* table = nullptr;
        uint16_t* materialIds = nullptr;
        QUTNameTab nameTab;
        const int16_t* values[4] = {};
    };

    int getKind() const override { return 5; }
    // Clamped to -1024..1023 (a one-key track is taken as stored).
    void getTevColorReg(uint16_t entry, GXColorS10* out) const;
    // Clamped to 0..255 (a one-key track keeps its low 8 bits).
    void getTevKonstReg(uint16_t entry, GXColor* out) const;
    void resolveMaterialIds(const Q3DModelData* data);
    // Colour-register slots, then konst slots.
    void createAnmSlots(Q3DTevColorAnm** colors, Q3DTevKColorAnm** konsts);

    uint16_t getMaterialId(int list, uint16_t i) const {
        const Regs& r = list ? konst : color;
        return r.materialIds && i < r.count ? r.materialIds[i] : 0xffff;
    }
    uint8_t getRegister(int list, uint16_t i) const {
        const Regs& r = list ? konst : color;
        return r.table ? r.table[i].reg : 0xff;
    }

    Regs color;
    Regs konst;
};

class Q3DAnmVisibilityFull : public Q3DAnmBase {
public:
    int getKind() const override { return 6; }
    // Shape `shape`'s value at the current frame (nearest frame, the last one
    // held); 1 without a table.
    uint8_t getValue(uint16_t shape) const;

    uint16_t shapeCount = 0;
    uint16_t valueCount = 0;
    const Q3DAnmChannel* table = nullptr;
    const uint8_t* values = nullptr;
};
