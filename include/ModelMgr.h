// A pool of equally sized solid heaps on which models of a fixed set of model
// data are made and re-made, so that creatures, pellets and items whose
// instances come and go never fragment the section's heap.
#pragma once

#include <cstdint>

#include "Delegate.h"

class Q3DModelData;
class QKRSolidHeap;
namespace SysShape {
class Model;
}

class ModelMgr {
public:
    // The bytes a pool heap holds beyond the largest measured model.
    static constexpr int kMargin = 124;

    // Copies the table, measures one model of every model data on the
    // current heap (the measured models stay there) and makes `heapCount`
    // pool heaps on it, each large enough for the largest. `onCreate` (may be
    // null) sees every model made, the measured ones included.
    ModelMgr(int modelDataCount_, Q3DModelData** modelData_, int heapCount, uint32_t modelFlags_, int mtxBufferCount_,
             IDelegate1<SysShape::Model*>* onCreate);

    // A fresh model of the data on the slot's heap; the model made there
    // before is gone. Null for a null model data.
    SysShape::Model* createModel(int dataIndex, int heapIndex);
    // The size of each pool heap for the largest measured model: the margin
    // added, rounded up to 32 bytes.
    static uint32_t poolHeapSize(int largestMeasured);
    // The largest model measured afresh, plus the margin.
    int calcMaximumModelSize();

    int32_t modelDataCount;
    Q3DModelData** modelData;
    int32_t heapCount;
    QKRSolidHeap** heaps;
    uint32_t modelFlags;
    int32_t mtxBufferCount;
    IDelegate1<SysShape::Model*>* createCallback;

private:
    int measureLargestModel();
};
