// The loader thread: disc reads, archive mounts and other slow work run here
// one command at a time, in the order they were sent, while the main thread
// keeps drawing frames and polls or waits for each command it sent.
#pragma once

#include <atomic>
#include <cstdint>

#include "Delegate.h"
#include "QSystem/QKernel/QKRThread.h"
#include "QSystem/QSupport/QSUPtrList.h"
#include "pc_port/bramlow_stubs/os/os_mutex.h"
#include "pc_port/bramlow_stubs/os/os_queue.h"

class QKRHeap;

// A thread made on the current heap whose run operation does nothing.
class AppThread : public QKRThread {
public:
    AppThread(std::uint32_t stackSize, int messageCount, int priority);
    ~AppThread() override;
    void* run() override;
};

// One request to the loader thread, embedded in every object that loads in
// the background. The same command may be sent again once it is done.
struct DvdThreadCommand {
    enum Mode : std::int32_t { LoadFile = 0, MountArchive = 1, RunDelegate = 2 };
    enum State : std::int32_t { Queued = 0, Running = 1, Done = 2 };
    // Sent to `doneQueue` when the command is done: "DTLF".
    static constexpr std::uint32_t kDoneMessage = 0x44544C46;

    DvdThreadCommand();

    void setDelegate(IDelegate* d);
    State getState() const { return state.load(std::memory_order_acquire); }

    IDelegate* delegate;
    std::int32_t mode;
    const char* path;
    void* result;
    std::uint32_t alignment; // kept for callers; the thread always aligns to 32
    std::int32_t direction;  // 1: at the heap's head, else at its tail
    // Written by the loader thread (release) and polled by others (acquire):
    // a waiter that sees Done also sees `result`.
    std::atomic<State> state;
    pc_os_mutex_record mutex; // held by the loader while the command runs
    QKRHeap* heap;
    pc_os_message_queue_record doneQueue;
    pc_os_message doneSlot[1];
    QSUPtrLink link;
    // The sender's current heap when it sent the command: a delegate runs
    // on it, as though it ran on the sender's thread, while the sender goes
    // on allocating from its own heap undisturbed.
    QKRHeap* senderHeap = nullptr;
};

class DvdThread : public AppThread {
public:
    DvdThread(std::uint32_t stackSize, int messageCount, int priority);
    ~DvdThread() override;

    void* run() override;

    void sendCommand(DvdThreadCommand* command);
    // Non-blocking: whether the command is done. Blocking: waits until it is.
    bool sync(DvdThreadCommand* command, bool nonBlocking);
    // Non-blocking: how many sent commands are not done yet. Blocking: waits
    // for all of them and answers 0.
    int syncAll(bool nonBlocking);

private:
    void runCommand(DvdThreadCommand* command);
    static void waitDone(DvdThreadCommand* command);
    static bool waitsForItsLoads(const DvdThread* loader);

    // Both threads change `pending`: the sender appends, the loader removes.
    pc_os_mutex_record mPendingLock;
    QSUPtrList mPending;
    // Commands the loader has taken off the list but not yet marked done:
    // they still count as pending, so "nothing pending" means every command
    // is done and back with its sender.
    std::atomic<int> mFinishing{0};
};
