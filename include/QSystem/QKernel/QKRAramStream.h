// A thread that copies an input stream into auxiliary RAM in chunks: the path
// by which data really fill ARAM.
#pragma once

#include <cstdint>

#include "QSystem/QKernel/QKRThread.h"
#include "pc_port/bramlow_stubs/os/os_queue.h"

class QKRHeap;
class QSURandomInputStream;

struct QKRAramStreamCommand {
    QKRAramStreamCommand();

    uint32_t type = 2;
    uint32_t destination = 0;
    uint32_t length = 0;
    QSURandomInputStream* stream = nullptr;
    uint32_t sourceOffset = 0;
    uint32_t* written = nullptr; // receives the bytes written
    uint8_t* buffer = nullptr;   // the transfer buffer (null: one is taken)
    uint32_t bufferSize = 0;
    QKRHeap* heap = nullptr; // where a buffer is taken (null: the system heap)
    int32_t remaining = 0;
    pc_os_message_queue_record replyQueue;
    pc_os_message replyMessage[1];
};

class QKRAramStream : public QKRThread {
public:
    static constexpr uint32_t kDefaultBufferSize = 0x8000;

    static QKRAramStream* create(int priority);
    explicit QKRAramStream(int priority);
    ~QKRAramStream() override;

    void* run() override;

    static QKRAramStream* getManager() { return sStream; }
    // Copies `length` bytes of the stream from `sourceOffset` to ARAM at
    // `destination`. The reply is the total when everything was written,
    // else null. Returns the total written.
    static uint32_t writeStream(QKRAramStreamCommand* command);
    // Queues a write (served at once without the thread); `written` is zeroed.
    static QKRAramStreamCommand* postWrite(QSURandomInputStream* stream, uint32_t destination, uint32_t length,
                                           uint32_t sourceOffset, uint32_t* written);
    // The same, also recording the stream's remaining size.
    static QKRAramStreamCommand* postWriteRemaining(QSURandomInputStream* stream, uint32_t destination, uint32_t length,
                                                    uint32_t sourceOffset, uint32_t* written);
    // The command when a non-null reply came (polled with `noBlock`), else null.
    static QKRAramStreamCommand* waitWrite(QKRAramStreamCommand* command, bool noBlock);
    static void setBuffer(void* address, uint32_t size, QKRHeap* heap);

    static uint8_t* sBufferAddress;
    static uint32_t sBufferSize;
    static QKRHeap* sBufferHeap;

private:
    static QKRAramStream* sStream;
    static pc_os_message_queue_record sQueue;
    static pc_os_message sQueueMessages[4];
};
