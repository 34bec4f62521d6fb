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

// The calculator of one transform animation: the animation's pose of each
// joint, smoothed across animation changes (q3dSmoothJointTransform), by a
// convention. Without an animation, the joint's own transform.
class Q3DMtxCalcAnmBase : public Q3DMtxCalc {
public:
    explicit Q3DMtxCalcAnmBase(Q3DAnmTransform* anm) : mAnm(anm) {}
    void setAnimation(Q3DAnmTransform* anm) override { mAnm = anm; }
    Q3DAnmTransform* getAnimation() override { return mAnm; }

protected:
    Q3DAnmTransform* mAnm;
};

template <typename Transform, typename Init>
class Q3DMtxCalcAnimation : public Q3DMtxCalcAnmBase {
public:
    explicit Q3DMtxCalcAnimation(Q3DAnmTransform* anm = nullptr) : Q3DMtxCalcAnmBase(anm) {}
    void beginModel(const float scale[3], const pc_mtx34 base) override { Init::beginModel(scale, base); }
    void calcJoint() override;
};

// The calculator of a convention (0 Basic, 1 Softimage, 2 Maya) holding
// `anm`, new from the current heap; null for any other kind.
Q3DMtxCalc* Q3DMtxCalcAnimationCreate(uint32_t kind, Q3DAnmTransform* anm);

// Blends: up to four transform animations mixed by weight. An animation
// takes part when it is set and its weight is above 0.005; none leaves the
// joint at a zero scale at its parent's position.
class Q3DMtxCalcBlendAnmBase : public Q3DMtxCalc {
public:
    void setAnimation(Q3DAnmTransform* anm) override { animations[0] = anm; }
    Q3DAnmTransform* getAnimation() override { return animations[0]; }
    void setAnimationAt(uint8_t index, Q3DAnmTransform* anm) override { animations[index & 3] = anm; }
    Q3DAnmTransform* getAnimationAt(uint8_t index) override { return animations[index & 3]; }
    void setWeight(uint8_t index, float weight) override { weights[index & 3] = weight; }
    float getWeight(uint8_t index) const override { return weights[index & 3]; }

    Q3DAnmTransform* animations[4] = {};
    float weights[4] = {};
};

// The blend of the current joint: its scale and translation, and its
// rotation in `m` (zero translation).
struct Q3DMtxCalcBlend {
    static void blend(Q3DAnmTransform* const anms[4], const float weights[4], float scale[3], float trans[3],
                      pc_mtx34 m);
};
// The same with each animation's translation scaled by the joint's own.
struct Q3DMtxCalcBlendSharedMotionT {
    static void blend(Q3DAnmTransform* const anms[4], const float weights[4], float scale[3], float trans[3],
                      pc_mtx34 m);
};
// The conventions applied to a blended rotation `m`, scale and translation.
struct Q3DMtxCalcScaleBlendBasic {
    static void apply(pc_mtx34 m, const float scale[3], const float trans[3]);
};
struct Q3DMtxCalcScaleBlendSoftimage {
    static void apply(pc_mtx34 m, const float scale[3], const float trans[3]);
};
struct Q3DMtxCalcScaleBlendMaya {
    static void apply(pc_mtx34 m, const float scale[3], const float trans[3]);
};

template <typename Blend, typename Scale, typename Init>
class Q3DMtxCalcBlendAnm : public Q3DMtxCalcBlendAnmBase {
public:
    void beginModel(const float scale[3], const pc_mtx34 base) override { Init::beginModel(scale, base); }
    void calcJoint() override;
};

// Kind 0 Basic, 1 Softimage, 2 Maya; shared motion 1 scales translations by
// the joints' own. Animation 0 at weight 1, the others at 0; null for any
// other kind.
Q3DMtxCalc* Q3DMtxCalcBlendAnmCreate(uint32_t kind, Q3DAnmTransform* a0, Q3DAnmTransform* a1, Q3DAnmTransform* a2,
                                     Q3DAnmTransform* a3, uint32_t sharedMotion);

// The pose smoother: blends the transform of joint `joint` of the matrix
// buffer being calculated from the pose it last gave out, over 0.08 s of
// game time, when the joint's animation changed or jumped back. Main thread
// only; off the game loop's thread (no frame timing) nothing is smoothed.
void q3dSmoothJointTransform(Q3DAnmTransform* anm, uint16_t joint, Q3DTransformInfo* transform);
// Empties the smoother's table.
void q3dSmootherReset();
// Whether the smoother keeps an entry for joint `joint` of `buffer` (its
// lookup alone).
bool q3dSmootherHolds(const Q3DMtxBuffer* buffer, uint16_t joint);

// Rz x Ry x Rx from the three angles (the library's sine table) with the
// transform's translation in column 3.
void Q3DMakeRotateTranslate(const Q3DTransformInfo& info, pc_mtx34 out);
void Q3DMakeRotateTranslateAngles(int16_t rx, int16_t ry, int16_t rz, float tx, float ty, float tz, pc_mtx34 out);

// The quaternion of a row-major 3x3 rotation; also returned.
pc_quat quatFromMtx33(pc_quat* out, const float m[3][3]);
