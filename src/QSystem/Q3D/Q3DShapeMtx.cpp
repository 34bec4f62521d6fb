/*
 * Loads a shape group's matrices into matrix memory before its display list runs. The plain
 * classes send indexed loads from the arrays Q3DShape::useMatrixArrays has set. The concat classes
 * multiply the base matrix by a joint or envelope matrix on the CPU and send the product, a normal
 * matrix and, where wanted, texture matrices; the billboard classes start from the view matrix and
 * turn the result first. Inputs come from q3dDraw and q3dSys, so Q3DShape::drawCached must have
 * filled them for the current shape. In reuse mode q3dDraw.slotJoint remembers which joint a slot
 * holds, so equal loads are skipped.
 */
#include "QSystem/Q3D/Q3DShapeMtx.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "QSystem/Q3D/Q3DFifo.h"
#include "QSystem/Q3D/Q3DJointTree.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/Q3D/Q3DTexGenBlock.h"
#include "QSystem/Q3D/Q3DTexMatrix.h"
#include "QSystem/Q3D/hooks/vr_render.h"
#include "pc_port/gx/gx.h"

Q3DDrawMemory q3dDraw;

namespace {

constexpr uint32_t kTexMtxAsNormal = 0x2000;

// ---- small vector and matrix steps ----

struct V3 {
    float x, y, z;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float length(V3 a) { return std::sqrt(dot(a, a)); }
V3 column(const float m[3][4], int c) { return {m[0][c], m[1][c], m[2][c]}; }
void setColumn(float m[3][4], int c, V3 v) { m[0][c] = v.x, m[1][c] = v.y, m[2][c] = v.z; }
// v / |v| when longer than 1e-6, else `fallback`.
V3 normalizedOr(V3 v, V3 fallback) {
    float l = length(v);
    return l > 1e-6f ? v * (1.0f / l) : fallback;
}

// Takes the rotation and scale part and drops the translation column.
void copy33(const float m[3][4], Q3DMtx33& out) {
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) out[r][c] = m[r][c];
}

// Multiplies column c by s[c], which is the matrix times a diagonal scale.
void scaleColumns33(Q3DMtx33& m, const float* s) {
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) m[r][c] *= s[c];
}

const pc_mtx34* positionArray() { return static_cast<const pc_mtx34*>(q3dSys.positionMatrixArray); }

// Matrix ids count rows, three to a slot, so slot 2 is id 6.
void loadNormal33(const Q3DMtx33& n, uint32_t slot) { Q3DFifoLoadNormalMatrix3x3(n, 3 * slot); }

// ---- indexed loads ----

void loadPositionIndexed(uint32_t slot, uint16_t index) { Q3DSys::loadPositionMatrixIndexed(slot, index); }
void loadNormalIndexed(uint32_t slot, uint16_t index) { Q3DSys::loadNormalMatrixIndexed(slot, index); }

} // namespace

void Q3DSys::loadPositionMatrixIndexed(uint32_t slot, uint16_t index) {
    GXWriteFifoU8(0x20);
    GXWriteFifoU16(index);
    // The top four bits hold the word count less one, 11 for a 3x4 matrix, and the rest the
    // address: slot 2 gives 0xB018.
    GXWriteFifoU16(uint16_t(11 << 12 | 12 * slot));
}

void Q3DSys::loadNormalMatrixIndexed(uint32_t slot, uint16_t index) {
    GXWriteFifoU8(0x28);
    GXWriteFifoU16(index);
    // Nine words for a 3x3 matrix, from 0x400 on: slot 2 gives 0x8412.
    GXWriteFifoU16(uint16_t(8 << 12 | (0x400 + 9 * slot)));
}

bool Q3DVrFacingEnabled() {
    // Read once, on the first call. The variable's presence counts, not its value.
    static const bool disabled = std::getenv("BRIMWATER_TEST_NO_FACING") != nullptr;
    return !disabled && bw_render_in_world_pass() && !bw_render_perf_b_frame();
}

// ---- helpers ----

void Q3DInverseTransposeRotation(const float m[3][4], Q3DMtx33& out) {
    // The inverse transpose is the cofactor matrix over the determinant, so nothing needs
    // transposing. A uniform scale of 2 has cofactors of 4 and a determinant of 8, giving 0.5.
    float c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    float c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    float c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    float det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    // `out` stays as the caller had it. The callers here copy the matrix into it first, so a
    // flattened one keeps its own rotation part.
    if (det == 0.0f) return;
    float inv = 1.0f / det;
    out[0][0] = c00 * inv;
    out[0][1] = c01 * inv;
    out[0][2] = c02 * inv;
    out[1][0] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
    out[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
    out[1][2] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
    out[2][0] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
    out[2][1] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
    out[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
}

void Q3DMakeBillboard(pc_mtx34 m) {
    // The column lengths are the scales, measured before the columns are replaced and put back at
    // the end.
    const float sx = length(column(m, 0)), sy = length(column(m, 1)), sz = length(column(m, 2));
    V3 up = column(q3dSys.viewMatrix, 1);
    // Without facing, the rotation is dropped and the scales go on the diagonal, which lines the
    // model up with the view's axes. The translation column is not touched.
    if (!Q3DVrFacingEnabled() || length(up) <= 1e-6f) {
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++) m[r][c] = 0;
        m[0][0] = sx, m[1][1] = sy, m[2][2] = sz;
        return;
    }
    up = up * (1.0f / length(up));
    // Toward the eye, which sits at the view's origin.
    V3 p = column(m, 3);
    float lp = length(p);
    V3 z = lp > 1e-5f ? p * (-1.0f / lp) : V3{0, 0, 1};
    // The part of up at right angles to the facing direction; its length falls to 0 as the two
    // line up.
    V3 u = up - z * dot(up, z);
    float r = length(u);
    // Looking almost along up: blend in the view's own up, without a jump at
    // the threshold.
    if (r < 0.15f) {
        V3 f = V3{0, 1, 0} - z * z.y;
        // 6.6666665 is 1 / 0.15. At r = 0.15 `u` has length 1 and the view's up weighs 0, so both
        // sides of the threshold agree; at r = 0.075 each counts for half.
        u = u * 6.6666665f;
        if (length(f) > 1e-6f) u = u + f * ((1.0f / length(f)) * (1.0f - r / 0.15f));
        r = length(u);
    }
    V3 x, y;
    if (r > 1e-6f) {
        y = u * (1.0f / r);
        x = cross(y, z);
    } else {
        // Neither up is usable, so x comes from the view's x axis, or its y axis when z lies along
        // x.
        x = normalizedOr(V3{1, 0, 0} - z * z.x, V3{0, 1, 0});
        y = cross(z, x);
    }
    setColumn(m, 0, x * sx);
    setColumn(m, 1, y * sy);
    setColumn(m, 2, z * sz);
}

void Q3DMakeYBillboard(pc_mtx34 m) {
    // Column 1 is the axis turned about and keeps its length, so its scale is not needed.
    const float sx = length(column(m, 0)), sz = length(column(m, 2));
    const V3 axis = column(m, 1);
    const float t = length(axis);
    if (Q3DVrFacingEnabled() && t > 1e-6f) {
        V3 y = axis * (1.0f / t);
        V3 p = column(m, 3);
        float d = 0.15f * length(p);
        // Points from the axis towards the eye, at right angles to the axis; its length is the
        // eye's distance from the axis line.
        V3 q = y * dot(p, y) - p;
        V3 a = cross(y, q);
        float lq = length(q);
        V3 x;
        // `d` is 15 percent of the distance to the model. Nearer the axis than that, the side
        // direction is unsteady and is blended with a fixed one. At lq = d the fixed one weighs 0,
        // so there is no jump.
        if (d > 1e-6f && lq >= d) {
            x = a * (1.0f / lq);
        } else {
            V3 f = normalizedOr(V3{1, 0, 0} - y * y.x, V3{0, 1, 0});
            x = d > 1e-6f ? f * (1.0f - lq / d) + a * (1.0f / d) : f;
            if (length(x) > 1e-6f) x = x * (1.0f / length(x));
        }
        setColumn(m, 0, x * sx);
        setColumn(m, 2, cross(x, y) * sz);
        return;
    }
    // Without facing, x follows the view's x axis, and z is at right angles to both x and the
    // axis. An upright axis (0, 1, 0) gives z = (0, 0, 1).
    setColumn(m, 0, V3{sx, 0, 0});
    setColumn(m, 2, normalizedOr(V3{0, -axis.z, axis.y}, V3{0, 0, 0}) * sz);
}

// ---- plain pipelines ----

void Q3DShapeMtx::scaleNbt(Q3DMtx33& dst, const Q3DMtx33& src, const float scale[3]) {
    std::memcpy(dst, src, sizeof(Q3DMtx33));
    scaleColumns33(dst, scale);
}

void Q3DShapeMtx::loadPipeline(uint32_t slot, uint16_t n) {
    const float(*base)[4] = q3dDraw.baseMatrix;
    // Pipeline bit 0 puts the base matrix in for the position and bit 1 for the normal. Pipeline 1
    // thus sends the base position matrix with an indexed normal. Without a base matrix both are
    // indexed.
    bool basePos = (q3dDraw.pipeline & 1) && base;
    bool baseNrm = (q3dDraw.pipeline & 2) && base;
    if (basePos) {
        Q3DFifoLoadPositionMatrix(base, 3 * slot);
    } else {
        loadPositionIndexed(slot, n);
    }
    if (baseNrm) {
        Q3DFifoLoadNormalMatrix(base, 3 * slot);
    } else {
        loadNormalIndexed(slot, n);
    }
}

void Q3DShapeMtx::load() const { loadPipeline(0, matrixIndex); }

void Q3DShapeMtx::calcNbtScale(const float scale[3], const Q3DMtx33* src, Q3DMtx33* dst) const {
    scaleNbt(dst[matrixIndex], src[matrixIndex], scale);
}

void Q3DShapeMtx::resetSlotCache() {
    // Marks the slots as holding no joint, so the next load in reuse mode goes out.
    for (uint16_t& s : q3dDraw.slotJoint) s = kQ3DKeepSlot;
}

void Q3DShapeMtxMulti::load() const {
    for (uint32_t i = 0; i < count && i < 10; i++) {
        // A kept slot still holds what an earlier group loaded, and this group's vertices use it.
        // The loop ends at 10 because matrix memory has ten such slots.
        if (indices[i] != kQ3DKeepSlot) loadPipeline(i, indices[i]);
    }
}

void Q3DShapeMtxMulti::calcNbtScale(const float scale[3], const Q3DMtx33* src, Q3DMtx33* dst) const {
    for (uint32_t i = 0; i < count; i++) {
        if (indices[i] != kQ3DKeepSlot) scaleNbt(dst[indices[i]], src[indices[i]], scale);
    }
}

// ---- texture matrices ----

namespace {

// Maps -1..1 to 0..1 and flips y: x = -1 gives 0 and x = 1 gives 1, while y = 1 gives 0.
const pc_mtx34 kC1 = {{0.5f, 0, 0, 0.5f}, {0, -0.5f, 0, 0.5f}, {0, 0, 1, 0}};
// The same mapping with the halves multiplied by z, so that it comes out right after a divide by
// z.
const pc_mtx34 kC2 = {{0.5f, 0, 0.5f, 0}, {0, -0.5f, 0.5f, 0}, {0, 0, 1, 0}};

void clearTranslation(pc_mtx34 m) { m[0][3] = m[1][3] = m[2][3] = 0; }

// S (or Sp) x [C] x E x Vinv [x P], the forms the effect modes share.
void effectChain(const Q3DTexMatrix& rec, const pc_mtx34* c, const pc_mtx44 e, const pc_mtx34 vinv, const float (*p)[4],
                 pc_mtx34 out) {
    const bool centred = rec.info.mode & 0x80;
    pc_mtx34 s;
    if (c) {
        centred ? Q3DMakeTexSrtProjectionCentred(rec.info.srt, s)
                : Q3DMakeTexSrtProjection(rec.info.srt, rec.info.centre, s);
        pc_mtx_concat(s, *c, s);
    } else {
        centred ? Q3DMakeTexSrtCentred(rec.info.srt, s) : Q3DMakeTexSrt(rec.info.srt, rec.info.centre, s);
    }
    Q3DMultiply3x4By4x4(s, e, out);
    pc_mtx_concat(out, vinv, out);
    // The post form passes no position matrix, so the chain ends with the inverse view there.
    if (p) pc_mtx_concat(out, p, out);
    // The chain serves directions, so an offset from the model's or the camera's place must not
    // shift the texture.
    clearTranslation(out);
}

void texMatrixFor(const Q3DTexMatrix& rec, const pc_mtx34 a, const pc_mtx44 e, const pc_mtx34 vinv, const pc_mtx34 p,
                  bool post, pc_mtx34 out) {
    const uint32_t mode = rec.mappingMode();
    // Modes that no case below names keep the record's matrix as it is.
    pc_mtx_copy(a, out);
    if (post) {
        if (mode == 2 || mode == 8) pc_mtx_concat(a, vinv, out);
        if (mode == 5) effectChain(rec, nullptr, e, vinv, nullptr, out);
        if (mode == 10) effectChain(rec, &kC1, e, vinv, nullptr, out);
        if (mode == 11) effectChain(rec, &kC2, e, vinv, nullptr, out);
        return;
    }
    switch (mode) {
    case 1:
    case 6:
    case 7: {
        // These modes use the position matrix for its rotation alone, so its translation is
        // cleared in a copy.
        pc_mtx34 rot;
        pc_mtx_copy(p, rot);
        clearTranslation(rot);
        pc_mtx_concat(a, rot, out);
        break;
    }
    case 3:
    case 9: pc_mtx_concat(a, p, out); break;
    case 5: effectChain(rec, nullptr, e, vinv, p, out); break;
    case 10: effectChain(rec, &kC1, e, vinv, p, out); break;
    case 11: effectChain(rec, &kC2, e, vinv, p, out); break;
    default: break;
    }
}

} // namespace

void Q3DShapeMtx::loadTexMatrices(const pc_mtx34 p) {
    Q3DTexGenBlock* block = q3dDraw.texGenBlock;
    const Q3DShapeTexMatrices* rec = q3dDraw.texMatrices;
    if (!block || !rec) return;
    pc_mtx34 vinv;
    // A view matrix without an inverse is replaced by the identity, so `vinv` is always filled.
    if (!pc_mtx_inverse(q3dSys.viewMatrix, vinv)) pc_mtx_identity(vinv);
    const bool post = q3dSys.flags & Q3DSys::kPostTexMtx;
    const uint32_t n = block->getGeneratorCount();
    // Stops at the smallest of the generator count, the record's count and 8. A generator without
    // a matrix is skipped and its slot left alone.
    for (uint32_t i = 0; i < n && i < rec->count && i < 8; i++) {
        const Q3DTexMatrix* tm = block->getMatrix(i);
        if (!tm) continue;
        pc_mtx34 out;
        texMatrixFor(*tm, rec->matrices3x4[i], rec->matrices4x4[i], vinv, p, post, out);
        if (post) {
            // Post matrices start at id 64 and ordinary ones at 30, three ids apart: generator 2
            // uses 70 or 36. Type 0 is a 3x4 matrix.
            GXLoadTexMatrix(out, 64 + 3 * i, 0);
        } else {
            GXLoadTexMatrix(out, 30 + 3 * i, tm->info.projection);
        }
    }
}

// ---- view-concatenating pipelines ----

uint16_t Q3DShapeMtxConcatView::indexOf(uint16_t d) {
    const Q3DDrawMtxData* t = q3dDraw.drawMtxData;
    // Without a table, or past its end, the draw matrix number is itself the array index.
    return t && t->indices && d < t->count ? t->indices[d] : d;
}

// Kind 1 takes the envelope array and the rest the joint array. It must run before loadConcat,
// which reads the array back from q3dSys.
const pc_mtx34* Q3DShapeMtxConcatView::useArrayOf(uint16_t d) {
    const Q3DDrawMtxData* t = q3dDraw.drawMtxData;
    bool envelope = t && t->kinds && d < t->count && t->kinds[d] == 1;
    const pc_mtx34* array = envelope ? q3dDraw.envelopeMatrices : q3dDraw.jointMatrices;
    q3dSys.positionMatrixArray = array;
    GXSetVertexArray(21, array, 48);
    return array;
}

void Q3DShapeMtxConcatView::loadNormal(uint32_t s, uint16_t n, const pc_mtx34 m) const {
    (void)s;
    // Where the scale flag is 1, the rotation part serves as the normal matrix and the inverse is
    // not worked out.
    const bool noScale = q3dDraw.scaleFlags && q3dDraw.scaleFlags[n] == 1;
    const bool texToo = q3dDraw.texMtxLoad == kTexMtxAsNormal;
    Q3DMtx33 nm;
    copy33(m, nm);
    if (noScale) {
        if (texToo) Q3DFifoLoadRotationAsPositionMatrix(m, 30);
    } else {
        Q3DInverseTransposeRotation(m, nm);
        // In this mode the normal matrix also goes to the first texture matrix, id 30.
        if (texToo) Q3DFifoLoadRotation3x3AsPositionMatrix(nm, 30);
    }
    if (q3dDraw.nbt && q3dSys.nbtScale) scaleColumns33(nm, q3dSys.nbtScale);
    loadNormal33(nm, 0);
}

// Does the same as the single-matrix form, but for slot `s`: slot 2 uses texture matrix id 36.
void Q3DShapeMtxMultiConcatView::loadNormal(uint32_t s, uint16_t n, const pc_mtx34 m) const {
    const bool noScale = q3dDraw.scaleFlags && q3dDraw.scaleFlags[n] == 1;
    const bool texToo = q3dDraw.texMtxLoad == kTexMtxAsNormal;
    Q3DMtx33 nm;
    copy33(m, nm);
    if (noScale) {
        if (texToo) Q3DFifoLoadRotationAsPositionMatrix(m, 30 + 3 * s);
    } else {
        Q3DInverseTransposeRotation(m, nm);
        if (texToo) Q3DFifoLoadRotation3x3AsPositionMatrix(nm, 30 + 3 * s);
    }
    if (q3dDraw.nbt && q3dSys.nbtScale) scaleColumns33(nm, q3dSys.nbtScale);
    loadNormal33(nm, s);
}

void Q3DShapeMtxConcatView::loadConcat(uint32_t slot, uint16_t n) const {
    const float(*base)[4] = q3dDraw.baseMatrix;
    const pc_mtx34* array = positionArray();
    if (!base || !array) return;
    pc_mtx34 m;
    pc_mtx_concat(base, array[n], m);
    if (q3dDraw.texGenBlock) loadTexMatrices(m);
    // Pipeline 0 sends the product for position and normal, 1 the base position with the product's
    // normal, 2 the product's position with the base normal, and 3 the base for both.
    switch (q3dDraw.pipeline) {
    case 0:
        Q3DFifoLoadPositionMatrix(m, 3 * slot);
        loadNormal(slot, n, m);
        break;
    case 1:
        Q3DFifoLoadPositionMatrix(base, 3 * slot);
        loadNormal(slot, n, m);
        break;
    default:
        Q3DFifoLoadPositionMatrix(q3dDraw.pipeline == 2 ? m : base, 3 * slot);
        Q3DFifoLoadNormalMatrix(base, 3 * slot);
        if (q3dDraw.texMtxLoad == kTexMtxAsNormal) Q3DFifoLoadRotationAsPositionMatrix(base, 30 + 3 * slot);
        break;
    }
}

// An envelope in reuse mode: its dominant joint's matrix times that joint's
// inverse bind matrix.
void Q3DShapeMtxConcatView::loadConcatReused(uint32_t slot, uint16_t n) const {
    const float(*base)[4] = q3dDraw.baseMatrix;
    const pc_mtx34* array = positionArray();
    const Q3DDrawMtxData* t = q3dDraw.drawMtxData;
    // Without an inverse bind matrix for the joint nothing is sent, and the slot keeps its
    // contents.
    if (!base || !array || !t || !t->inverseBinds || n >= t->inverseBindCount) return;
    pc_mtx34 m;
    pc_mtx_concat(base, array[n], m);
    // The inverse bind takes a vertex from the bind pose into the joint's space, where the joint's
    // matrix applies.
    pc_mtx_concat(m, t->inverseBinds[n], m);
    if (q3dDraw.texGenBlock) loadTexMatrices(m);
    Q3DFifoLoadPositionMatrix(m, 3 * slot);
    loadNormal(slot, n, m);
}

void Q3DShapeMtxConcatView::load() const {
    useArrayOf(matrixIndex);
    loadConcat(0, indexOf(matrixIndex));
}

void Q3DShapeMtxMultiConcatView::load() const {
    const Q3DDrawMtxData* t = q3dDraw.drawMtxData;
    if (!q3dDraw.reuseSlots) {
        for (uint32_t i = 0; i < count && i < 10; i++) {
            uint16_t d = indices[i];
            if (d == kQ3DKeepSlot) continue;
            useArrayOf(d);
            loadConcat(i, indexOf(d));
        }
        return;
    }
    // Reuse mode works with joint matrices alone, since an envelope is stood in for by its
    // dominant joint. One array therefore serves the whole loop.
    q3dSys.positionMatrixArray = q3dDraw.jointMatrices;
    GXSetVertexArray(21, q3dDraw.jointMatrices, 48);
    for (uint32_t i = 0; i < count && i < 10; i++) {
        uint16_t d = indices[i];
        if (d == kQ3DKeepSlot || !t || !t->dominantJoints || d >= t->count) continue;
        uint16_t e = t->dominantJoints[d];
        // If slot 0 got joint 7 in one group and the next group wants joint 7 there again, nothing
        // is sent.
        if (q3dDraw.slotJoint[i] == e) continue;
        bool envelope = t->kinds && t->kinds[d] == 1;
        envelope ? loadConcatReused(i, e) : loadConcat(i, e);
        q3dDraw.slotJoint[i] = e;
    }
}

namespace {

// View x the joint or envelope matrix of a draw matrix.
bool billboardSource(uint16_t d, pc_mtx34 m) {
    const Q3DDrawMtxData* t = q3dDraw.drawMtxData;
    bool envelope = t && t->kinds && d < t->count && t->kinds[d] == 1;
    uint16_t n = t && t->indices && d < t->count ? t->indices[d] : d;
    const pc_mtx34* array = envelope ? q3dDraw.envelopeMatrices : q3dDraw.jointMatrices;
    if (!array) return false;
    // Starts from the view matrix, not q3dDraw.baseMatrix, because the billboard steps measure
    // from the eye at the view's origin.
    pc_mtx_concat(q3dSys.viewMatrix, array[n], m);
    return true;
}

} // namespace

void Q3DShapeMtxBBoardConcatView::load() const {
    pc_mtx34 m;
    if (!billboardSource(matrixIndex, m)) return;
    Q3DMakeBillboard(m);
    Q3DFifoLoadPositionMatrix(m, 0);
    Q3DMtx33 nm;
    copy33(m, nm);
    if (Q3DVrFacingEnabled()) {
        for (int c = 0; c < 3; c++) {
            V3 col = column(m, c);
            float sq = dot(col, col);
            // The columns are at right angles, so dividing each by its squared length gives the
            // inverse transpose: a column of length 2 is divided by 4 and ends at 0.5. A zero
            // column stays 0.
            for (int r = 0; r < 3; r++) nm[r][c] = sq > 0 ? nm[r][c] / sq : 0;
        }
    } else {
        // Without facing the matrix is diagonal, so the reciprocals are enough: 2 becomes 0.5, and
        // 0 stays 0.
        for (int i = 0; i < 3; i++) nm[i][i] = nm[i][i] != 0 ? 1.0f / nm[i][i] : 0;
    }
    if (q3dDraw.nbt && q3dSys.nbtScale) scaleColumns33(nm, q3dSys.nbtScale);
    loadNormal33(nm, 0);
}

void Q3DShapeMtxYBBoardConcatView::load() const {
    pc_mtx34 m;
    if (!billboardSource(matrixIndex, m)) return;
    Q3DMakeYBillboard(m);
    Q3DFifoLoadPositionMatrix(m, 0);
    Q3DMtx33 nm;
    copy33(m, nm);
    // A Y billboard keeps its tilted axis, so the matrix need not be diagonal and takes the full
    // inverse transpose, unless the scale flag is 1.
    if (!(q3dDraw.scaleFlags && q3dDraw.scaleFlags[matrixIndex] == 1)) Q3DInverseTransposeRotation(m, nm);
    if (q3dDraw.nbt && q3dSys.nbtScale) scaleColumns33(nm, q3dSys.nbtScale);
    loadNormal33(nm, 0);
}
