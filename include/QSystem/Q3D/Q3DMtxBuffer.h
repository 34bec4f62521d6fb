// The matrices of one model instance for one frame: a matrix and a no-scale
// flag per joint (the joint calculation writes them), a blended matrix per
// weighted envelope, and per view the draw, normal and NBT matrices that the
// shapes load. The view-dependent matrices come in two sets: set 1 is
// written and drawn, set 0 keeps the previous frame's (the model exchanges
// the two by pointer before it calculates a view).
#pragma once

#include <cstdint>

#include "pc_port/bramlow_stubs/pc_mtx.h"

class Q3DJointTree;
class Q3DModelData;

using Q3DMtx33 = float[3][3];

class Q3DMtxBuffer {
public:
    Q3DMtxBuffer() { reset(); }
    virtual ~Q3DMtxBuffer() = default;

    // All arrays null, one view, view 0.
    void reset();
    // Allocates the arrays for `data` and `views` views (at least 1); 0.
    int create(Q3DModelData* data, uint32_t views);
    void createDrawMatrices(uint32_t views);
    void createNbtMatrices(Q3DModelData* data, uint32_t views);

    // Envelope e = the weighted sum of its joints' matrices times their
    // inverse bind matrices; its no-scale flag that of all its joints.
    void blendEnvelopes();
    // Set 1 of the current view: mode 0 view x joint/envelope, 1 plain
    // copies, 2 view x scaled base x joint/envelope; other modes nothing.
    void calcDrawMatrices(uint32_t mode, const float scale[3], const pc_mtx34 base);
    // Copies of the draw matrices' 3x3 for matrices free of scale, else
    // their inverse transposes.
    void calcNormalMatrices();
    // Billboard draw matrices turned toward the eye, and their normals.
    void calcBillboardMatrices();

    pc_mtx34* drawMatrices(int set) const { return mDraw[set][mCurrentView]; }
    Q3DMtx33* normalMatrices(int set) const { return mNormal[set][mCurrentView]; }
    uint16_t drawMatrixCount() const { return mDrawCount; }

    Q3DJointTree* jointTree;
    uint8_t* jointScaleFlags;
    uint8_t* envelopeScaleFlags;
    pc_mtx34* jointMatrices;
    pc_mtx34* envelopeMatrices;
    pc_mtx34** mDraw[2];
    Q3DMtx33** mNormal[2];
    Q3DMtx33*** mNbt[2];
    uint32_t mViewCount;
    uint32_t mCurrentView;
    // The draw matrices each view holds (0 with the placeholders, which hold
    // room for one).
    uint16_t mDrawCount;
    uint16_t mNbtCount;
};
