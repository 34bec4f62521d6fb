/*
 * Turns each joint's transform, at rest, animated or blended, into a matrix and a no-scale flag in
 * the matrix buffer. beginModel() seeds the shared static chain state; calcJoint() then runs per
 * joint, parents first and with sJoint set, multiplying the joint onto sCurrentMtx and storing the
 * result. The Basic, Softimage and Maya conventions differ in where scale is kept, and a
 * calculator pairs the start and joint steps of one convention. The steps only advance the chain,
 * so the caller has to restore matrix and scales before visiting a sibling.
 */
#include "QSystem/Q3D/Q3DMtxCalc.h"

#include <cmath>
#include <cstring>

#include "QSystem/Q3D/Q3DAnimation.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "QSystem/QMath/QMath.h"

Q3DMtxBuffer* Q3DMtxCalc::sMtxBuffer = nullptr;
Q3DJoint* Q3DMtxCalc::sJoint = nullptr;
Q3DMtxCalc* Q3DMtxCalc::sCalc = nullptr;
pc_mtx34 Q3DMtxCalc::sCurrentMtx = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
// Running product of the scales from the model down to the current joint; the Maya joint steps
// leave it alone.
float Q3DMtxCalc::sCurrentScale[3] = {1, 1, 1};
// Scale of the joint a Maya step handled last, which a child with scaleCompensate 1 divides out.
float Q3DMtxCalc::sParentScale[3] = {1, 1, 1};

namespace {

using C = Q3DMtxCalc;

void setScale(float (&dst)[3], const float* v) { std::memcpy(dst, v, sizeof dst); }

// The comparison is exact, so a product that rounding left just off 1 counts as scaled.
bool isUnit(const float* s) { return s[0] == 1.0f && s[1] == 1.0f && s[2] == 1.0f; }

// In place and inlined into the joint steps, which run for every joint of
// every animated model a frame (the products are QMath's mtxApplyScale's).
[[gnu::always_inline]] inline void scaleColumns(pc_mtx34 m, const float* s) {
    // Scaling columns is m x S, so the scale acts before the joint's rotation; column 3, the
    // translation, is left as it is.
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) m[r][c] *= s[c];
}

// The current joint's matrix and no-scale flag in the buffer being filled.
float (*jointMatrix())[4] { return C::sMtxBuffer->jointMatrices[C::sJoint->index]; }
uint8_t& jointFlag() { return C::sMtxBuffer->jointScaleFlags[C::sJoint->index]; }

// Only a joint whose number has a slot in the buffer is written; the chain
// state still advances, so its children are placed as before.
bool haveSlot() {
    const Q3DMtxBuffer* b = C::sMtxBuffer;
    return b && b->jointMatrices && b->jointScaleFlags && C::sJoint;
}

// A fixed-size copy the compiler inlines (a slot is never the matrix
// itself but for a buffer pointed at the chain's own, which is left alone).
void store(const pc_mtx34 m, bool noScale) {
    if (!haveSlot()) return;
    float(*slot)[4] = jointMatrix();
    if (slot != m) std::memcpy(slot, m, sizeof(pc_mtx34));
    // Must be exactly 0 or 1, since blendEnvelopes() ANDs these flags and calcNormalMatrices()
    // compares them with 1.
    jointFlag() = noScale ? 1 : 0;
}

// Cancels the parent's scale row by row; a zero component (a blend of tiny
// weights leaves one) is left uncompensated rather than divided by.
void compensateParentScale(pc_mtx34 m) {
    // Scaling rows multiplies from the left, where it meets the parent's scale inside sCurrentMtx.
    // The translation column is skipped: under a parent scale of 2 a child keeps its own size, but
    // its offset of 3 still becomes 6.
    for (int r = 0; r < 3; r++) {
        float s = C::sParentScale[r];
        if (s == 0.0f) continue;
        float inv = 1.0f / s;
        for (int c = 0; c < 3; c++) m[r][c] *= inv;
    }
}

void beginChainScaled(const float scale[3], const pc_mtx34 base) {
    static const float kOne[3] = {1, 1, 1};
    // Without this, the first joint of a model could be compensated by a scale left over from the
    // previous model.
    setScale(C::sParentScale, kOne);
    setScale(C::sCurrentScale, scale);
    QMath::mtxApplyScale(base, C::sCurrentMtx, scale[0], scale[1], scale[2]);
}

} // namespace

void Q3DMtxCalcQ3DSysInitBasic::beginModel(const float scale[3], const pc_mtx34 base) { beginChainScaled(scale, base); }

void Q3DMtxCalcQ3DSysInitMaya::beginModel(const float scale[3], const pc_mtx34 base) { beginChainScaled(scale, base); }

// The model scale stays out of the matrix and lives only in sCurrentScale, from which the joint
// steps apply it. sParentScale needs no reset because the Softimage steps do not read it.
void Q3DMtxCalcQ3DSysInitSoftimage::beginModel(const float scale[3], const pc_mtx34 base) {
    setScale(C::sCurrentScale, scale);
    pc_mtx_copy(base, C::sCurrentMtx);
}

void Q3DMakeRotateTranslateAngles(int16_t rx, int16_t ry, int16_t rz, float tx, float ty, float tz, pc_mtx34 out) {
    const QMath::TSinCosTable& t = QMath::sSinCosTable;
    // The upper 11 bits of the angle pick a row from 0 to 2047, so the low five bits have no
    // effect. The unsigned cast keeps negative angles in range: -16384 becomes 49152, which is row
    // 1536.
    auto row = [](int16_t a) { return int(uint16_t(a) >> 5); };
    float sx = t.sinAt(row(rx)), cx = t.cosAt(row(rx));
    float sy = t.sinAt(row(ry)), cy = t.cosAt(row(ry));
    float sz = t.sinAt(row(rz)), cz = t.cosAt(row(rz));
    // The product is Rz x Ry x Rx, so the X rotation acts on a vertex first and the Z rotation
    // last.
    out[0][0] = cy * cz;
    out[0][1] = sx * sy * cz - cx * sz;
    out[0][2] = cx * sy * cz + sx * sz;
    out[1][0] = cy * sz;
    out[1][1] = sx * sy * sz + cx * cz;
    out[1][2] = cx * sy * sz - sx * cz;
    out[2][0] = -sy;
    out[2][1] = sx * cy;
    out[2][2] = cx * cy;
    out[0][3] = tx;
    out[1][3] = ty;
    out[2][3] = tz;
}

void Q3DMakeRotateTranslate(const Q3DTransformInfo& i, pc_mtx34 out) {
    Q3DMakeRotateTranslateAngles(i.rotX, i.rotY, i.rotZ, i.transX, i.transY, i.transZ, out);
}

// The joint's own scale is always applied to its matrix: the chain test only
// decides its flag. (Leaving it out whenever the chain's product is exactly 1
// would drop a child's 0.5 under a parent's 2 and keep the parent's scale.)
void Q3DMtxCalcCalcTransformBasic::transformJoint(const Q3DTransformInfo& info) {
    const float s[3] = {info.scaleX, info.scaleY, info.scaleZ};
    pc_mtx34 m;
    Q3DMakeRotateTranslate(info, m);
    for (int i = 0; i < 3; i++) C::sCurrentScale[i] *= s[i];
    bool noScale = isUnit(C::sCurrentScale);
    if (!isUnit(s)) scaleColumns(m, s);
    pc_mtx_concat(C::sCurrentMtx, m, C::sCurrentMtx);
    store(C::sCurrentMtx, noScale);
}

void Q3DMtxCalcCalcTransformMaya::transformJoint(const Q3DTransformInfo& info) {
    const float s[3] = {info.scaleX, info.scaleY, info.scaleZ};
    pc_mtx34 m;
    Q3DMakeRotateTranslate(info, m);
    bool noScale = isUnit(s);
    if (!noScale) scaleColumns(m, s);
    if (C::sJoint && C::sJoint->scaleCompensate == 1) compensateParentScale(m);
    pc_mtx_concat(C::sCurrentMtx, m, C::sCurrentMtx);
    store(C::sCurrentMtx, noScale);
    // Must come last: compensateParentScale() above needs the parent's value, while the children
    // need this joint's.
    setScale(C::sParentScale, s);
}

// The chain matrix stays free of scale. An offset is stretched by the scale product before the
// joint's own scale joins it: under a parent scale of 2, an offset of 3 becomes 6, and an own
// scale of 0.5 brings the product to 1, so the matrix is stored unscaled with flag 1.
void Q3DMtxCalcCalcTransformSoftimage::transformJoint(const Q3DTransformInfo& info) {
    const float s[3] = {info.scaleX, info.scaleY, info.scaleZ};
    pc_mtx34 m;
    Q3DMakeRotateTranslateAngles(info.rotX, info.rotY, info.rotZ, info.transX * C::sCurrentScale[0],
                                 info.transY * C::sCurrentScale[1], info.transZ * C::sCurrentScale[2], m);
    for (int i = 0; i < 3; i++) C::sCurrentScale[i] *= s[i];
    pc_mtx_concat(C::sCurrentMtx, m, C::sCurrentMtx);
    if (isUnit(C::sCurrentScale)) {
        store(C::sCurrentMtx, true);
        return;
    }
    // Scaling a copy keeps sCurrentMtx unscaled for the children, whose own steps apply the whole
    // product again.
    pc_mtx34 scaled;
    QMath::mtxApplyScale(C::sCurrentMtx, scaled, C::sCurrentScale[0], C::sCurrentScale[1], C::sCurrentScale[2]);
    store(scaled, false);
}

template <typename Transform, typename Init>
void Q3DMtxCalcNoAnm<Transform, Init>::calcJoint() {
    if (C::sJoint) Transform::transformJoint(C::sJoint->transform);
}

// calcJoint() is defined in this source file, so each pairing has to be instantiated explicitly
// for other files to link against it.
template class Q3DMtxCalcNoAnm<Q3DMtxCalcCalcTransformBasic, Q3DMtxCalcQ3DSysInitBasic>;
template class Q3DMtxCalcNoAnm<Q3DMtxCalcCalcTransformMaya, Q3DMtxCalcQ3DSysInitMaya>;
template class Q3DMtxCalcNoAnm<Q3DMtxCalcCalcTransformSoftimage, Q3DMtxCalcQ3DSysInitSoftimage>;

// The numbers are 0 Basic, 1 Softimage and 2 Maya, as in the other factories below. The caller
// owns the object; another number gives null.
Q3DMtxCalc* Q3DMtxCalcNoAnmCreate(uint32_t convention) {
    switch (convention) {
    case 0: return new Q3DMtxCalcNoAnmBasic;
    case 1: return new Q3DMtxCalcNoAnmSoftimage;
    case 2: return new Q3DMtxCalcNoAnmMaya;
    default: return nullptr;
    }
}

template <typename Transform, typename Init>
void Q3DMtxCalcAnimation<Transform, Init>::calcJoint() {
    if (!C::sJoint) return;
    Q3DAnmTransform* anm = getAnimation();
    if (!anm) {
        Transform::transformJoint(C::sJoint->transform);
        return;
    }
    // Working on a copy preserves the joint's rest transform, and a component that getValue()
    // leaves alone keeps its rest value.
    Q3DTransformInfo t = C::sJoint->transform;
    anm->getValue(C::sJoint->index, &t);
    q3dSmoothJointTransform(anm, C::sJoint->index, &t);
    Transform::transformJoint(t);
}

template class Q3DMtxCalcAnimation<Q3DMtxCalcCalcTransformBasic, Q3DMtxCalcQ3DSysInitBasic>;
template class Q3DMtxCalcAnimation<Q3DMtxCalcCalcTransformMaya, Q3DMtxCalcQ3DSysInitMaya>;
template class Q3DMtxCalcAnimation<Q3DMtxCalcCalcTransformSoftimage, Q3DMtxCalcQ3DSysInitSoftimage>;

Q3DMtxCalc* Q3DMtxCalcAnimationCreate(uint32_t kind, Q3DAnmTransform* anm) {
    switch (kind) {
    case 0: return new Q3DMtxCalcAnimation<Q3DMtxCalcCalcTransformBasic, Q3DMtxCalcQ3DSysInitBasic>(anm);
    case 1: return new Q3DMtxCalcAnimation<Q3DMtxCalcCalcTransformSoftimage, Q3DMtxCalcQ3DSysInitSoftimage>(anm);
    case 2: return new Q3DMtxCalcAnimation<Q3DMtxCalcCalcTransformMaya, Q3DMtxCalcQ3DSysInitMaya>(anm);
    default: return nullptr;
    }
}

// ---- blends ----

namespace {

constexpr float kBlendFloor = 0.005f;

// Strictly above the floor, so a weight of exactly 0.005 takes no part.
bool takesPart(Q3DAnmTransform* a, float w) { return a && w > kBlendFloor; }

// Mixes up to four animations into a scale, a translation and a rotation in m, whose translation
// column the scale step fills in afterwards. Weights are divided by the sum of those taking part,
// so 1 and 3 count as 0.25 and 0.75, and a dropped slot does not shrink the result.
void blendInto(Q3DAnmTransform* const anms[4], const float weights[4], bool sharedMotion, float scale[3],
               float trans[3], pc_mtx34 m) {
    int active = 0;
    float total = 0.0f;
    for (int i = 0; i < 4; i++) {
        if (!takesPart(anms[i], weights[i])) continue;
        active++;
        total += weights[i];
    }
    for (int a = 0; a < 3; a++) scale[a] = trans[a] = 0.0f;
    // Leaving here avoids dividing by a total of 0. The scale stays 0, which collapses the joint
    // to a point.
    if (active == 0) {
        pc_mtx_identity(m);
        return;
    }
    const Q3DJoint* k = C::sJoint;
    const float own[3] = {k->transform.transX, k->transform.transY, k->transform.transZ};
    pc_quat sum = {0, 0, 0, 0};
    for (int i = 0; i < 4; i++) {
        if (!takesPart(anms[i], weights[i])) continue;
        Q3DTransformInfo t = k->transform;
        anms[i]->getValue(k->index, &t);
        float tr[3] = {t.transX, t.transY, t.transZ};
        // The animated translation acts as a factor on the joint's own offset: 1.2 on an offset of
        // 10 gives 12.
        if (sharedMotion) {
            for (int a = 0; a < 3; a++) tr[a] *= own[a];
        }
        // A lone animation counts in full whatever its weight, and skips the detour through a
        // quaternion.
        if (active == 1) {
            scale[0] = t.scaleX, scale[1] = t.scaleY, scale[2] = t.scaleZ;
            for (int a = 0; a < 3; a++) trans[a] = tr[a];
            Q3DMakeRotateTranslateAngles(t.rotX, t.rotY, t.rotZ, 0, 0, 0, m);
            return;
        }
        const float f = weights[i] / total;
        const float s[3] = {t.scaleX, t.scaleY, t.scaleZ};
        for (int a = 0; a < 3; a++) {
            scale[a] += s[a] * f;
            trans[a] += tr[a] * f;
        }
        pc_quat q;
        // Rotations are mixed as quaternions because angles wrap: averaging 350 and 10 degrees
        // would give 180 instead of 0.
        QMath::eulerToQuat(t.rotX, t.rotY, t.rotZ, q);
        QMath::quatLerp(sum, q, f, sum);
    }
    pc_mtx_quat(m, &sum);
}

} // namespace

void Q3DMtxCalcBlend::blend(Q3DAnmTransform* const anms[4], const float weights[4], float scale[3], float trans[3],
                            pc_mtx34 m) {
    blendInto(anms, weights, false, scale, trans, m);
}

void Q3DMtxCalcBlendSharedMotionT::blend(Q3DAnmTransform* const anms[4], const float weights[4], float scale[3],
                                         float trans[3], pc_mtx34 m) {
    blendInto(anms, weights, true, scale, trans, m);
}

// As for a joint's own transform, the blended scale always reaches the
// joint's matrix; the chain only decides its flag.
void Q3DMtxCalcScaleBlendBasic::apply(pc_mtx34 m, const float s[3], const float t[3]) {
    for (int i = 0; i < 3; i++) C::sCurrentScale[i] *= s[i];
    const bool noScale = isUnit(C::sCurrentScale);
    if (!isUnit(s)) scaleColumns(m, s);
    for (int r = 0; r < 3; r++) m[r][3] = t[r];
    pc_mtx_concat(C::sCurrentMtx, m, C::sCurrentMtx);
    store(C::sCurrentMtx, noScale);
}

void Q3DMtxCalcScaleBlendSoftimage::apply(pc_mtx34 m, const float s[3], const float t[3]) {
    for (int r = 0; r < 3; r++) m[r][3] = t[r] * s[r];
    for (int i = 0; i < 3; i++) C::sCurrentScale[i] *= s[i];
    pc_mtx_concat(C::sCurrentMtx, m, C::sCurrentMtx);
    if (isUnit(C::sCurrentScale)) {
        store(C::sCurrentMtx, true);
        return;
    }
    pc_mtx34 scaled;
    QMath::mtxApplyScale(C::sCurrentMtx, scaled, C::sCurrentScale[0], C::sCurrentScale[1], C::sCurrentScale[2]);
    store(scaled, false);
}

void Q3DMtxCalcScaleBlendMaya::apply(pc_mtx34 m, const float s[3], const float t[3]) {
    for (int r = 0; r < 3; r++) m[r][3] = t[r];
    const bool noScale = isUnit(s);
    if (!noScale) scaleColumns(m, s);
    // sJoint is not tested here; calcJoint() has already returned if it is null.
    if (C::sJoint->scaleCompensate == 1) compensateParentScale(m);
    pc_mtx_concat(C::sCurrentMtx, m, C::sCurrentMtx);
    store(C::sCurrentMtx, noScale);
    setScale(C::sParentScale, s);
}

template <typename Blend, typename Scale, typename Init>
void Q3DMtxCalcBlendAnm<Blend, Scale, Init>::calcJoint() {
    if (!C::sJoint) return;
    float s[3], t[3];
    pc_mtx34 m;
    Blend::blend(animations, weights, s, t, m);
    Scale::apply(m, s, t);
}

namespace {

template <typename Blend>
Q3DMtxCalcBlendAnmBase* newBlend(uint32_t kind) {
    switch (kind) {
    case 0: return new Q3DMtxCalcBlendAnm<Blend, Q3DMtxCalcScaleBlendBasic, Q3DMtxCalcQ3DSysInitBasic>;
    case 1: return new Q3DMtxCalcBlendAnm<Blend, Q3DMtxCalcScaleBlendSoftimage, Q3DMtxCalcQ3DSysInitSoftimage>;
    case 2: return new Q3DMtxCalcBlendAnm<Blend, Q3DMtxCalcScaleBlendMaya, Q3DMtxCalcQ3DSysInitMaya>;
    default: return nullptr;
    }
}

} // namespace

Q3DMtxCalc* Q3DMtxCalcBlendAnmCreate(uint32_t kind, Q3DAnmTransform* a0, Q3DAnmTransform* a1, Q3DAnmTransform* a2,
                                     Q3DAnmTransform* a3, uint32_t sharedMotion) {
    Q3DMtxCalcBlendAnmBase* c =
        sharedMotion ? newBlend<Q3DMtxCalcBlendSharedMotionT>(kind) : newBlend<Q3DMtxCalcBlend>(kind);
    if (!c) return nullptr;
    c->setAnimation(a0);
    c->setAnimationAt(1, a1);
    c->setAnimationAt(2, a2);
    c->setAnimationAt(3, a3);
    // Only slot 0 plays at first; another slot joins once its weight rises above kBlendFloor.
    const float w[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    for (uint8_t i = 0; i < 4; i++) c->setWeight(i, w[i]);
    return c;
}

// Expects a pure rotation and returns x, y, z, w; out may be null. The branches avoid dividing by
// a value near 0: w is solved from the trace when that is positive, otherwise the component with
// the largest diagonal element leads. The identity has trace 3, so s = 4 and the result is (0, 0,
// 0, 1); a half turn about X, diagonal (1, -1, -1), takes the second branch with s = 4 and gives
// (1, 0, 0, 0).
pc_quat quatFromMtx33(pc_quat* out, const float m[3][3]) {
    pc_quat q;
    float t = m[0][0] + m[1][1] + m[2][2];
    if (t > 0.0f) {
        float s = 2.0f * std::sqrt(t + 1.0f);
        q = {(m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s, (m[1][0] - m[0][1]) / s, s / 4.0f};
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        float s = 2.0f * std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]);
        q = {s / 4.0f, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s, (m[2][1] - m[1][2]) / s};
    } else if (m[1][1] > m[2][2]) {
        float s = 2.0f * std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]);
        q = {(m[0][1] + m[1][0]) / s, s / 4.0f, (m[1][2] + m[2][1]) / s, (m[0][2] - m[2][0]) / s};
    } else {
        float s = 2.0f * std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]);
        q = {(m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, s / 4.0f, (m[1][0] - m[0][1]) / s};
    }
    if (out) *out = q;
    return q;
}
