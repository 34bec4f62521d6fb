// Disc files into auxiliary RAM: as stored, or with Yaz0 expansion on the way.
#pragma once

#include <cstdint>

#include "QSystem/QSupport/QSUPtrList.h"

class QKRAramBlock;
class QKRDvdFile;
struct QKRAramStreamCommand;

struct QKRDvdToAramCommand {
    using Callback = void (*)(QKRDvdToAramCommand* command);

    QKRDvdToAramCommand();

    QSULink<QKRDvdToAramCommand> link;
    QKRDvdFile* file = nullptr;
    uint32_t destination = 0; // 0: a block is allocated
    QKRAramBlock* block = nullptr;
    int expand = 0;
    Callback callback = nullptr;
    uint32_t sourceOffset = 0;
    uint32_t sizeLimit = 0;  // 0: none
    uint32_t* out = nullptr; // receives the bytes written
    QKRAramStreamCommand* write = nullptr;
    int32_t result = 0; // -1 when the load failed
    bool ownsFile = false;
    uint32_t written = 0;
};

class QKRDvdToAram {
public:
    // The block allocated when no destination was given, all ones when one
    // was, 0 when the load could not start or failed.
    static QKRAramBlock* loadByPath(const char* path, uint32_t destination, int expand, uint32_t sourceOffset,
                                    uint32_t sizeLimit, uint32_t* out);
    static QKRAramBlock* loadByEntry(int32_t entry, uint32_t destination, int expand, uint32_t sourceOffset,
                                     uint32_t sizeLimit, uint32_t* out);
    static QKRAramBlock* load(QKRDvdFile* file, uint32_t destination, int expand, uint32_t sourceOffset,
                              uint32_t sizeLimit, uint32_t* out);

    // Null when the file carries another load or there is no ARAM space.
    static QKRDvdToAramCommand* start(QKRDvdToAramCommand* command);
    // 1 when the load has ended (its result set), 0 when a poll found it
    // still running.
    static int finish(QKRDvdToAramCommand* command, bool noBlock);

    static QSUList<QKRDvdToAramCommand>& getPendingList() { return sPending; }

private:
    static QSUList<QKRDvdToAramCommand> sPending;
};
