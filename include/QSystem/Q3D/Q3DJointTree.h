// The joint hierarchy of a model data: its joints, the weighted envelopes
// and draw matrices that the matrix buffer reads, the joint chosen to stand
// for each draw matrix, and the calculation of every joint's matrix.
#pragma once

#include <cstdint>

#include "pc_port/bramlow_stubs/pc_mtx.h"

class Q3DJoint;
class Q3DMtxCalc;
class Q3DMtxBuffer;
class Q3DMaterialTable;
class Q3DShapeTable;

// The model's draw matrices (DRW1 less the envelopes): the first
// `fullWeightCount` are joints' matrices, the rest envelopes; per entry its
// kind (0 joint, 1 envelope) and joint or envelope number.
class Q3DDrawMtxData {
public:
    Q3DDrawMtxData() = default;
    virtual ~Q3DDrawMtxData() = default;

    uint16_t count = 0;
    uint16_t fullWeightCount = 0;
    const uint8_t* kinds = nullptr;
    const uint16_t* indices = nullptr;
    // What the matrix-slot reuse mode reads: each draw matrix's dominant
    // joint and the joints' inverse bind matrices.
    const uint16_t* dominantJoints = nullptr;
    const pc_mtx34* inverseBinds = nullptr;
    uint32_t inverseBindCount = 0;
};

// One hierarchy entry of INF1.
struct Q3DHierarchyEntry {
    uint16_t type;
    uint16_t index;
};

// A cursor over the hierarchy: entries from `at` up to `end`.
struct Q3DHierarchyCursor {
    const Q3DHierarchyEntry* at;
    const Q3DHierarchyEntry* end;
};

class Q3DJointTree {
public:
    // Deeper than any model's hierarchy nests: the joint calculation recurses
    // once a level, and the loader refuses a file that nests further.
    static constexpr int kMaxDepth = 256;
    // The hierarchy's codes.
    enum : uint16_t { kEnd = 0, kBegin = 1, kClose = 2, kJoint = 0x10, kMaterial = 0x11, kShape = 0x12 };

    // Everything zero or null.
    Q3DJointTree();
    virtual void calcMatrices(Q3DMtxBuffer* buffer, const float scale[3], const pc_mtx34 base);
    virtual ~Q3DJointTree() = default;

    // Links joints, materials and shapes from the entries (codes 1 begin, 2
    // end, 0x10 joint, 0x11 material, 0x12 shape, 0 the end). Entries naming
    // an object that is not there are passed over; building stops at the end
    // entry, at the end of the entries, or past a nesting depth no model has.
    void buildHierarchy(Q3DJoint* parent, Q3DHierarchyCursor& cursor, Q3DMaterialTable* materials,
                        Q3DShapeTable* shapes);
    // Fills the dominant joint of every draw matrix: a joint matrix's own
    // joint, an envelope's heaviest joint (the first among equals). Writes
    // stop at the draw-matrix count.
    void findDominantJoints();

    const Q3DHierarchyEntry* hierarchy = nullptr;
    uint32_t flags = 0;
    uint32_t modelKind = 0; // 0 material blocks, 1 display lists
    Q3DJoint* root = nullptr;
    Q3DMtxCalc* calc = nullptr;
    Q3DJoint** joints = nullptr;
    uint16_t jointCount = 0;
    uint16_t envelopeCount = 0;
    const uint8_t* envelopeSizes = nullptr;
    const uint16_t* envelopeJoints = nullptr;
    const float* envelopeWeights = nullptr;
    const pc_mtx34* inverseBinds = nullptr;
    // Entries of the envelope joint and weight tables, and of the inverse
    // bind matrices, that lie in the file.
    uint32_t envelopeEntryCount = 0;
    uint32_t inverseBindCount = 0;
    uint16_t* dominantJoints = nullptr;
    Q3DDrawMtxData drawMtxData;
    const void* jointNames = nullptr;
};
