// Named draw buffers: a game section sorts what it draws into buckets (one
// set for opaque and one for translucent geometry) and draws them in its own
// order. Each buffer wraps one sorted draw buffer of the 3D library.
#pragma once

#include <cstdint>

#include "CNode.h"

class Q3DDrawBuffer;

namespace Sys {

struct DrawBuffer : public CNode {
    enum : uint16_t { kTranslucent = 1 };

    struct CreateArg {
        int32_t size = 0; // entries of the 3D buffer
        uint16_t flags = 0;
        const char* name = nullptr; // not owned
        int32_t sortType = 0;
        int32_t drawType = 0;
    };

    DrawBuffer() { name = "DrawBuffer"; }
    ~DrawBuffer() override {}

    // Makes the 3D buffer on the current heap; a buffer is created once.
    void create(const CreateArg& arg);
    // Draws in the 3D library's opaque (3) or translucent (4) mode.
    void draw();
    void frameInit();

    uint16_t flags = 0;
    Q3DDrawBuffer* buffer = nullptr;
    int32_t index = -1;
    int32_t sortType = 0;
    int32_t drawType = 0;
};

// One set of buffers. The buffers and their 3D buffers live until the heap
// they were made on (the section's) is destroyed.
struct DrawBuffers : public CNode {
    DrawBuffers() { name = "DrawBuffer"; }
    ~DrawBuffers() override {}

    void allocate(int count);
    DrawBuffer* get(int index);
    // The cutscene interpolation's frame reset, then every buffer in order.
    void frameInitAll();

    DrawBuffer* buffers = nullptr;
    int32_t count = 0;
};

} // namespace Sys
