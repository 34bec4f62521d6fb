/*
 * Bakes the joint matrices of an animation into one table, frame by frame, and copies a baked
 * frame back into a model's matrix buffer. create fills the table by running the model's own calc;
 * applyToModel then reads the frame that currentFrame selects.
 */
#include "QSystem/Q3D/Q3DUMtxCache.h"

#include <new>

#include "QSystem/Q3D/Q3DDrawBuffer.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "QSystem/Q3D/Q3DMtxCalc.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/Q3D/Q3DAnimation.h"

// Has to match the 32-byte aligned new in create; a null pointer is fine.
Q3DUMtxAnmCacheTable::~Q3DUMtxAnmCacheTable() { ::operator delete[](matrices, std::align_val_t(32)); }

const pc_mtx34* Q3DUMtxAnmCacheTable::frameMatrices(int32_t frame) const {
    if (!matrices || frame < 0 || frame >= int32_t(frameCount)) return nullptr;
    // Frames lie end to end: with 20 joints, frame 3 starts at matrix 60.
    return matrices + uint32_t(frame) * jointCount;
}

bool Q3DUMtxAnmCacheTable::create(Q3DModel* model, Q3DAnmTransform* anm) {
    currentFrame = 0;
    if (!model || !anm || !model->modelData || !model->mtxBuffer) return false;
    Q3DModelData* data = model->modelData;
    Q3DJoint* root = data->jointTree.root;
    const int16_t frames = anm->getFrameMax();
    frameCount = uint16_t(frames > 0 ? frames : 0);
    jointCount = data->jointTree.jointCount;
    if (!root || !frameCount || !jointCount) return false;
    matrices =
        static_cast<pc_mtx34*>(::operator new[](sizeof(pc_mtx34) * frameCount * jointCount, std::align_val_t(32)));
    Q3DMtxCalc* const previous = root->mtxCalc;
    Q3DMtxCalc* const temporary = Q3DMtxCalcAnimationCreate(data->flags & Q3DModelData::kConventionMask, anm);
    // Without a temporary calculator, the root's existing one does the baking.
    if (temporary) root->mtxCalc = temporary;
    for (uint16_t f = 0; f < frameCount; f++) {
        anm->frame = float(f);
        model->calc();
        for (uint32_t j = 0; j < jointCount; j++)
            pc_mtx_copy(model->mtxBuffer->jointMatrices[j], matrices[f * jointCount + j]);
        for (Q3DDrawBuffer* b : q3dSys.drawBuffers) {
            if (b) b->frameInit();
        }
    }
    // Restored before the delete, so the root never points at a freed calculator.
    root->mtxCalc = previous;
    delete temporary;
    return true;
}

template <typename Table>
void Q3DUMtxCacheRef<Table>::applyToModel(Q3DModel* model) {
    if (!table || !model || !model->modelData || !model->mtxBuffer) return;
    const pc_mtx34* src = table->frameMatrices(table->currentFrame);
    if (!src) return;
    // The smaller joint count bounds the copy, keeping it inside both arrays.
    const uint32_t n = model->modelData->jointTree.jointCount < table->jointCount
                           ? model->modelData->jointTree.jointCount
                           : table->jointCount;
    for (uint32_t i = 0; i < n; i++) {
        if (model->flags & Q3DModel::kIdentityWalk) {
            pc_mtx_copy(src[i], model->mtxBuffer->jointMatrices[i]);
        } else {
            pc_mtx_concat(model->baseMatrix, src[i], model->mtxBuffer->jointMatrices[i]);
        }
    }
}

// The member body is visible only in this source file, so another table type needs its own
// instantiation here.
template class Q3DUMtxCacheRef<Q3DUMtxAnmCacheTable>;
