// The display-list record of a material or packet: the buffer that is
// replayed, a second one to write into while the first may still be in use,
// the bytes written and the capacity of each. Buffers come from the current
// heap, 32-byte aligned, in multiples of 32 bytes.
#pragma once

#include <cstdint>

class Q3DSwapDisplayList {
public:
    Q3DSwapDisplayList() : front(nullptr), back(nullptr), size(0), capacity(0) {}

    // Two buffers (or one, used as both) of `bytes` rounded up to 32; 0.
    int allocDouble(uint32_t bytes);
    int allocSingle(uint32_t bytes);
    // A single-buffered list gets a second buffer holding a copy of the
    // first; a double one is left alone. 0.
    int makeDouble();
    // Uses a buffer owned elsewhere (a list stored in a model file) as both
    // buffers: `size` bytes, the capacity rounded up to 32.
    void setExternal(void* buffer, uint32_t bytes);
    void swap();
    // Replays the front buffer.
    void call() const;
    // Swaps, takes the interrupt lock and opens the calling thread's
    // display-list writer over the front buffer; what the material blocks
    // write lands there until endWrite, which pads to 32 bytes, sets the size
    // and returns it.
    void beginWrite();
    uint32_t endWrite();
    // The same for rewriting bytes in place: the size stays.
    void beginPatch();
    uint32_t endPatch();

    uint8_t* front;
    uint8_t* back;
    uint32_t size;
    uint32_t capacity;
};
