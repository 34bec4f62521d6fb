#include "QSystem/Q3D/Q3DDrawBuffer.h"

#include "QSystem/Q3D/Q3DPacket.h"

const Q3DDrawBuffer::EntryFn Q3DDrawBuffer::sSortTable[6] = {
    &Q3DDrawBuffer::entryImm, &Q3DDrawBuffer::entryImm, &Q3DDrawBuffer::entryImm,
    &Q3DDrawBuffer::entryImm, &Q3DDrawBuffer::entryImm, &Q3DDrawBuffer::entryImm,
};

int Q3DDrawBuffer::entryImm(Q3DMatPacket* packet) {
    packet->next = head;
    head = packet;
    return 1;
}
