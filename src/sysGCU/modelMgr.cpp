// The model manager's pool of solid heaps.
#include "ModelMgr.h"

#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QKernel/QKRSolidHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/Model.h"
#include "System.h"

namespace {

const char* const kModelMgrSource = "sysGCU/modelMgr";

} // namespace

// Copies the table of model data pointers, so the caller's array may go afterwards. Measuring
// comes before the heaps are made, because each one gets the size of the largest model and any
// entry then fits any slot.
ModelMgr::ModelMgr(int modelDataCount_, Q3DModelData** modelData_, int heapCount_, uint32_t modelFlags_,
                   int mtxBufferCount_, IDelegate1<SysShape::Model*>* onCreate)
    : modelDataCount(modelDataCount_),
      modelData(new Q3DModelData*[size_t(modelDataCount_)]),
      heapCount(heapCount_),
      heaps(new QKRSolidHeap*[size_t(heapCount_)]),
      modelFlags(modelFlags_),
      mtxBufferCount(mtxBufferCount_),
      createCallback(onCreate) {
    for (int i = 0; i < modelDataCount; i++) modelData[i] = modelData_[i];
    const uint32_t heapSize = poolHeapSize(measureLargestModel());
    // Taken once: a heap made while the root is current becomes current.
    QKRHeap* parent = QKRHeap::getCurrentHeap();
    for (int i = 0; i < heapCount; i++) {
        heaps[i] = QKRSolidHeap::create(heapSize, parent, true);
        if (!heaps[i]) QUTException::panic(kModelMgrSource, __LINE__, "solid heap creation failed !\n");
    }
}

// Rounds up to a multiple of 32: a sum of 1000 becomes 1024, and 1024 stays as it is.
uint32_t ModelMgr::poolHeapSize(int largestMeasured) { return uint32_t(largestMeasured + kMargin + 31) & ~31u; }

int ModelMgr::measureLargestModel() {
    QKRHeap* heap = QKRHeap::getCurrentHeap();
    int largest = 0;
    for (int i = 0; i < modelDataCount; i++) {
        if (!modelData[i]) continue;
        // The size is the drop in the current heap's free space, so it includes what the callback
        // allocates there.
        const uint32_t before = heap->getTotalFreeSize();
        auto* model = new SysShape::Model(modelData[i], modelFlags, uint32_t(mtxBufferCount));
        if (createCallback) createCallback->invoke(model);
        const int size = int(before - heap->getTotalFreeSize());
        if (size > largest) largest = size;
    }
    // Stays 0 when the table has no data, which leaves heaps of the margin alone.
    return largest;
}

// Measures anew on each call, building a model per entry and running the callback again. The
// result is not rounded as poolHeapSize does.
int ModelMgr::calcMaximumModelSize() { return measureLargestModel() + kMargin; }

// Each slot holds one model at a time, so a pointer from an earlier call with the same heapIndex
// is dead after this one.
SysShape::Model* ModelMgr::createModel(int dataIndex, int heapIndex) {
    // The indices are checked before the table is read.
    if (dataIndex < 0 || dataIndex >= modelDataCount || heapIndex < 0 || heapIndex >= heapCount)
        QUTException::panic(kModelMgrSource, __LINE__, "Z2Assert");
    Q3DModelData* data = modelData[dataIndex];
    // Returns before the heap is touched, so the slot's earlier model survives.
    if (!data) return nullptr;
    QKRSolidHeap* heap = heaps[heapIndex];
    if (!heap) QUTException::panic(kModelMgrSource, __LINE__, "solidHeap null!\n");
    // Makes the slot's heap current, so the model and the callback's allocations land there; the
    // pop below must match it.
    sys->pushCurrentHeap(heap);
    // Whatever this slot made before goes with it.
    heap->freeAll();
    auto* model = new SysShape::Model(data, modelFlags, uint32_t(mtxBufferCount));
    if (createCallback) createCallback->invoke(model);
    sys->popCurrentHeap();
    return model;
}
