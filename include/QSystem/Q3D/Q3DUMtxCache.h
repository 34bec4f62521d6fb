// Joint matrices of an animation computed once for every frame, so that many
// instances playing it copy matrices instead of calculating their joints.
#pragma once

#include <cstdint>

#include "pc_port/bramlow_stubs/pc_mtx.h"

class Q3DModel;
class Q3DAnmTransform;

class Q3DUMtxAnmCacheTable {
public:
    Q3DUMtxAnmCacheTable() = default;
    ~Q3DUMtxAnmCacheTable();
    Q3DUMtxAnmCacheTable(const Q3DUMtxAnmCacheTable&) = delete;
    Q3DUMtxAnmCacheTable& operator=(const Q3DUMtxAnmCacheTable&) = delete;

    // Every frame of `anm` calculated on `model` (its root joint driven by
    // the animation for the time of the build) into the table, frame after
    // frame. False, with no table, when the model or animation is missing.
    bool create(Q3DModel* model, Q3DAnmTransform* anm);

    const pc_mtx34* frameMatrices(int32_t frame) const;

    int32_t currentFrame = 0;
    uint32_t jointCount = 0;
    uint16_t frameCount = 0;
    pc_mtx34* matrices = nullptr;
};

// A reference to a cache table that it owns; applying it copies the table's
// current frame into a model's joint matrices.
template <typename Table>
class Q3DUMtxCacheRef {
public:
    explicit Q3DUMtxCacheRef(Table* table_) : table(table_) {}
    virtual ~Q3DUMtxCacheRef() { delete table; }
    Q3DUMtxCacheRef(const Q3DUMtxCacheRef&) = delete;
    Q3DUMtxCacheRef& operator=(const Q3DUMtxCacheRef&) = delete;

    // With model flag 0x2 the cached matrices as they are, else behind the
    // model's base matrix. A frame outside the table changes nothing.
    virtual void applyToModel(Q3DModel* model);

    Table* table;
};
