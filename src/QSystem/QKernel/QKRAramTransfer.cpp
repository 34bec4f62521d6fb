/*
 * Moves blocks between main memory and ARAM by way of asynchronous requests, and offers a blocking
 * call on top of them. A command is started directly or handed to the ARAM manager's queue; when
 * its request completes, the handler passes it on to decompression, a callback or a reply queue.
 * The blocking call waits on that reply, so it depends on a plain command with neither a callback
 * nor a queue of its own choosing.
 */
#include "QSystem/QKernel/QKRAramTransfer.h"

#include <cinttypes>
#include <cstdio>
#include <new>

#include "QSystem/QKernel/QKRAram.h"
#include "QSystem/QKernel/QKRDecomp.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QKernel/QKRLazyMutex.h"
#include "QSystem/QKernel/hooks/QUtility.h"
#include "pc_port/bramlow_stubs/os/os_stubs.h"

constinit QSUList<QKRAramCommand> QKRAramPiece::sCommandList(true);

namespace {

// Held by transfer() until its reply arrives, so blocking transfers run one at a time.
QKRLazyMutex g_piece_mutex;

} // namespace

QKRAramCommand::QKRAramCommand() : link0(this), link1(this) {
    pc_os_init_message_queue(&ownQueue, ownMessage, 1);
    request.user_data = this;
}

QKRAramCommand::~QKRAramCommand() {
    QKRHeap* system = QKRHeap::getSystemHeap();
    for (void*& b : buffers) {
        // Whatever is stored in `buffers` must therefore come from the system heap.
        if (b) QKRHeap::free(b, system);
        b = nullptr;
    }
}

void QKRAramCommand::start() {
    if (direction == kMainToAram)
        pc_cache_stub_a(reinterpret_cast<void*>(source), length);
    else
        pc_cache_stub_b(reinterpret_cast<void*>(destination), length);
    // transferDone finds the command again through this pointer, so the command must stay in place
    // until the request completes.
    request.user_data = this;
    pc_arq_post_request(&request, 0, direction, 0, source, destination, length, QKRAramPiece::transferDone);
}

void QKRAramPiece::transferDone(pc_arq_request* request) {
    auto* command = static_cast<QKRAramCommand*>(request->user_data);
    if (command->direction == QKRAramCommand::kAramToMain)
        pc_cache_stub_b(reinterpret_cast<void*>(command->destination), command->length);
    if (command->kind == QKRAramCommand::kDecompRead) {
        if (command->decompCommand) QKRDecomp::sendCommand(command->decompCommand);
        return;
    }
    if (command->kind != QKRAramCommand::kPlain) return;
    // A callback replaces the reply: nothing is sent to a queue in that case.
    if (command->callback) {
        command->callback(command);
        return;
    }
    pc_os_message_queue_record* queue = command->replyQueue ? command->replyQueue : &command->ownQueue;
    pc_os_send_message(queue, command, 0);
}

void QKRAramPiece::sendCommand(QKRAramCommand* command) {
    if (!QKRAram::getManager()) {
        command->start();
        return;
    }
    auto* message = new (QKRHeap::getSystemHeap(), -4) QKRAramMessage{1, command};
    pc_os_send_message(QKRAram::getQueue(), message, kPcOsMessageBlock);
}

int QKRAramPiece::transfer(uint32_t direction, uintptr_t source, uintptr_t destination, uint32_t length,
                           QKRAramBlock* block) {
    pc_os_mutex_record* mutex = g_piece_mutex.get();
    pc_os_lock_mutex(mutex);
    // Locked twice by the same thread, so the mutex must be recursive and both unlocks at the end
    // must stay.
    pc_os_lock_mutex(mutex);
    // Both addresses must be multiples of 32: 0x1020 passes, 0x1010 leaves 16 and panics. The
    // length is printed but not tested.
    if (source % 32 || destination % 32) {
        std::printf("direction = %x\n", unsigned(direction));
        std::printf("source = %" PRIxPTR "\n", source);
        std::printf("destination = %" PRIxPTR "\n", destination);
        std::printf("length = %x\n", unsigned(length));
        std::fflush(stdout);
        QUTPanicf("src/QSystem/QKernel/QKRAramPiece", 107, "Abort.");
    }
    auto* command = new (QKRHeap::getSystemHeap(), 0) QKRAramCommand;
    command->direction = direction;
    command->source = source;
    command->destination = destination;
    command->length = length;
    command->block = block;
    sendCommand(command);
    pc_os_message reply = nullptr;
    pc_os_receive_message(&command->ownQueue, &reply, kPcOsMessageBlock);
    // Read before the delete, because the request is part of the command.
    const int moved = command->request.result >= 0 ? 1 : 0;
    delete command;
    pc_os_unlock_mutex(mutex);
    pc_os_unlock_mutex(mutex);
    return moved;
}
