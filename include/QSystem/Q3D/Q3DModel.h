// A model instance as its packets see it: its model data, its flags and the
// vertex arrays it draws with. The instance's own calculation, entry and
// drawing come with the model instances.
#pragma once

#include <cstdint>

class Q3DModelData;
class Q3DMtxBuffer;

class Q3DModel {
public:
    // Flag bits 2 and 3 choose the immediate matrix pipelines; bit 4 means
    // no envelope blending, so matrix slots holding a joint are reused.
    static constexpr uint32_t kReuseSlots = 0x10;

    Q3DModel() = default;
    virtual ~Q3DModel() = default;

    Q3DModelData* modelData = nullptr;
    uint32_t flags = 0;
    Q3DMtxBuffer* mtxBuffer = nullptr;
    // The vertex buffer's current arrays.
    const void* positions = nullptr;
    const void* normals = nullptr;
    const void* colors = nullptr;
};
