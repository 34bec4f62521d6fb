/*
 * Expands Yay0 and Yaz0 data from memory to memory, on one worker thread once create has run and
 * on the caller's own thread otherwise. Senders pass pointers to commands through a shared
 * four-slot queue; the worker takes them one at a time, decodes, stores the outcome in the command
 * and then signals completion in the way its kind asks for. orderSync wraps that exchange in a
 * blocking call.
 */
#include "QSystem/QKernel/QKRDecomp.h"

#include <new>

#include "QSystem/QKernel/QKRAramTransfer.h"
#include "QSystem/QKernel/QKRDecoder.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QKernel/QKRLog.h"

QKRDecomp* QKRDecomp::sDecomp = nullptr;
pc_os_message_queue_record QKRDecomp::sQueue;
pc_os_message QKRDecomp::sQueueMessages[4];

QKRDecompCommand::QKRDecompCommand() { pc_os_init_message_queue(&ownQueue, ownMessage, 1); }

// Only the first call starts a thread; while it exists, later calls return it and ignore
// `priority`.
QKRDecomp* QKRDecomp::create(int priority) {
    if (!sDecomp) {
        // The queue exists before the thread runs, so that commands sent right
        // after creation are kept.
        pc_os_init_message_queue(&sQueue, sQueueMessages, 4);
        sDecomp = new (QKRHeap::getSystemHeap(), 0) QKRDecomp(priority);
        sDecomp->resume();
    }
    return sDecomp;
}

QKRDecomp::QKRDecomp(int priority) : QKRThread(0x4000, 16, priority) {}

QKRDecomp::~QKRDecomp() {
    stop();
    if (sDecomp == this) sDecomp = nullptr;
}

void* QKRDecomp::run() {
    for (;;) {
        pc_os_message message = nullptr;
        pc_os_receive_message(&sQueue, &message, kPcOsMessageBlock);
        serve(static_cast<QKRDecompCommand*>(message));
    }
}

// Runs on the worker or, without one, inside sendCommand. Kind 0 notifies the sender, kind 1 hands
// over to the ARAM command if there is one; anything else ends without notice.
void QKRDecomp::serve(QKRDecompCommand* command) {
    command->succeeded =
        decode(command->source, command->sourceSize, command->destination, command->length, command->skip);
    if (command->kind == 0) {
        if (command->callback) {
            command->callback(command);
        } else {
            pc_os_message_queue_record* queue = command->replyQueue ? command->replyQueue : &command->ownQueue;
            // `succeeded` must be stored before this: orderSync deletes the command once the reply
            // arrives, so nothing here may touch it afterwards.
            pc_os_send_message(queue, reinterpret_cast<pc_os_message>(intptr_t(1)), 0);
        }
    } else if (command->kind == 1 && command->aramCommand) {
        QKRAramPiece::sendCommand(command->aramCommand);
    }
}

// Only the pointer is queued, so the command and its buffers must stay alive until it has been
// served.
void QKRDecomp::sendCommand(QKRDecompCommand* command) {
    if (!sDecomp) {
        serve(command);
        return;
    }
    pc_os_send_message(&sQueue, command, kPcOsMessageBlock);
}

bool QKRDecomp::orderSync(const void* source, uint32_t sourceSize, void* destination, uint32_t length, uint32_t skip) {
    auto* command = new (QKRHeap::getSystemHeap(), -4) QKRDecompCommand;
    command->source = static_cast<const uint8_t*>(source);
    command->sourceSize = sourceSize;
    command->destination = static_cast<uint8_t*>(destination);
    command->length = length;
    command->skip = skip;
    sendCommand(command);
    pc_os_message reply = nullptr;
    // Without a worker the command has already been served here, and its reply waits in the
    // one-slot queue, so this returns at once.
    pc_os_receive_message(&command->ownQueue, &reply, kPcOsMessageBlock);
    const bool ok = command->succeeded;
    delete command;
    return ok;
}

bool QKRDecomp::decode(const void* source, uint32_t sourceSize, void* destination, uint32_t length, uint32_t skip) {
    if (!source || sourceSize < 4) {
        QKRLogf("[QKRDecomp] no data to expand (%u bytes)", sourceSize);
        return false;
    }
    switch (checkCompressed(source)) {
    case QKRDecoder::kSZP: return decodeSZP(source, sourceSize, destination, length, skip);
    case QKRDecoder::kSZS: return decodeSZS(source, sourceSize, destination, length, skip);
    // Counts as success although nothing is written to `destination`, so a true result alone does
    // not prove that it was filled.
    default: QKRLogf("[QKRDecomp] data at %p are neither Yay0 nor Yaz0: left as they are", source); return true;
    }
}

bool QKRDecomp::decodeSZP(const void* source, uint32_t sourceSize, void* destination, uint32_t length, uint32_t skip) {
    return QKRDecoder::decodeSZP(static_cast<const uint8_t*>(source), sourceSize, static_cast<uint8_t*>(destination),
                                 length, skip)
        .ok();
}

bool QKRDecomp::decodeSZS(const void* source, uint32_t sourceSize, void* destination, uint32_t length, uint32_t skip) {
    return QKRDecoder::decodeSZS(static_cast<const uint8_t*>(source), sourceSize, static_cast<uint8_t*>(destination),
                                 length, skip)
        .ok();
}

int QKRDecomp::checkCompressed(const void* bytes) { return QKRDecoder::checkCompressed(bytes); }
