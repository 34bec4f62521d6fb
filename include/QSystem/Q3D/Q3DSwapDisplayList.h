// The display-list record of a material or packet: the buffer that is
// replayed, a second one to write into while the first may still be in use,
// the bytes written and the capacity of each.
#pragma once

#include <cstdint>

class Q3DSwapDisplayList {
public:
    Q3DSwapDisplayList() : front(nullptr), back(nullptr), size(0), capacity(0) {}

    // Uses a buffer owned elsewhere (a list stored in a model file) as both
    // buffers: `size` bytes, the capacity rounded up to 32.
    void setExternal(void* buffer, uint32_t bytes);

    uint8_t* front;
    uint8_t* back;
    uint32_t size;
    uint32_t capacity;
};
