#include "QSystem/Q3D/Q3DMtxCalc.h"

#include <cmath>
#include <cstring>

#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "QSystem/QMath/QMath.h"

Q3DMtxBuffer* Q3DMtxCalc::sMtxBuffer = nullptr;
Q3DJoint* Q3DMtxCalc::sJoint = nullptr;
Q3DMtxCalc* Q3DMtxCalc::sCalc = nullptr;
pc_mtx34 Q3DMtxCalc::sCurrentMtx = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
float Q3DMtxCalc::sCurrentScale[3] = {1, 1, 1};
float Q3DMtxCalc::sParentScale[3] = {1, 1, 1};

namespace {

using C = Q3DMtxCalc;

void setScale(float (&dst)[3], const float* v) { std::memcpy(dst, v, sizeof dst); }

bool isUnit(const float* s) { return s[0] == 1.0f && s[1] == 1.0f && s[2] == 1.0f; }

void scaleColumns(pc_mtx34 m, const float* s) { QMath::mtxApplyScale(m, m, s[0], s[1], s[2]); }

// The current joint's matrix and no-scale flag in the buffer being filled.
float (*jointMatrix())[4] { return C::sMtxBuffer->jointMatrices[C::sJoint->index]; }
uint8_t& jointFlag() { return C::sMtxBuffer->jointScaleFlags[C::sJoint->index]; }

// Only a joint whose number has a slot in the buffer is written; the chain
// state still advances, so its children are placed as before.
bool haveSlot() {
    const Q3DMtxBuffer* b = C::sMtxBuffer;
    return b && b->jointMatrices && b->jointScaleFlags && C::sJoint;
}

void store(const pc_mtx34 m, bool noScale) {
    if (!haveSlot()) return;
    pc_mtx_copy(m, jointMatrix());
    jointFlag() = noScale ? 1 : 0;
}

// Cancels the parent's scale row by row; a zero component (a blend of tiny
// weights leaves one) is left uncompensated rather than divided by.
void compensateParentScale(pc_mtx34 m) {
    for (int r = 0; r < 3; r++) {
        float s = C::sParentScale[r];
        if (s == 0.0f) continue;
        float inv = 1.0f / s;
        for (int c = 0; c < 3; c++) m[r][c] *= inv;
    }
}

void beginChainScaled(const float scale[3], const pc_mtx34 base) {
    static const float kOne[3] = {1, 1, 1};
    setScale(C::sParentScale, kOne);
    setScale(C::sCurrentScale, scale);
    QMath::mtxApplyScale(base, C::sCurrentMtx, scale[0], scale[1], scale[2]);
}

} // namespace

void Q3DMtxCalcQ3DSysInitBasic::beginModel(const float scale[3], const pc_mtx34 base) { beginChainScaled(scale, base); }

void Q3DMtxCalcQ3DSysInitMaya::beginModel(const float scale[3], const pc_mtx34 base) { beginChainScaled(scale, base); }

void Q3DMtxCalcQ3DSysInitSoftimage::beginModel(const float scale[3], const pc_mtx34 base) {
    setScale(C::sCurrentScale, scale);
    pc_mtx_copy(base, C::sCurrentMtx);
}

void Q3DMakeRotateTranslateAngles(int16_t rx, int16_t ry, int16_t rz, float tx, float ty, float tz, pc_mtx34 out) {
    const QMath::TSinCosTable& t = QMath::sSinCosTable;
    auto row = [](int16_t a) { return int(uint16_t(a) >> 5); };
    float sx = t.sinAt(row(rx)), cx = t.cosAt(row(rx));
    float sy = t.sinAt(row(ry)), cy = t.cosAt(row(ry));
    float sz = t.sinAt(row(rz)), cz = t.cosAt(row(rz));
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
    setScale(C::sParentScale, s);
}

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
    pc_mtx34 scaled;
    QMath::mtxApplyScale(C::sCurrentMtx, scaled, C::sCurrentScale[0], C::sCurrentScale[1], C::sCurrentScale[2]);
    store(scaled, false);
}

template <typename Transform, typename Init>
void Q3DMtxCalcNoAnm<Transform, Init>::calcJoint() {
    if (C::sJoint) Transform::transformJoint(C::sJoint->transform);
}

template class Q3DMtxCalcNoAnm<Q3DMtxCalcCalcTransformBasic, Q3DMtxCalcQ3DSysInitBasic>;
template class Q3DMtxCalcNoAnm<Q3DMtxCalcCalcTransformMaya, Q3DMtxCalcQ3DSysInitMaya>;
template class Q3DMtxCalcNoAnm<Q3DMtxCalcCalcTransformSoftimage, Q3DMtxCalcQ3DSysInitSoftimage>;

Q3DMtxCalc* Q3DMtxCalcNoAnmCreate(uint32_t convention) {
    switch (convention) {
    case 0: return new Q3DMtxCalcNoAnmBasic;
    case 1: return new Q3DMtxCalcNoAnmSoftimage;
    case 2: return new Q3DMtxCalcNoAnmMaya;
    default: return nullptr;
    }
}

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
