/*
 * Copies data from a random-access stream into ARAM through an intermediate buffer, normally on a
 * thread of its own. Posting a write captures the current static buffer settings in a command and
 * queues it; the thread copies chunk by chunk and answers on the command's own reply queue, where
 * the waiting call picks the answer up. With no thread present the copy runs inside the posting
 * call, and waiting works the same way.
 */
#include "QSystem/QKernel/QKRAramStream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QSupport/QSUInputStream.h"
#include "QSystem/QKernel/hooks/QUtility.h"
#include "pc_port/bramlow_stubs/audio/pc_aram.h"

QKRAramStream* QKRAramStream::sStream = nullptr;
pc_os_message_queue_record QKRAramStream::sQueue;
// Four slots: a post that finds them all taken blocks until the thread has received a command.
pc_os_message QKRAramStream::sQueueMessages[4];
uint8_t* QKRAramStream::sBufferAddress = nullptr;
uint32_t QKRAramStream::sBufferSize = QKRAramStream::kDefaultBufferSize;
QKRHeap* QKRAramStream::sBufferHeap = nullptr;

// One slot is enough, as writeStream sends a single reply per command.
QKRAramStreamCommand::QKRAramStreamCommand() { pc_os_init_message_queue(&replyQueue, replyMessage, 1); }

QKRAramStream* QKRAramStream::create(int priority) {
    // The queue and the buffer settings must be ready before resume(), because run() goes straight
    // to receiving. A later call returns the existing thread and ignores its priority argument.
    if (!sStream) {
        pc_os_init_message_queue(&sQueue, sQueueMessages, 4);
        sStream = new (QKRHeap::getSystemHeap(), 0) QKRAramStream(priority);
        setBuffer(nullptr, kDefaultBufferSize, nullptr);
        sStream->resume();
    }
    return sStream;
}

QKRAramStream::QKRAramStream(int priority) : QKRThread(0x4000, 16, priority) {}

QKRAramStream::~QKRAramStream() {
    stop();
    // Once the pointer is null, postWrite copies in the caller's thread and create() can build a
    // new one.
    if (sStream == this) sStream = nullptr;
}

void* QKRAramStream::run() {
    for (;;) {
        pc_os_message message = nullptr;
        pc_os_receive_message(&sQueue, &message, kPcOsMessageBlock);
        auto* command = static_cast<QKRAramStreamCommand*>(message);
        // A null message or a command of another type is passed over without a reply.
        if (command && command->type == 2) writeStream(command);
    }
}

uint32_t QKRAramStream::writeStream(QKRAramStreamCommand* command) {
    uint32_t size = command->bufferSize ? command->bufferSize : kDefaultBufferSize;
    uint8_t* buffer = command->buffer;
    // Stays null when the command brought its own buffer, so only a block allocated here is freed
    // after the loop.
    QKRHeap* taken = nullptr;
    if (!buffer) {
        QKRHeap* heap = command->heap ? command->heap : QKRHeap::getSystemHeap();
        buffer = static_cast<uint8_t*>(QKRHeap::alloc(size, -32, heap));
        taken = heap;
        if (!buffer) {
            taken = QKRHeap::getSystemHeap();
            buffer = static_cast<uint8_t*>(QKRHeap::alloc(size, -32, taken));
        }
        if (!buffer) {
            if (heap) heap->dump();
            QUTPanicf("src/QSystem/QKernel/QKRAramStream", 172, ":::Cannot alloc memory\n");
        }
    }
    command->stream->seek(int32_t(command->sourceOffset), 0);
    uint32_t total = 0;
    uint32_t destination = command->destination;
    uint32_t left = command->length;
    while (left) {
        // With a 64-byte buffer and a length of 150 the chunks are 64, 64 and 22 bytes. A short
        // read ends the loop with `left` above zero, which turns the reply into null.
        const uint32_t chunk = std::min(size, left);
        const int32_t got = command->stream->read(buffer, int32_t(chunk));
        if (got <= 0) break;
        uint8_t* to = pc_aram_get_pointer(destination, uint32_t(got));
        if (!to) break;
        std::memcpy(to, buffer, size_t(got));
        total += uint32_t(got);
        // Raised after each chunk, so the poster can follow progress; the counter has to outlive
        // the copy.
        if (command->written) *command->written += uint32_t(got);
        destination += uint32_t(got);
        left -= uint32_t(got);
        if (uint32_t(got) < chunk) break;
    }
    if (taken) QKRHeap::free(buffer, taken);
    // The reply: the total when the whole length was written (an empty write
    // still answers non-null), else null.
    const bool whole = left == 0;
    pc_os_send_message(&command->replyQueue,
                       whole ? reinterpret_cast<pc_os_message>(uintptr_t(total ? total : 1)) : nullptr, 0);
    return total;
}

QKRAramStreamCommand* QKRAramStream::postWrite(QSURandomInputStream* stream, uint32_t destination, uint32_t length,
                                               uint32_t sourceOffset, uint32_t* written) {
    auto* command = new (QKRHeap::getSystemHeap(), 0) QKRAramStreamCommand;
    command->destination = destination;
    command->length = length;
    command->stream = stream;
    command->sourceOffset = sourceOffset;
    command->written = written;
    if (written) *written = 0;
    // Taken at posting time, so a later setBuffer() does not alter commands already queued.
    command->buffer = sBufferAddress;
    command->bufferSize = sBufferSize;
    command->heap = sBufferHeap;
    if (sStream)
        pc_os_send_message(&sQueue, command, kPcOsMessageBlock);
    else
        writeStream(command);
    return command;
}

QKRAramStreamCommand* QKRAramStream::postWriteRemaining(QSURandomInputStream* stream, uint32_t destination,
                                                        uint32_t length, uint32_t sourceOffset, uint32_t* written) {
    // Measured before posting, since the copy seeks and reads this same stream.
    const int32_t remaining = stream->getLength() - stream->getPosition();
    QKRAramStreamCommand* command = postWrite(stream, destination, length, sourceOffset, written);
    command->remaining = remaining;
    return command;
}

// Null means either that the write fell short or, with noBlock, that no reply has come yet. The
// reply is taken off the queue, so a command can be waited for successfully just once.
QKRAramStreamCommand* QKRAramStream::waitWrite(QKRAramStreamCommand* command, bool noBlock) {
    pc_os_message reply = nullptr;
    if (!pc_os_receive_message(&command->replyQueue, &reply, noBlock ? 0 : kPcOsMessageBlock)) return nullptr;
    return reply ? command : nullptr;
}

void QKRAramStream::setBuffer(void* address, uint32_t size, QKRHeap* heap) {
    sBufferAddress = nullptr;
    sBufferSize = kDefaultBufferSize;
    sBufferHeap = nullptr;
    if (address) {
        // The address is rounded up and the size down to multiples of 32: 0x1005 becomes 0x1020,
        // and 100 becomes 96.
        sBufferAddress = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(address) + 31) & ~uintptr_t(31));
        if (size) sBufferSize = size & ~31u;
    } else {
        if (size) sBufferSize = size;
        if (heap) sBufferHeap = heap;
    }
}
