// The decompression thread: expands Yay0 (SZP) and Yaz0 (SZS) data already in
// memory on request, serving commands in queue order. orderSync blocks the
// caller until its data are expanded.
#pragma once

#include <cstdint>

#include "QSystem/QKernel/QKRThread.h"
#include "pc_port/bramlow_stubs/os/os_queue.h"

struct QKRAramCommand;

struct QKRDecompCommand {
    using Callback = void (*)(QKRDecompCommand* command);

    QKRDecompCommand();

    const uint8_t* source = nullptr;
    uint32_t sourceSize = 0; // bounds every read of the source
    uint8_t* destination = nullptr;
    uint32_t length = 0; // bytes to write
    uint32_t skip = 0;   // decoded bytes to discard first
    Callback callback = nullptr;
    QKRDecompCommand* self = this;
    pc_os_message_queue_record* replyQueue = nullptr; // null: the command's own
    int32_t kind = 0;                                 // 0 reply to the requester, 1 continue an auxiliary-RAM transfer
    QKRAramCommand* aramCommand = nullptr;
    pc_os_message_queue_record ownQueue;
    pc_os_message ownMessage[1];
    bool succeeded = false; // the expansion's outcome
};

class QKRDecomp : public QKRThread {
public:
    static QKRDecomp* create(int priority);
    explicit QKRDecomp(int priority);
    ~QKRDecomp() override;

    void* run() override;

    static QKRDecomp* getManager() { return sDecomp; }
    // Queues a command, waiting while the queue is full. Without a
    // decompression thread the command is served at once on the caller's
    // thread.
    static void sendCommand(QKRDecompCommand* command);
    // Expands and waits. False when the data could not be expanded (a log
    // line says why); data with neither magic are left alone and count as
    // done.
    static bool orderSync(const void* source, uint32_t sourceSize, void* destination, uint32_t length, uint32_t skip);
    // Yay0 data go to decodeSZP, Yaz0 to decodeSZS; anything else is left
    // alone (true, with a log line).
    static bool decode(const void* source, uint32_t sourceSize, void* destination, uint32_t length, uint32_t skip);
    static bool decodeSZP(const void* source, uint32_t sourceSize, void* destination, uint32_t length, uint32_t skip);
    static bool decodeSZS(const void* source, uint32_t sourceSize, void* destination, uint32_t length, uint32_t skip);
    // 0 none, 1 Yay0, 2 Yaz0, by the first four bytes.
    static int checkCompressed(const void* bytes);

private:
    static void serve(QKRDecompCommand* command);

    static QKRDecomp* sDecomp;
    static pc_os_message_queue_record sQueue;
    static pc_os_message sQueueMessages[4];
};
