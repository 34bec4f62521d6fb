// Read most in src/plugProjectTervaneU/sections/vs.
// The second graphics command FIFO the two-player and challenge section can
// own: its block comes from the graphics (system) heap, the first 128 bytes
// hold the FIFO record and the command buffer follows. The section makes one
// only when the configuration value "vsFifo" is above 0 (that many KiB); it
// keeps its default 0 here, so in play no such buffer exists.
#pragma once

#include <cstdint>

struct GXFifoObj;

class VSFifo {
public:
    static constexpr uint32_t kRecordBytes = 128;

    // The size is rounded up to a multiple of 32; the read and write
    // pointers start at the buffer.
    explicit VSFifo(uint32_t size);
    virtual ~VSFifo();
    VSFifo(const VSFifo&) = delete;
    VSFifo& operator=(const VSFifo&) = delete;

    // The CPU's FIFO becomes this one: the current one saved and drained
    // first, the pointers reset.
    void attach();
    // Before this FIFO goes: drained and flushed, the main FIFO made current
    // again.
    void detach();

    GXFifoObj* record() const { return static_cast<GXFifoObj*>(mBlock); }
    void* getBuffer() const { return mBuffer; }
    uint32_t getSize() const { return mSize; }
    // The section's FIFO the CPU writes to, none while the main one is.
    static VSFifo* attached() { return sAttached; }

private:
    void* mBlock = nullptr;
    void* mBuffer = nullptr;
    uint32_t mSize = 0;
    static inline VSFifo* sAttached = nullptr;
};
