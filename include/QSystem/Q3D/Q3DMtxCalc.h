// Joint-matrix calculators: per joint they turn a local transform into a
// 3x4 matrix chained onto the parent's and store it, with a no-scale flag,
// in the matrix buffer. Three conventions differ in how a joint's scale
// reaches its matrix and its children:
//   Basic      every scale stays in the chained matrix; a joint is free of
//              scale only when the whole chain up to it is;
//   Maya       the same, but a joint flagged for scale compensation cancels
//              its parent's scale, and a joint is judged by its own scale;
//   Softimage  scale stays out of the chained matrix and is applied to each
//              joint's final matrix only.
// The calculation state is global and valid only while one joint tree is
// calculated (Q3DJointTree::calcMatrices); calculators hold no data of their
// own.
#pragma once

#include <cstdint>

#include "pc_port/bramlow_stubs/pc_mtx.h"

class Q3DJoint;
class Q3DMtxBuffer;
class Q3DAnmTransform;
struct Q3DTransformInfo;

class Q3DMtxCalc {
public:
    virtual ~Q3DMtxCalc() = default;
    virtual void setAnimation(Q3DAnmTransform* anm) { (void)anm; }
    virtual Q3DAnmTransform* getAnimation() { return nullptr; }
    virtual void setAnimationAt(uint8_t index, Q3DAnmTransform* anm) { (void)index, (void)anm; }
    virtual Q3DAnmTransform* getAnimationAt(uint8_t index) { return (void)index, nullptr; }
    virtual void setWeight(uint8_t index, float weight) { (void)index, (void)weight; }
    virtual float getWeight(uint8_t index) const { return (void)index, 0.0f; }
    // The root set-up of the convention, from the model's scale and matrix.
    virtual void beginModel(const float scale[3], const pc_mtx34 base) = 0;
    // The matrix of sJoint.
    virtual void calcJoint() = 0;

    static Q3DMtxBuffer* sMtxBuffer;
    static Q3DJoint* sJoint;
    static Q3DMtxCalc* sCalc;
    static pc_mtx34 sCurrentMtx;
    static float sCurrentScale[3];
    static float sParentScale[3];
};

// Root set-ups.
struct Q3DMtxCalcQ3DSysInitBasic {
    static void beginModel(const float scale[3], const pc_mtx34 base);
};
struct Q3DMtxCalcQ3DSysInitMaya {
    static void beginModel(const float scale[3], const pc_mtx34 base);
};
struct Q3DMtxCalcQ3DSysInitSoftimage {
    static void beginModel(const float scale[3], const pc_mtx34 base);
};

// The three conventions applied to the current joint's local transform: its
// matrix and no-scale flag into the buffer, the chain state for its children.
struct Q3DMtxCalcCalcTransformBasic {
    static void transformJoint(const Q3DTransformInfo& info);
};
struct Q3DMtxCalcCalcTransformMaya {
    static void transformJoint(const Q3DTransformInfo& info);
};
struct Q3DMtxCalcCalcTransformSoftimage {
    static void transformJoint(const Q3DTransformInfo& info);
};

class Q3DMtxCalcNoAnmBase : public Q3DMtxCalc {};

// The joint's own transform, by a convention.
template <typename Transform, typename Init>
class Q3DMtxCalcNoAnm : public Q3DMtxCalcNoAnmBase {
public:
    void beginModel(const float scale[3], const pc_mtx34 base) override { Init::beginModel(scale, base); }
    void calcJoint() override;
};

using Q3DMtxCalcNoAnmBasic = Q3DMtxCalcNoAnm<Q3DMtxCalcCalcTransformBasic, Q3DMtxCalcQ3DSysInitBasic>;
using Q3DMtxCalcNoAnmMaya = Q3DMtxCalcNoAnm<Q3DMtxCalcCalcTransformMaya, Q3DMtxCalcQ3DSysInitMaya>;
using Q3DMtxCalcNoAnmSoftimage = Q3DMtxCalcNoAnm<Q3DMtxCalcCalcTransformSoftimage, Q3DMtxCalcQ3DSysInitSoftimage>;

// The calculator without animation of a convention (0 Basic, 1 Softimage, 2
// Maya), new from the current heap; null for any other value.
Q3DMtxCalc* Q3DMtxCalcNoAnmCreate(uint32_t convention);

// Rz x Ry x Rx from the three angles (the library's sine table) with the
// transform's translation in column 3.
void Q3DMakeRotateTranslate(const Q3DTransformInfo& info, pc_mtx34 out);
void Q3DMakeRotateTranslateAngles(int16_t rx, int16_t ry, int16_t rz, float tx, float ty, float tz, pc_mtx34 out);

// The quaternion of a row-major 3x3 rotation; also returned.
pc_quat quatFromMtx33(pc_quat* out, const float m[3][3]);
