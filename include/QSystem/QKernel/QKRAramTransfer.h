// Synchronous transfers between main memory and auxiliary RAM, carried out by
// the auxiliary-RAM manager's thread (on the caller's thread while there is
// none). Main-memory addresses are host pointers, ARAM addresses offsets into
// the store; the bytes really move.
#pragma once

#include <cstdint>

#include "QSystem/QSupport/QSUPtrList.h"
#include "pc_port/bramlow_stubs/os/os_queue.h"
#include "pc_port/bramlow_stubs/audio/pc_aram.h"

class QKRAramBlock;
struct QKRDecompCommand;

struct QKRAramCommand {
    using Callback = void (*)(QKRAramCommand* command);
    enum Direction : uint32_t { kMainToAram = 0, kAramToMain = 1 };
    enum Kind : int32_t { kPlain = 0, kDecompRead = 2 };

    QKRAramCommand();
    ~QKRAramCommand();

    // Starts the request; it completes before this returns.
    void start();

    QSULink<QKRAramCommand> link0;
    QSULink<QKRAramCommand> link1;
    uint32_t direction = kMainToAram;
    uint32_t length = 0;
    uintptr_t source = 0;
    uintptr_t destination = 0;
    QKRAramBlock* block = nullptr;
    pc_arq_request request{};
    Callback callback = nullptr;
    pc_os_message_queue_record* replyQueue = nullptr; // null: the command's own
    int32_t kind = kPlain;
    QKRDecompCommand* decompCommand = nullptr; // for kDecompRead
    pc_os_message_queue_record ownQueue;
    pc_os_message ownMessage[1];
    void* buffers[3] = {nullptr, nullptr, nullptr}; // freed with the command
};

// What the manager's thread receives.
struct QKRAramMessage {
    uint32_t type; // 1: a transfer
    QKRAramCommand* command;
};

class QKRAramPiece {
public:
    // 1 when the bytes moved, 0 when the transfer was refused (a range outside
    // ARAM; logged by the host). Both addresses must be 32-byte aligned, or the
    // program stops.
    static int transfer(uint32_t direction, uintptr_t source, uintptr_t destination, uint32_t length,
                        QKRAramBlock* block);
    static int mainToAram(const void* source, uint32_t aramDestination, uint32_t length,
                          QKRAramBlock* block = nullptr) {
        return transfer(QKRAramCommand::kMainToAram, reinterpret_cast<uintptr_t>(source), aramDestination, length,
                        block);
    }
    static int aramToMain(uint32_t aramSource, void* destination, uint32_t length, QKRAramBlock* block = nullptr) {
        return transfer(QKRAramCommand::kAramToMain, aramSource, reinterpret_cast<uintptr_t>(destination), length,
                        block);
    }
    // Hands a command to the manager's thread (or serves it at once).
    static void sendCommand(QKRAramCommand* command);
    // The request's completion.
    static void transferDone(pc_arq_request* request);

    // The list of commands under way; every transfer completes before it
    // returns, so the list stays empty.
    static QSUList<QKRAramCommand> sCommandList;
};
