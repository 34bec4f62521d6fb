// Joints of model data: each holds its bind transform, its bounds, the
// materials drawn on it and its place in the joint hierarchy; the joint
// factory makes them from the joint records of a model file's JNT1 block.
#pragma once

#include <cstdint>

class Q3DMaterial;
class Q3DMtxCalc;

// A joint's local transform: scale, rotation (0x10000 units a turn),
// translation.
struct Q3DTransformInfo {
    float scaleX, scaleY, scaleZ;
    int16_t rotX, rotY, rotZ;
    float transX, transY, transZ;
};

class Q3DJoint {
public:
    // Called after the joint's matrix is made (phase 0) and after its
    // children's (phase 1).
    using Callback = void (*)(Q3DJoint* joint, int phase);

    // Unit scale, no rotation or translation, number 0, matrix kind 1,
    // no scale compensation, no links and no materials.
    Q3DJoint();

    // Puts `child` at the end of `parent`'s children.
    static void appendChild(Q3DJoint* parent, Q3DJoint* child);
    // Depth first over `joint`, its children and its siblings: each joint's
    // calculator makes its matrix, and every branch starts again from the
    // chain state of its parent. A joint's own calculator stays in charge of
    // its descendants that have none; above every own one, the tree's is.
    static void calcRecursive(Q3DJoint* joint);
    // Enters the joint's visible materials of the draw state's current model
    // into the draw buffers: each is animated and calculated with the joint's
    // matrix (unless its packet is locked), and writes its display list when
    // its packet became an element of its own.
    void entryMaterials();

    uint16_t index;
    uint8_t kind;            // low four bits the matrix kind; 0x10 billboard, 0x20 about the vertical axis
    uint8_t scaleCompensate; // 1: cancels the parent's scale (Maya convention)
    Q3DTransformInfo transform;
    float radius;
    float boundsMin[3];
    float boundsMax[3];
    Q3DMaterial* materials; // the head of the joint's material list
    Q3DJoint* child;
    Q3DJoint* sibling;
    Q3DMtxCalc* mtxCalc; // null: the calculator in charge above it
    Callback callback;
};

// Over a host-order JNT1 block: its records and remap table, both counted by
// the block's joint count and known to lie in the block.
class Q3DJointFactory {
public:
    Q3DJointFactory(const uint8_t* block, uint32_t size);

    // A new joint from the record joint `n` is remapped to.
    Q3DJoint* create(uint16_t n) const;
    uint16_t count() const { return mCount; }

private:
    const uint8_t* mRecords = nullptr;
    const uint8_t* mRemap = nullptr;
    uint16_t mCount = 0;
    uint32_t mRecordCount = 0;
};
