/*
 * Runs one instance of shared model data: it allocates the instance's matrix buffer and packets,
 * computes its matrices, and puts its materials into the draw buffers. attachModelData comes
 * first, because the packet arrays it builds are indexed by the material and shape indices of the
 * data. After that, calc walks the joints, entry queues materials with the joint matrices, and
 * viewCalc prepares the matrices of the current view. Much of the context travels through the
 * global q3dSys, where the current model, texture table and material packet are set before joint
 * and material methods run.
 */
#include "QSystem/Q3D/Q3DModel.h"

#include <cstdio>
#include <utility>

#include "QSystem/Q3D/Q3DClusterDeformer.h"
#include "QSystem/Q3D/Q3DDrawBuffer.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DMaterialAnm.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "QSystem/Q3D/Q3DPacket.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/Q3D/Q3DShapeMtx.h"
#include "QSystem/Q3D/Q3DSwapDisplayList.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/Q3D/Q3DTexGenBlock.h"
#include "QSystem/Q3D/Q3DTexMatrix.h"
#include "QSystem/Q3D/hooks/plugProjectTervaneU.h"
#include "QSystem/QMath/QMath.h"
#include "QSystem/QUtility/QUTNameTab.h"

namespace {

constexpr int kVrFacingReports = 24;

// The model data whose billboard joints the VR facing log has reported; the
// list is never cleared while the program runs.
struct VrFacingLog {
    // Entries are bare addresses that are compared but not followed.
    const Q3DModelData* reported[kVrFacingReports] = {};
    int count = 0;

    bool known(const Q3DModelData* d) const {
        for (int i = 0; i < count; i++) {
            if (reported[i] == d) return true;
        }
        return false;
    }
} g_facingLog;

// Goes with identity() into the joint walk when kIdentityWalk is set, which keeps the instance's
// scale and base matrix out of that walk.
const float kUnitScale[3] = {1, 1, 1};

// Callers keep pointers to this matrix, as entryMaterials does in depthMatrix, so it needs static
// storage.
const pc_mtx34& identity() {
    static pc_mtx34 m = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    return m;
}

Q3DMaterial* materialAt(const Q3DModelData* d, uint32_t i) { return d->materialTable.getMaterial(i); }

// The matrix of the material's joint in the model's buffer.
const float (*jointMatrixOf(const Q3DModel* model, const Q3DMaterial* m))[4] {
    // Falls back to identity when the material has no joint, the buffer has no joint matrices, or
    // the joint index is out of range. The result points into the buffer and is not a copy.
    const Q3DMtxBuffer* b = model->mtxBuffer;
    if (!m->joint || !b || !b->jointMatrices || m->joint->index >= model->modelData->jointTree.jointCount) {
        return identity();
    }
    return b->jointMatrices[m->joint->index];
}

void reportVrFacing(const Q3DModelData* d) {
    // Testing the count before the store keeps the write index at 23 or below, and a model data
    // already in the list prints nothing more.
    if (!Q3DVrFacingEnabled() || g_facingLog.count >= kVrFacingReports || g_facingLog.known(d)) return;
    g_facingLog.reported[g_facingLog.count++] = d;
    const uint16_t materials = d->materialTable.count;
    const QUTNameTab names(d->materialTable.names);
    const bool haveNames = d->materialTable.names != nullptr;
    // A missing table or a missing name becomes "?", so printf does not receive a null string.
    auto nameOf = [&](uint16_t i) {
        const char* n = haveNames ? names.getName(i) : nullptr;
        return n ? n : "?";
    };
    const char* first = "?";
    const char* separator = "";
    const char* second = "";
    // At most two names are printed: three materials named a, b and c give "(a, b)".
    if (materials > 1) {
        first = nameOf(0);
        separator = ", ";
        second = haveNames ? nameOf(1) : "";
    } else if (materials == 1 && haveNames) {
        first = nameOf(0);
    }
    std::printf("[VR facing] a model with billboard joints faces your head: %d joints, %d materials (%s%s%s)\n",
                int(d->jointTree.jointCount), int(materials), first, separator, second);
    std::fflush(stdout);
}

} // namespace

// ---- deformers and calculators ----

void Q3DSkinningDeformer::deformModel(Q3DModel* model) {
    // Replaces the low two bits and keeps the rest: kFlag4 becomes bit 1 and kFlag8 becomes bit 0.
    // With flags at 0xF and only kFlag4 set on the model, the result is 0xE.
    flags = (flags & ~3u) | (model->flags & Q3DModel::kFlag4 ? 2u : 0u) | (model->flags & Q3DModel::kFlag8 ? 1u : 0u);
    deform(&model->vertexBuffer, model->mtxBuffer);
}

void Q3DVtxColorCalc::calcModel(Q3DModel* model) { calc(&model->vertexBuffer); }

// ---- the instance ----

void Q3DModel::initialize() {
    // Pointers are overwritten and nothing they refer to is released, so this belongs on an
    // instance that holds no buffers yet.
    modelData = nullptr;
    flags = 0;
    displayListFlags = 0;
    calcCallback = nullptr;
    for (float& s : scale) s = 1.0f;
    pc_mtx_identity(baseMatrix);
    pc_mtx_identity(viewMatrix);
    mtxBuffer = nullptr;
    vertexBuffer.clear();
    matPackets = nullptr;
    shapePackets = nullptr;
    clusterDeformer = nullptr;
    skinningDeformer = nullptr;
    vtxColorCalc = nullptr;
    modelHook = nullptr;
    modelDataHook = nullptr;
}

// Frees all the slots, so model data reported earlier can be reported again.
void Q3DModel::resetVrFacingLog() { g_facingLog = VrFacingLog{}; }

// Fills one packet and picks its display list: the one shared through the material, or one of the
// packet's own. A null material leaves the packet untouched and counts as success.
int Q3DModel::attachMaterialPacket(Q3DMatPacket& p, uint32_t i, uint32_t attach) {
    Q3DMaterial* m = materialAt(modelData, i);
    if (!m) return 0;
    p.material = m;
    // Takes the address of a shape packet, so shapePackets must already be allocated when this
    // runs.
    if (m->shape && m->shape->index < modelData->shapeTable.count) {
        p.initShapePacket = &shapePackets[m->shape->index];
        p.addShapePacket(p.initShapePacket);
    }
    p.texture = modelData->materialTable.texture;
    p.diffId = int32_t(m->diffId);
    const bool single = attach & kSingleLists;
    if (modelData->jointTree.modelKind == 1) {
        // Display-list models draw the file's lists, which are never rewritten.
        p.flags |= Q3DPacket::kLocked;
        p.displayList = m->sharedDisplayList;
        if (!single && !(attach & kUseSharedLists) && m->sharedDisplayList) return m->sharedDisplayList->makeDouble();
        return 0;
    }
    const uint32_t size = m->countDisplayListSize();
    // Tested before kMakeSharedLists, so it wins when both bits are set; the packet takes whatever
    // list the material holds, even null.
    if (attach & kUseSharedLists) {
        p.displayList = m->sharedDisplayList;
    } else if (attach & kMakeSharedLists) {
        // The first instance creates the shared list. A later one reuses it, and asks for a second
        // buffer unless single lists were requested.
        if (!m->sharedDisplayList) {
            single ? m->newSingleSharedDisplayList(size) : m->newSharedDisplayList(size);
        } else if (!single) {
            m->sharedDisplayList->makeDouble();
        }
        p.displayList = m->sharedDisplayList;
    } else if (single) {
        p.createSingleDisplayList(size);
    } else {
        p.createDoubleDisplayList(size);
    }
    return 0;
}

// Returns 0 on success and passes on a nonzero code from a failed step. Null data also returns 0
// and changes nothing, so 0 alone does not prove that a model is attached.
int Q3DModel::attachModelData(Q3DModelData* data, uint32_t attach, uint32_t views) {
    if (!data) return 0;
    modelData = data;
    mtxBuffer = new Q3DMtxBuffer();
    mtxBuffer->reset();
    if (int r = mtxBuffer->create(data, views ? views : 1)) return r;

    const uint16_t shapes = data->shapeTable.count;
    // A count of zero still allocates one element, so the array pointer is not null. Shape packets
    // come before material packets, which point at them.
    shapePackets = new Q3DShapePacket[shapes ? shapes : 1];
    for (uint16_t i = 0; i < shapes; i++) {
        shapePackets[i].shape = data->shapeTable.shapes[i];
        shapePackets[i].model = this;
    }
    const uint16_t materials = data->materialTable.count;
    matPackets = new Q3DMatPacket[materials ? materials : 1];
    int result = 0;
    for (uint16_t i = 0; i < materials; i++) {
        const int r = attachMaterialPacket(matPackets[i], i, attach);
        // The loop continues after a failure so the remaining packets are still filled, while the
        // first error is the one returned.
        if (r && !result) result = r;
    }
    if (result) return result;
    vertexBuffer.bindVertexData(&data->vertexData);
    giveMatrixSources();
    return 0;
}

void Q3DModel::giveMatrixSources() {
    if (!modelData) return;
    // Draw mode 2 uses the model's own viewMatrix, which viewCalc fills; other modes use the
    // system view. The packets get a pointer, and the choice is made here, so this must run again
    // after the mode bits change.
    const float(*view)[4] = (flags & kDrawMtxMode) == 2 ? viewMatrix : q3dSys.viewMatrix;
    for (uint16_t i = 0; i < modelData->shapeTable.count; i++) {
        shapePackets[i].mtxBuffer = mtxBuffer;
        shapePackets[i].baseMatrix = view;
    }
}

int Q3DModel::createShapeDisplayLists(uint32_t dlFlags) {
    // Kept for updateDisplayLists, which passes it to each material's diff.
    displayListFlags = dlFlags;
    for (uint16_t i = 0; modelData && i < modelData->shapeTable.count; i++) {
        // Stops at the first failure; packets handled before it keep their lists.
        if (int r = shapePackets[i].createDisplayLists(dlFlags)) return r;
    }
    return 0;
}

int Q3DModel::createShapeTexMatrices(int kind) {
    // Any other kind is refused with code 5 before a packet is touched.
    if (kind != 0 && kind != 1) return 5;
    for (uint16_t i = 0; modelData && i < modelData->shapeTable.count; i++) {
        if (int r = shapePackets[i].createTexMatrices(kind)) return r;
    }
    return 0;
}

void Q3DModel::lock() {
    // The flag makes entryMaterials skip animation and calc for these packets; calcMaterial does
    // not test it.
    for (uint16_t i = 0; modelData && i < modelData->materialTable.count; i++)
        matPackets[i].flags |= Q3DPacket::kLocked;
}

void Q3DModel::makeDisplayLists() {
    if (!modelData) return;
    q3dSys.currentModel = this;
    q3dSys.textureTable = modelData->materialTable.texture;
    for (uint16_t i = 0; i < modelData->materialTable.count; i++) {
        Q3DMaterial* m = materialAt(modelData, i);
        if (!m) continue;
        // makeDisplayList takes no arguments, so the packet is handed over through q3dSys and must
        // be set first.
        q3dSys.currentMatPacket = &matPackets[i];
        m->makeDisplayList();
    }
}

void Q3DModel::updateDisplayLists() {
    if (!modelData) return;
    for (uint16_t i = 0; i < modelData->materialTable.count; i++) {
        Q3DMaterial* m = materialAt(modelData, i);
        if (!m) continue;
        q3dSys.currentMatPacket = &matPackets[i];
        m->diff(displayListFlags);
    }
}

void Q3DModel::setVtxColorCalc(Q3DVtxColorCalc* c, uint32_t mode) {
    vtxColorCalc = c;
    // Passing null detaches the calculator but leaves existing colour buffers alone.
    if (c) vertexBuffer.allocColorBuffers(mode);
}

void Q3DModel::enterSysFlags() {
    // Only these two bits are taken from the model; the other system flags survive. Callers check
    // modelData first, since it is dereferenced below.
    q3dSys.flags = (q3dSys.flags & ~(kFlag4 | kFlag8)) | (flags & (kFlag4 | kFlag8));
    q3dSys.currentModel = this;
    modelData->applySysFlags();
}

void Q3DModel::calcEnvelopeMatrices() {
    if (!modelData || !mtxBuffer || !modelData->jointTree.envelopeCount) return;
    if ((flags & kReuseSlots) || (modelData->flags & Q3DModelData::kNoEnvelopes)) return;
    mtxBuffer->blendEnvelopes();
}

void Q3DModel::calc() {
    if (!modelData) return;
    enterSysFlags();
    // The order matters from here: vertex data is reset before the deformers and colour calculator
    // work on it, envelopes are blended after the joint walk, and the skinning deformer follows
    // because it is given the matrix buffer.
    vertexBuffer.resetCurrent();
    if (modelDataHook) modelDataHook->calcModelData(modelData);
    if (clusterDeformer) clusterDeformer->deformModel(this);
    if (vtxColorCalc) vtxColorCalc->calcModel(this);
    if (modelHook) modelHook->calcModel(this);
    // Set again because hooks and deformers have run since enterSysFlags, and the joint walk must
    // see this model whatever they left there.
    q3dSys.currentModel = this;
    if (flags & kIdentityWalk) {
        modelData->jointTree.calcMatrices(mtxBuffer, kUnitScale, identity());
    } else {
        modelData->jointTree.calcMatrices(mtxBuffer, scale, baseMatrix);
    }
    calcEnvelopeMatrices();
    if (skinningDeformer) skinningDeformer->deformModel(this);
    if (calcCallback) calcCallback(this, 0);
}

void Q3DModel::entry() {
    if (!modelData) return;
    recordMovieModel(this);
    enterSysFlags();
    q3dSys.textureTable = modelData->materialTable.texture;
    const Q3DJointTree& t = modelData->jointTree;
    // Joints that are null or have no materials are skipped. Each remaining one finds this model
    // through q3dSys.currentModel.
    for (uint16_t i = 0; t.joints && i < t.jointCount; i++) {
        if (t.joints[i] && t.joints[i]->materials) t.joints[i]->entryMaterials();
    }
}

void Q3DModel::update() {
    calc();
    entry();
}

void Q3DModel::calcMaterial() {
    if (!modelData) return;
    enterSysFlags();
    q3dSys.textureTable = modelData->materialTable.texture;
    for (uint16_t i = 0; i < modelData->materialTable.count; i++) {
        Q3DMaterial* m = materialAt(modelData, i);
        if (!m) continue;
        q3dSys.currentMatPacket = &matPackets[i];
        // Animation runs before calc so that calc works from the animated state.
        if (m->materialAnm) m->materialAnm->calc(m);
        m->calc(jointMatrixOf(this, m));
    }
}

void Q3DModel::calcDiffTexMatrices() {
    if (!modelData) return;
    q3dSys.currentModel = this;
    for (uint16_t i = 0; i < modelData->materialTable.count; i++) {
        Q3DMaterial* m = materialAt(modelData, i);
        if (!m) continue;
        q3dSys.currentMatPacket = &matPackets[i];
        m->calcDiffTexMatrix(jointMatrixOf(this, m));
    }
    for (uint16_t i = 0; i < modelData->shapeTable.count; i++) {
        const Q3DShapeTexMatrices* rec = shapePackets[i].texMatrices;
        const Q3DShape* shape = shapePackets[i].shape;
        Q3DTexGenBlock* gen = shape && shape->material ? shape->material->texGenBlock : nullptr;
        if (!rec || !gen) continue;
        // Bounded by both limits: a count of 3 handles slots 0 to 2, and a count of 10 stops after
        // slot 7.
        for (uint32_t k = 0; k < 8 && k < rec->count; k++) {
            if (Q3DTexMatrix* t = gen->getMatrix(k)) pc_mtx_copy(rec->matrices3x4[k], t->result);
        }
    }
}

void Q3DModel::calcNormalMatrices() {
    if (mtxBuffer) mtxBuffer->calcNormalMatrices();
}

void Q3DModel::calcNbtMatrices() {
    if (!modelData || !mtxBuffer || modelData->nbtMatrices != 1 || !mtxBuffer->mNbt[1]) return;
    const uint32_t view = mtxBuffer->mCurrentView;
    uint32_t n = 0;
    for (uint16_t i = 0; i < modelData->materialTable.count && n < mtxBuffer->mNbtCount; i++) {
        Q3DMaterial* m = materialAt(modelData, i);
        const Q3DNbtScale* s = m && m->texGenBlock ? m->texGenBlock->getNbtScale() : nullptr;
        // n advances only for materials with scaling enabled, so if materials 0 and 2 qualify and
        // 1 does not, they use entries 0 and 1. It also advances when the shape is null, which
        // keeps later entries in place.
        if (!s || s->enable != 1) continue;
        const float factors[3] = {s->x, s->y, s->z};
        if (m->shape) m->shape->calcNbtScale(factors, mtxBuffer->normalMatrices(1), mtxBuffer->mNbt[1][n][view]);
        n++;
    }
}

void Q3DModel::calcBillboards() {
    if (!modelData || !mtxBuffer) return;
    reportVrFacing(modelData);
    mtxBuffer->calcBillboardMatrices();
}

void Q3DModel::viewCalc() {
    if (!modelData || !mtxBuffer) return;
    const uint32_t v = mtxBuffer->mCurrentView;
    // Exchanges the two sets for the current view only. This has to precede the calculations
    // below, or fresh and old matrices would trade places.
    if (mtxBuffer->mDraw[0] && mtxBuffer->mDraw[1]) std::swap(mtxBuffer->mDraw[0][v], mtxBuffer->mDraw[1][v]);
    if (mtxBuffer->mNormal[0] && mtxBuffer->mNormal[1]) std::swap(mtxBuffer->mNormal[0][v], mtxBuffer->mNormal[1][v]);
    const uint32_t mode = flags & kDrawMtxMode;
    const bool f4 = flags & kFlag4, f8 = flags & kFlag8;
    // No per-joint draw matrices are computed on this path. In mode 2 the scale, base matrix and
    // system view are combined into viewMatrix instead, which giveMatrixSources then hands to the
    // packets.
    if ((modelData->flags & Q3DModelData::kNoDrawMatrices) || (f4 && f8)) {
        if (mode == 2) {
            pc_mtx34 scaled;
            QMath::mtxApplyScale(baseMatrix, scaled, scale[0], scale[1], scale[2]);
            pc_mtx_concat(q3dSys.viewMatrix, scaled, viewMatrix);
        }
    } else if (f4) {
        // kFlag4 alone computes normal and NBT matrices but no billboards; kFlag8 alone does the
        // reverse.
        mtxBuffer->calcDrawMatrices(mode, scale, baseMatrix);
        mtxBuffer->calcNormalMatrices();
        calcNbtMatrices();
    } else if (f8) {
        mtxBuffer->calcDrawMatrices(mode, scale, baseMatrix);
        if (modelData->hasBillboards) calcBillboards();
    } else {
        mtxBuffer->calcDrawMatrices(mode, scale, baseMatrix);
        // Must come before calcNbtMatrices, which reads the normal matrices.
        mtxBuffer->calcNormalMatrices();
        if (modelData->hasBillboards) calcBillboards();
        calcNbtMatrices();
    }
    giveMatrixSources();
}

// ---- material entry ----

void Q3DJoint::entryMaterials() {
    // entry sets the current model through enterSysFlags before it calls this.
    Q3DModel* model = q3dSys.currentModel;
    if (!model || !model->modelData || !model->mtxBuffer) return;
    const Q3DModelData* data = model->modelData;
    const float(*m)[4] = model->mtxBuffer->jointMatrices && index < data->jointTree.jointCount
                             ? model->mtxBuffer->jointMatrices[index]
                             : identity();
    // Every draw buffer gets this joint's matrix before any of its packets are entered.
    for (Q3DDrawBuffer* b : q3dSys.drawBuffers) {
        if (b) b->depthMatrix = m;
    }
    for (Q3DMaterial* mat = materials; mat; mat = mat->next) {
        Q3DShape* shape = mat->shape;
        if (!shape || (shape->flags & Q3DShape::kHidden)) continue;
        // Both indices are checked because they select elements of the model's packet arrays.
        if (mat->index >= data->materialTable.count || shape->index >= data->shapeTable.count) continue;
        Q3DMatPacket* p = &model->matPackets[mat->index];
        Q3DShapePacket* s = &model->shapePackets[shape->index];
        if (!(p->flags & Q3DPacket::kLocked)) {
            if (mat->materialAnm) mat->materialAnm->calc(mat);
            mat->calc(m);
        }
        shape->matrixIndexA = mat->currentMtx[0];
        shape->matrixIndexB = mat->currentMtx[1];
        // The chain is reset to this single shape packet on each entry, so links from an earlier
        // pass do not remain.
        p->shapePackets = s;
        s->next = nullptr;
        p->materialAnm = mat->materialAnm;
        // Any of the low two mode bits selects buffer 0, and none selects buffer 1: mode 1 goes to
        // 0, mode 4 to 1.
        Q3DDrawBuffer* buffer = q3dSys.drawBuffers[(mat->materialMode & 3) ? 0 : 1];
        // The display list is made only if the buffer exists and enterDrawBuffer reports success.
        if (buffer && p->enterDrawBuffer(buffer)) {
            q3dSys.currentMatPacket = p;
            mat->makeDisplayList();
        }
    }
}
