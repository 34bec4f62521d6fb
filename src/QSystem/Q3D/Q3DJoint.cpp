/*
 * Builds joints from 64-byte records of a model block and walks the finished tree to calculate its
 * matrices. The walk passes its state through the static members of Q3DMtxCalc, so only one walk
 * can run at a time. A joint's result becomes the starting point of its children, while its
 * siblings start again from the parent's state.
 */
#include "QSystem/Q3D/Q3DJoint.h"

#include <cstring>

#include "QSystem/Q3D/Q3DMtxCalc.h"
#include "QSystem/Q3D/Q3DTypes.h"

Q3DJoint::Q3DJoint()
    : index(0),
      kind(1),
      scaleCompensate(0),
      transform{1, 1, 1, 0, 0, 0, 0, 0, 0},
      radius(0),
      boundsMin{0, 0, 0},
      boundsMax{0, 0, 0},
      materials(nullptr),
      child(nullptr),
      sibling(nullptr),
      mtxCalc(nullptr),
      callback(nullptr) {}

// Appends at the end of the sibling chain, so children are later walked in the order they were
// added.
void Q3DJoint::appendChild(Q3DJoint* parent, Q3DJoint* child) {
    if (!parent->child) {
        parent->child = child;
        return;
    }
    Q3DJoint* last = parent->child;
    while (last->sibling) last = last->sibling;
    last->sibling = child;
}

namespace {

// The chain state a joint's siblings start from again.
struct ChainState {
    pc_mtx34 mtx;
    float scale[3];
    float parentScale[3];

    void save() {
        std::memcpy(mtx, Q3DMtxCalc::sCurrentMtx, sizeof mtx);
        std::memcpy(scale, Q3DMtxCalc::sCurrentScale, sizeof scale);
        std::memcpy(parentScale, Q3DMtxCalc::sParentScale, sizeof parentScale);
    }
    void restore() const {
        std::memcpy(Q3DMtxCalc::sCurrentMtx, mtx, sizeof mtx);
        std::memcpy(Q3DMtxCalc::sCurrentScale, scale, sizeof scale);
        std::memcpy(Q3DMtxCalc::sParentScale, parentScale, sizeof parentScale);
    }
};

} // namespace

void Q3DJoint::calcRecursive(Q3DJoint* joint) {
    ChainState parent;
    // Saved once, before the first sibling, and restored after each one; otherwise a joint would
    // inherit the transform of the sibling before it.
    parent.save();
    for (Q3DJoint* j = joint; j; j = j->sibling) {
        Q3DMtxCalc* const inCharge = Q3DMtxCalc::sCalc;
        // A joint's own calculator also serves its whole subtree, until inCharge is put back for
        // the next sibling.
        if (j->mtxCalc) Q3DMtxCalc::sCalc = j->mtxCalc;
        Q3DMtxCalc::sJoint = j;
        if (Q3DMtxCalc::sCalc) Q3DMtxCalc::sCalc->calcJoint();
        // Phase 0 comes after the joint's matrix and before its children, so changes to the
        // current matrix reach them. Phase 1 comes after the restore, when the parent's state is
        // current again and sJoint may name a descendant.
        if (j->callback) j->callback(j, 0);
        if (j->child) calcRecursive(j->child);
        parent.restore();
        Q3DMtxCalc::sCalc = inCharge;
        if (j->callback) j->callback(j, 1);
    }
}

Q3DJointFactory::Q3DJointFactory(const uint8_t* block, uint32_t size) {
    if (!block || size < 24) return;
    uint32_t records = Q3DRead32(block + 12);
    uint32_t remap = Q3DRead32(block + 16);
    if (!records || !remap) return;
    mCount = Q3DRead16(block + 8);
    mRecords = block + records;
    mRemap = block + remap;
    mRecordCount = (size - records) / 64;
}

Q3DJoint* Q3DJointFactory::create(uint16_t n) const {
    auto* j = new Q3DJoint();
    j->index = n;
    if (n >= mCount) return j;
    // Joint numbers go through the remap table, so several joints can share one record.
    uint16_t record = Q3DRead16(mRemap + 2 * n);
    // A record outside the block leaves the joint as constructed.
    if (record >= mRecordCount) return j;
    const uint8_t* r = mRecords + 64 * record;
    j->kind = uint8_t(Q3DRead16(r));
    // 0xFF is stored as 0, the same value a new joint has.
    j->scaleCompensate = r[2] == 0xFF ? 0 : r[2];
    Q3DTransformInfo& t = j->transform;
    t.scaleX = Q3DReadF32(r + 4);
    t.scaleY = Q3DReadF32(r + 8);
    t.scaleZ = Q3DReadF32(r + 12);
    // The cast keeps negative angles negative when they are widened.
    t.rotX = int16_t(Q3DRead16(r + 16));
    t.rotY = int16_t(Q3DRead16(r + 18));
    t.rotZ = int16_t(Q3DRead16(r + 20));
    t.transX = Q3DReadF32(r + 24);
    t.transY = Q3DReadF32(r + 28);
    t.transZ = Q3DReadF32(r + 32);
    j->radius = Q3DReadF32(r + 36);
    for (int i = 0; i < 3; i++) {
        j->boundsMin[i] = Q3DReadF32(r + 40 + 4 * i);
        j->boundsMax[i] = Q3DReadF32(r + 52 + 4 * i);
    }
    return j;
}
