// Whole disc files into main memory, expanded on the way: Yay0 through the
// decompression thread, Yaz0 streamed through a small read buffer so that the
// compressed file is never held whole.
#pragma once

#include <cstdint>

#include "QSystem/QSupport/QSUPtrList.h"
#include "pc_port/bramlow_stubs/os/os_mutex.h"

class QKRDvdFile;
class QKRHeap;

class QKRDvdRipper {
public:
    // Arguments of every form: a null destination makes the ripper allocate
    // one on the heap (null: the current heap), from its head with alignment
    // 32 for direction 1, from its tail otherwise; expand 1 expands compressed
    // files, 0 and 2 do not; a destination length of 0 means no limit; offset
    // is the file position to start at; compression and size out may be
    // null. Null when the file cannot be opened or read, is refused, or the
    // memory cannot be had.
    static void* loadToMainRAM(const char* path, void* destination, int expand, uint32_t destinationLength,
                               QKRHeap* heap, int direction, uint32_t offset, int* compression, uint32_t* size);
    static void* loadToMainRAM(int32_t entry, void* destination, int expand, uint32_t destinationLength, QKRHeap* heap,
                               int direction, uint32_t offset, int* compression, uint32_t* size);
    static void* loadToMainRAM(QKRDvdFile* file, void* destination, int expand, uint32_t destinationLength,
                               QKRHeap* heap, int direction, uint32_t offset, int* compression, uint32_t* size);

    // The streamed Yaz0 expansion of a file: at most destinationLength bytes
    // after skipping `skip` decoded bytes, from the Yaz0 data at fileOffset.
    // 0 on success, -1 on failure (with a log line).
    static int32_t decompSZS(QKRDvdFile* file, void* destination, uint32_t fileSize, uint32_t destinationLength,
                             uint32_t skip, uint32_t fileOffset, uint32_t* size);

    // The read buffer of the streamed expansion. Each refill is one host read,
    // so it is far larger than the console's 1024 bytes.
    static uint32_t szpBufferSize;
    // Whether failed reads are retried (a bounded number of times).
    static bool errorRetry;
    static constexpr int kReadTries = 8;
    // The queue of asynchronous rips. Every rip of this program is
    // synchronous, so the list stays empty.
    static QSUPtrList sAsyncList;

private:
    static int32_t readFile(QKRDvdFile* file, void* buffer, int32_t length, int32_t offset, bool retry);
};
