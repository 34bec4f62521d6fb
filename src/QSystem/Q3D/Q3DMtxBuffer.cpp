/*
 * Builds a model's draw, normal and NBT matrix storage and fills it in stages. create() sizes the
 * arrays from the joint tree and materials. Once the joint matrices and their flags are filled,
 * blendEnvelopes(), calcDrawMatrices(), calcNormalMatrices() and calcBillboardMatrices() have to
 * run in that order, since the later steps read or replace what the earlier ones wrote. While
 * mDrawCount is 0, the last three return without touching a matrix.
 */
#include "QSystem/Q3D/Q3DMtxBuffer.h"

#include <cstring>
#include <new>

#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DShapeMtx.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/Q3D/Q3DTexGenBlock.h"
#include "QSystem/QMath/QMath.h"

namespace {

// Models without per-model draw matrices share these: one view with room
// for one matrix. Nothing is written into them (the buffer's draw count
// stays 0).
pc_mtx34 gDrawPlaceholder[1];
Q3DMtx33 gNormalPlaceholder[1];
pc_mtx34* gDrawViews[1] = {gDrawPlaceholder};
Q3DMtx33* gNormalViews[1] = {gNormalPlaceholder};

// A count of 0 still yields one element. The memory comes from the aligned operator new[], so it
// must be released through the matching aligned delete.
template <typename T>
T* newAligned(uint32_t n) {
    return new (std::align_val_t(32)) T[n ? n : 1];
}

void copy33(const float m[3][4], Q3DMtx33& out) {
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) out[r][c] = m[r][c];
}

// out += w x m, over all twelve elements.
void addWeighted(pc_mtx34 out, const pc_mtx34 m, float w) {
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++) out[r][c] += w * m[r][c];
}

bool nbtEnabled(const Q3DMaterial* m) {
    const Q3DNbtScale* s = m && m->texGenBlock ? m->texGenBlock->getNbtScale() : nullptr;
    return s && s->enable == 1;
}

} // namespace

// Only overwrites the pointers; arrays that create() allocated are not released here.
void Q3DMtxBuffer::reset() {
    jointTree = nullptr;
    jointScaleFlags = nullptr;
    envelopeScaleFlags = nullptr;
    jointMatrices = nullptr;
    envelopeMatrices = nullptr;
    for (int s = 0; s < 2; s++) {
        mDraw[s] = nullptr;
        mNormal[s] = nullptr;
        mNbt[s] = nullptr;
    }
    mViewCount = 1;
    mCurrentView = 0;
    mDrawCount = 0;
    mNbtCount = 0;
}

int Q3DMtxBuffer::create(Q3DModelData* data, uint32_t views) {
    mViewCount = views ? views : 1;
    jointTree = &data->jointTree;
    const Q3DJointTree& t = data->jointTree;
    if (t.jointCount) {
        jointScaleFlags = new uint8_t[t.jointCount]();
        jointMatrices = new pc_mtx34[t.jointCount];
    }
    if (t.envelopeCount) {
        envelopeScaleFlags = new uint8_t[t.envelopeCount]();
        envelopeMatrices = new pc_mtx34[t.envelopeCount];
    }
    // Either flag selects the shared static arrays, so mDraw and mNormal do not always point at
    // heap memory.
    const bool placeholders = data->flags & (Q3DModelData::kNoEnvelopes | Q3DModelData::kNoDrawMatrices);
    if (placeholders) {
        for (int s = 0; s < 2; s++) {
            mDraw[s] = gDrawViews;
            mNormal[s] = gNormalViews;
        }
    } else {
        createDrawMatrices(mViewCount);
    }
    if (data->flags & Q3DModelData::kNoDrawMatrices) {
        data->nbtMatrices = 0;
    } else if (t.modelKind == 0) {
        createNbtMatrices(data, mViewCount);
    }
    return 0;
}

void Q3DMtxBuffer::createDrawMatrices(uint32_t views) {
    const uint16_t d = jointTree ? jointTree->drawMtxData.count : 0;
    mDrawCount = d;
    for (int s = 0; s < 2; s++) {
        mDraw[s] = new pc_mtx34*[views];
        mNormal[s] = new Q3DMtx33*[views];
        for (uint32_t v = 0; v < views; v++) {
            mDraw[s][v] = newAligned<pc_mtx34>(d);
            mNormal[s][v] = newAligned<Q3DMtx33>(d);
        }
    }
}

// Counts first, because mNbt is laid out as [set][NBT material][view] and the middle size must be
// known before allocating. The matrix total only decides whether to allocate at all; each
// innermost array has one entry per draw matrix.
void Q3DMtxBuffer::createNbtMatrices(Q3DModelData* data, uint32_t views) {
    const Q3DMaterialTable& mt = data->materialTable;
    uint32_t nbtMaterials = 0, matrices = 0;
    for (uint32_t i = 0; i < mt.count; i++) {
        Q3DMaterial* m = mt.materials[i];
        if (!nbtEnabled(m)) continue;
        nbtMaterials++;
        if (m->shape) matrices += m->shape->countMatrices();
    }
    const uint16_t d = jointTree->drawMtxData.count;
    if (matrices && views) {
        for (int s = 0; s < 2; s++) {
            mNbt[s] = new Q3DMtx33**[nbtMaterials];
            for (uint32_t n = 0; n < nbtMaterials; n++) {
                mNbt[s][n] = new Q3DMtx33*[views];
                for (uint32_t v = 0; v < views; v++) mNbt[s][n][v] = newAligned<Q3DMtx33>(d);
            }
        }
        mNbtCount = uint16_t(nbtMaterials);
    }
    uint32_t n = 0;
    for (uint32_t i = 0; i < mt.count; i++) {
        Q3DMaterial* m = mt.materials[i];
        if (!nbtEnabled(m)) continue;
        // Numbers run over enabled materials only: with materials off, on, on, the second gets 0
        // and the third 1. One without a shape still uses up its number, which keeps the numbering
        // in step with mNbt.
        if (m->shape) m->shape->bumpIndex = n;
        n++;
    }
    if (nbtMaterials) data->nbtMatrices = 1;
}

void Q3DMtxBuffer::blendEnvelopes() {
    const Q3DJointTree* t = jointTree;
    if (!t || !envelopeMatrices) return;
    // k runs on across envelopes: with sizes 2 and 3, envelope 0 reads entries 0-1 and envelope 1
    // reads 2-4.
    uint32_t k = 0;
    for (uint32_t e = 0; e < t->envelopeCount; e++) {
        float(*out)[4] = envelopeMatrices[e];
        std::memset(out, 0, sizeof(pc_mtx34));
        uint8_t noScale = 1;
        for (uint32_t j = 0; j < t->envelopeSizes[e] && k < t->envelopeEntryCount; j++, k++) {
            uint16_t joint = t->envelopeJoints[k];
            // The loop header still advances k after this, so a skipped joint does not shift later
            // entries; its weight is simply missing from the sum.
            if (joint >= t->jointCount || joint >= t->inverseBindCount) continue;
            pc_mtx34 m;
            pc_mtx_concat(jointMatrices[joint], t->inverseBinds[joint], m);
            addWeighted(out, m, t->envelopeWeights[k]);
            // One scaled joint clears the flag for the whole envelope.
            noScale &= jointScaleFlags[joint];
        }
        envelopeScaleFlags[e] = noScale;
    }
}

// Mode 0 gives view x joint, mode 1 copies the joint matrix as it is, and mode 2 gives view x
// scaled base x joint. In mode 1 m stays unset, and place() does not read it.
void Q3DMtxBuffer::calcDrawMatrices(uint32_t mode, const float scale[3], const pc_mtx34 base) {
    if (mode > 2 || !jointTree || !mDrawCount) return;
    const Q3DDrawMtxData& d = jointTree->drawMtxData;
    pc_mtx34* out = drawMatrices(1);
    pc_mtx34 m;
    if (mode == 0) pc_mtx_copy(q3dSys.viewMatrix, m);
    if (mode == 2) {
        pc_mtx34 scaled;
        QMath::mtxApplyScale(base, scaled, scale[0], scale[1], scale[2]);
        pc_mtx_concat(q3dSys.viewMatrix, scaled, m);
    }
    auto place = [&](uint32_t i, const pc_mtx34 src) {
        if (mode == 1) {
            pc_mtx_copy(src, out[i]);
        } else {
            pc_mtx_concat(m, src, out[i]);
        }
    };
    // Every write stays inside the view's D matrices, whatever F + E is.
    const uint32_t f = d.fullWeightCount < mDrawCount ? d.fullWeightCount : mDrawCount;
    for (uint32_t i = 0; i < f; i++) {
        if (d.indices[i] < jointTree->jointCount) place(i, jointMatrices[d.indices[i]]);
    }
    // Envelopes follow the single-joint slots in order: with F = 3 and two envelopes, joints fill
    // slots 0-2 and envelopes slots 3-4.
    for (uint32_t k = 0; envelopeMatrices && k < jointTree->envelopeCount && f + k < mDrawCount; k++) {
        place(f + k, envelopeMatrices[k]);
    }
}

void Q3DMtxBuffer::calcNormalMatrices() {
    if (!jointTree || !mDrawCount) return;
    const Q3DDrawMtxData& d = jointTree->drawMtxData;
    pc_mtx34* draw = drawMatrices(1);
    Q3DMtx33* normal = normalMatrices(1);
    for (uint32_t i = 0; i < mDrawCount; i++) {
        uint16_t p = d.indices[i];
        bool envelope = d.kinds[i] == 1;
        // An index out of range counts as scaled and so takes the general inverse-transpose path.
        // Copying is enough for an unscaled matrix because a pure rotation is its own inverse
        // transpose.
        uint8_t flag = envelope ? (p < jointTree->envelopeCount ? envelopeScaleFlags[p] : 0)
                                : (p < jointTree->jointCount ? jointScaleFlags[p] : 0);
        if (flag == 1) {
            copy33(draw[i], normal[i]);
        } else {
            Q3DInverseTransposeRotation(draw[i], normal[i]);
        }
    }
}

// Changes the draw matrix in place and then replaces its normal matrix, so it must come after
// calcNormalMatrices(). The upper four bits of the joint's kind choose the treatment: 0x10 the
// full billboard, 0x20 the Y one.
void Q3DMtxBuffer::calcBillboardMatrices() {
    if (!jointTree || !mDrawCount) return;
    const Q3DDrawMtxData& d = jointTree->drawMtxData;
    pc_mtx34* draw = drawMatrices(1);
    Q3DMtx33* normal = normalMatrices(1);
    const bool facing = Q3DVrFacingEnabled();
    for (uint32_t i = 0; i < mDrawCount; i++) {
        uint16_t p = d.indices[i];
        if (d.kinds[i] != 0 || p >= jointTree->jointCount || !jointTree->joints[p]) continue;
        const uint8_t nibble = jointTree->joints[p]->kind >> 4;
        float(*m)[4] = draw[i];
        if (nibble == 1) {
            Q3DMakeBillboard(m);
            Q3DMtx33& n = normal[i];
            for (int c = 0; c < 3; c++) {
                // Dividing a column by its squared length gives the inverse transpose when the
                // columns are perpendicular: (0, 2, 0) has sq = 4 and becomes (0, 0.5, 0). A zero
                // column stays zero.
                float sq = m[0][c] * m[0][c] + m[1][c] * m[1][c] + m[2][c] * m[2][c];
                for (int r = 0; r < 3; r++) {
                    if (facing) {
                        n[r][c] = sq > 0 ? m[r][c] / sq : 0;
                    } else {
                        n[r][c] = r == c && m[r][c] != 0 ? 1.0f / m[r][c] : 0;
                    }
                }
            }
        } else if (nibble == 2) {
            Q3DMakeYBillboard(m);
            Q3DInverseTransposeRotation(m, normal[i]);
        }
    }
}
