// The draw buffers into which material packets are entered each frame and
// from which they are drawn. A buffer's sort type picks one of six entry
// routines.
#pragma once

#include <cstdint>

class Q3DPacket;
class Q3DMatPacket;

class Q3DDrawBuffer {
public:
    using EntryFn = int (Q3DDrawBuffer::*)(Q3DMatPacket* packet);
    static const EntryFn sSortTable[6];

    Q3DDrawBuffer() = default;
    virtual ~Q3DDrawBuffer() = default;

    // The entry routine of the buffer's sort type (the first for a type
    // outside the table).
    int entry(Q3DMatPacket* packet) { return (this->*sSortTable[sortType < 6 ? sortType : 0])(packet); }
    // Puts the packet at the head of the buffer's list; 1.
    int entryImm(Q3DMatPacket* packet);

    uint32_t sortType = 0;
    Q3DPacket* head = nullptr;
};
